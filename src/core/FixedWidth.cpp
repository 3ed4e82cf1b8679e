#include "FixedWidth.h"

#include <cmath>

namespace fixedwidth {

namespace {

struct ParsedNumber
{
    bool negative = false;
    QString whole;
    QString fraction;
};

ParsedNumber parse(const QString &text)
{
    ParsedNumber n;
    bool signSeen = false, pointSeen = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (!signSeen && n.whole.isEmpty() && !pointSeen && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            signSeen = true;
            n.negative = c == QLatin1Char('-');
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (pointSeen ? n.fraction : n.whole) += c;
            signSeen = true;
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
            signSeen = true;
        } else {
            break;
        }
    }
    return n;
}

// Whole digits rounded half away from zero, without leading zeros ("0" for none).
QString roundedDigits(const ParsedNumber &n)
{
    QString digits = n.whole;
    if (!n.fraction.isEmpty() && n.fraction[0] >= QLatin1Char('5')) {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[i] == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    while (digits.size() > 1 && digits[0] == QLatin1Char('0'))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

double settled(double amount) { return std::round(amount * 1e8) / 1e6; }

} // namespace

QString Field(const QString &text, int width, Align align, QChar pad, Keep keep)
{
    if (width <= 0)
        return QString();
    if (text.size() >= width)
        return keep == Keep::Start ? text.left(width) : text.right(width);
    const QString fill(width - text.size(), pad);
    return align == Align::Left ? text + fill : fill + text;
}

QString TextField(const QString &text, int width) { return Field(text, width); }

double NumericValue(const QString &text)
{
    const ParsedNumber n = parse(text);
    const QString number = (n.whole.isEmpty() ? QStringLiteral("0") : n.whole) + QLatin1Char('.')
                           + (n.fraction.isEmpty() ? QStringLiteral("0") : n.fraction);
    const double v = number.toDouble();
    return n.negative ? -v : v;
}

QString NumberField(const QString &text, int width)
{
    const ParsedNumber n = parse(text);
    const QString digits = roundedDigits(n);
    const QString padded = digits.size() < width ? QString(width - digits.size(), QLatin1Char('0')) + digits : digits;
    return n.negative && digits != QLatin1String("0") ? QLatin1Char('-') + padded : padded;
}

QString NumberField(qint64 value, int width) { return NumberField(QString::number(value), width); }

std::optional<QString> DigitsField(qint64 value, int width)
{
    if (value < 0)
        return std::nullopt;
    const QString digits = QString::number(value);
    if (digits.size() > width)
        return std::nullopt;
    return Field(digits, width, Align::Right, QLatin1Char('0'));
}

std::optional<QString> AmountField(qint64 cents, int wholeDigits)
{
    if (cents < 0)
        return std::nullopt;
    const std::optional<QString> whole = DigitsField(cents / 100, wholeDigits);
    if (!whole)
        return std::nullopt;
    return *whole + QLatin1Char('.') + Field(QString::number(cents % 100), 2, Align::Right, QLatin1Char('0'));
}

QString CentsText(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    const QString text = QString::number(magnitude / 100) + QLatin1Char('.')
                         + Field(QString::number(magnitude % 100), 2, Align::Right, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('-') + text : text;
}

qint64 CentsFloor(double amount) { return qint64(std::floor(settled(amount))); }

qint64 CentsRound(double amount) { return qint64(std::round(settled(amount))); }

QString DigitsOnly(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace fixedwidth
