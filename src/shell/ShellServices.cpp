#include "ShellServices.h"

#include "Globals.h"
#include "FormBehaviour.h"
#include "WindowPlacement.h"
#include "frmBitaco.h"
#include "frmMenu.h"
#include "platform/word/HandOver.h"
#include "MsgBox.h"
#include "OutputFolder.h"
#include "WaitingNotes.h"
#include "XlHandOver.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

void ShowCompanyCaption()
{
    if (frmMenu *menu = frmMenu::instance())
        menu->showCompanyCaption();
}

void ShowBitaco(QWidget *caller, const QString &text, const QString &title)
{
    gBitacoText = text;
    gBitacoTitle = (title.isEmpty() && !gBitacoInfo) ? QStringLiteral("E R R O R") : title;
    frmBitaco window(caller);
    if (caller)
        ShowChild(gPosBitaco, caller, &window, true);
    else
        ShowModal(&window);
}

bool IsFileLocked(const QString &path, QString *lockFile)
{
    if (lockFile)
        lockFile->clear();
    const QFileInfo info(path);
    if (!info.isFile())
        return true;
    const QDir dir = info.dir();
    const QString name = info.fileName();
    // LibreOffice and Microsoft Office leave these beside a document they hold open;
    // a crashed office program leaves them behind, so the user must learn which one.
    for (const QString &lock : {QStringLiteral(".~lock.") + name + QLatin1Char('#'), QStringLiteral("~$") + name}) {
        const QString lockPath = dir.filePath(lock);
        if (QFileInfo::exists(lockPath)) {
            if (lockFile)
                *lockFile = lockPath;
            return true;
        }
    }
    // Reading is what the callers need; a read-only file is not locked.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly))
        return true;
    file.close();
    return false;
}

QString LockFileNote(const QString &lockFile)
{
    if (lockFile.isEmpty())
        return QString();
    return QStringLiteral("\r\n\r\nLo bloquea el archivo:\r\n\r\n") + QDir::toNativeSeparators(lockFile)
           + QStringLiteral("\r\n\r\nSi ningún programa tiene abierto el libro, borre ese archivo.");
}

namespace {
struct OpenerProgram {
    QString program;
    QStringList arguments;
};

OpenerProgram desktopOpenerProgram()
{
#if defined(Q_OS_WIN)
    return {};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("open"), {}};
#else
    return {QStringLiteral("xdg-open"), {}};
#endif
}

OpenerProgram &openerProgram()
{
    static OpenerProgram current = desktopOpenerProgram();
    return current;
}

int &runningOpeners()
{
    static int running = 0;
    return running;
}

// `failed` runs on the next pass of the event loop, as it would for an opener that ran.
void tellLater(std::function<void()> failed)
{
    ++runningOpeners();
    QMetaObject::invokeMethod(
        qApp,
        [failed = std::move(failed)] {
            --runningOpeners();
            failed();
        },
        Qt::QueuedConnection);
}

