// A small save (a window's options, a bank file) into a folder that already holds many
// files: a save looks through its folder for temporary files a killed save left, so that
// look's cost grows with the folder. Times that look alone and the whole save, per folder
// size, the median of many runs; then a run that saves many files one after the other into
// one folder, as the contracts do (a document per employee), in all.

#include "TextFile.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianMicros(int runs, const std::function<void()> &work)
{
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString where = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QStringList lines(9, QString(120, QLatin1Char('x')));
    std::printf("%-10s %14s %14s\n", "files", "look us", "save us");
    for (int files : {0, 100, 1000, 10000, 50000}) {
        QTemporaryDir dir(where + QStringLiteral("/bench_whole_file-XXXXXX"));
        for (int i = 0; i < files; ++i) {
            QFile f(dir.filePath(QStringLiteral("Reporte %1 2026-12-15 10.00.00.xlsx").arg(i)));
            f.open(QIODevice::WriteOnly);
        }
        const int runs = files >= 10000 ? 21 : 101;
        const double look = medianMicros(runs, [&] { files::removeStaleTemporaries(dir.path()); });
        const double save = medianMicros(runs, [&] { files::writeLines(dir.filePath(QStringLiteral("Defs.Key")), lines); });
        std::printf("%-10d %14.1f %14.1f\n", files, look, save);
    }
    std::printf("\n%-10s %-10s %14s %14s\n", "files", "saved", "all ms", "per save ms");
    for (int files : {0, 10000}) {
        for (int saves : {1000, 5000}) {
            QTemporaryDir dir(where + QStringLiteral("/bench_whole_file-XXXXXX"));
            for (int i = 0; i < files; ++i) {
                QFile f(dir.filePath(QStringLiteral("Contrato %1.docx").arg(i)));
                f.open(QIODevice::WriteOnly);
            }
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < saves; ++i)
                files::writeLines(dir.filePath(QStringLiteral("Nuevo %1.txt").arg(i)), lines);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            std::printf("%-10d %-10d %14.0f %14.2f\n", files, saves, ms, ms / saves);
        }
    }
    return 0;
}
