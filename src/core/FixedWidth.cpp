#include "FixedWidth.h"

#include <charconv>
#include <cmath>
#include <string>

namespace fixedwidth {

namespace {

// Plain bytes: every field of every record of a payment file is read this way.
struct ParsedNumber
{
    bool negative = false;
    std::string whole;
    std::string fraction;
};

ParsedNumber parse(const QString &text)
{
    ParsedNumber n;
    bool signSeen = false, pointSeen = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (!signSeen && n.whole.empty() && !pointSeen && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            signSeen = true;
            n.negative = c == QLatin1Char('-');
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (pointSeen ? n.fraction : n.whole) += char(c.unicode());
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
std::string roundedDigits(const ParsedNumber &n)
{
    std::string digits = n.whole;
    if (!n.fraction.empty() && n.fraction[0] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return "0";
    return digits.substr(first);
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
    const std::string number = (n.whole.empty() ? std::string("0") : n.whole) + '.'
                               + (n.fraction.empty() ? std::string("0") : n.fraction);
    double v = 0;
    // from_chars rounds as the text reader does; only a number past a double's range falls back
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (error != std::errc() || end != number.data() + number.size())
        v = QString::fromLatin1(number.data(), qsizetype(number.size())).toDouble();
    return n.negative ? -v : v;
}

QString NumberField(const QString &text, int width)
{
    const ParsedNumber n = parse(text);
    const std::string digits = roundedDigits(n);
    std::string padded = digits.size() < size_t(width) ? std::string(size_t(width) - digits.size(), '0') + digits : digits;
    if (n.negative && digits != "0")
        padded.insert(padded.begin(), '-');
    return QString::fromLatin1(padded.data(), qsizetype(padded.size()));
}

QString NumberField(qint64 value, int width) { return NumberField(QString::number(value), width); }

QString FittedNumberField(const QString &text, int width)
{
    return Field(NumberField(text, width), width, Align::Right, QLatin1Char('0'), Keep::End);
}

bool DigitsFit(qint64 value, int width)
{
    if (value < 0)
        return false;
    int n = 1;
    for (qint64 v = value; v >= 10; v /= 10)
        ++n;
    return n <= width;
}

bool AppendDigitsField(QString &out, qint64 value, int width)
{
    if (!DigitsFit(value, width))
        return false;
    char16_t buf[20];
    int n = 0;
    qint64 v = value;
    do {
        buf[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    out.resize(out.size() + width - n, QLatin1Char('0'));
    while (n > 0)
        out += QChar(buf[--n]);
    return true;
}

std::optional<QString> DigitsField(qint64 value, int width)
{
    QString field;
    if (!AppendDigitsField(field, value, width))
        return std::nullopt;
    return field;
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
