#include "DocumentTexts.h"

QString GroupedAmount(Currency amount)
{
    const std::int64_t cents = amount.rounded(2).tenThousandths() / 100;
    const bool negative = cents < 0;
    const std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(cents) : std::uint64_t(cents);
    QString whole = QString::number(a / 100);
    for (int at = int(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString FormatPlaceholders(const QString &value, const QString &picture)
{
    const int slots = int(picture.count(QLatin1Char('@')));
    QString v = value;
    QString surplus;
    if (v.size() > slots) {
        surplus = v.left(v.size() - slots);
        v = v.right(slots);
    }
    v = v.rightJustified(slots, QLatin1Char(' '));
    QString out = surplus;
    int next = 0;
    for (QChar c : picture)
        out += c == QLatin1Char('@') ? v.at(next++) : c;
    return out;
}
