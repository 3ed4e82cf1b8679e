#include "TextFile.h"

#include "CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace files {

namespace {

// Qt's own texts are English: the reason is told from the file system where it can be.
QString reason(const QFileDevice &f, const QString &path, bool writing)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("es una carpeta, no un archivo");
    if (writing) {
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir())
            return QStringLiteral("la carpeta no existe");
        if (!folder.isWritable() || (info.exists() && !info.isWritable()))
            return QStringLiteral("sin permiso de escritura");
    } else {
        if (!info.exists())
            return QStringLiteral("el archivo no existe");
        if (!info.isReadable())
            return QStringLiteral("sin permiso de lectura");
    }
    switch (f.error()) {
    case QFileDevice::PermissionsError:
        return writing ? QStringLiteral("sin permiso de escritura") : QStringLiteral("sin permiso de lectura");
    case QFileDevice::ResourceError: return QStringLiteral("no hay espacio suficiente en el disco");
    case QFileDevice::WriteError: return QStringLiteral("falló la escritura en el disco");
    case QFileDevice::ReadError: return QStringLiteral("falló la lectura del disco");
    default:
        return writing ? QStringLiteral("el sistema no permitió escribirlo") : QStringLiteral("el sistema no permitió leerlo");
    }
}

} // namespace

ReadResult readLines(const QString &path, Encoding encoding, int maxLines, qint64 maxBytes)
{
    ReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = reason(f, path, false);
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
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    data.reserve(size);
    for (const QString &line : lines) {
        data += encoding == Encoding::Cp1252 ? toCp1252(line) : line.toUtf8();
        data += "\r\n";
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = reason(f, path, true);
        return false;
    }
    if (ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = reason(f, path, true);
        return false;
    }
    if (ownerOnly)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString fileNameProblem(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Nombre de archivo vacío");
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
        return QStringLiteral("El nombre de archivo no puede llevar \"/\" ni \"\\\"");
    if (n.contains(QLatin1String("..")))
        return QStringLiteral("El nombre de archivo no puede llevar \"..\"");
    return QString();
}

} // namespace files
