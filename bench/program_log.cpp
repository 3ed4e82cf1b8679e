// What a logged line costs the thread that logs it: the median and the slowest of many
// lines, with the lock free, and while another process holds it (a copy of the program
// stopped in a debugger). The holder takes both kinds of lock copies of the program have
// taken, on the folder and on the log file, so that any build can be timed by this.

#include "ProgramLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void timeLines(const char *what, const QString &folder, int lines)
{
    std::vector<double> us;
    {
        QElapsedTimer start;
        start.start();
        const programlog::Scope log(folder);
        std::printf("%-28s start %9.1f us\n", what, double(start.nsecsElapsed()) / 1000.0);
        for (int i = 0; i < lines; ++i) {
            QElapsedTimer t;
            t.start();
            qWarning("línea %05d de prueba con algo de texto para que mida lo de siempre", i);
            us.push_back(double(t.nsecsElapsed()) / 1000.0);
        }
    }
    std::sort(us.begin(), us.end());
    std::printf("%-28s %6d lines  median %9.1f us  slowest %10.1f us  total %9.1f ms\n", what, lines, us[us.size() / 2],
                us.back(), [&] { double s = 0; for (double u : us) s += u; return s / 1000.0; }());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QTemporaryDir dir;
    timeLines("lock free", dir.path(), 20000);

    int ready[2], done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0)
        return 1;
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        const int file = ::open(QFile::encodeName(QDir(dir.path()).filePath(programlog::fileName())).constData(),
                                O_WRONLY | O_APPEND | O_CREAT, 0666);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::flock(folder, LOCK_EX) != 0 || ::fcntl(file, F_OFD_SETLK, &whole) != 0 || ::write(ready[1], "r", 1) != 1)
            ::_exit(2);
        char byte = 0;
        (void)::read(done[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1)
        return 1;
    timeLines("another process holds it", dir.path(), argc > 1 ? std::atoi(argv[1]) : 200);
    (void)::write(done[1], "d", 1);
    ::waitpid(holder, nullptr, 0);
    return 0;
}
