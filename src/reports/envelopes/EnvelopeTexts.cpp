/*
 * Turns receipt values into the envelope's texts: dates, Excel-style amounts and hours, "@" masks,
 * salary-type words and the CFDI use label, each from its arguments alone.
 */
#include "EnvelopeTexts.h"

#include "Globals.h"
#include "XlNumberFormat.h"
#include "XlTypes.h"

QString ReceiptDateText(const QDate &date, const QString &layout)
{
    return (date.isValid() ? date : gRefDate).toString(layout);
}

QString FormatAtMask(const QString &value, const QString &mask)
{
    const qsizetype slots = mask.count(QLatin1Char('@'));
    QString out;
    qsizetype next = value.size() - 1;   // filled from the right
    // Walked from the mask's end: "12345" in "@@-@@" fills "23-45", and the leftover "1" is put in
    // front below, giving "123-45"; "7" gives "  - 7".
    for (qsizetype i = mask.size() - 1; i >= 0; --i) {
        if (mask[i] != QLatin1Char('@')) {
            out.prepend(mask[i]);
            continue;
        }
        out.prepend(next >= 0 ? value[next] : QLatin1Char(' '));
        --next;
    }
    if (value.size() > slots)
        out.prepend(value.left(value.size() - slots));
    return out;
}

QString AmountText(double amount)
{
    return xlFormatValue(XlValue(amount), QStringLiteral("#,##0.00"));
}

QString AmountText(Currency amount)
{
    return AmountText(amount.toString(4).toDouble());
}

QString PlainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

int SalaryTypePosition(const QString &code)
{
    // A code not in "FVM" gives -1 + 1 = 0, the "?" word; "V" gives 2.
    return int(QStringLiteral("FVM").indexOf(code.toUpper()) + 1);
}

QString SalaryTypeWord(const QString &code)
{
    static const char *const words[] = {"?", "Fijo", "Variable", "Mixto"};
    return QString::fromLatin1(words[SalaryTypePosition(code)]);
}

QString OvertimeHoursText(double wholeHours, double minuteFractions)
{
    // Dividing by 0.6 turns hundredths into hours: 2 and 0.30 give 2.5, shown "2.5"; 3 and 0 give
    // "3.0", cut to "3".
    QString t = xlFormatValue(XlValue(wholeHours + minuteFractions / 0.6), QStringLiteral("###0.0"));
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return t;
}

QString UseOfReceiptText(const QString &key)
{
    const QString u = key.toUpper();
    QString t = u + QStringLiteral("  ");
    if (u == QLatin1String("P01")) t += QStringLiteral("Por Definir");
    if (u == QLatin1String("CN01")) t += QStringLiteral("Nómina");
    // For a key with no label, trimmed() drops the two spaces, so "G03" stays "G03" and an empty
    // key gives an empty text.
    return t.trimmed();
}
