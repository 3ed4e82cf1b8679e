#include "TransferFiles.h"

#include "CodePage.h"
#include "DateText.h"
#include "FixedWidth.h"
#include "Globals.h"
#include "OutputFolder.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using fixedwidth::Align;
using fixedwidth::Field;
using fixedwidth::Keep;

namespace transfers {

namespace {

const QLatin1Char kZero('0');
const QLatin1Char kBlank(' ');

// Written by hand for four-digit years: the locale's date formatter costs more than the
// rest of a detail line.
void appendYmd(QString &out, const QDate &d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1000 || y > 9999) {
        out += d.toString(QStringLiteral("yyyyMMdd"));
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + 8);
    QChar *c = out.data() + at;
    for (int i = 3; i >= 0; --i, y /= 10)
        c[i] = QChar(u'0' + y % 10);
    c[4] = QChar(u'0' + m / 10);
    c[5] = QChar(u'0' + m % 10);
    c[6] = QChar(u'0' + day / 10);
    c[7] = QChar(u'0' + day % 10);
}

QString ymd(const QDate &d)
{
    QString out;
    appendYmd(out, d);
    return out;
}

QString blanks(int n) { return QString(n, kBlank); }

// Appends what Field(text, width, align, pad, keep) makes, without its temporaries: a detail
// line is made for every employee paid.
void appendField(QString &out, QStringView text, int width, Align align = Align::Left, QChar pad = kBlank,
                 Keep keep = Keep::Start)
{
    if (width <= 0)
        return;
    if (text.size() >= width) {
        out += keep == Keep::Start ? text.first(width) : text.last(width);
        return;
    }
    if (align == Align::Right)
        out.resize(out.size() + width - text.size(), pad);
    out += text;
    if (align == Align::Left)
        out.resize(out.size() + width - text.size(), pad);
}

void appendZeroField(QString &out, QStringView text, int width) { appendField(out, text, width, Align::Right, kZero, Keep::End); }

// Zeros in front up to width, cut to its last characters (a right-aligned, zero-filled field).
QString zeroField(const QString &text, int width) { return Field(text, width, Align::Right, kZero, Keep::End); }

// A typed number (its leading number) with zeros in front.
QString numberField(const QString &text, int width) { return fixedwidth::FittedNumberField(text, width); }

[[noreturn]] void tooWide(int width, const char *what)
{
    throw std::runtime_error(std::string("El ") + what + " del archivo no cabe en " + std::to_string(width) + " dígitos");
}

// A count or amount that must fit its field.
QString digits(qint64 value, int width, const char *what)
{
    const std::optional<QString> f = fixedwidth::DigitsField(value, width);
    if (!f)
        tooWide(width, what);
    return *f;
}

// The same appended to out.
void appendDigits(QString &out, qint64 value, int width, const char *what)
{
    if (!fixedwidth::AppendDigitsField(out, value, width))
        tooWide(width, what);
}

QString transferCleaned(QString text)
{
    ReplaceSpecialChars(text);
    return text;
}

// RFC letters, birth date as yymmdd and homonymy key.
QString rfcText(const TransferRow &r, bool missingAsRefDate)
{
    QDate born = r.fechaNacimiento;
    if (!born.isValid()) {
        if (!missingAsRefDate)
            return QString();
        born = QDate(1899, 12, 30);
    }
    return r.rfc.trimmed() + born.toString(QStringLiteral("yyMMdd")) + r.homoCve.trimmed();
}

int paymentForm(const TransferRow &r) { return int(fixedwidth::NumericValue(r.formPag.trimmed())); }

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < kZero || c > QLatin1Char('9'))
            return false;
    return true;
}

// The account a bank pays to, and how many digits its field holds.
struct AccountRule
{
    QString account;
    int maxDigits;
    bool clabeOnly;
    const char *label;
};

