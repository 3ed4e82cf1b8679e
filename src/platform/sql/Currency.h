#pragma once

#include "CheckedAmount.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// A value past the range of money, -922,337,203,685,477.5808 to 922,337,203,685,477.5807
// (a double that is no number included): where the server would stop with its error 8115,
// the program stops too, rather than go on with a wrapped amount. An AmountOverflow, so that
// a run tells it as a refusal of its own, in Spanish.
class MoneyOverflow : public AmountOverflow
{
public:
    MoneyOverflow();
    // SQL Server's number for the same failure.
    static constexpr int kServerNumber = 8115;
    int number() const { return kServerNumber; }
};

// Money as the payroll keeps it: a 64-bit count of ten-thousandths, which is exactly
// money's range. Never carry money in a double; convert at the edges only.
// Every way into a Currency and all its arithmetic raise MoneyOverflow past that range.
class Currency
{
public:
    constexpr Currency() = default;
    static constexpr Currency fromTenThousandths(std::int64_t v) { Currency c; c.m_v = v; return c; }
    static constexpr Currency fromUnits(std::int64_t units) { return fromTenThousandths(mul(units, 10000)); }
    // A count of ten-thousandths computed wider than money (a product before it is divided
    // back, say), or as a whole double rounded the caller's way (std::nearbyint, std::floor).
    static constexpr Currency fromWideTenThousandths(__int128 v)
    {
        if (v < INT64_MIN || v > INT64_MAX)
            overflow();
        return fromTenThousandths(static_cast<std::int64_t>(v));
    }
    static Currency fromWholeTenThousandths(double v);
    // The ten-thousandth nearest the double's exact value (half away from zero, as a server
    // converts float to money): -2.00005 is -2.0000499999... as a double, so -2.0000. A double
    // whose exact value lies past money's range raises MoneyOverflow, at either end alike.
    static Currency fromDouble(double d);
    // Invariant text: optional sign, digits, optional '.' and up to 4 decimals
    // (more decimals are rounded). Empty or malformed text gives nullopt; a well-formed
    // number past money's range raises MoneyOverflow.
    static std::optional<Currency> parse(QStringView text);

    constexpr std::int64_t tenThousandths() const { return m_v; }
    double toDouble() const { return static_cast<double>(m_v) / 10000.0; }
    // Rounded half to even to the given number of decimals (0..4).
    Currency rounded(int decimals = 2) const;
    // Invariant text with the given number of decimals ("1234.50").
    QString toString(int decimals = 4) const;

    constexpr Currency operator-() const { return fromTenThousandths(sub(0, m_v)); }
    constexpr Currency operator+(Currency o) const { return fromTenThousandths(add(m_v, o.m_v)); }
    constexpr Currency operator-(Currency o) const { return fromTenThousandths(sub(m_v, o.m_v)); }
    constexpr Currency &operator+=(Currency o) { m_v = add(m_v, o.m_v); return *this; }
    constexpr Currency &operator-=(Currency o) { m_v = sub(m_v, o.m_v); return *this; }
    constexpr Currency operator*(std::int64_t n) const { return fromTenThousandths(mul(m_v, n)); }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    [[noreturn]] static void overflow();
    // A count of ten-thousandths given as its magnitude and sign.
    static Currency fromMagnitude(unsigned __int128 v, bool negative);
    static constexpr std::int64_t add(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr std::int64_t sub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr std::int64_t mul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            overflow();
        return r;
    }

    std::int64_t m_v = 0;
};
