#include "HandOver.h"

#include "Document.h"
#include "HandOverName.h"
#include "OutputFolder.h"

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

} // namespace

DocumentOpener setDocumentOpener(DocumentOpener next)
{
    DocumentOpener previous = opener();
    opener() = next ? std::move(next) : DocumentOpener(openWithDesktop);
    return previous;
}

QString HandOverDocument(Document &doc, const QString &programFolder, const QString &title)
{
    const QDir folder(files::reportsFolder(programFolder));
    if (!QDir().mkpath(folder.path()))
        throw Error(QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(folder.path())));
    // Named by the workbooks' rule: one way to find what a run left.
    const QString path = doc.SaveAsNew(folder.filePath(
        files::handOverFileName(title, QDateTime::currentDateTime(), QStringLiteral(".docx"), QStringLiteral("Documento"))));
    opener()(path);
    return path;
}

} // namespace word
