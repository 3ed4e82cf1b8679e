#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// Money as the payroll keeps it: a 64-bit count of ten-thousandths.
// Never carry money in a double; convert at the edges only.
class Currency
{
public:
    constexpr Currency() = default;
    static constexpr Currency fromTenThousandths(std::int64_t v) { Currency c; c.m_v = v; return c; }
    static constexpr Currency fromUnits(std::int64_t units) { return fromTenThousandths(units * 10000); }
    // Nearest ten-thousandth (half away from zero, as a server converts float to money).
    static Currency fromDouble(double d);
    // Invariant text: optional sign, digits, optional '.' and up to 4 decimals
    // (more decimals are rounded). Empty or malformed text gives nullopt.
    static std::optional<Currency> parse(QStringView text);

    constexpr std::int64_t tenThousandths() const { return m_v; }
    double toDouble() const { return static_cast<double>(m_v) / 10000.0; }
    // Rounded half to even to the given number of decimals (0..4).
    Currency rounded(int decimals = 2) const;
    // Invariant text with the given number of decimals ("1234.50").
    QString toString(int decimals = 4) const;

    constexpr Currency operator-() const { return fromTenThousandths(-m_v); }
    constexpr Currency operator+(Currency o) const { return fromTenThousandths(m_v + o.m_v); }
    constexpr Currency operator-(Currency o) const { return fromTenThousandths(m_v - o.m_v); }
    constexpr Currency &operator+=(Currency o) { m_v += o.m_v; return *this; }
    constexpr Currency &operator-=(Currency o) { m_v -= o.m_v; return *this; }
    constexpr Currency operator*(std::int64_t n) const { return fromTenThousandths(m_v * n); }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_v = 0;
};