#if defined(Q_OS_UNIX)
// QProcess leaves one pipe open for every start that fails (Qt 6.4), as with an opener
// whose interpreter is missing; posix_spawn leaves nothing behind and says why it failed.
// Returns the child, or -1 when it could not start.
pid_t spawnOpener(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t child = -1;
    if (posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0
        || posix_spawn(&child, encoded.front().constData(), &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Looks for the opener's end now and then rather than waiting for it: the opener may
// stay as long as the viewer it started. A quick "no program" is still told at once.
void watchOpener(pid_t child, int interval, std::function<void()> failed)
{
    QTimer::singleShot(interval, qApp, [child, interval, failed = std::move(failed)]() mutable {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) {
            watchOpener(child, std::min(interval * 2, 500), std::move(failed));
            return;
        }
        // -1: someone else waited for it and its status is lost; nothing is known to tell.
        --runningOpeners();
        // Where posix_spawn cannot see a failed exec, the child ends with 127 and is told here.
        if (ended == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failed();
    });
}
#endif

// Starts the opener on `target` and returns at once; `failed` runs when it
// cannot start or ends with a failure status. QDesktopServices is not enough
// here: it reports success as soon as xdg-open starts, even when xdg-open then
// finds no program for the file.
void openOnDesktop(const QString &target, bool isFile, std::function<void()> failed)
{
    const OpenerProgram opener = openerProgram();
    if (opener.program.isEmpty()) {
        // The Windows shell says at once whether it found a program.
        if (!QDesktopServices::openUrl(isFile ? QUrl::fromLocalFile(target) : QUrl(target)))
            failed();
        return;
    }
    // Looked up first: the spawn below takes a path, and a QProcess start that fails
    // leaves a pipe open for good (Qt 6.4).
    const QString program = QStandardPaths::findExecutable(opener.program);
    if (program.isEmpty()) {
        tellLater(std::move(failed));
        return;
    }
    const QStringList arguments = opener.arguments + QStringList{isFile ? QDir::toNativeSeparators(target) : target};
#if defined(Q_OS_UNIX)
    // Not waited for here: the program showing the file must outlive this one.
    const pid_t child = spawnOpener(program, arguments);
    if (child < 0) {
        tellLater(std::move(failed));
        return;
    }
    ++runningOpeners();
    watchOpener(child, 20, std::move(failed));
#else
    // No parent and no delete while it runs: destroying a QProcess kills it, and
    // the program showing the file must outlive this one.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    // A viewer that writes much to a pipe nobody reads would stop.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto done = std::make_shared<bool>(false);
    const auto finish = [process, done, failed](bool ok) {
        if (*done)
            return;
        *done = true;
        --runningOpeners();
        process->deleteLater();
        if (!ok)
            failed();
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        // A crash also ends in finished(); only a start that failed ends here alone.
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    ++runningOpeners();
    process->start();
#endif
}
} // namespace

void SetDesktopOpener(const QString &program, const QStringList &arguments)
{
    openerProgram() = program.isEmpty() ? desktopOpenerProgram() : OpenerProgram{program, arguments};
}

int RunningDesktopOpeners()
{
    return runningOpeners();
}

void OpenSavedFile(const QString &path)
{
    openOnDesktop(path, true, [path] {
        // After a run's closing message, not on top of it.
        waitingnotes::tell([path] {
            MsgBox(QStringLiteral("No se encontró un programa para abrir el archivo.\r\n\r\nSe guardó en:\r\n")
                       + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                   vbInformation | vbOKOnly);
        });
    });
}

void OpenWebAddress(const QString &address)
{
    openOnDesktop(address, false, [address] {
        MsgBox(QStringLiteral("No se encontró un navegador para abrir la página.\r\n\r\nAbra en su navegador la dirección:\r\n")
                   + address,
               vbInformation | vbOKOnly);
    });
}

void InstallReportOpeners()
{
    XlHandOver::setOpener([](const QString &path, XlWorkbook &) { OpenSavedFile(path); });
    word::setDocumentOpener([](const QString &path) { OpenSavedFile(path); });
}

void SayProgramFolderReadOnly(const QString &folder)
{
    const QString problem = files::folderWriteProblem(folder);
    if (problem.isEmpty())
        return;
    // The workbooks and documents go into its folder Reportes, which may take files where the
    // program folder takes none (a share's writable folder); one that is not there cannot be made.
    const QString reports = files::reportsFolder(folder);
    const bool reportsSaved = QFileInfo(reports).isDir() && files::folderWriteProblem(reports).isEmpty();
    QString text = QStringLiteral("No se puede escribir en la carpeta del programa:\r\n\r\n%1\r\n\r\n%2\r\n\r\n")
                       .arg(QDir::toNativeSeparators(folder), problem);
    if (reportsSaved)
        text += QStringLiteral("No se podrán guardar los parámetros, los valores que recuerdan las ventanas ni el registro de "
                               "errores. Los reportes sí se guardan, en la carpeta:\r\n\r\n%1")
                    .arg(QDir::toNativeSeparators(reports));
    else
        text += QStringLiteral("No se podrán guardar los parámetros, los valores que recuerdan las ventanas, los reportes ni "
                               "el registro de errores.");
    MsgBox(text, vbExclamation | vbOKOnly);
}
