#include "TextFile.h"

#include "CodePage.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace files {

namespace {

// Qt's own texts are English: the reason is told from the file system where it can be.
QString readReason(const QFileDevice &f, const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("es una carpeta, no un archivo");
    if (!info.exists())
        return QStringLiteral("el archivo no existe");
    if (!info.isReadable())
        return QStringLiteral("sin permiso de lectura");
    if (f.error() == QFileDevice::ReadError)
        return QStringLiteral("falló la lectura del disco");
    return QStringLiteral("el sistema no permitió leerlo");
}

} // namespace

ReadResult readLines(const QString &path, Encoding encoding, int maxLines, qint64 maxBytes, qsizetype maxLineBytes)
{
    ReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = readReason(f, path);
        return r;
    }
    // Asking for the limit itself would make Qt allocate and clear all of it for every
    // few-line defaults file.
    const QByteArray data = f.read(f.isSequential() ? maxBytes : qMin(maxBytes, f.size()));
    r.ok = true;
    qsizetype start = 0;
    const qsizetype n = data.size();
    while (start < n && (maxLines < 0 || r.lines.size() < maxLines)) {
        qsizetype end = start;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView raw(data.constData() + start, end - start);
        const QString number = QString::number(r.lines.size() + 1);
        if (raw.size() > maxLineBytes) {
            r.refused << QStringLiteral("el renglón %1 es demasiado largo (%2 bytes)").arg(number).arg(raw.size());
            r.lines.append(QString());
        } else if (raw.contains('\0')) {
            r.refused << QStringLiteral("el renglón %1 tiene un carácter nulo").arg(number);
            r.lines.append(QString());
        } else {
            r.lines.append(encoding == Encoding::Cp1252 ? fromCp1252(raw.toByteArray()) : QString::fromUtf8(raw));
        }
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return r;
}

QByteArray lineBytes(const QStringList &lines, Encoding encoding)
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
    return data;
}

bool writeLines(const QString &path, const QStringList &lines, Encoding encoding, bool ownerOnly,
                QString *error)
{
    return writeWhole(path, lineBytes(lines, encoding), error, ownerOnly);
}

void writeLinesOrThrow(const QString &path, const QStringList &lines, Encoding encoding)
{
    QString error;
    const NameMark before = NameMark::of(path);
    if (!writeLines(path, lines, encoding, false, &error))
        throw std::runtime_error((QStringLiteral("No se pudo escribir el archivo ") + path + QStringLiteral(": ") + error
                                  + keptFileNote(path, before))
                                     .toStdString());
}

namespace {

bool refusedInName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"<>:\"|?*/\\").contains(c);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, with any extension.
bool deviceName(const QString &name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    if (fixed.contains(base))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
           && base[3] >= u'1' && base[3] <= u'9';
}

} // namespace

QString fileNameProblem(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Nombre de archivo vacío");
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
        return QStringLiteral("El nombre de archivo no puede llevar \"/\" ni \"\\\"");
    if (n.contains(QLatin1String("..")))
        return QStringLiteral("El nombre de archivo no puede llevar \"..\"");
    for (QChar c : n)
        if (refusedInName(c))
            return QStringLiteral("El nombre de archivo no puede llevar < > : \" | ? * ni caracteres de control");
    if (n.endsWith(QLatin1Char('.')))
        return QStringLiteral("El nombre de archivo no puede terminar en punto ni en blanco");
    if (deviceName(n))
        return QStringLiteral("El nombre de archivo no puede ser un nombre reservado de Windows (CON, PRN, AUX, NUL, COM1-9,"
                              " LPT1-9)");
    return QString();
}

QString cleanFileName(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (refusedInName(c))
            c = QLatin1Char('_');
    while (!out.isEmpty() && (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))))
        out.chop(1);
    for (qsizetype at = out.indexOf(QLatin1String("..")); at >= 0; at = out.indexOf(QLatin1String("..")))
        out[at] = QLatin1Char('_');
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    if (!out.isEmpty() && deviceName(out)) {
        const qsizetype dot = out.indexOf(QLatin1Char('.'));
        out.insert(dot < 0 ? out.size() : dot, QLatin1Char('_'));
    }
    return out;
}

} // namespace files
