#include "AmountInWords.h"

#include <QStringList>

#include <cstdint>

namespace {

const QStringList &units()
{
    static const QStringList t = QStringLiteral(
        "/ UN/ DOS/ TRES/ CUATRO/ CINCO/ SEIS/ SIETE/ OCHO/ NUEVE/ DIEZ/ONCE/DOCE/TRECE/CATORCE/QUINCE/").split(u'/');
    return t;
}
const QStringList &tens()
{
    static const QStringList t = QStringLiteral(
        "/ DIEZ/ VEINTE/ TREINTA/ CUARENTA/ CINCUENTA/ SESENTA/ SETENTA/ OCHENTA/ NOVENTA/").split(u'/');
    return t;
}
const QStringList &hundreds()
{
    static const QStringList t = QStringLiteral(
        "/ CIENTO/ DOSCIENTOS/ TRESCIENTOS/ CUATROCIENTOS/ QUINIENTOS/ SEISCIENTOS/ SETECIENTOS/"
        " OCHOCIENTOS/ NOVECIENTOS/").split(u'/');
    return t;
}

// Words of a group from 1 to 999.
void appendGroup(QString &words, std::uint64_t g)
{
    const std::uint64_t h = g / 100;
    words += hundreds().at(int(h));
    const std::uint64_t r = g - 100 * h;
    if (r == 0 && h == 1)
        words.chop(2); // CIENTO -> CIEN
    if (r >= 11 && r <= 15) {
        words += QLatin1Char(' ') + units().at(int(r));
        return;
    }
    // 16 to 19 and 21 to 29 are one word each (DIECISEIS, VEINTIUN), as current
    // spelling and cheques write them; capitals go without accents.
    if ((r >= 16 && r <= 19) || (r >= 21 && r <= 29)) {
        words += (r < 20 ? QStringLiteral(" DIECI") : QStringLiteral(" VEINTI")) + units().at(int(r % 10)).mid(1);
        return;
    }
    const std::uint64_t t = r / 10;
    words += tens().at(int(t));
    const std::uint64_t u = r - 10 * t;
    if (t > 0 && u > 0)
        words += QStringLiteral(" Y");
    words += units().at(int(u));
}

// Words of 1 to 999,999: "UN MIL" is written with its UN.
void appendBelowMillion(QString &words, std::uint64_t x)
{
    if (x / 1000 > 0) {
        appendGroup(words, x / 1000);
        words += QStringLiteral(" MIL");
    }
    if (x % 1000 > 0)
        appendGroup(words, x % 1000);
}

} // namespace

QString AmountInWords(Currency amount)
{
    const std::int64_t v = amount.tenThousandths();
    // Absolute value without overflow at the lowest 64-bit value.
    std::uint64_t a = v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    // Round to cents, half to even.
    const std::uint64_t below = a % 100;
    std::uint64_t cents = a / 100;
    if (below > 50 || (below == 50 && cents % 2 == 1))
        ++cents;
    a = cents * 100;

    const QString plural = a == 10000 ? QString() : QStringLiteral("S");
    std::uint64_t n = a / 10000;

    QString words = QStringLiteral("*");
    if (n == 0)
        words += QStringLiteral(" CERO");

    // Millions of millions, millions and the rest, each written as
    // thousands and units. Payroll amounts stay far below the larger groups;
    // they are written as Spanish names them (MIL MILLONES, BILLONES).
    const std::uint64_t billions = n / 1000000000000ULL;
    const std::uint64_t millions = n / 1000000 % 1000000;
    const std::uint64_t rest = n % 1000000;
    if (billions > 0) {
        appendBelowMillion(words, billions);
        words += billions > 1 ? QStringLiteral(" BILLONES") : QStringLiteral(" BILLON");
    }
    if (millions > 0) {
        appendBelowMillion(words, millions);
        words += millions > 1 ? QStringLiteral(" MILLONES") : QStringLiteral(" MILLON");
    }
    if (rest > 0)
        appendBelowMillion(words, rest);

    return words + QStringLiteral(" PESO") + plural + QLatin1Char(' ')
           + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0')) + QStringLiteral("/100 M.N. *");
}
