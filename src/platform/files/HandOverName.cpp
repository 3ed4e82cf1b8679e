#include "HandOverName.h"

#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace files {

QString handOverFileName(const QString &title, const QDateTime &when, const QString &extension,
                         const QString &fallback)
{
    QString name = cleanFileName(title.simplified());
    if (name.isEmpty())
        name = fallback;
    return name.left(120) + QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + extension;
}

QString handOverPath(const QString &path, int n)
{
    if (n <= 1)
        return path;
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = fileName.left(fileName.size() - suffix.size());
    return info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
}

} // namespace files
