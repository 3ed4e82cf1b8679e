#pragma once

// A save held just before its workbook is compressed, as a slow disk holds it: the run reaches
// that long step and stays in it until the test lets it go (or, so that a run waiting for the
// step cannot hang the test, until the hold gives up by itself after holdLimit).

#include "WorkPulse.h"
#include "XlWriter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class HeldSave
{
public:
    explicit HeldSave(std::chrono::seconds holdLimit = std::chrono::seconds(20)) : m_limit(holdLimit)
    {
        xlSetBeforeCompress([this] { hold(); });
    }
    ~HeldSave()
    {
        release();
        xlSetBeforeCompress({});
        // A compressing left by an abort still calls hold(): it ends before this object does.
        workpulse::waitForLeftWork();
    }
    HeldSave(const HeldSave &) = delete;
    HeldSave &operator=(const HeldSave &) = delete;

    // A save reached the compressing step.
    bool reached() const { return m_reached; }
    // A save is at that step now, held: neither let go nor given up.
    bool holding() const { return m_reached && !m_left; }
    void release()
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_released = true;
        m_wake.notify_all();
    }
    // Saves from now on are not held (one already held stays so).
    void holdNoMore() { xlSetBeforeCompress({}); }

private:
    void hold()
    {
        m_reached = true;
        std::unique_lock<std::mutex> locked(m_lock);
        m_wake.wait_for(locked, m_limit, [this] { return m_released; });
        m_left = true;
    }

    std::chrono::seconds m_limit;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_released = false;
    std::atomic<bool> m_reached{false};
    std::atomic<bool> m_left{false};
};
