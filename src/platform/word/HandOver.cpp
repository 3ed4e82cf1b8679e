#include "HandOver.h"

#include "Document.h"
#include "TextFile.h"
#include "WholeFile.h"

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
    const QString out = files::cleanFileName(title.trimmed());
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
    for (int n = 2; files::nameTaken(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).docx").arg(base).arg(n));
    doc.SaveAs(path);
    opener()(path);
    return path;
}

} // namespace word