AccountRule accountRule(const RunParams &p, const TransferRow &r)
{
    switch (p.bank) {
    case Banorte: return {r.ctaElect, 18, false, "Cuenta"};
    case CashWin:
        if (p.cashWinClabe)
            return {r.clabe, 18, true, "CLABE"};
        return {r.ctaElect, 20, false, "Cuenta"};
    case BBVA: return {r.ctaElect, 20, false, "Cuenta"};
    case Bajio: return {r.ctaElect, 20, false, "Cuenta"};
    case Banamex:
        if (paymentForm(r) == 3)
            return {r.clabe, 18, true, "CLABE"};
        return {r.ctaElect, 20, false, "Cuenta"};
    case Santander: return {r.ctaElect, 16, false, "Cuenta"};
    case BanRegio: return {r.ctaElect, 12, false, "Cuenta"};
    default: return {r.clabe, 18, true, "CLABE"};
    }
}

int amountWidth(int bank)
{
    switch (bank) {
    case Banamex:
    case Santander: return 18;
    case BanRegio:
    case JPMorgan: return 18;
    default: return 15;
    }
}

// Banamex: operation "001" stays in the bank, "002" goes to another; account type; bank key.
struct BanamexRoute
{
    QString operation = QStringLiteral("001");
    QString type;
    QString account;
};

BanamexRoute banamexRoute(const TransferRow &r)
{
    BanamexRoute b;
    if (paymentForm(r) == 3) {
        b.type = QStringLiteral("40");
        b.account = AccountDigits(r.clabe);
        if (b.account.left(3) != QLatin1String("002"))
            b.operation = QStringLiteral("002");
    } else {
        b.account = AccountDigits(r.ctaElect);
        if (b.account.size() == 16) {
            b.type = QStringLiteral("03");
            if (r.bcoPagElec.trimmed() != QLatin1String("002"))
                b.operation = QStringLiteral("002");
        } else {
            b.type = QStringLiteral("01");
        }
    }
    return b;
}

QString account(const RunParams &p, const TransferRow &r) { return AccountDigits(accountRule(p, r).account); }

QString banRegioLine(const TransferRow &r, qint64 cents)
{
    QString code = r.codEmp.trimmed().remove(QLatin1Char('"')).left(10);
    QString name = r.nomLarg.trimmed().replace(QLatin1Char('"'), kBlank).left(120);
    const QString q = QStringLiteral("\"");
    return q + zeroField(code, 10) + q + QLatin1Char(',') + q + name + q + QLatin1Char(',') + q
           + AccountDigits(r.ctaElect) + q + QLatin1Char(',') + fixedwidth::CentsText(cents);
}

QString jpmLine(const RunParams &p, const TransferRow &r, qint64 cents)
{
    const QString ref = r.codEmp.trimmed().remove(QLatin1Char(','));
    const QString beneficiary = r.nomLarg.trimmed().replace(QLatin1Char(','), kBlank).toUpper().left(40).trimmed();
    return QStringLiteral("TR,") + ref + QLatin1Char(',') + ymd(p.jpmDate) + QStringLiteral(",MX,,")
           + r.bcoPagElec.trimmed() + QLatin1Char(',') + AccountDigits(r.clabe) + QStringLiteral(",,")
           + QString::number(cents) + QStringLiteral(",MXN,GIR,01,01,") + p.jpmAccount.trimmed()
           + QStringLiteral(",,,") + beneficiary + QString(26, QLatin1Char(',')) + rfcText(r, false);
}

} // namespace

bool IsPaidByTransfer(const TransferRow &row, int bank)
{
    const int form = paymentForm(row);
    return form == 3 || (form == 28 && bank != JPMorgan);
}

qint64 NetCents(qint64 tenThousandths)
{
    // Floor, also for negative values (they are left out anyway).
    qint64 c = tenThousandths / 100;
    if (tenThousandths % 100 < 0)
        --c;
    return c;
}

