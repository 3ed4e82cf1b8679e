#include "ShellServices.h"

#include "Globals.h"
#include "FormBehaviour.h"
#include "WindowPlacement.h"
#include "frmBitaco.h"
#include "frmMenu.h"
#include "platform/word/HandOver.h"
#include "MsgBox.h"
#include "XlHandOver.h"

#include <QDesktopServices>
#include <QUrl>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void OpenSavedFile(const QString &path, const std::function<bool(const QUrl &)> &open)
{
    if (open(QUrl::fromLocalFile(path)))
        return;
    MsgBox(QStringLiteral("No se encontró un programa para abrir el archivo.\r\n\r\nSe guardó en:\r\n")
               + QDir::toNativeSeparators(path),
           vbInformation | vbOKOnly);
}

namespace {
bool openWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

std::function<bool(const QUrl &)> &desktopOpener()
{
    static std::function<bool(const QUrl &)> open = openWithDesktop;
    return open;
}
} // namespace

void SetDesktopOpener(std::function<bool(const QUrl &)> open)
{
    desktopOpener() = open ? std::move(open) : openWithDesktop;
}

void OpenWebAddress(const QString &address)
{
    if (desktopOpener()(QUrl(address)))
        return;
    MsgBox(QStringLiteral("No se encontró un navegador para abrir la página.\r\n\r\nAbra en su navegador la dirección:\r\n")
               + address,
           vbInformation | vbOKOnly);
}

void InstallReportOpeners()
{
    const auto desktop = [](const QUrl &url) { return desktopOpener()(url); };
    XlHandOver::setOpener([desktop](const QString &path, XlWorkbook &) { OpenSavedFile(path, desktop); });
    word::setDocumentOpener([desktop](const QString &path) { OpenSavedFile(path, desktop); });
}
