#include "XlNumberFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

QStringList splitSections(const QString &fmt)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar ch = fmt[i];
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('\\') && i + 1 < fmt.size()) {
            cur += ch;
            cur += fmt[++i];
            continue;
        }
        if (!quoted && ch == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += ch;
    }
    out << cur;
    return out;
}

// Drops [Red], [$-409], [$$-80A] style brackets; keeps the currency symbol of [$x-nnn].
QString stripBrackets(const QString &s)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('[')) {
            const int end = s.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            const QString inner = s.mid(i + 1, end - i - 1);
            if (inner.startsWith(QLatin1Char('$'))) {
                const QString sym = inner.mid(1).section(QLatin1Char('-'), 0, 0);
                if (!sym.isEmpty())
                    out += QLatin1Char('"') + sym + QLatin1Char('"');
            }
            i = end;
            continue;
        }
        out += ch;
    }
    return out;
}

bool hasDateCodes(const QString &s)
{
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == QLatin1Char('"')) { quoted = !quoted; continue; }
        if (quoted) continue;
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) { ++i; continue; }
        const QChar l = ch.toLower();
        if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h') || l == QLatin1Char('s'))
            return true;
    }
    return false;
}

// Rounds as Excel does: first to 15 significant digits, then half away from zero.
double roundExcel(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double x = v * scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", x);
    x = std::strtod(buf, nullptr);
    return std::round(x) / scale;
}

const char *kMonths[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                         "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const char *kDays[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};

QString formatDate(double serial, const QString &s)
{
    const QDateTime dt = xlSerialToDate(serial);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Find tokens first so that "m" after h or before s means minutes.
    struct Tok { QString code; QString lit; };
    QList<Tok> toks;
    bool ampm = s.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    for (int i = 0; i < s.size();) {
        const QChar ch = s[i];
        if (ch == QLatin1Char('"')) {
            const int end = s.indexOf(QLatin1Char('"'), i + 1);
            toks.append({QString(), s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1)});
            i = end < 0 ? s.size() : end + 1;
            continue;
        }
        if (ch == QLatin1Char('\\') && i + 1 < s.size()) { toks.append({QString(), QString(s[i + 1])}); i += 2; continue; }
        if (ch == QLatin1Char('_') && i + 1 < s.size()) { toks.append({QString(), QStringLiteral(" ")}); i += 2; continue; }
        if (ch == QLatin1Char('*') && i + 1 < s.size()) { i += 2; continue; }
        if (s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) { toks.append({QStringLiteral("AMPM"), QString()}); i += 5; continue; }
        const QChar l = ch.toLower();
        if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h') || l == QLatin1Char('s')) {
            int j = i;
            while (j < s.size() && s[j].toLower() == l) ++j;
            toks.append({QString(j - i, l), QString()});
            i = j;
            continue;
        }
        toks.append({QString(), QString(ch)});
        ++i;
    }
    QString out;
    for (int k = 0; k < toks.size(); ++k) {
        const QString &c = toks[k].code;
        if (c.isEmpty()) { out += toks[k].lit; continue; }
        if (c == QLatin1String("AMPM")) { out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); continue; }
        const QChar l = c[0];
        const int n = c.size();
        if (l == QLatin1Char('y')) {
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0')) : QString::number(d.year());
        } else if (l == QLatin1Char('d')) {
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            else if (n == 3) out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]).left(3);
            else out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]);
        } else if (l == QLatin1Char('h')) {
            int h = t.hour();
            if (ampm) { h %= 12; if (h == 0) h = 12; }
            out += n == 1 ? QString::number(h) : QString::number(h).rightJustified(2, QLatin1Char('0'));
        } else if (l == QLatin1Char('s')) {
            out += n == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, QLatin1Char('0'));
        } else if (l == QLatin1Char('m')) {
            bool minutes = false;
            if (n <= 2) {
                for (int p = k - 1; p >= 0; --p)
                    if (!toks[p].code.isEmpty()) { minutes = toks[p].code[0] == QLatin1Char('h'); break; }
                for (int p = k + 1; p < toks.size() && !minutes; ++p)
                    if (!toks[p].code.isEmpty()) { minutes = toks[p].code[0] == QLatin1Char('s'); break; }
            }
            if (minutes) out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            else if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            else if (n == 3) out += QString::fromUtf8(kMonths[d.month() - 1]).left(3);
            else if (n == 5) out += QString::fromUtf8(kMonths[d.month() - 1]).left(1);
            else out += QString::fromUtf8(kMonths[d.month() - 1]);
        }
    }
    return out;
}

