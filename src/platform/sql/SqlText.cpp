#include "SqlText.h"

#include "Connection.h"

#include <algorithm>

namespace sql {

namespace {
// open + text + close, with every close character inside doubled.
QString enclose(QStringView text, QChar open, QChar close)
{
    QString out;
    out.reserve(text.size() + 2);
    out += open;
    for (QChar c : text) {
        if (c == close)
            out += close;
        out += c;
    }
    out += close;
    return out;
}
} // namespace

QString quoteText(QStringView text)
{
    // A NUL ends the statement early on some drivers: the rest would be lost or misread.
    if (const qsizetype at = text.indexOf(QChar(0)); at >= 0)
        throw Error(QStringLiteral("El texto \"%1\" tiene un carácter nulo, que la base de datos no admite; corríjalo.")
                        .arg(text.left(std::min<qsizetype>(at, 40)).toString()));
    return enclose(text, u'\'', u'\'');
}

QString number(qint64 value)
{
    return QString::number(value);
}

QString number(double value)
{
    // Shortest text that reads back as the same double, never in a locale.
    QString s = QString::number(value, 'g', 17);
    const QString shorter = QString::number(value, 'g', 15);
    if (shorter.toDouble() == value)
        s = shorter;
    return s;
}

QString number(Currency value, int decimals)
{
    return value.toString(decimals);
}

QString dateEscape(QDate date)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    return QStringLiteral("{d'%1'}").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString dateTimeEscape(const QDateTime &value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return QStringLiteral("{ts'%1'}").arg(value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString bracketName(QStringView name)
{
    return enclose(name, u'[', u']');
}

} // namespace sql
