#include "FuzzMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
// Never destroyed: at exit Qt's own globals go first, and the application would follow them.
QCoreApplication *gApp = nullptr;
QTemporaryDir *gDir = nullptr;
int gArgc = 1;
char gArg0[] = "fuzz";
char *gArgv[] = {gArg0, nullptr};
}

__attribute__((weak)) void fuzzSetUp() {}

QString fuzzFolder()
{
    return gDir->path();
}

QString fuzzWriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = gDir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

std::vector<QByteArray> fuzzPieces(const uint8_t *data, size_t size, size_t most)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<QByteArray> out;
    qsizetype from = 0;
    while (out.size() + 1 < most) {
        const qsizetype at = all.indexOf(kFuzzPieceMark, from);
        if (at < 0)
            break;
        out.push_back(all.mid(from, at - from));
        from = at + qsizetype(sizeof kFuzzPieceMark - 1);
    }
    out.push_back(all.mid(from));
    return out;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gApp = new QCoreApplication(gArgc, gArgv);
    gDir = new QTemporaryDir();
    if (!gDir->isValid())
        std::abort();
    std::atexit([] { gDir->remove(); });
    const QByteArray seeds = qgetenv("VIRELDO_FUZZ_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(seeds));
        int n = 0;
        for (const QByteArray &seed : fuzzSeeds()) {
            QFile f(QDir(QString::fromLocal8Bit(seeds)).filePath(QStringLiteral("seed%1").arg(++n, 3, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size())
                std::abort();
        }
        std::printf("%d seeds in %s\n", n, seeds.constData());
        std::exit(0);
    }
    fuzzSetUp();
    return 0;
}
