#include "XlHandOver.h"

#include "HandOverName.h"
#include "OutputFolder.h"
#include "XlModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QString &folderSetting()
{
    static QString f;
    return f;
}
XlHandOver::Opener &openerSetting()
{
    static XlHandOver::Opener o;
    return o;
}
} // namespace

void XlHandOver::setProgramFolder(const QString &folder) { folderSetting() = folder; }

QString XlHandOver::programFolder()
{
    return folderSetting().isEmpty() ? QCoreApplication::applicationDirPath() : folderSetting();
}

void XlHandOver::setOpener(Opener opener) { openerSetting() = std::move(opener); }

QString XlHandOver::fileNameFor(const QString &reportTitle, const QDateTime &when)
{
    return files::handOverFileName(reportTitle, when, QStringLiteral(".xlsx"), QStringLiteral("Reporte"));
}

QString XlHandOver::handOver(XlWorkbook &book, const QString &reportTitle)
{
    const QString path = save(book, reportTitle);
    open(path, book);
    return path;
}

QString XlHandOver::save(XlWorkbook &book, const QString &reportTitle)
{
    const QDir dir(files::reportsFolder(programFolder()));
    if (!QDir().mkpath(dir.path()))
        throw XlException(QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(dir.path()));
    return book.saveAsNew(dir.filePath(fileNameFor(reportTitle, QDateTime::currentDateTime())));
}

void XlHandOver::open(const QString &path, XlWorkbook &book)
{
    if (openerSetting()) openerSetting()(path, book);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
