#pragma once

// Two clerks numbering at once: the first works on gCnn in this thread, the second on a
// connection of its own to the same databases in another thread. The first is held just before
// it sends its write (it has read the numbers in use); the second then runs whole, or as far
// as it can: it reads the numbers too, unless the first one's lock keeps it waiting. The first
// goes on once the second has sent its own write, or after a while without it (it is waiting
// for the first). Each tells the number it got or the error that stopped it.

#include "Connection.h"
#include "Globals.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct TwoClerks
{
    using Work = std::function<int(sql::Connection &)>;
    // The write that follows the read of the numbers in use (an INSERT).
    std::function<bool(const QString &)> isWrite;

    QString first, second;   // "1", "2", or "error: ..."
    QStringList firstSent;   // what the first clerk sent, in order

    void run(const Work &work)
    {
        const QString source = gCnn.ConnectionString, database = gCnn.DefaultDatabase();
        const std::thread::id firstThread = std::this_thread::get_id();
        std::mutex m;
        std::condition_variable changed;
        bool secondStarted = false, secondSentWrite = false, held = false;
        std::thread other;
        const auto answer = [](const Work &w, sql::Connection &cn) {
            try {
                return QString::number(w(cn));
            } catch (const sql::Error &e) {
                return QStringLiteral("error: ") + e.description();
            }
        };
        sql::Connection::setSentLog([&](const QString &statement) {
            if (std::this_thread::get_id() != firstThread) {
                std::lock_guard<std::mutex> lock(m);
                secondStarted = true;
                secondSentWrite = secondSentWrite || isWrite(statement);
                changed.notify_all();
                return;
            }
            firstSent << statement;
            if (held || !isWrite(statement))
                return;
            held = true;
            other = std::thread([&] {
                sql::Connection cn;
                try {
                    cn.Open(source);
                    cn.SetDefaultDatabase(database);
                } catch (const sql::Error &e) {
                    second = QStringLiteral("error: ") + e.description();
                    std::lock_guard<std::mutex> lock(m);
                    secondStarted = secondSentWrite = true;
                    changed.notify_all();
                    return;
                }
                second = answer(work, cn);
                std::lock_guard<std::mutex> lock(m);
                secondStarted = secondSentWrite = true;
                changed.notify_all();
            });
            std::unique_lock<std::mutex> lock(m);
            // The second clerk has begun; it either reads at once and goes on to its write, or
            // waits for the lock the first one holds.
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return secondStarted; });
            changed.wait_for(lock, std::chrono::milliseconds(800), [&] { return secondSentWrite; });
        });
        first = answer(work, gCnn);
        sql::Connection::setSentLog(nullptr);
        if (other.joinable())
            other.join();
    }
};
