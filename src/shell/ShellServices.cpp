#include "ShellServices.h"

#include "Globals.h"
#include "FormBehaviour.h"
#include "WindowPlacement.h"
#include "frmBitaco.h"
#include "frmMenu.h"
#include "platform/word/HandOver.h"
#include "MsgBox.h"
#include "WaitingNotes.h"
#include "XlHandOver.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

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
    // A missing opener is told without trying to start it: each start that fails leaves
    // one of QProcess's pipes open for good (Qt 6.4), and a clerk with no desktop program
    // may run a thousand reports in a sitting.
    // Told later, as a start that failed would be.
    const QString program = QStandardPaths::findExecutable(opener.program);
    if (program.isEmpty()) {
        ++runningOpeners();
        QMetaObject::invokeMethod(
            qApp,
            [failed] {
                --runningOpeners();
                failed();
            },
            Qt::QueuedConnection);
        return;
    }
    // No parent and no delete while it runs: destroying a QProcess kills it, and
    // the program showing the file must outlive this one.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(opener.arguments + QStringList{isFile ? QDir::toNativeSeparators(target) : target});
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

namespace {

// Why no file can be written in the folder, in the system's words; empty when one can.
QString folderWriteProblem(const QString &folder)
{
    // A file made and removed again: only that says whether the folder takes one (permissions,
    // a read-only disk or share, the system administrator's rules).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vireldo-XXXXXX.tmp")));
    return probe.open() ? QString() : probe.errorString();
}

} // namespace

void SayProgramFolderReadOnly(const QString &folder)
{
    const QString problem = folderWriteProblem(folder);
    if (problem.isEmpty())
        return;
    MsgBox(QStringLiteral("No se puede escribir en la carpeta del programa:\r\n\r\n%1\r\n\r\n%2\r\n\r\n"
                          "No se podrán guardar los parámetros, los reportes ni el registro de errores.")
               .arg(QDir::toNativeSeparators(folder), problem),
           vbExclamation | vbOKOnly);
}