QString AccountDigits(const QString &text)
{
    // Most accounts are stored as bare digits: the text itself, shared.
    bool bare = !text.isEmpty();
    for (QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9') {
            bare = false;
            break;
        }
    if (bare)
        return text;
    QString d;
    for (QChar c : text.trimmed()) {
        if (c.isDigit() && c.unicode() < 128)
            d += c;
        else if (c != kBlank && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return QString();
    }
    return d;
}

bool IsValidClabe(const QString &d)
{
    if (d.size() != 18 || !allDigits(d))
        return false;
    static const int weights[3] = {3, 7, 1};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (d[i].digitValue() * weights[i % 3]) % 10;
    return (10 - sum % 10) % 10 == d[17].digitValue();
}

QString Refusal(const RunParams &p, const TransferRow &r, qint64 cents)
{
    const AccountRule rule = accountRule(p, r);
    const QLatin1String label(rule.label);
    const QString stored = rule.account.trimmed();
    if (stored.isEmpty())
        return label + QStringLiteral(" vacía");
    const QString d = AccountDigits(stored);
    if (d.isEmpty())
        return label + QStringLiteral(" con caracteres no numéricos (") + stored + QLatin1Char(')');
    if (rule.clabeOnly && d.size() != 18)
        return label + QStringLiteral(" de ") + QString::number(d.size()) + QStringLiteral(" dígitos, no de 18 (")
               + stored + QLatin1Char(')');
    if (d.size() > rule.maxDigits)
        return label + QStringLiteral(" de ") + QString::number(d.size()) + QStringLiteral(" dígitos, el banco admite ")
               + QString::number(rule.maxDigits) + QStringLiteral(" (") + stored + QLatin1Char(')');
    // A wide field does not make a number an account: accounts have up to 12 digits
    // (BanRegio's 12), cards 16 and a CLABE 18.
    if (!rule.clabeOnly && d.size() > 12 && d.size() != 16 && d.size() != 18)
        return label + QStringLiteral(" de ") + QString::number(d.size())
               + QStringLiteral(" dígitos: no es cuenta, tarjeta de 16 ni CLABE de 18 (") + stored + QLatin1Char(')');
    if (d.size() == 18 && !IsValidClabe(d))
        return label + QStringLiteral(" con dígito verificador incorrecto (") + stored + QLatin1Char(')');
    const QString key = r.bcoPagElec.trimmed();
    const bool keyWritten = p.bank == JPMorgan || (p.bank == Banamex && banamexRoute(r).operation == QLatin1String("002"));
    if (keyWritten) {
        if (!allDigits(key) || key.size() > 4)
            return QStringLiteral("Clave de banco no numérica (") + key + QLatin1Char(')');
        // The bank the money goes to: a key the SAT catalogue does not hold is no bank, and
        // a CLABE names its own bank in its first three digits.
        if (r.dscBco.trimmed().isEmpty())
            return QStringLiteral("Clave de banco ") + key + QStringLiteral(" que no está en el catálogo de bancos del SAT");
        if (rule.clabeOnly && (QStringLiteral("000") + key).right(3) != d.left(3))
            return QStringLiteral("Clave de banco ") + key + QStringLiteral(" distinta del banco de la CLABE (") + d.left(3)
                   + QLatin1Char(')');
    }
    if (!fixedwidth::DigitsFit(cents, amountWidth(p.bank)))
        return QStringLiteral("Importe que no cabe en el archivo");
    return QString();
}

QString PlainTexts(TransferRow &r)
{
    QString replaced;
    for (QString *text : {&r.codEmp, &r.nomLarg, &r.apePat, &r.apeMat, &r.nombre, &r.rfc, &r.homoCve, &r.sucPagElect}) {
        if (files::sameInCp1252(*text))
            continue;
        bool changed = false;
        const QString plain = files::plainCp1252(*text, &changed);
        if (!changed)
            continue;
        for (QChar c : CharsOutsideCp1252(*text))
            if (!CharsOutsideCp1252(plain).contains(c) && !replaced.contains(c))
                replaced += c;
        *text = plain;
    }
    return replaced;
}

QString CharsOutsideCp1252(const QString &text)
{
    if (files::sameInCp1252(text))
        return QString();
    QString chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (files::fitsCp1252(c))
            continue;
        // A character beyond the first plane is two halves: named whole.
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            one += text[++i];
        if (!chars.contains(one))
            chars += one;
    }
    return chars;
}

