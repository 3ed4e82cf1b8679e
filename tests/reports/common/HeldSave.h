#pragma once

// A save held just before one of its long steps, as a slow disk holds it (its workbook
// compressed, or the file put on the disk), or once a sheet's rows are written, as a big sheet
// holds it: the run reaches that step and stays in it until the test lets it go (or, so that a
// run waiting for the step cannot hang the test, until the hold gives up by itself after
// holdLimit). The sheets are written on the run's own thread, which beats meanwhile as the
// writing does: an abort answered then stops the save there.

#include "WorkPulse.h"
#include "XlWriter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class HeldSave
{
public:
    enum class Step { Compress, Sync, SheetRows };

    explicit HeldSave(Step step = Step::Compress, std::chrono::seconds holdLimit = std::chrono::seconds(20))
        : m_set(step == Step::Compress ? &xlSetBeforeCompress : step == Step::Sync ? &xlSetBeforeSync : &xlSetAfterSheetRows),
          m_limit(holdLimit)
    {
        if (step == Step::SheetRows)
            m_set([this] { holdBeating(); });
        else
            m_set([this] { hold(); });
    }
    ~HeldSave()
    {
        release();
        m_set({});
        // A step left by an abort still calls hold(): it ends before this object does.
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
    void holdNoMore() { m_set({}); }

private:
    void holdBeating()
    {
        m_reached = true;
        struct Left
        {
            std::atomic<bool> &left;
            ~Left() { left = true; }
        } left{m_left};
        const auto until = std::chrono::steady_clock::now() + m_limit;
        for (;;) {
            {
                const std::lock_guard<std::mutex> locked(m_lock);
                if (m_released)
                    return;
            }
            if (std::chrono::steady_clock::now() >= until)
                return;
            workpulse::beatNow();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void hold()
    {
        m_reached = true;
        std::unique_lock<std::mutex> locked(m_lock);
        m_wake.wait_for(locked, m_limit, [this] { return m_released; });
        m_left = true;
    }

    void (*m_set)(std::function<void()>);
    std::chrono::seconds m_limit;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_released = false;
    std::atomic<bool> m_reached{false};
    std::atomic<bool> m_left{false};
};
