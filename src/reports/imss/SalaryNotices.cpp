/*
 * Builds the fixed-width lines of the IMSS salary-modification notice for the IDSE and SUA files,
 * and reads and writes the one-line defaults file. A caller fills a Notice whose salary it has
 * already passed through CappedSalary, using the UMA that UmaForNotice picks for the notice's
 * date. IdseLine and SuaLine then check the key fields with keyRefusal and the numeric widths with
 * DigitsField, returning either the text or a refusal, never both. The defaults travel as six
 * "/"-ended items: ParseDefaultsLine reads them, DefaultsLine writes them back in the same order,
 * and LoadDefaults and SaveDefaults tie both to the file in the program folder.
 */
#include "SalaryNotices.h"

#include "DateText.h"
#include "FixedWidth.h"
#include "Globals.h"
#include "TextFile.h"

#include <QFileInfo>

namespace salarymods {

using fixedwidth::DigitsField;
using fixedwidth::TextField;

namespace {

// Resolved with AppFile by both LoadDefaults and SaveDefaults, so reading and writing always use
// the same path.
const QString kDefaultsFile = QStringLiteral("Defaults_Rep304.Key");

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Empty text counts as not all digits, so a blank NSS is refused rather than written as eleven
// blanks.
bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// The fields every notice needs whole: a cut NSS or employee code would
// register the change for somebody else.
QString keyRefusal(const Notice &n, int codeWidth)
{
    // The registration may be shorter than 11 characters, but the NSS must be exactly 11 digits
    // once trimmed; codeWidth 0 skips the code check, which SuaLine uses since its line has no
    // code field, while IdseLine passes 10 to match its code column.
    if (n.registration.trimmed().size() > 11)
        return QStringLiteral("Registro Patronal de más de 11 caracteres");
    const QString nss = n.nss.trimmed();
    if (nss.size() != 11 || !allDigits(nss))
        return QStringLiteral("NSS no es de 11 dígitos");
    if (codeWidth > 0 && n.code.trimmed().size() > codeWidth)
        return QStringLiteral("Código de más de %1 caracteres").arg(codeWidth);
    return QString();
}

// Rounds to cents first, then drops the two extra places: 523.456 becomes 523.46, which is 5234600
// ten-thousandths, giving 52346 cents.
qint64 cents(Currency c) { return c.rounded(2).tenThousandths() / 100; }

// Folders are stored with "\" so that the "/" ending each item stays a delimiter.
QString storedFolder(QString folder) { return folder.replace(QLatin1Char('/'), QLatin1Char('\\')); }
// Undoes storedFolder on systems whose separator is "/", so "C:\Out" written on one side reads
// back as "C:/Out" elsewhere.
QString folderRead(QString item)
{
#ifndef Q_OS_WIN
    item.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return item;
}

} // namespace

// Only the pairs F/I, V/V and M/M qualify; a row with base 'F' and salary type 'M', for example,
// is not a notice.
bool IsNotice(QChar base, QChar salaryType)
{
    return (base == QLatin1Char('F') && salaryType == QLatin1Char('I'))
           || (base == QLatin1Char('V') && salaryType == QLatin1Char('V'))
           || (base == QLatin1Char('M') && salaryType == QLatin1Char('M'));
}

// With a UMA of 100.00 the cap is 2500.00, so a salary of 3000.004 rounds to 3000.00 and comes
// back as 2500.00, while 1234.567 comes back as 1234.57.
Currency CappedSalary(Currency salary, Currency uma)
{
    const Currency rounded = salary.rounded(2);
    const Currency cap = uma * 25;
    return rounded > cap ? cap : rounded;
}

// With typed 100.00, a table value of 100.00 on the first date and 105.00 on a later notice date,
// that notice uses 105.00; a notice on the first date itself, a table value of zero or an
// unchanged value all keep the typed 100.00.
Currency UmaForNotice(const QDate &date, const QDate &firstDate, Currency typed, Currency tableOnDate,
                      Currency tableOnFirst)
{
    if (date != firstDate && tableOnDate > Currency() && tableOnDate != tableOnFirst)
        return tableOnDate;
    return typed;
}

QChar WorkerType(const QString &tipCont)
{
    // The whole part of the number decides: text "2" gives '3', and anything not 1, 2 or 3,
    // including text that reads as zero, gives '0'.
    switch (qint64(fixedwidth::NumericValue(tipCont.trimmed()))) {
    case 1:
        return QLatin1Char('1');
    case 2:
        return QLatin1Char('3');
    case 3:
        return QLatin1Char('2');
    default:
        return QLatin1Char('0');
    }
}

QChar SalaryTypeDigit(QChar salaryType)
{
    // The position in "IVM" is the digit: 'M' sits at 2 and gives '2'; a character not found gives
    // -1 and falls back to '0', the same digit as 'I'.
    const int at = QStringLiteral("IVM").indexOf(salaryType);
    return at < 0 ? QLatin1Char('0') : QChar(QLatin1Char('0').unicode() + at);
}

// Checks run in a fixed order (keys, then salary, then guide) and the first failure is the one
// reported; the salary goes in as cents, so 6 digits hold at most 9999.99.
Line IdseLine(const Notice &n, int guideNumber)
{
    Line l;
    l.refusal = keyRefusal(n, 10);
    const std::optional<QString> salary = DigitsField(cents(n.salary), 6);
    const std::optional<QString> guide = DigitsField(guideNumber, 5);
    if (l.refusal.isEmpty() && !salary)
        l.refusal = QStringLiteral("Salario %1 no cabe en 6 dígitos").arg(n.salary.toString(2));
    if (l.refusal.isEmpty() && !guide)
        l.refusal = QStringLiteral("No. Guía");
    if (!l.refusal.isEmpty())
        return l;
    // The fields add up to 11+11+27+27+27+6+6+1+1+1+8+5+2+5+10+19+1 = 168 characters, the
    // kIdseWidth reserved here.
    QString text;
    text.reserve(kIdseWidth);
    text += TextField(n.registration.trimmed(), 11);
    text += TextField(n.nss.trimmed(), 11);
    text += TextField(n.paterno.trimmed(), 27);
    text += TextField(n.materno.trimmed(), 27);
    text += TextField(n.nombre.trimmed(), 27);
    text += *salary;
    text += blanks(6);
    text += WorkerType(n.tipCont);
    text += SalaryTypeDigit(n.salaryType);
    // A fixed '0', the same value the workbook writes in its "Jornada Redu" column.
    text += QLatin1Char('0');
    text += n.date.toString(QStringLiteral("ddMMyyyy"));
    text += blanks(5);
    // The movement code of a salary modification.
    text += QStringLiteral("07");
    text += *guide;
    text += TextField(n.code.trimmed(), 10);
    text += blanks(19);
    text += QLatin1Char('9');
    ReplaceSpecialChars(text);
    l.text = text;
    return l;
}

// Same refusal order as IdseLine but without the code check, and the salary gets 7 digits, up to
// 99999.99 in cents.
Line SuaLine(const Notice &n)
{
    Line l;
    l.refusal = keyRefusal(n, 0);
    const std::optional<QString> salary = DigitsField(cents(n.salary), 7);
    if (l.refusal.isEmpty() && !salary)
        l.refusal = QStringLiteral("Salario %1 no cabe en 7 dígitos").arg(n.salary.toString(2));
    if (!l.refusal.isEmpty())
        return l;
    // 11+11+2+8+8+2+7 = 49 characters, matching kSuaWidth.
    l.text = TextField(n.registration.trimmed(), 11) + TextField(n.nss.trimmed(), 11) + QStringLiteral("07")
             + n.date.toString(QStringLiteral("ddMMyyyy")) + blanks(8) + QStringLiteral("00") + *salary;
    return l;
}

Defaults StartingDefaults(const QString &programFolder)
{
    Defaults d;
    // Slot 0 of each array is left unused so that the indexes match the format numbers 1 (IDSE)
    // and 2 (SUA).
    d.folder[1] = d.folder[2] = programFolder;
    d.name[1] = QStringLiteral("ModSalIDSE");
    d.name[2] = QStringLiteral("ModSalSUA");
    return d;
}

// Every item read must end in "/": for "2/00042/C:\Out/ModSalIDSE/" items 1 to 4 are taken and
// items 5 and 6 keep the starting SUA folder and name.
Defaults ParseDefaultsLine(const QString &line, const QString &programFolder)
{
    Defaults d = StartingDefaults(programFolder);
    qsizetype from = 0;
    for (int item = 1; item <= 6; ++item) {
        const qsizetype slash = line.indexOf(QLatin1Char('/'), from);
        // indexOf gives -1 when no "/" remains and equals from when the item is empty, and both
        // cases fall under this test.
        if (slash <= from)   // no "/" left, or an empty item
            break;
        const QString value = line.mid(from, slash - from).trimmed();
        // A blank item ends the reading as an empty one does: kept, it would be written back
        // empty and the next opening would stop there.
        if (value.isEmpty())
            break;
        from = slash + 1;
        switch (item) {
        case 1: {
            // Compared as read: a number past an int's range has no int to become.
            const double format = fixedwidth::NumericValue(value);
            // A value of 2.5 becomes format 2, while 0, 4 or text that reads as zero fall back to
            // format 3.
            d.format = format >= 1 && format < 4 ? int(format) : 3;
            break;
        }
        case 2:
            d.guide = fixedwidth::NumberField(value, 5);
            break;
        // Then folder and name of each text format in turn.
        case 3:
        case 5:
            // Item 3 lands in slot (3-1)/2 = 1 and item 5 in slot 2; names below use (4-2)/2 = 1
            // and (6-2)/2 = 2.
            d.folder[size_t(item - 1) / 2] = folderRead(value);
            break;
        case 4:
        case 6:
            d.name[size_t(item - 2) / 2] = value;
            break;
        }
    }
    if (d.format < 1 || d.format > 3)
        d.format = 3;
    return d;
}

QString DefaultsLine(const Defaults &d)
{
    const QChar s = QLatin1Char('/');
    // Writes all six items with their trailing "/" in the order ParseDefaultsLine reads them,
    // passing the guide through NumberField once more on the way out.
    return QString::number(d.format) + s + fixedwidth::NumberField(d.guide, 5) + s + storedFolder(d.folder[1]) + s
           + d.name[1] + s + storedFolder(d.folder[2]) + s + d.name[2] + s;
}

Defaults LoadDefaults()
{
    const QString path = AppFile(kDefaultsFile);
    // A missing file is created with the starting values; the result of that save is not checked
    // and the starting values are returned either way.
    if (!QFileInfo::exists(path)) {
        const Defaults d = StartingDefaults(gAppPath);
        SaveDefaults(d);
        return d;
    }
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 1);
    // A failed read or an empty file parses an empty line, which stops at the first item and
    // leaves every starting value in place.
    return ParseDefaultsLine(read.ok && !read.lines.isEmpty() ? read.lines.first() : QString(), gAppPath);
}

// Returns whatever files::writeLines reports for the one-line file.
bool SaveDefaults(const Defaults &d) { return files::writeLines(AppFile(kDefaultsFile), {DefaultsLine(d)}); }

} // namespace salarymods
