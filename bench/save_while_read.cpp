// A reader of a file's name while saves replace the file, as a clerk's bank-upload script or a
// file manager's preview reads it: how many of its reads find the name holding an empty or a
// partial file, or nothing. Our whole-file save against a plain write, sync and rename of a
// temporary file, with one and with two savers. By default in a folder seen through FUSE (a
// bindfs mount of a temporary folder, with bindfs's own options: packages bindfs and fuse3, and
// the right to mount), where the kernel keeps what it learnt of each name's file for a second;
// or in the folder given.
//
//   bench_save_while_read [SECONDS per case, 5] [FOLDER]

#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes `bytes` to a temporary file beside `path`, syncs it and renames it over `path`.
bool plainSave(const QString &path, const QByteArray &bytes)
{
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// Each saver writes its own letter, as many thousands of bytes as its place plus four.
QByteArray savedBy(int saver)
{
    return QByteArray(4000 + 1000 * saver, char('a' + saver));
}

bool whole(const char *bytes, ssize_t size)
{
    const int saver = bytes[0] - 'a';
    return saver >= 0 && saver <= 2 && size == savedBy(saver).size() && QByteArray(bytes, size) == savedBy(saver);
}

struct Counts
{
    long reads = 0, missing = 0, empty = 0, partial = 0, saves = 0, failed = 0;
};

Counts run(const QString &folder, bool ours, int savers, double seconds)
{
    const QString path = QDir(folder).filePath(QStringLiteral("NI0000001.ALT"));
    if (!plainSave(path, savedBy(0)))
        return {};
    std::atomic<bool> stop{false};
    std::atomic<long> saves{0}, failed{0};
    std::vector<std::thread> threads;
    for (int s = 0; s < savers; ++s)
        threads.emplace_back([&, s] {
            const QByteArray bytes = savedBy(s + 1);
            while (!stop) {
                const bool done = ours ? files::writeWhole(path, bytes) : plainSave(path, bytes);
                ++(done ? saves : failed);
            }
        });
    Counts c;
    const QByteArray encoded = QFile::encodeName(path);
    std::vector<char> buffer(16384);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds * 1000)) {
        const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        ++c.reads;
        if (fd < 0) {
            ++c.missing;
            continue;
        }
        ssize_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data() + total, buffer.size() - size_t(total))) > 0;)
            total += n;
        ::close(fd);
        if (total == 0)
            ++c.empty;
        else if (!whole(buffer.data(), total))
            ++c.partial;
    }
    stop = true;
    for (std::thread &t : threads)
        t.join();
    c.saves = saves;
    c.failed = failed;
    QFile::remove(path);
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    bool mounted = false;
    if (folder.isEmpty()) {
        QDir().mkpath(dir.filePath(QStringLiteral("disco")));
        QDir().mkpath(dir.filePath(QStringLiteral("fuse")));
        folder = dir.filePath(QStringLiteral("fuse"));
        if (QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("bindfs")), {dir.filePath(QStringLiteral("disco")), folder}) != 0) {
            std::fprintf(stderr, "bindfs could not mount a folder: give one\n");
            return 1;
        }
        mounted = true;
    }
    std::printf("in %s, %.0f s a case\n", qPrintable(folder), seconds);
    std::printf("%-8s %-7s %10s %10s %10s %10s %10s %10s\n", "save", "savers", "reads", "empty", "partial", "none", "saves", "failed");
    for (int savers : {1, 2})
        for (bool ours : {true, false}) {
            const Counts c = run(folder, ours, savers, seconds);
            std::printf("%-8s %-7d %10ld %10ld %10ld %10ld %10ld %10ld\n", ours ? "ours" : "plain", savers, c.reads, c.empty,
                        c.partial, c.missing, c.saves, c.failed);
            std::fflush(stdout);
        }
    if (mounted)
        QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("fusermount3")), {QStringLiteral("-u"), QStringLiteral("-z"), folder});
    return 0;
}
