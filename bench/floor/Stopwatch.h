#pragma once

// Wall time and the process's CPU time together: on a machine shared with other work the
// CPU time moves much less than the wall time.

#include <QElapsedTimer>

#include <ctime>

namespace floorbench {

struct Span
{
    double wall = 0;
    double cpu = 0;
};

class Stopwatch
{
public:
    void start()
    {
        m_wall.start();
        m_cpu = cpuNow();
    }
    bool isStarted() const { return m_wall.isValid(); }
    Span elapsed() const { return {m_wall.nsecsElapsed() / 1e9, cpuNow() - m_cpu}; }

private:
    static double cpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

} // namespace floorbench
