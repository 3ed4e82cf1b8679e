#include "Currency.h"

#include <algorithm>
#include <cmath>

MoneyOverflow::MoneyOverflow()
    : AmountOverflow("Un importe está fuera del rango que admite la moneda (de -922,337,203,685,477.5808 a "
                     "922,337,203,685,477.5807).")
{
}

void Currency::overflow()
{
    throw MoneyOverflow();
}

Currency Currency::fromWholeTenThousandths(double v)
{
    // 2^63 is exact in a double; NaN fails both tests.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        overflow();
    return fromTenThousandths(static_cast<std::int64_t>(v));
}

Currency Currency::fromMagnitude(unsigned __int128 v, bool negative)
{
    const unsigned __int128 limit = negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
    if (v > limit)
        overflow();
    // -2^63 itself: negated as an unsigned number, then taken as the signed one it is.
    const auto magnitude = static_cast<std::uint64_t>(v);
    return fromTenThousandths(static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude));
}

Currency Currency::fromDouble(double d)
{
    // The double's own value times 10000, worked out exactly and rounded once: d * 10000 in
    // a double rounds first, which near money's edges moves the amount by hundreds of
    // ten-thousandths or past the range (money's maximum as a double is ...477.625, past it).
    if (!std::isfinite(d))
        overflow();
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(d), &exponent);   // |d| = fraction * 2^exponent
    // |d| = mantissa * 2^(exponent - 53), the mantissa a whole number below 2^53.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;
    // From 2^52 up every double is past money's range.
    if (shift <= 0)
        overflow();
    const unsigned __int128 scaled = (unsigned __int128)mantissa * 10000;   // below 2^67
    unsigned __int128 v = 0;
    // Past 100 bits the value is far below half a ten-thousandth.
    if (shift <= 100)
        v = (scaled + ((unsigned __int128)1 << (shift - 1))) >> shift;   // half away from zero
    return fromMagnitude(v, std::signbit(d));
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
    const auto digit = [&t](qsizetype i) { return i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9'; };
    // The magnitude in ten-thousandths; past money's range it stops growing, and the text is
    // still read to its end, so that a malformed one gives nullopt however long its number.
    constexpr unsigned __int128 kPast = (unsigned __int128)1 << 64;
    unsigned __int128 whole = 0;
    qsizetype i = 0;
    int digits = 0;
    for (; digit(i); ++i, ++digits)
        whole = std::min(kPast, whole * 10 + (t[i].unicode() - '0'));
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool exactHalf = true;
    int fifth = -1;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; digit(i); ++i, ++fracDigits) {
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
    unsigned __int128 v = whole * 10000 + frac;
    // Digits past the fourth are rounded half to even, as the money helpers round.
    if (fifth > 5 || (fifth == 5 && !exactHalf) || (fifth == 5 && exactHalf && v % 2 != 0))
        ++v;
    return fromMagnitude(v, negative);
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
    // Rounding the largest amounts away from zero can step past the range.
    return fromTenThousandths(mul(q, unit));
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
