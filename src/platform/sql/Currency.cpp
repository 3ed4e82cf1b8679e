#include "Currency.h"

#include <cmath>

Currency Currency::fromDouble(double d)
{
    return fromTenThousandths(static_cast<std::int64_t>(std::llround(d * 10000.0)));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    std::int64_t whole = 0;
    int i = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
        if (whole > (INT64_MAX / 10000 - 9) / 10)
            return std::nullopt;
        whole = whole * 10 + (t[i].unicode() - '0');
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    bool exactHalf = true;
    int fifth = -1;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++fracDigits) {
            const int d = t[i].unicode() - '0';
            if (fracDigits < 4)
                frac = frac * 10 + d;
            else if (fracDigits == 4)
                fifth = d;
            else if (d != 0)
                exactHalf = false;
        }
        digits += fracDigits;
    }
    if (i != t.size() || digits == 0)
        return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    std::int64_t v = whole * 10000 + frac;
    // Digits past the fourth are rounded half to even, as the money helpers round.
    if (fifth > 5 || (fifth == 5 && !exactHalf))
        roundUp = true;
    else if (fifth == 5 && exactHalf)
        roundUp = (v % 2) != 0;
    if (roundUp)
        ++v;
    return fromTenThousandths(negative ? -v : v);
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    std::int64_t unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    std::int64_t q = m_v / unit;
    std::int64_t r = m_v % unit;
    const std::int64_t half = unit / 2;
    const std::int64_t ar = r < 0 ? -r : r;
    if (ar > half || (ar == half && (q % 2) != 0))
        q += (m_v < 0 ? -1 : 1);
    return fromTenThousandths(q * unit);
}

QString Currency::toString(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    const Currency r = rounded(decimals);
    std::int64_t v = r.m_v;
    const bool negative = v < 0;
    const std::uint64_t a = negative ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    QString s = QString::number(a / 10000);
    if (decimals > 0) {
        QString f = QString::number(a % 10000).rightJustified(4, u'0');
        s += u'.' + f.left(decimals);
    }
    if (negative && a != 0)
        s.prepend(u'-');
    return s;
}
