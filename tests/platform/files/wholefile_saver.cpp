// A second copy of the program saving one file, for the tests of the folder's turn and of the
// sweep at a new start: `wholefile_saver PATH TEXT [stop]` saves TEXT as PATH and prints
// "guardado" or "no guardado: " and the message; with "stop" it stops itself (SIGSTOP) right after
// its exchange, while it holds the folder's turn, until the test lets it go on. With "nuevo" it
// hands TEXT over as a new file, as a run hands over its workbook (Naming::NewName), and prints
// "guardado como " and the path the file took. Where the calls of
// the save are logged (save_calls.cpp, VIRELDO_CALL_LOG), the answer goes into the log too, once
// the save gave it: a call logged before it came before the answer.

#include "WholeFile.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (argc > 3 && qstrcmp(argv[3], "stop") == 0)
        files::setAfterExchangeForTests([](const QString &) { std::raise(SIGSTOP); });
    const bool handedOver = argc > 3 && qstrcmp(argv[3], "nuevo") == 0;
    files::WholeFile file(path, handedOver ? files::Naming::NewName : files::Naming::Replace);
    const bool saved = file.create() && file.write(QByteArray(argv[2])) && file.commit();
    const QString said = !saved     ? QStringLiteral("no guardado: ") + file.error() + file.earlierFileNote()
                         : handedOver ? QStringLiteral("guardado como ") + file.finalPath()
                                      : QStringLiteral("guardado");
    if (const char *log = std::getenv("VIRELDO_CALL_LOG")) {
        if (std::FILE *calls = std::fopen(log, "a")) {
            std::fprintf(calls, "said\t%s\n", said.toUtf8().constData());
            std::fclose(calls);
        }
    }
    std::fputs(said.toUtf8().constData(), stdout);
    return saved ? 0 : 1;
}
