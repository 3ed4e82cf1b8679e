/*
 * Fills the account statement's period matrix from movements. ConceptChoice turns a chosen concept
 * into a label and a signed code. MatrixKeys keeps those codes without their sign, so a movement's
 * kind and number find its concept row. AddMovement adds a movement's rounded amounts into one
 * cell and sets the cell's flags and notes. Because the notes are appended in call order, the
 * caller must feed a cell's movements in the order they should be listed.
 */
#include "Rep401Data.h"

#include "XlNumberFormat.h"
#include "XlTypes.h"

namespace rep401 {

namespace {
// Formats amounts for the cell notes with thousands separators and two decimals.
QString money(Currency c) { return xlFormatValue(XlValue(c.toDouble()), QStringLiteral("#,##0.00")); }
} // namespace

// Reads the leading number of the combo text, for example "1    Sueldo" becomes "1" and then 1. A
// text whose first four characters hold no number yields 0, and the run uses that 0 to turn the
// checks off.
int ConceptChoice::number() const { return comboText.left(4).trimmed().toInt(); }

QString ConceptChoice::code() const
{
    // Zero-pads the number to four digits, so sign '+', kind 'P' and number 1 give "+P0001".
    return QString(sign) + kind + QStringLiteral("%1").arg(number(), 4, 10, QLatin1Char('0'));
}

// The sign is dropped from each key ("P0001"), so the same concept chosen twice is always found at
// its first entry.
MatrixKeys::MatrixKeys(const QList<ConceptChoice> &concepts, const QList<int> &periods) : m_periods(periods)
{
    for (const ConceptChoice &c : concepts)
        m_keys << c.code().mid(1);
}

int MatrixKeys::conceptIndex(QChar kind, int number) const
{
    // Kind 'N' is folded into 'P', matching the concept combo, which lists 'N' concepts among the
    // perceptions.
    if (kind == QLatin1Char('N'))
        kind = QLatin1Char('P');
    // Gives -1 when the kind and number match no chosen concept.
    return m_keys.indexOf(QString(kind) + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
}

void AddMovement(Cell &cell, const Movement &m, bool skipChecks)
{
    // Each amount is rounded to cents before it is summed, so a cell holds the sum of rounded
    // movements, not the rounding of their sum.
    const Currency total = m.total.rounded(2);
    Currency parts[4];
    for (int i = 0; i < 4; ++i)
        parts[i] = m.parts[i].rounded(2);
    cell.amount += total;
    for (int i = 0; i < 4; ++i)
        cell.detail[i] += parts[i];
    cell.detail[4] += m.value.rounded(2);
    // Only perception movements, 'P' or 'N', are checked.
    const bool perception = m.kind == QLatin1Char('P') || m.kind == QLatin1Char('N');
    if (!skipChecks && perception) {
        // This movement's own note, after those of the cell's earlier movements.
        QString note;
        // The total must match parts 1 and 2 within 0.10, which is 1000 ten-thousandths. For
        // example, a total of 100.00 with parts 60.00 and 39.85 differs by 0.15 and is flagged,
        // while a difference of exactly 0.10 is not.
        Currency diff = total - parts[0] - parts[1];
        if (diff < Currency())
            diff = -diff;
        if (diff > Currency::fromTenThousandths(1000)) {
            cell.mismatch = true;
            note = QStringLiteral("ImpT<>(Imp1+Imp2)\n  Imp1 ") + money(parts[0]) + QStringLiteral("\n  Imp2 ") + money(parts[1])
                   + QStringLiteral("\n  Imp(1+2) ") + money(parts[0] + parts[1]) + QLatin1Char('\n');
        }
        // Checks the total and all four parts for a negative sign; the value field is left out of
        // this check.
        const Currency amounts[5] = {total, parts[0], parts[1], parts[2], parts[3]};
        const char *names[5] = {"T", "1", "2", "3", "4"};
        QString negatives;
        for (int i = 0; i < 5; ++i)
            if (amounts[i] < Currency())
                negatives += QStringLiteral("\n  Imp") + QLatin1String(names[i]) + QLatin1Char(' ') + money(amounts[i]);
        if (!negatives.isEmpty()) {
            cell.negative = true;
            // When both checks fire, the negatives follow the mismatch text after a blank line.
            note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Negativos") + negatives;
        }
        if (!note.isEmpty())
            cell.note += (cell.note.isEmpty() ? QString() : QStringLiteral("\n")) + note;
    }
    // Compared after rounding to whole units, so only a reported total that does not round to zero
    // marks the cell.
    if (m.reported.rounded(0) != Currency())
        cell.reported = true;
    // A movement counts as zero when its total and all four parts are zero, even if its value is
    // not zero.
    if (total == Currency() && parts[0] == Currency() && parts[1] == Currency() && parts[2] == Currency()
        && parts[3] == Currency())
        cell.zero = true;
}

} // namespace rep401
