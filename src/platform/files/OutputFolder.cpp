#include "OutputFolder.h"

#include "WholeFile.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>

namespace files {

QString reportsFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Reportes"));
}

QString folderWriteProblem(const QString &folder)
{
    // A file made and removed again: only that says whether the folder takes one (permissions,
    // a read-only disk or share, the system administrator's rules).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vireldo-XXXXXX.tmp")));
    errno = 0;
    if (probe.open())
        return QString();
    // In the clerk's language, as the saves say it; the system's own text is English.
    return writeFailureReason(folder, errno);
}

QString defaultOutputFolder(const QString &programFolder)
{
    if (folderWriteProblem(programFolder).isEmpty())
        return programFolder;
    const QString reports = reportsFolder(programFolder);
    return folderWriteProblem(reports).isEmpty() ? reports : programFolder;
}

} // namespace files
