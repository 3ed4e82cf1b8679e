// Time to write the demo stand-in. Goals: the default demo in a few seconds, the
// big one (5,000 employees, two exercises of weekly payroll) in under a minute.
//
//   bench_demo_generation [big] [runs=3]

#include "DemoGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool big = args.contains(QStringLiteral("big"));
    int runs = 3;
    for (const QString &a : args.mid(1)) {
        bool ok = false;
        const int n = a.toInt(&ok);
        if (ok && n > 0)
            runs = n;
    }
    std::vector<double> seconds;
    qint64 bytes = 0, rows = 0;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        QElapsedTimer t;
        t.start();
        const demo::GeneratorReport report = demo::generateDemo({.folder = dir.path(), .big = big, .seed = 1});
        seconds.push_back(t.elapsed() / 1000.0);
        bytes = rows = 0;
        for (const auto &f : report.files)
            bytes += f.bytes;
        for (const auto &c : report.counts)
            rows += c.rows;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s demo: %lld rows, %.1f MiB; best %.2f s, median %.2f s over %d runs (goal: %s)\n",
                big ? "big" : "default", static_cast<long long>(rows), bytes / 1048576.0, seconds.front(),
                seconds[seconds.size() / 2], runs, big ? "under 60 s" : "a few seconds");
    return 0;
}
