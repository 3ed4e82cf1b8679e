// The withholding certificates of the big demo company (every employee of the
// exercise, two pages each) typed into one Word document, from "Constancias
// Retención" to the saved .docx: the time and the process's peak memory, against
// the limits (15 s, 300 MB) and against the floor: the saved parts zipped again
// the same way, the main part from a file.
//
//   bench_rep405_certificates [folder [copy.docx]]    (a demo already generated there is reused,
//                                                      a bigger one too: vireldo-demo --scale;
//                                                      the saved document is copied when named)
// The saved document is then opened by the program's own reader, with its limits.

#include "BigDemo.h"
#include "DimAnnual.h"
#include "Globals.h"
#include "UiTestHooks.h"
#include "XlHandOver.h"
#include "ZipArchive.h"
#include "frmRep_405.h"
#include "platform/word/Application.h"
#include "platform/word/DocxPackage.h"
#include "platform/word/HandOver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace {

double cpuNow() { return double(std::clock()) / CLOCKS_PER_SEC; }

// Resident memory in MB: now (from /proc) and the process's peak so far.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096 / (1024 * 1024) : 0;
}
double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    OpenBigDemo(folder);
    gAppPath = tmp.path();
    demo::writeDimDefaults(gAppPath);
    UiTestHooks::enable();

    QString saved;
    word::setDocumentOpener([&saved](const QString &path) { saved = path; });
    XlHandOver::setProgramFolder(tmp.path());
    XlHandOver::setOpener([](const QString &, XlWorkbook &) {});
    frmRep_405 w;
    ActivateWindow(w);
    w.cmdUpdatePer->click();
    if (!w.cmdDoConstansR->isEnabled()) {
        std::printf("the certificates cannot be run on this demo\n");
        return 1;
    }
    const double before = residentMb();
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuNow();
    w.cmdDoConstansR_Click();
    const double wall = clock.elapsed() / 1000.0, cpuUsed = cpuNow() - cpu;
    const double peak = peakMb();
    if (saved.isEmpty()) {
        std::printf("no document was saved\n");
        return 1;
    }
    std::printf("report: %.3f s wall, %.3f s CPU; memory %.0f MB resident before the run, peak %.0f MB\n", wall, cpuUsed,
                before, peak);
    if (argc > 2) {
        const QString copy = QString::fromLocal8Bit(argv[2]);
        QFile::remove(copy);
        QFile::copy(saved, copy);
    }

    // The floor: the saved package's parts zipped again, from memory.
    QFile file(saved);
    file.open(QIODevice::ReadOnly);
    // Read without the program's limits for documents it opens: this one is ours.
    const QByteArray packed = file.readAll();
    const qint64 gib = qint64(1) << 30;
    const auto archive = files::ZipArchive::openBytes(packed, {4 * gib, 4 * gib, 1000000, gib});
    word::ZipEntries parts;
    for (qint64 i = 0; archive && i < archive->count(); ++i) {
        QByteArray data;
        QString why;
        if (!archive->read(i, data, why)) {
            std::printf("the saved document cannot be read back: %s\n", qPrintable(why));
            return 1;
        }
        parts.emplace_back(archive->name(i), data);
    }
    qsizetype xmlBytes = 0;
    int pages = 1;
    for (const auto &[name, bytes] : parts)
        if (name == QLatin1String("word/document.xml")) {
            xmlBytes = bytes.size();
            pages += int(bytes.count("w:type=\"page\""));
        }
    // Zipped as the program zips a document written out page by page: the main part from its file.
    const QString mainPath = QDir(tmp.path()).filePath(QStringLiteral("document.xml"));
    for (auto &[name, bytes] : parts)
        if (name == QLatin1String("word/document.xml")) {
            QFile out(mainPath);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            bytes.clear();
        }
    clock.restart();
    const double cpuFloor = cpuNow();
    const QByteArray again = word::zipEntries(parts, {{QStringLiteral("word/document.xml"), mainPath}});
    const double floorWall = clock.elapsed() / 1000.0, floorCpu = cpuNow() - cpuFloor;

    // The same run writing the DIM workbook instead: what the two outputs share.
    clock.restart();
    const double cpuBook = cpuNow();
    w.cmdDoReport_Click();
    const double bookWall = clock.elapsed() / 1000.0, bookCpu = cpuNow() - cpuBook;

    std::printf("the same run writing the DIM workbook instead: %.3f s wall, %.3f s CPU\n", bookWall, bookCpu);
    std::printf("certificates: %d pages, main part %.0f MB (%.1f KB a certificate of two pages), file %.1f MB\n", pages,
                xmlBytes / 1048576.0, xmlBytes / 1024.0 / std::max(1, pages / 2), QFileInfo(saved).size() / 1048576.0);
    std::printf("wall: report %.3f s   floor (zip again) %.3f s   ratio %.2f   limit 15 s: %s\n", wall, floorWall,
                wall / floorWall, wall < 15 ? "within" : "OVER");
    std::printf("CPU:  report %.3f s   floor %.3f s   ratio %.2f\n", cpuUsed, floorCpu, cpuUsed / floorCpu);
    std::printf("memory: %.0f MB resident before the run, peak %.0f MB   limit 300 MB: %s\n", before, peak,
                peak < 300 ? "within" : "OVER");

    // What the clerk's next step needs: the program opens what it wrote.
    word::Application reader;
    clock.restart();
    try {
        const auto opened = reader.Documents().Open(saved);
        std::printf("opened by the program's reader: %d paragraphs in %.1f s\n", opened->Paragraphs().Count(),
                    clock.elapsed() / 1000.0);
    } catch (const word::Error &e) {
        std::printf("the program's reader refuses the document: %s\n", qPrintable(e.description()));
        return 1;
    }
    return again.isEmpty() ? 1 : 0;
}