QStringList HeaderLines(const RunParams &p)
{
    switch (p.bank) {
    case Bajio: {
        const QString letter = p.bajioLetter.trimmed().isEmpty() ? QStringLiteral("0") : p.bajioLetter.trimmed().left(1);
        return {QStringLiteral("010000001030S900") + letter + numberField(p.bajioGroup, 6) + ymd(p.bajioGenerated)
                + zeroField(fixedwidth::DigitsOnly(p.bajioAccount), 20) + blanks(130)};
    }
    case Banamex:
        return {QStringLiteral("1") + zeroField(p.bnmxClient.trimmed(), 12) + ymd(p.bnmxDate).right(6)
                    + numberField(p.bnmxConsecutive, 4) + Field(p.bnmxCompany.trimmed(), 36)
                    + Field(p.bnmxDescription.trimmed(), 20) + QStringLiteral("15D01")};
    case Santander: {
        const QString date = p.santanDate.toString(QStringLiteral("MMddyyyy"));
        return {QStringLiteral("100001E") + date + Field(p.santanAccount.trimmed(), 16) + date};
    }
    case JPMorgan:
        return {QStringLiteral("FH,") + p.jpmClient.trimmed() + QLatin1Char(',') + ymd(p.started.date())
                + QLatin1Char(',') + p.started.time().toString(QStringLiteral("HHmmss")) + QLatin1Char(',')
                + p.jpmVersion.trimmed()};
    default: return {};
    }
}

QString DetailLine(const RunParams &p, const TransferRow &r, qint64 cents, int count)
{
    QString line;
    switch (p.bank) {
    case Banorte:
        line.reserve(1 + 8 + 10 + 40 + 40 + 15 + 5 + 18 + 10 + 18);
        line += QLatin1Char('D');
        appendYmd(line, p.banorteDate);
        {
            // The cleaning maps each character on its own, and only the code, name and
            // concept can hold one it changes: the rest are digits and blanks.
            const qsizetype texts = line.size();
            appendZeroField(line, r.codEmp, 10);
            appendField(line, p.includeName ? QStringView(r.nomLarg) : QStringView(), 40);
            appendField(line, p.includeConcept ? QStringView(p.conceptText).trimmed() : QStringView(), 40);
            ReplaceSpecialChars(line, texts);
        }
        appendDigits(line, cents, 15, "importe");
        line += QLatin1String("07201");
        appendZeroField(line, account(p, r), 18);
        line += QLatin1String("0 00000000");
        line.resize(line.size() + 18, kBlank);
        return line;
    case CashWin:
    case BBVA: {
        const bool cw = p.bank == CashWin;
        const QString name = cw ? r.nomLarg.trimmed() : r.apePat + kBlank + r.apeMat + kBlank + r.nombre;
        line = digits(count, 9, "número de transferencias") + Field(rfcText(r, true), 16)
               + (cw && p.cashWinClabe ? QStringLiteral("40") : QStringLiteral("99")) + Field(account(p, r), 20)
               + digits(cents, 15, "importe") + Field(name, 40) + QStringLiteral("001001");
        break;
    }
    case Bajio:
        line = QStringLiteral("02") + digits(qint64(count) + 1, 7, "número de registro") + QStringLiteral("90")
               + ymd(p.bajioGenerated) + QStringLiteral("000030") + digits(cents, 15, "importe") + ymd(p.bajioApplied)
               + QStringLiteral("00") + zeroField(fixedwidth::DigitsOnly(p.bajioAccount), 20) + QStringLiteral(" 00")
               + zeroField(account(p, r), 20) + kBlank + digits(p.lastPeriod, 7, "periodo")
               + Field((r.codEmp + kBlank + r.apePat + r.apeMat + r.nombre).toUpper(), 40)
               + zeroField(r.sucPagElect.trimmed(), 30) + QString(10, kZero);
        break;
    case Banamex: {
        const BanamexRoute b = banamexRoute(r);
        const QString key = b.operation == QLatin1String("002")
                                ? (QStringLiteral("0000") + r.bcoPagElec.trimmed()).right(4)
                                : QStringLiteral("0000");
        line = QStringLiteral("30") + b.operation + QStringLiteral("01001") + digits(cents, 18, "importe") + b.type
               + zeroField(b.account, 20) + Field(fixedwidth::DigitsOnly(r.codEmp.trimmed()), 16)
               + Field(r.nombre.trimmed() + QLatin1Char(',') + r.apePat.trimmed() + QLatin1Char('/')
                           + r.apeMat.trimmed(),
                       55)
               + blanks(140) + key + QStringLiteral("00") + blanks(152);
        break;
    }
    case Santander:
        line = QStringLiteral("2") + digits(qint64(count) + 1, 5, "número de registro") + Field(r.codEmp, 7)
               + Field(r.apePat.toUpper(), 30) + Field(r.apeMat.toUpper(), 20) + Field(r.nombre.toUpper(), 30)
               + Field(account(p, r), 16) + digits(cents, 18, "importe") + p.santanConcept.left(2);
        break;
    case BanRegio: return banRegioLine(r, cents);
    default: line = jpmLine(p, r, cents); break;
    }
    return transferCleaned(line);
}

