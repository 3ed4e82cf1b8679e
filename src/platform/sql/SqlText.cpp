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
    // A NUL ends the statement early on some drivers: the rest would be lost or misread.
    // The clerk is shown the text as the box shows it: the NUL itself is invisible.
    if (text.contains(QChar(0))) {
        const QString shown = text.toString().remove(QChar(0)).left(40);
        throw TextRefused((shown.isEmpty() ? QStringLiteral("Se rechazó un texto")
                                           : QStringLiteral("Se rechazó el texto \"%1\"").arg(shown))
                          + QStringLiteral(": tiene un carácter nulo (invisible), que no se puede usar. Bórrelo y escriba "
                                           "el texto de nuevo."));
    }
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

QString dateLiteral(QDate date)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    return u'\'' + date.toString(QStringLiteral("yyyyMMdd")) + u'\'';
}

QString dateTimeLiteral(const QDateTime &value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + u'\'';
}

QString bracketName(QStringView name)
{
    return enclose(name, u'[', u']');
}

} // namespace sql
