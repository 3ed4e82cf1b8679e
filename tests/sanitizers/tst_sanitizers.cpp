// The sanitizer build fails a test for a leak or an overflow: each planted in a small program,
// run under the options the test itself was given (scripts/test's, or none by hand), must be
// reported. And a thread-local block of a library loaded with dlopen, placed where the runtime
// misreads it (16 bytes past a 4 KB boundary), must not take the leak check down.

#include <QProcess>
#include <QTest>

namespace {

struct Ending
{
    bool started = false;
    bool clean = false;   // exited by itself with 0
    QString out;
    QString err;
};

Ending runProbe(const QStringList &args)
{
    QProcess probe;
    probe.start(QStringLiteral(SANITIZER_PROBE), args);
    Ending e;
    e.started = probe.waitForStarted(-1);
    if (!e.started)
        return e;
    probe.waitForFinished(-1);
    e.clean = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    e.out = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
    e.err = QString::fromLocal8Bit(probe.readAllStandardError());
    return e;
}

// Where libjpeg's block lay when the probe held `held` blocks of its own, or 0.
quintptr jpegBlockWith(int held, Ending &e, const QString &then = QString())
{
    QStringList args{QStringLiteral("jpeg"), QStringLiteral("%1").arg(held, 4, 10, QLatin1Char('0'))};
    if (!then.isEmpty())
        args << then;
    e = runProbe(args);
    bool ok = false;
    const quintptr at = e.out.toULongLong(&ok, 16);
    return ok ? at : 0;
}

constexpr quintptr kPage = 4096;
constexpr quintptr kMisread = 16;   // where an old glibc's block began, past its header

} // namespace

class TestSanitizers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plantedFaultIsReported_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("report");
        QTest::newRow("leak") << QStringList{QStringLiteral("leak")}
                              << QStringLiteral("ERROR: LeakSanitizer: detected memory leaks");
        QTest::newRow("heap overflow") << QStringList{QStringLiteral("overflow")}
                                       << QStringLiteral("ERROR: AddressSanitizer: heap-buffer-overflow");
    }

    void plantedFaultIsReported()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, report);
        const Ending e = runProbe(args);
        QVERIFY(e.started);
        QVERIFY2(e.err.contains(report), qPrintable(e.err));
        QVERIFY(!e.clean);
    }

    // The probe's own blocks come before libjpeg's from the same run of the heap, so each one
    // held moves libjpeg's block by one place: the count that puts it at the misread place is
    // found from two runs, and a third run there must end as it should, with the planted leak
    // reported and nothing else.
    void jpegBlockWhereTheRuntimeMisreadsIt_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("report");
        QTest::newRow("sound") << QString() << QString();
        QTest::newRow("leaking") << QStringLiteral("leak") << QStringLiteral("ERROR: LeakSanitizer: detected memory leaks");
    }

    void jpegBlockWhereTheRuntimeMisreadsIt()
    {
        QFETCH(QString, then);
        QFETCH(QString, report);
        Ending e;
        const quintptr first = jpegBlockWith(0, e);
        QVERIFY2(first != 0, qPrintable(e.out + e.err));
        QVERIFY2(e.clean, qPrintable(e.err));
        const quintptr second = jpegBlockWith(1, e);
        QVERIFY2(second > first, qPrintable(e.out + e.err));
        const quintptr step = second - first;
        const quintptr distance = (kMisread + kPage - first % kPage) % kPage;
        QVERIFY2(distance % step == 0, qPrintable(QStringLiteral("step %1 from %2").arg(step).arg(first, 0, 16)));
        const int held = int(distance / step);
        const quintptr at = jpegBlockWith(held, e, then);
        QVERIFY2(at % kPage == kMisread,
                 qPrintable(QStringLiteral("%1 blocks held put it at %2").arg(held).arg(at, 0, 16)));
        if (report.isEmpty()) {
            QVERIFY2(e.clean, qPrintable(e.err));
            QVERIFY2(!e.err.contains(QLatin1String("Sanitizer")), qPrintable(e.err));
        } else {
            QVERIFY2(e.err.contains(report), qPrintable(e.err));
            QVERIFY2(!e.err.contains(QLatin1String("fatal error")), qPrintable(e.err));
            QVERIFY(!e.clean);
        }
    }
};

VIRELDO_TEST_GUILESS_MAIN(TestSanitizers)

#include "tst_sanitizers.moc"
