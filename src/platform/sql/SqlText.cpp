#include "SqlText.h"

namespace sql {

QString quoteText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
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
    QString out;
    out.reserve(name.size() + 2);
    out += u'[';
    for (QChar c : name) {
        if (c == u']')
            out += u']';
        out += c;
    }
    out += u']';
    return out;
}

} // namespace sql
