/*
 * Builds and reads the text pieces of the voucher-card load: period-range list items, the
 * fixed-width "06" detail and "05" summary records, the EDENRED header cells, the card-number
 * check and the nine-line defaults file. RangeItemText writes an item, and ParseRangeItem and
 * PeriodLabel read it back only by character position. That means the two-character prefix, the
 * three-character abbreviation at positions 2 to 4 and the seven-character "nnn_nnn" tail must
 * stay in step across all three. The record builders return nothing when a number does not fit its
 * field. ReadDefaults and WriteDefaults handle the same nine lines in the same order.
 */
#include "Rep205Load.h"

#include "FixedWidth.h"
#include "TextFile.h"

#include <stdexcept>

using fixedwidth::Align;

namespace rep205 {

namespace {

// Only the last three digits are kept, so the tail of an item stays seven characters: 1234 gives
// "234", 3 gives "003".
QString threeDigits(int n) { return QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0')); }
QString slashDate(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

// The digits a text starts with (blanks and a sign before them skipped).
QString leadingDigits(const QString &text)
{
    // Blanks and one sign are skipped and then digits are collected up to the first non-digit: "
    // -0042x" gives "0042", and "abc" gives an empty text.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    QString digits;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        digits += text[i];
    return digits;
}

} // namespace

QString TypeAbbreviation(const QString &typeName)
{
    QString name = typeName.trimmed();
    // The search runs on an upper-cased copy, so every occurrence is removed whatever its letter
    // case: "Periodo Quincenal" becomes "Quincenal", which is then cut to "Qui".
    for (int at; (at = name.toUpper().indexOf(QLatin1String("PERIODO"))) >= 0;)
        name.remove(at, 7);
    return name.trimmed().left(3);
}

QString RangeItemText(bool vigente, const QString &typeName, int first, int last, const QDate &start,
                      const QDate &end)
{
    // The prefix and the abbreviation fill positions 0 to 4, which ParseRangeItem and PeriodLabel
    // read back. When first equals last only one period is shown, and it carries the end date:
    // current, 5 to 5 gives "v_Qui (5, <end>)  005_005".
    QString text = (vigente ? QStringLiteral("v_") : QStringLiteral("h_")) + TypeAbbreviation(typeName)
                   + QStringLiteral(" (") + QString::number(first) + QStringLiteral(", ")
                   + slashDate(first == last ? end : start);
    if (first < last)
        text += QStringLiteral("  al  ") + QString::number(last) + QStringLiteral(", ") + slashDate(end);
    // For periods 0 to 999 the tail is always seven characters, "nnn_nnn", and the readers take
    // exactly these seven from the right.
    return text + QStringLiteral(")  ") + threeDigits(first) + QLatin1Char('_') + threeDigits(last);
}

RangeItem ParseRangeItem(const QString &text)
{
    RangeItem item;
    // Only the first character is tested, so any text that does not start with 'v' reads as not
    // current.
    item.vigente = text.startsWith(QLatin1Char('v'));
    item.abbreviation = text.mid(2, 3);
    // "…)  003_004" gives first 3 and last 4. A tail that is not digits converts to 0.
    const QString tail = text.right(7);
    item.first = tail.left(3).toInt();
    item.last = tail.right(3).toInt();
    return item;
}

QString PeriodLabel(const QString &itemText, int exercise)
{
    // The abbreviation and the range tail are taken from the same positions ParseRangeItem uses.
    // The exercise is zero-padded to four digits.
    return itemText.mid(2, 3) + QLatin1Char('_') + QStringLiteral("%1").arg(exercise, 4, 10, QLatin1Char('0'))
           + QStringLiteral(" (") + itemText.right(7) + QLatin1Char(')');
}

QString MarkerLine() { return QStringLiteral("STK.SALTIT.P88"); }

std::optional<QString> DetailRecord(int sequence, const QString &card, qint64 cents)
{
    const auto seq = fixedwidth::DigitsField(sequence, 7);
    const auto amount = fixedwidth::AmountField(cents, 7);
    // A card longer than 16 characters gives nothing, matching the 16-digit limit CardRefusal
    // applies to the standard layout.
    if (!seq || !amount || card.size() > 16)
        return std::nullopt;
    return QStringLiteral("06") + *seq + fixedwidth::Field(card, 16, Align::Right, QLatin1Char('0')) + *amount;
}

std::optional<QString> SummaryRecord(const QString &client, int count, qint64 totalCents)
{
    const auto n = fixedwidth::DigitsField(count, 7);
    const auto total = fixedwidth::AmountField(totalCents, 9);
    // The client is not padded: it must already be exactly kClientDigits (8) characters, or no
    // record is made.
    if (!n || !total || client.size() != kClientDigits)
        return std::nullopt;
    // Thirty zeros sit between the client and the count, and the record ends with "88".
    return QStringLiteral("05") + client + QString(30, QLatin1Char('0')) + *n + *total + QStringLiteral("88");
}

QString CardRefusal(const QString &card, bool standardLayout)
{
    // An empty field would load the amount onto no card (sixteen zeros, an empty cell).
    if (card.isEmpty())
        return QStringLiteral("sin No. de tarjeta");
    // Comparing the card with its digits-only form refuses any non-digit, blanks included. The
    // empty case is tested first so it gets its own message.
    if (fixedwidth::DigitsOnly(card) != card)
        return QStringLiteral("No. de tarjeta con caracteres que no son dígitos (") + card + QLatin1Char(')');
    // The length limit applies only to the standard layout; the EDENRED layout accepts longer
    // digit strings.
    if (standardLayout && card.size() > 16)
        return QStringLiteral("No. de tarjeta de más de 16 dígitos (") + card + QLatin1Char(')');
    return QString();
}

QStringList EdenRedHeaderCells(const EdenRedHeader &h, int count, qint64 totalCents)
{
    // These are nine cells in the order A1 to I1. The cells "03" and "012" are fixed. The count is
    // a plain number, the total is in cents text, and an invalid dispersal date leaves the last
    // cell empty.
    return {QStringLiteral("03"),
            h.branch,
            QStringLiteral("012"),
            h.group,
            h.client,
            h.company,
            QString::number(count),
            fixedwidth::CentsText(totalCents),
            h.dispersal.isValid() ? h.dispersal.toString(QStringLiteral("yyyyMMdd")) : QString()};
}

QString DigitsText(const QString &text, int width)
{
    QString digits = leadingDigits(text);
    // Leading zeros are stripped but at least one digit is kept, and an empty result becomes "0"
    // before padding, so "abc" with width 3 gives "000".
    while (digits.size() > 1 && digits[0] == QLatin1Char('0'))
        digits.remove(0, 1);
    return fixedwidth::Field(digits.isEmpty() ? QStringLiteral("0") : digits, width, Align::Right,
                             QLatin1Char('0'), fixedwidth::Keep::End);
}

Defaults ReadDefaults(const QString &path)
{
    Defaults d;
    // The file is read as CP1252, nine lines at most.
    const files::ReadResult file = files::readLines(path, files::Encoding::Cp1252, 9, 64 * 1024);
    const QStringList &lines = file.lines;
    // Lines are numbered from 1. A line past the end gives no value and so keeps the field's
    // default; every value read is trimmed.
    auto line = [&lines](int n) { return n <= lines.size() ? std::optional<QString>(lines[n - 1].trimmed()) : std::nullopt; };
    if (auto v = line(1))
        d.concepts = *v;
    if (auto v = line(2))
        d.client = *v;
    if (auto v = line(3)) {
        const int field = leadingDigits(*v).toInt();
        // Any value other than 3, including an empty or non-numeric line, becomes 1.
        d.cardField = field == 3 ? 3 : 1;
    }
    if (auto v = line(4))
        d.edenRed = *v == QLatin1String("1");
    if (auto v = line(5))
        d.branch = *v;
    if (auto v = line(6))
        d.group = *v;
    if (auto v = line(7))
        d.edenClient = *v;
    if (auto v = line(8))
        d.dispersalSet = *v == QLatin1String("1");
    if (auto v = line(9))
        d.company = *v;
    return d;
}

bool WriteDefaults(const QString &path, const Defaults &d, QString *error)
{
    // The order here must match the line numbers ReadDefaults reads. Flags are written as "1" or
    // "0".
    const QStringList lines = {d.concepts,
                               d.client,
                               QString::number(d.cardField),
                               d.edenRed ? QStringLiteral("1") : QStringLiteral("0"),
                               d.branch,
                               d.group,
                               d.edenClient,
                               d.dispersalSet ? QStringLiteral("1") : QStringLiteral("0"),
                               d.company};
    return files::writeLines(path, lines, files::Encoding::Cp1252, false, error);
}

} // namespace rep205
