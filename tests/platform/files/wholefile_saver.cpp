// A second copy of the program saving one file, for the tests of the folder's turn and of the
// sweep at a new start: `wholefile_saver PATH TEXT [stop]` saves TEXT as PATH and prints
// "guardado" or "no guardado: " and the message; with "stop" it stops itself (SIGSTOP) right after
// its exchange, while it holds the folder's turn, until the test lets it go on. With "nuevo" it
// hands TEXT over as a new file, as a run hands over its workbook (Naming::NewName), and prints
// "guardado como " and the path the file took. Where the calls of
// the save are logged (save_calls.cpp, VIRELDO_CALL_LOG), the answer goes into the log too, once
// the save gave it: a call logged before it came before the answer.
// A run's window beside the save: VIRELDO_SAVER_ABORT=FILE installs a beat (WorkPulse.h, every
// 100 ms of work as a run's) that takes FILE, once made, for Abortar pressed: it removes it, logs
// "asked" (the question shown), and with VIRELDO_SAVER_ANSWER=si stops the work under way from
// then on, as the run does once "Sí" is answered (workpulse::Stopped at every beat). A save
// stopped so prints "detenido".

#include "WholeFile.h"
#include "WorkPulse.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void log(const char *line)
{
    if (const char *calls = std::getenv("VIRELDO_CALL_LOG")) {
        if (std::FILE *out = std::fopen(calls, "a")) {
            std::fprintf(out, "%s\n", line);
            std::fclose(out);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (argc > 3 && qstrcmp(argv[3], "stop") == 0)
        files::setAfterExchangeForTests([](const QString &) { std::raise(SIGSTOP); });
    const bool handedOver = argc > 3 && qstrcmp(argv[3], "nuevo") == 0;
    bool aborted = false;
    if (const char *press = std::getenv("VIRELDO_SAVER_ABORT")) {
        const QString pressed = QFile::decodeName(press);
        const bool yes = qstrcmp(std::getenv("VIRELDO_SAVER_ANSWER"), "si") == 0;
        workpulse::install(
            [pressed, yes, &aborted] {
                if (!aborted && QFile::exists(pressed)) {
                    QFile::remove(pressed);
                    log("asked");
                    aborted = yes;
                }
                if (aborted)
                    throw workpulse::Stopped();
            },
            100);
    }
    QString said;
    bool saved = false;
    try {
        files::WholeFile file(path, handedOver ? files::Naming::NewName : files::Naming::Replace);
        saved = file.create() && file.write(QByteArray(argv[2])) && file.commit();
        said = !saved       ? QStringLiteral("no guardado: ") + file.error() + file.earlierFileNote()
               : handedOver ? QStringLiteral("guardado como ") + file.finalPath()
                            : QStringLiteral("guardado");
    } catch (const workpulse::Stopped &) {
        said = QStringLiteral("detenido");
    }
    workpulse::uninstall();
    log(("said\t" + said.toUtf8()).constData());
    std::fputs(said.toUtf8().constData(), stdout);
    return saved ? 0 : 1;
}
