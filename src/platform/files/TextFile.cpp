#include "TextFile.h"

#include "CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace files {

ReadResult readLines(const QString &path, Encoding encoding, int maxLines, qint64 maxBytes)
{
    ReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    const QByteArray data = f.read(maxBytes);
    r.ok = true;
    qsizetype start = 0;
    const qsizetype n = data.size();
    while (start < n && (maxLines < 0 || r.lines.size() < maxLines)) {
        qsizetype end = start;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArray raw = data.mid(start, end - start);
        r.lines.append(encoding == Encoding::Cp1252 ? fromCp1252(raw) : QString::fromUtf8(raw));
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return r;
}

bool writeLines(const QString &path, const QStringList &lines, Encoding encoding, bool ownerOnly,
                QString *error)
{
    QByteArray data;
    for (const QString &line : lines) {
        data += encoding == Encoding::Cp1252 ? toCp1252(line) : line.toUtf8();
        data += "\r\n";
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = writeFailureText(path, f.error());
        return false;
    }
    if (ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = writeFailureText(path, f.error());
        return false;
    }
    if (ownerOnly)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString writeFailureText(const QString &path, QFileDevice::FileError error)
{
    const QFileInfo file(path);
    const QString folderPath = QDir::toNativeSeparators(file.absolutePath());
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("la carpeta \"%1\" no existe").arg(folderPath);
    if (!folder.isDir())
        return QStringLiteral("\"%1\" no es una carpeta").arg(folderPath);
    if (file.isDir())
        return QStringLiteral("en su lugar hay una carpeta del mismo nombre (\"%1\")")
            .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    if (error == QFileDevice::ResourceError)
        return QStringLiteral("no hay espacio en el disco de \"%1\"").arg(folderPath);
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("no hay permiso para escribir en \"%1\"").arg(folderPath);
    return QStringLiteral("no se pudo escribir \"%1\"").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
}

} // namespace files
