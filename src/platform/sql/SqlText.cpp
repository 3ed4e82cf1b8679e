#include "SqlText.h"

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
