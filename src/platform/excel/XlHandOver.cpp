#include "XlHandOver.h"

#include "TextFile.h"
#include "WholeFile.h"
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
    QString name = files::cleanFileName(reportTitle.simplified());
    if (name.isEmpty()) name = QStringLiteral("Reporte");
    return name.left(120) + QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QStringLiteral(".xlsx");
}

QString XlHandOver::handOver(XlWorkbook &book, const QString &reportTitle)
{
    const QDir dir(QDir(programFolder()).filePath(QStringLiteral("Reportes")));
    if (!QDir().mkpath(dir.path()))
        throw XlException(QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(dir.path()));
    const QString fileName = fileNameFor(reportTitle, QDateTime::currentDateTime());
    QString path = dir.filePath(fileName);
    // two runs within the same second do not overwrite each other
    for (int n = 2; files::nameTaken(path); ++n)
        path = dir.filePath(fileName.chopped(5) + QStringLiteral(" (%1).xlsx").arg(n));
    path = book.saveAs(path);
    if (openerSetting()) openerSetting()(path, book);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return path;
}
