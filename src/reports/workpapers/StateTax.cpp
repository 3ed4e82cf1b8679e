/*
 * Pulls percentage rates and amounts out of free text with regular expressions and parses them as
 * Currency, with 0 standing for "none".
 */
#include "StateTax.h"

#include <QRegularExpression>

namespace statetax {

namespace {

Currency firstNumber(const QString &text)
{
    // Matches up to 12 digits with an optional point and up to 4 decimals, or a point with 1 to 4
    // decimals; an unparseable match also gives 0.
    static const QRegularExpression number(QStringLiteral("\\d{1,12}(?:\\.\\d{0,4})?|\\.\\d{1,4}"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? Currency::parse(m.captured()).value_or(Currency()) : Currency();
}

// The range is open at 0 and closed at kMaxRatePercent, so 0 and 10.01 fail while 10 passes.
bool sane(Currency rate) { return rate > Currency() && rate <= Currency::fromUnits(kMaxRatePercent); }

} // namespace

Currency RateFromDescription(const QString &description)
{
    const QString d = description.trimmed().toUpper();
    const qsizetype p = d.indexOf(QStringLiteral("IMPUESTO ESTATAL"));
    if (p < 0)
        return Currency();
    const Currency before = firstNumber(d.left(p));
    if (sane(before))
        return before;
    // Only the first number after the phrase is tried. Example: "IMPUESTO ESTATAL 2024 3%" gives
    // 2024, which fails sane, so the result is 0, not 3.
    const Currency after = firstNumber(d.mid(p + 16));
    return sane(after) ? after : Currency();
}

Currency LeadingAmount(const QString &text)
{
    // Anchored at the start after blanks: "12.5%" gives 12.5, "abc" gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,12}(?:\\.\\d{0,4})?|\\.\\d{1,4})"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? Currency::parse(m.captured(1)).value_or(Currency()) : Currency();
}

QString RateText(Currency rate) { return rate.rounded(2).toString(2); }

} // namespace statetax