QString generalDisplay(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    const double a = std::fabs(d);
    if (a >= 1e11 || a < 1e-9) {
        QString s = QString::number(d, 'E', 5);
        // 1.23457E+11 style, trailing zeros trimmed from the mantissa
        const int e = s.indexOf(QLatin1Char('E'));
        QString mant = s.left(e), exp = s.mid(e + 1);
        while (mant.contains(QLatin1Char('.')) && (mant.endsWith(QLatin1Char('0')) || mant.endsWith(QLatin1Char('.'))))
            mant.chop(1);
        const int ev = exp.toInt();
        return mant + QStringLiteral("E") + (ev < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(ev)).rightJustified(2, QLatin1Char('0'));
    }
    // Excel's General shows at most about 11 characters: fit the decimals to that.
    const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
    int decimals = std::max(0, 10 - intDigits - (d < 0 ? 1 : 0));
    QString s = QString::number(roundExcel(d, decimals), 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// The literal parts of a section at s[i]: a quote mark opens or closes quoted
// text, "\x" is x, "_x" is a space, "*x" is dropped. Returns true when s[i] was
// one of them (i then stands on the last character used), false for a code the
// caller writes itself.
bool copyLiteral(const QString &s, int &i, bool &quoted, QString &out)
{
    const QChar ch = s[i];
    if (ch == QLatin1Char('"')) { quoted = !quoted; return true; }
    if (quoted) { out += ch; return true; }
    if (ch == QLatin1Char('\\') && i + 1 < s.size()) { out += s[++i]; return true; }
    if (ch == QLatin1Char('_') && i + 1 < s.size()) { ++i; out += QLatin1Char(' '); return true; }
    if (ch == QLatin1Char('*') && i + 1 < s.size()) { ++i; return true; }
    return false;
}

QString formatNumber(double v, const QString &s, bool negativeSectionHasOwnSign)
{
    // Find the placeholder layout.
    int intZeros = 0, decPlaces = 0, optionalDec = 0;
    bool grouping = false, percent = false, seenDot = false, seenDigit = false;
    int trailingCommas = 0;
    QString decPattern;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == QLatin1Char('"')) { quoted = !quoted; continue; }
        if (quoted) continue;
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) { ++i; continue; }
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('?')) {
            seenDigit = true;
            trailingCommas = 0;
            if (seenDot) { ++decPlaces; decPattern += ch; if (ch != QLatin1Char('0')) ++optionalDec; }
            else if (ch == QLatin1Char('0')) ++intZeros;
        } else if (ch == QLatin1Char('.')) {
            seenDot = true;
        } else if (ch == QLatin1Char(',')) {
            if (seenDigit && !seenDot) { grouping = true; ++trailingCommas; }
        } else if (ch == QLatin1Char('%')) {
            percent = true;
        }
    }
    if (!seenDigit)
        trailingCommas = 0;
    // Commas right after the last integer placeholder scale by thousands; Excel only does that
    // when no digit follows them, which is the trailingCommas count here.
    bool scaleThousands = false;
    {
        // a comma directly followed by more placeholders is grouping; at the end it scales
        int lastPh = -1;
        bool q = false;
        for (int i = 0; i < s.size(); ++i) {
            const QChar ch = s[i];
            if (ch == QLatin1Char('"')) { q = !q; continue; }
            if (q) continue;
            if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('?') || ch == QLatin1Char('.')) lastPh = i;
        }
        if (lastPh >= 0 && lastPh + 1 < s.size() && s[lastPh + 1] == QLatin1Char(',') && !seenDot)
            scaleThousands = true;
    }
    if (scaleThousands) {
        for (int i = 0; i < trailingCommas; ++i) v /= 1000.0;
        // grouping is only real when a comma sits between placeholders
        grouping = s.contains(QRegularExpression(QStringLiteral("[0#?],[0#?]")));
    }
    if (percent) v *= 100.0;
    const bool negative = v < 0;
    double a = roundExcel(std::fabs(v), decPlaces);
    QString digits = QString::number(a, 'f', decPlaces);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString decPart = decPlaces > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    if (grouping && intPart.size() > 3) {
        QString g;
        int cnt = 0;
        for (int i = intPart.size() - 1; i >= 0; --i) {
            g.prepend(intPart[i]);
            if (++cnt % 3 == 0 && i > 0) g.prepend(QLatin1Char(','));
        }
        intPart = g;
    }
    // Optional decimals drop trailing zeros.
    for (int i = decPattern.size() - 1; i >= 0; --i) {
        if (decPattern[i] == QLatin1Char('0') || i >= decPart.size() || decPart[i] != QLatin1Char('0'))
            break;
        decPart[i] = decPattern[i] == QLatin1Char('?') ? QLatin1Char(' ') : QLatin1Char('\x01');
    }
    QString out;
    if (negative && !negativeSectionHasOwnSign && (a != 0))
        out += QLatin1Char('-');
    bool intWritten = false, dotSeen = false;
    int decIdx = 0;
    quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        if (copyLiteral(s, i, quoted, out))
            continue;
        const QChar ch = s[i];
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('?')) {
            if (!dotSeen) {
                if (!intWritten) { out += intPart; intWritten = true; }
            } else if (decIdx < decPart.size()) {
                if (decPart[decIdx] != QLatin1Char('\x01')) out += decPart[decIdx];
                ++decIdx;
            }
            continue;
        }
        if (ch == QLatin1Char('.')) {
            if (!intWritten) { out += intPart; intWritten = true; }
            dotSeen = true;
            bool anyDec = false;
            for (QChar c : decPart) if (c != QLatin1Char('\x01')) anyDec = true;
            if (anyDec || decPattern.contains(QLatin1Char('0'))) out += ch;
            else if (optionalDec > 0) out += ch;
            continue;
        }
        if (ch == QLatin1Char(',')) continue;
        out += ch;
    }
    return out;
}

