#pragma once

// Fields of fixed-width and delimited payment files (bank, IMSS, card
// layouts): texts padded or cut to a width, numbers with zeros in front,
// amounts in whole cents, and the reading of a number the way the payroll
// system's own files were written (blanks skipped, the first number only).
// Every number text here uses "." whatever the machine's locale.

#include <QString>

#include <optional>

namespace fixedwidth {

enum class Align { Left, Right };   // where the text sits; the pad fills the other side
enum class Keep { Start, End };     // which end of a long text survives the cut

// The text padded to exactly `width` characters, or cut to it.
QString Field(const QString &text, int width, Align align = Align::Left, QChar pad = QLatin1Char(' '),
              Keep keep = Keep::Start);
// Left-aligned, blank-padded, cut at the right.
QString TextField(const QString &text, int width);

// The number a text starts with: blanks anywhere are skipped, an optional sign,
// digits and one point; reading stops at the first character that cannot
// continue it ("12.5x" -> 12.5, "x" -> 0).
double NumericValue(const QString &text);
// That number rounded half away from zero to whole units, zeros in front up to
// `width`; it never cuts, so a wider value comes out longer than its field.
QString NumberField(const QString &text, int width);
QString NumberField(qint64 value, int width);
// The same cut to `width` (its last characters): in a fixed-width line a longer value (a sign
// read from an edited file) would move every field after it.
QString FittedNumberField(const QString &text, int width);

// A value that must fit: zeros in front up to `width`; nothing when the value is
// negative or needs more digits than the field has.
std::optional<QString> DigitsField(qint64 value, int width);
// Whether DigitsField holds the value; the field appended to out when it does (each
// line of a file carries its amounts: no temporaries).
bool DigitsFit(qint64 value, int width);
bool AppendDigitsField(QString &out, qint64 value, int width);
// Cents as "0000000.00": `wholeDigits` digits, a point and two decimals; nothing
// when negative or too large for the field.
std::optional<QString> AmountField(qint64 cents, int wholeDigits);
// Cents as "1234.56" (a "-" in front when negative), no grouping.
QString CentsText(qint64 cents);

// An amount in whole cents. A money value read as a double carries binary
// noise (0.29 * 100 = 28.999...), so both first settle on 6 decimals.
qint64 CentsFloor(double amount);
qint64 CentsRound(double amount);   // half away from zero

// The decimal digits of a text, in order ("012-345.678" -> "012345678").
QString DigitsOnly(const QString &text);

} // namespace fixedwidth
