// The heartbeat of long work: one long call run beside the beats, and a beat that asks the
// work to stop (an abort answered while a file is compressed).

#include "WorkPulse.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

class TestWorkPulse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { workpulse::uninstall(); }
    void longCallKeepsBeating();
    void stopAskedDuringALongCallComesOutAfterIt();
    void failureOfTheWorkComesOut();
    void workOnAnotherThreadDoesNotBeat();
};

void TestWorkPulse::longCallKeepsBeating()
{
    int beats = 0;
    workpulse::install([&] { ++beats; }, 20);
    std::atomic<bool> done{false};
    workpulse::runBeating([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        done = true;
    });
    QVERIFY(done);
    QVERIFY2(beats >= 3, qPrintable(QString::number(beats)));
}

void TestWorkPulse::stopAskedDuringALongCallComesOutAfterIt()
{
    // The work cannot be cut short from outside: it ends, and then the stop leaves.
    workpulse::install([] { throw workpulse::Stopped(); }, 20);
    std::atomic<bool> done{false};
    bool stopped = false;
    try {
        workpulse::runBeating([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            done = true;
        });
    } catch (const workpulse::Stopped &) {
        stopped = true;
    }
    QVERIFY(done);
    QVERIFY(stopped);
}

void TestWorkPulse::failureOfTheWorkComesOut()
{
    workpulse::install([] {}, 20);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, workpulse::runBeating([] { throw std::runtime_error("sin disco"); }));
}

void TestWorkPulse::workOnAnotherThreadDoesNotBeat()
{
    // The beat repaints the run's window: a statement running on another thread (a test's
    // database server) must never call it from there.
    std::atomic<int> beats{0};
    std::thread::id beatenOn;
    workpulse::install([&] {
        ++beats;
        beatenOn = std::this_thread::get_id();
    }, 0);
    std::thread other([] {
        for (int i = 0; i < 1000; ++i)
            workpulse::beatNow();
    });
    other.join();
    QCOMPARE(beats.load(), 0);
    workpulse::beatNow();
    QCOMPARE(beats.load(), 1);
    QCOMPARE(beatenOn, std::this_thread::get_id());
}

VIRELDO_TEST_GUILESS_MAIN(TestWorkPulse)
#include "tst_workpulse.moc"