QString formatText(const QString &text, const QString &section)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        if (copyLiteral(section, i, quoted, out))
            continue;
        const QChar ch = section[i];
        if (ch == QLatin1Char('@')) { out += text; continue; }
        out += ch;
    }
    return out;
}

} // namespace

QString xlNumberToText(double d)
{
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    QString s = QString::fromLatin1(buf);
    if (s.contains(QLatin1Char('e'))) {
        s = s.toUpper();
    }
    return s;
}

bool xlIsDateFormat(const QString &format)
{
    if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    // Without any date letter there is nothing to look for section by section.
    static const QString dateLetters = QStringLiteral("ymdhsYMDHS");
    if (std::none_of(format.begin(), format.end(), [](QChar c) { return dateLetters.contains(c); }))
        return false;
    return hasDateCodes(stripBrackets(splitSections(format).value(0)));
}

QString xlFormatValue(const XlValue &value, const QString &format)
{
    // Zero-padded whole numbers ("00000") fill every field of a bank layout's
    // rebuilt record: the same result as the general path, without parsing the format.
    if (value.isNumber() && !format.isEmpty()
        && std::all_of(format.begin(), format.end(), [](QChar c) { return c == QLatin1Char('0'); })) {
        const double v = value.number();
        // a whole number below 1e15 is its own rounding, and its digits are those of the integer
        const bool whole = std::fabs(v) < 1e15 && std::floor(v) == v;
        if (whole) {
            // written once into a text of its final length
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, qint64(std::fabs(v))).ptr;
            const qsizetype n = end - digits, width = std::max<qsizetype>(n, format.size());
            const bool minus = v < 0;
            QString out(width + (minus ? 1 : 0), Qt::Uninitialized);
            QChar *o = out.data();
            if (minus) *o++ = QLatin1Char('-');
            for (qsizetype k = n; k < width; ++k) *o++ = QLatin1Char('0');
            for (qsizetype k = 0; k < n; ++k) *o++ = QLatin1Char(digits[k]);
            return out;
        }
        const double a = whole ? std::fabs(v) : roundExcel(std::fabs(v), 0);
        QString out = whole ? QString::number(qint64(a)) : QString::number(a, 'f', 0);
        if (out.size() < format.size())
            out.prepend(QString(format.size() - out.size(), QLatin1Char('0')));
        if (v < 0 && a != 0)
            out.prepend(QLatin1Char('-'));
        return out;
    }
    const QString fmt = format.isEmpty() ? QStringLiteral("General") : format;
    const QStringList sections = splitSections(fmt);
    if (value.isEmpty())
        return QString();
    if (value.isError())
        return value.toString();
    if (value.isBool())
        return value.toString();
    if (value.isText()) {
        if (sections.size() >= 4)
            return formatText(value.text(), stripBrackets(sections[3]));
        if (sections.size() == 1 && sections[0].contains(QLatin1Char('@')))
            return formatText(value.text(), stripBrackets(sections[0]));
        return value.text();
    }
    double v = value.number();
    QString sec;
    bool ownSign = false;
    if (v > 0 || sections.size() == 1) {
        sec = sections[0];
    } else if (v < 0) {
        sec = sections.size() >= 2 ? sections[1] : sections[0];
        ownSign = sections.size() >= 2;
        if (ownSign) v = -v;
    } else {
        sec = sections.size() >= 3 ? sections[2] : sections[0];
    }
    sec = stripBrackets(sec);
    if (sec.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || sec.isEmpty()
        || sec.contains(QLatin1Char('E'), Qt::CaseSensitive) || sec.trimmed() == QLatin1String("@")) {
        if (sec.contains(QLatin1Char('E')) && !sec.contains(QLatin1String("General"), Qt::CaseInsensitive)
            && !hasDateCodes(sec)) {
            // scientific codes are not drawn; General is close enough
        }
        if (!hasDateCodes(sec) || sec.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
            return (ownSign ? QStringLiteral("-") : QString()) + generalDisplay(v);
    }
    if (hasDateCodes(sec)) {
        // before 1900 or past 9999: no date to show, as Excel fills the cell with #
        if (v < 0 || v >= 2958466)
            return QString(11, QLatin1Char('#'));
        return formatDate(v, sec);
    }
    // General inside a literal ("$"General) is rare; treat General as placeholder-free
    if (sec.contains(QLatin1String("General"), Qt::CaseInsensitive)) {
        QString t = sec;
        t.replace(QLatin1String("General"), QStringLiteral("\x02"), Qt::CaseInsensitive);
        QString r = formatText(QString(), t);
        r.replace(QChar(0x02), generalDisplay(v));
        return r;
    }
    return formatNumber(v, sec, ownSign);
}
