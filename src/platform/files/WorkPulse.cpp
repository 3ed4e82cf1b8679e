#include "WorkPulse.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace workpulse {
namespace {

struct State
{
    std::function<void()> beat;
    qint64 intervalMs = 100;
    QElapsedTimer clock;
    qint64 last = 0;
    unsigned calls = 0;
    bool inBeat = false;
};

// One per thread: the beat belongs to the thread that installed it (it turns that thread's
// event loop and touches its windows), and work on any other thread runs unbeaten.
State &state()
{
    thread_local State s;
    return s;
}

} // namespace

void install(std::function<void()> beat, int intervalMs)
{
    State &s = state();
    s.beat = std::move(beat);
    s.intervalMs = intervalMs;
    s.clock.start();
    s.last = 0;
    s.calls = 0;
}

void uninstall() { state().beat = nullptr; }

bool installed() { return bool(state().beat); }

void beatNow()
{
    State &s = state();
    if (!s.beat || s.inBeat)
        return;
    const qint64 now = s.clock.elapsed();
    if (now - s.last < s.intervalMs)
        return;
    s.inBeat = true;
    try {
        s.beat();
    } catch (...) {
        s.inBeat = false;
        s.last = s.clock.elapsed();
        throw;
    }
    s.inBeat = false;
    // Measured after the beat: time spent in a message box it showed is not work.
    s.last = s.clock.elapsed();
}

void beat()
{
    State &s = state();
    // A clock read per cell would cost more than many cells; every 64th call reads it.
    if (!s.beat || (++s.calls & 63u) != 0)
        return;
    beatNow();
}

void runBeating(const std::function<void()> &work)
{
    if (!installed() || state().inBeat) {
        work();
        return;
    }
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::exception_ptr beatFailure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    while (!done) {
        try {
            beatNow();
        } catch (...) {
            // The worker holds references to this frame: it ends before anything leaves.
            if (!beatFailure)
                beatFailure = std::current_exception();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    if (beatFailure)
        std::rethrow_exception(beatFailure);
    if (failure)
        std::rethrow_exception(failure);
}

bool inBeat() { return state().inBeat; }

} // namespace workpulse
