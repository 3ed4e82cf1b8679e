// The main of a fuzz target in the normal build: the target's own seeds, then every file
// named on the command line (a folder: each file in it), each fed once to
// LLVMFuzzerTestOneInput. The tests run it over the seeds, so that a target that no
// longer builds or no longer accepts its own seeds fails the build or the tests; a
// finding of scripts/fuzz is reproduced with `fuzz_x <file>` without clang.

#include "FuzzMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {
void feed(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

bool feedFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    feed(f.readAll());
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<QByteArray> seeds = fuzzSeeds();
    // A target without seeds would replay nothing and pass.
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds\n");
        return 1;
    }
    for (const QByteArray &seed : seeds)
        feed(seed);
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                if (!feedFile(it.next()))
                    return 1;
                ++files;
            }
        } else if (!feedFile(arg)) {
            return 1;
        } else {
            ++files;
        }
    }
    std::printf("%zu seeds and %d files replayed\n", seeds.size(), files);
    return 0;
}
