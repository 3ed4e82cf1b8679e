#include "WorkPulse.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

void runBeating(const std::function<void()> &work, const std::function<void()> &cancel)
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
            if (!beatFailure) {
                beatFailure = std::current_exception();
                if (cancel)
                    cancel();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    if (beatFailure)
        std::rethrow_exception(beatFailure);
    if (failure)
        std::rethrow_exception(failure);
}

namespace {

// Work that runBeatingOrLeave left running; its threads are joined when they are waited for.
struct LeftWork
{
    struct Entry
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::mutex lock;
    std::vector<Entry> entries;

    void add(std::thread thread, std::shared_ptr<std::atomic<bool>> ended)
    {
        const std::lock_guard<std::mutex> locked(lock);
        // Those already over are joined now: a day of aborted saves keeps no threads.
        for (auto it = entries.begin(); it != entries.end();) {
            if (*it->ended) {
                it->thread.join();
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        entries.push_back({std::move(thread), std::move(ended)});
    }
    void waitAll()
    {
        std::vector<Entry> all;
        {
            const std::lock_guard<std::mutex> locked(lock);
            all.swap(entries);
        }
        for (Entry &e : all)
            e.thread.join();
    }
    ~LeftWork() { waitAll(); }
};

LeftWork &leftWork()
{
    static LeftWork left;
    return left;
}

} // namespace

void runBeatingOrLeave(std::function<void()> work, std::function<void()> whenLeft)
{
    if (!installed() || state().inBeat) {
        work();
        return;
    }
    enum Phase { Working, Done, Left };
    struct Shared
    {
        std::function<void()> work;
        std::function<void()> whenLeft;
        std::atomic<int> phase{Working};
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    shared->work = std::move(work);
    shared->whenLeft = std::move(whenLeft);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    leftWork();   // made before the thread: it is then destroyed after anything the thread ends
    std::thread worker([shared, ended] {
        try {
            shared->work();
        } catch (...) {
            shared->failure = std::current_exception();
        }
        // Whoever comes second of the work's end and the leaving runs whenLeft.
        if (shared->phase.exchange(Done) == Left) {
            try {
                shared->whenLeft();
            } catch (...) {
            }
        }
        *ended = true;
    });
    while (shared->phase.load() != Done) {
        try {
            beatNow();
        } catch (...) {
            if (shared->phase.exchange(Left) == Done) {
                worker.join();
                try {
                    shared->whenLeft();
                } catch (...) {
                }
            } else {
                leftWork().add(std::move(worker), std::move(ended));
            }
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    if (shared->failure)
        std::rethrow_exception(shared->failure);
}

void leaveToEnd(std::function<void()> work)
{
    auto ended = std::make_shared<std::atomic<bool>>(false);
    LeftWork &left = leftWork();
    std::thread worker([work = std::move(work), ended]() mutable {
        try {
            work();
        } catch (...) {
        }
        work = nullptr;
        *ended = true;
    });
    left.add(std::move(worker), std::move(ended));
}

void waitForLeftWork() { leftWork().waitAll(); }

bool inBeat() { return state().inBeat; }

namespace {

struct OutsideBeat
{
    std::mutex lock;
    std::thread::id thread;
    std::function<void()> beat;
    std::function<void(bool)> after;
};

OutsideBeat &outsideBeat()
{
    static OutsideBeat set;
    return set;
}

constexpr int kOutsideBeatEveryMs = 100;

} // namespace

void setOutsideRunBeat(std::function<void()> beat, std::function<void(bool beaten)> after)
{
    OutsideBeat &o = outsideBeat();
    const std::lock_guard<std::mutex> locked(o.lock);
    o.thread = std::this_thread::get_id();
    o.beat = std::move(beat);
    o.after = std::move(after);
}

OutsideRun::OutsideRun()
{
    if (installed())
        return;
    OutsideBeat &o = outsideBeat();
    std::function<void()> beat;
    {
        const std::lock_guard<std::mutex> locked(o.lock);
        if (o.thread != std::this_thread::get_id() || !o.beat)
            return;
        beat = o.beat;
    }
    m_own = true;
    install(
        [this, beat] {
            m_beaten = true;
            beat();
        },
        kOutsideBeatEveryMs);
}

OutsideRun::~OutsideRun()
{
    if (!m_own)
        return;
    uninstall();
    std::function<void(bool)> after;
    {
        OutsideBeat &o = outsideBeat();
        const std::lock_guard<std::mutex> locked(o.lock);
        after = o.after;
    }
    if (after) {
        try {
            after(m_beaten);
        } catch (...) {
        }
    }
}

} // namespace workpulse