QStringList TrailerLines(const RunParams &p, int count, qint64 total)
{
    switch (p.bank) {
    case Bajio:
        return {QStringLiteral("09") + digits(qint64(count) + 2, 7, "número de registro") + QStringLiteral("90")
                + digits(count, 7, "número de transferencias") + digits(total, 18, "total") + blanks(145)};
    case Banamex:
        return {QStringLiteral("4001") + digits(count, 6, "número de transferencias") + digits(total, 18, "total")
                + QStringLiteral("000001") + digits(total, 18, "total")};
    case Santander:
        return {QStringLiteral("3") + digits(qint64(count) + 2, 5, "número de registro")
                + digits(count, 5, "número de transferencias") + digits(total, 18, "total")};
    case JPMorgan:
        return {QStringLiteral("FT,") + QString::number(count) + QLatin1Char(',') + QString::number(qint64(count) + 2)
                + QLatin1Char(',') + QString::number(total)};
    default: return {};
    }
}

QStringList FileLines(const RunParams &p, const QStringList &details, qint64 total)
{
    const int count = int(details.size());
    QStringList lines;
    lines.reserve(count + 3);
    if (p.bank == Banorte) {
        lines << QStringLiteral("HNE") + numberField(p.issuer, 5) + ymd(p.banorteDate) + numberField(p.fileNumber, 2)
                     + digits(count, 6, "número de transferencias") + digits(total, 15, "total") + QString(49, kZero)
                     + blanks(77);
    }
    lines << HeaderLines(p);
    if (p.bank == Banamex) {
        // The debit record carries the whole file's total and count.
        lines << QStringLiteral("21001") + digits(total, 18, "total") + QStringLiteral("01")
                     + zeroField(p.bnmxBranch.trimmed(), 13) + zeroField(p.bnmxAccount.trimmed(), 7)
                     + digits(count, 6, "número de transferencias");
    }
    lines << details;
    lines << TrailerLines(p, count, total);
    return lines;
}

// ---- file names

QString FileNameBanorte(const QString &issuer, const QString &fileNumber)
{
    return QStringLiteral("NI") + fixedwidth::NumberField(issuer, 5) + fixedwidth::NumberField(fileNumber, 2)
           + QStringLiteral(".pag");
}

QString FileNameText(const QString &name, const QString &extension) { return name.trimmed().toUpper() + extension; }

QString FileNameBajio(const QString &group, const QString &consecutive, const QDate &generated)
{
    const QString date = ymd(generated);
    return QStringLiteral("D") + fixedwidth::NumberField(group, 7).right(4) + fixedwidth::NumberField(consecutive, 2)
           + date.mid(4, 1) + QLatin1Char('.') + date.right(3);
}

QString FileNameBanamex(const QString &consecutive, const QString &periodTypeName, const QString &firstPeriod,
                        const QString &lastPeriod)
{
    QString type = periodTypeName;
    const int at = type.toUpper().indexOf(QLatin1String("PERIODO"));
    if (at >= 0)
        type = type.mid(at + 7).trimmed();
    QString name = QStringLiteral("BNMX") + fixedwidth::NumberField(consecutive, 2) + type.left(3)
                   + fixedwidth::NumberField(firstPeriod, 2).right(2);
    if (firstPeriod != lastPeriod)
        name += QLatin1Char('_') + fixedwidth::NumberField(lastPeriod, 2).right(2);
    return name + QStringLiteral(".txt");
}

