#pragma once

// A heartbeat for long work in the layers below the windows (statements, reading rows,
// filling and saving sheets): they call beat() as they go, and the run that is under way
// decides what a beat does (the report run repaints its window and answers its buttons).
// Without a run nothing is installed and a beat costs a clock read at most.

#include <functional>

namespace workpulse {

// Thrown by a beat to stop the work under way (an abort answered while a file is saved).
// Not a std::exception: the handlers that turn failures into messages let it through, and
// a half-written file is dropped as for any failure.
struct Stopped
{
};

// The run's beat, called at most every intervalMs of work done on the thread that installs
// it (never from another thread); an empty function removes it.
void install(std::function<void()> beat, int intervalMs = 100);
void uninstall();
bool installed();

// Called from long loops: runs the installed beat when its interval has passed. Cheap enough
// for every row or cell; the clock is read once in a while only.
void beat();
// The same, reading the clock at every call (for callers that are themselves throttled).
void beatNow();

// Runs work, which must not touch anything the beat's handlers use, on a thread of its own
// while this thread goes on beating; for one long call that cannot beat itself (a library
// compressing a file). Without a beat installed the work runs here. Rethrows its exception,
// or, once the work is over, the first exception a beat threw meanwhile (a Stopped). `cancel`,
// when given, is called here at that first exception: it asks the work to end early (a flag
// the library's cancel callback reads).
void runBeating(const std::function<void()> &work, const std::function<void()> &cancel = {});

// As runBeating, for a long call that cannot be cut short and owns everything it touches: when
// a beat throws, its exception comes out at once and the work is left to end by itself on its
// thread; `whenLeft` then runs once the work is over (there, or here if it had just ended), to
// remove what the work wrote. Otherwise the work's own exception comes out once it is over.
void runBeatingOrLeave(std::function<void()> work, std::function<void()> whenLeft);

// Runs work on a thread of its own and does not wait for it: for freeing, beside the window,
// something large that nothing uses any more (work must own it).
void leaveToEnd(std::function<void()> work);

// Waits for the work left by runBeatingOrLeave and leaveToEnd, all of it; the program calls it
// before it ends.
void waitForLeftWork();

// True while the installed beat is running: work started from inside a beat (an event
// handler) must not reach back into a statement that is still running.
bool inBeat();

// Long work outside a run (a window's values saved while another copy of the program holds the
// folder) beats too, the way the window layer sets once: `beat` keeps the windows painted while
// it waits, `after(beaten)` ends the wait (beaten: the beat ran at least once). Only on the
// thread that set them.
void setOutsideRunBeat(std::function<void()> beat, std::function<void(bool beaten)> after);

// For its lifetime, on a thread with no beat installed, the beat set above is installed: the
// saves that may wait hold one. Inside a run (a beat installed) it does nothing.
class OutsideRun
{
public:
    OutsideRun();
    ~OutsideRun();
    OutsideRun(const OutsideRun &) = delete;
    OutsideRun &operator=(const OutsideRun &) = delete;

private:
    bool m_own = false;
    bool m_beaten = false;
};

} // namespace workpulse
