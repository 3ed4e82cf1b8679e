#include "HandOver.h"

#include "Document.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace word {

namespace {

void openWithDesktop(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener &opener()
{
    static DocumentOpener current = openWithDesktop;
    return current;
}

// A title may hold characters no file name can carry on Windows.
QString fileNameSafe(const QString &title)
{
    QString out;
    for (QChar c : title.trimmed())
        out += (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Documento") : out;
}

} // namespace

DocumentOpener setDocumentOpener(DocumentOpener next)
{
    DocumentOpener previous = opener();
    opener() = next ? std::move(next) : DocumentOpener(openWithDesktop);
    return previous;
}

QString HandOverDocument(Document &doc, const QString &programFolder, const QString &title)
{
    QDir folder(programFolder);
    if (!folder.mkpath(QStringLiteral("Reportes")))
        throw Error(QStringLiteral("No se pudo crear la carpeta %1.")
                        .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("Reportes")))));
    folder.cd(QStringLiteral("Reportes"));
    const QString base = fileNameSafe(title) + QLatin1Char(' ')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = folder.filePath(base + QStringLiteral(".docx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).docx").arg(base).arg(n));
    doc.SaveAs(path);
    opener()(path);
    return path;
}

} // namespace word