QString FileNameBanRegio(const QString &companyAccount)
{
    return QStringLiteral("N") + (QString(8, kZero) + companyAccount.trimmed().left(8)).right(8)
           + QStringLiteral(".txt");
}

// ---- defaults file

namespace {

QString part(const QString &line, int from, int width = -1) { return line.mid(from - 1, width).trimmed(); }
QString asNumber(const QString &text) { return QString::number(qint64(fixedwidth::NumericValue(text))); }
QString leadingDigits(const QString &text)
{
    QString d;
    for (QChar c : text) {
        if (c < kZero || c > QLatin1Char('9'))
            break;
        d += c;
    }
    return d;
}
// A digit string without the zeros in front ("0" when none): long accounts stay exact.
QString digitString(const QString &text)
{
    QString d = leadingDigits(text.trimmed());
    while (d.size() > 1 && d.startsWith(kZero))
        d.remove(0, 1);
    return d.isEmpty() ? QStringLiteral("0") : d;
}

} // namespace

TransferDefaults InitialDefaults(const QString &startFolder, const QString &companyName)
{
    TransferDefaults d;
    for (QString &f : d.folder)
        f = startFolder;
    d.banamex[3] = QStringLiteral("DEPOSITOS POR NOMINA");
    d.banamex[5] = QStringLiteral("002");
    d.banamex[6] = companyName.left(36);
    d.santander[1] = QStringLiteral("0");
    d.santander[2] = QStringLiteral("Santander");
    d.jpm[1] = QString(10, kZero);
    d.jpm[2] = QString(10, kZero);
    d.jpm[3] = QStringLiteral("JPMSPEI");
    d.jpm[4] = QStringLiteral("01100");
    return d;
}

TransferDefaults ReadDefaults(const QStringList &lines, const QString &startFolder, const QString &companyName)
{
    TransferDefaults d = InitialDefaults(startFolder, companyName);
    for (int n = 1; n <= 9 && n <= lines.size(); ++n) {
        const QString &l = lines[n - 1];
        if (l.isEmpty())
            break;
        switch (n) {
        case 1:
            d.lastFileNumber = asNumber(part(l, 1, 2));
            d.issuer = asNumber(part(l, 3, 5));
            d.conceptText = part(l, 8, 40);
            d.folder[1] = part(l, 48);
            break;
        case 2:
            d.cashWinName = part(l, 1, 8);
            d.folder[2] = part(l, 9, 200);
            d.cashWinType = fixedwidth::NumericValue(l.mid(208, 1)) == 1 ? 1 : 0;
            break;
        case 3:
            d.bbvaName = part(l, 1, 14);
            d.folder[3] = part(l, 15);
            break;
        case 4:
            d.bajioLetter = part(l, 1, 1);
            d.bajioGroup = asNumber(part(l, 2, 6));
            d.bajioAccount = digitString(part(l, 8, 20));
            d.folder[4] = part(l, 28);
            break;
        case 5:
            d.banamex[1] = part(l, 1, 12);
            d.banamex[2] = part(l, 13, 7);
            d.banamex[3] = part(l, 33, 20);
            d.banamex[4] = part(l, 53, 4);
            d.banamex[5] = part(l, 57, 4);
            d.banamex[6] = part(l, 61, 36);
            d.folder[5] = part(l, 97);
            break;
        case 6:
            d.santander[1] = part(l, 1, 16);
            d.santander[2] = part(l, 17, 14);
            d.folder[6] = part(l, 31);
            break;
        case 7:
            d.banRegioAccount = part(l, 1, 16);
            d.folder[7] = part(l, 17);
            break;
        case 8:
            d.jpm[1] = part(l, 1, 35);
            d.jpm[2] = part(l, 36, 10);
            d.jpm[3] = part(l, 46, 20);
            d.jpm[4] = part(l, 66, 5);
            d.folder[8] = part(l, 71);
            break;
        case 9: {
            const int b = int(fixedwidth::NumericValue(l.left(1)));
            d.lastBank = b >= 1 && b <= kBanks ? b : Banorte;
            d.hasLastBank = true;
            break;
        }
        }
    }
    return d;
}

QString DefaultsLine(const TransferDefaults &d, int bank, bool rewrite)
{
    const auto t = [](const QString &s, int w) { return Field(s, w); };
    switch (bank) {
    case Banorte:
        // Cut to their widths: a longer number (a sign read from an edited file) would move the
        // concept and the folder that follow it.
        return numberField(d.lastFileNumber, 2) + numberField(d.issuer, 5) + t(d.conceptText, 40) + d.folder[1];
    case CashWin:
        return t(d.cashWinName, 8) + t(d.folder[2], 200) + QString::number(d.cashWinType == 1 ? 1 : 0);
    case BBVA: return t(d.bbvaName, 14) + d.folder[3];
    case Bajio: {
        const QString letter = (QStringLiteral(" ") + d.bajioLetter).right(1);
        if (rewrite)
            return letter + Field(d.bajioGroup, 6, Align::Right, kBlank, Keep::End)
                   + Field(d.bajioAccount, 20, Align::Right, kBlank, Keep::End) + d.folder[4];
        return letter + numberField(d.bajioGroup, 6) + zeroField(d.bajioAccount, 20) + d.folder[4];
    }
    case Banamex:
        return t(d.banamex[1], 12) + t(d.banamex[2], 20) + t(d.banamex[3], 20) + t(d.banamex[4], 4)
               + t(d.banamex[5], 4) + t(d.banamex[6], 36) + d.folder[5];
    case Santander: return t(d.santander[1], 16) + t(d.santander[2], 14) + d.folder[6];
    case BanRegio: return t(d.banRegioAccount, 16) + d.folder[7];
    default: return t(d.jpm[1], 35) + t(d.jpm[2], 10) + t(d.jpm[3], 20) + t(d.jpm[4], 5) + d.folder[8];
    }
}

QString NextFileNumber(const QString &lastFileNumber)
{
    const qint64 last = qint64(fixedwidth::NumericValue(lastFileNumber));
    return QString::number(last >= 1 && last < 99 ? last + 1 : 1);
}

QString DefaultsPath() { return QDir(gAppPath).filePath(QStringLiteral("Defaults_Transfers.Key")); }

TransferDefaults LoadDefaults(const QString &companyName, QStringList *refused)
{
    const QString path = DefaultsPath();
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 9);
    if (refused)
        *refused = read.refused;
    const TransferDefaults d = ReadDefaults(read.ok ? read.lines : QStringList(), files::defaultOutputFolder(gAppPath), companyName);
    QStringList lines;
    for (int b = 1; b <= kBanks; ++b)
        lines << DefaultsLine(d, b, true);
    // The bank of the last run stays for the next opening.
    if (d.hasLastBank)
        lines << QString::number(d.lastBank);
    files::writeLines(path, lines);
    return d;
}

bool WriteSettingsLines(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray data;
    for (const QString &line : lines) {
        data += files::toCp1252(line);
        data += "\r\n";
    }
    QFile current(path);
    if (current.size() == data.size() && current.open(QIODevice::ReadOnly) && current.readAll() == data)
        return true;
    return files::writeLines(path, lines, files::Encoding::Cp1252, false, error);
}

bool SaveDefaults(const TransferDefaults &d, int bank, QString *error)
{
    const QString path = DefaultsPath();
    const files::ReadResult read = files::readLines(path);
    QStringList lines = read.ok ? read.lines : QStringList();
    for (int b = lines.size() + 1; b <= kBanks; ++b)
        lines << DefaultsLine(d, b, true);
    lines[bank - 1] = DefaultsLine(d, bank, false);
    if (lines.size() == kBanks)
        lines << QString::number(bank);
    else
        lines[kBanks] = QString::number(bank);
    return WriteSettingsLines(path, lines, error);
}

} // namespace transfers
