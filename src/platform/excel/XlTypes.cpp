/*
 * Converts between the spreadsheet's own encodings and Qt types: palette indexes and packed
 * colors, serial day numbers and QDateTime, column letters and numbers, and text addresses and
 * XlArea rectangles. XlValue wraps one cell value, holds dates as serial numbers, and converts to
 * and from QVariant and text. xlParseArea runs parseAddressPart on each side of a colon, checks
 * that both sides are of one kind, and widens whole columns or rows to the sheet edges.
 * xlAreaAddress writes an area back in the same forms. Out-of-range input throws XlException.
 */
#include "XlTypes.h"

#include <cmath>
#include <limits>

namespace {
// Excel's default palette, RGB hex, index 1..56.
constexpr unsigned kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
} // namespace

long Xl::paletteColor(int index)
{
    // Indexes outside 1..56 throw rather than wrap, so callers must pass a palette index, not a
    // color.
    if (index < 1 || index > 56)
        throw XlException(QStringLiteral("Índice de color fuera del intervalo: %1").arg(index));
    const unsigned hex = kPalette[index - 1];
    return rgb(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

int Xl::nearestColorIndex(long color)
{
    // Red is taken from the low byte and blue from the high byte, the same order used below to
    // unpack each palette color.
    const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
    int best = 1;
    long bestDist = -1;
    for (int i = 1; i <= 56; ++i) {
        const long p = paletteColor(i);
        const int dr = r - int(p & 0xFF), dg = g - int((p >> 8) & 0xFF), db = b - int((p >> 16) & 0xFF);
        // This is the squared RGB distance. The strict less-than keeps the lowest index when the
        // palette repeats a color, and an exact match ends the search early.
        const long d = long(dr) * dr + long(dg) * dg + long(db) * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

QString xlErrorText(XlError e)
{
    switch (e) {
    case XlError::Null: return QStringLiteral("#NULL!");
    case XlError::Div0: return QStringLiteral("#DIV/0!");
    case XlError::Value: return QStringLiteral("#VALUE!");
    case XlError::Ref: return QStringLiteral("#REF!");
    case XlError::Name: return QStringLiteral("#NAME?");
    case XlError::Num: return QStringLiteral("#NUM!");
    case XlError::NA: return QStringLiteral("#N/A");
    }
    return QString();
}

// Plain day arithmetic: a wall-clock date has no time zone, and converting through local time
// is slow and shifts on daylight-saving days.
double xlDateToSerial(const QDateTime &dt)
{
    // Day 0 is 1899-12-30, so 1900-01-01 gives 2, and 12:00 on that day adds 0.5 for a result of
    // 2.5.
    const qint64 days = dt.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    return double(days) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime xlSerialToDate(double serial)
{
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    qint64 days = ms / 86400000, rest = ms % 86400000;
    // Integer division truncates toward zero, so negative serials are floored here. For -0.25,
    // days is 0 and rest is -21600000; this becomes day -1 with rest 64800000, which is 1899-12-29
    // 18:00.
    if (rest < 0) { rest += 86400000; --days; }
    return QDateTime(QDate::fromJulianDay(QDate(1899, 12, 30).toJulianDay() + days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// A plain date counts whole days from the same epoch with no fraction, which matches
// xlDateToSerial at midnight.
XlValue::XlValue(QDate d) : m_type(Type::Date), m_num(double(d.toJulianDay() - QDate(1899, 12, 30).toJulianDay())) {}
XlValue::XlValue(const QDateTime &dt) : m_type(Type::Date), m_num(xlDateToSerial(dt)) {}

XlValue XlValue::fromVariant(const QVariant &v)
{
    // Null and invalid variants become an empty value. Every integer and floating type is stored
    // as a double, and any type not listed falls back to its string form.
    if (v.isNull() || !v.isValid()) return XlValue();
    switch (v.typeId()) {
    case QMetaType::Bool: return XlValue(v.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return XlValue(v.toDouble());
    case QMetaType::QDate: return XlValue(v.toDate());
    case QMetaType::QDateTime: return XlValue(v.toDateTime());
    default: return XlValue(v.toString());
    }
}

QVariant XlValue::toVariant() const
{
    switch (m_type) {
    case Type::Empty: return QVariant();
    case Type::Number: return m_num;
    case Type::Date: return toDateTime();
    case Type::Text: return m_text;
    case Type::Bool: return m_num != 0;
    // Errors have no variant type of their own, so they are passed as their display text, for
    // example "#N/A".
    case Type::Error: return toString();
    }
    return QVariant();
}

QDateTime XlValue::toDateTime() const
{
    return isNumber() ? xlSerialToDate(m_num) : QDateTime();
}

static QString shortNumber(double d)
{
    // Whole numbers below 1e15 print as integers, so 3.0 gives "3". Other values use 15
    // significant digits, so 0.1 gives "0.1".
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 15);
    return s;
}

QString XlValue::toString() const
{
    switch (m_type) {
    case Type::Empty: return QString();
    case Type::Number: return shortNumber(m_num);
    case Type::Date: {
        const QDateTime dt = toDateTime();
        // A date-time at exactly midnight prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Type::Text: return m_text;
    case Type::Bool: return m_num ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Type::Error: return xlErrorText(m_err);
    }
    return QString();
}

double XlValue::toDouble() const
{
    if (isNumber() || isBool())
        return m_num;
    // Text is trimmed and then parsed. Text that is not a number, and empty or error values, all
    // yield 0.
    if (isText()) {
        bool ok = false;
        const double d = m_text.trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

bool XlValue::operator==(const XlValue &o) const
{
    // Numbers are compared by value before the type check, so two values that both report isNumber
    // can be equal even when their stored types differ.
    if (isNumber() && o.isNumber())
        return m_num == o.m_num;
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Empty: return true;
    case Type::Text: return m_text == o.m_text;
    case Type::Bool: return m_num == o.m_num;
    case Type::Error: return m_err == o.m_err;
    default: return m_num == o.m_num;
    }
}

void xlAppendColumnLetters(QString &out, int column)
{
    if (column < 1 || column > Xl::MaxCols)
        throw XlException(QStringLiteral("Columna fuera del intervalo: %1").arg(column));
    char letters[4];
    int n = 0;
    // Letters are bijective base 26, filled from right to left. For 28: 27 % 26 = 1 gives 'B',
    // then 27 / 26 = 1 gives 'A', so the result is "AB".
    while (column > 0) {
        letters[3 - n++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    out += QLatin1StringView(letters + 4 - n, n);
}

QString xlColumnLetters(int column)
{
    QString s;
    xlAppendColumnLetters(s, column);
    return s;
}

int xlColumnNumber(QStringView letters)
{
    // The letters are read case-insensitively, so "ab" gives 1 * 26 + 2 = 28. Empty input, more
    // than three letters, a non-letter, or a result past MaxCols all give 0.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= Xl::MaxCols ? n : 0;
}

QString xlCellAddress(int row, int column, bool absolute)
{
    const QString d = absolute ? QStringLiteral("$") : QString();
    return d + xlColumnLetters(column) + d + QString::number(row);
}

namespace {
bool isAsciiLetter(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isAsciiDigit(QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; }

// One side of an address, read by hand (addresses are parsed for nearly every range a
// report formats): a cell "$A$1" (0), a column "$A" (1) or a row "$1" (2), a '$' allowed
// before the letters and before the digits; -1 for anything else. A row past the sheet
// reads as 0, which the caller refuses.
int parseAddressPart(QStringView p, int &r, int &c)
{
    const qsizetype n = p.size();
    qsizetype i = 0;
    // For "$B$7": both '$' are skipped, the column is 2 and the row is 7, giving kind 0. For "B":
    // the letters reach the end, so it returns kind 1 without reading any digits.
    if (i < n && p[i] == u'$') ++i;
    const qsizetype lettersAt = i;
    while (i < n && isAsciiLetter(p[i])) ++i;
    const qsizetype letters = i - lettersAt;
    if (letters > 3) return -1;
    if (letters > 0 && i == n) {
        c = xlColumnNumber(p.mid(lettersAt, letters));
        r = 0;
        return 1;
    }
    if (letters > 0 && p[i] == u'$') ++i;
    if (i == n) return -1;
    int row = 0;
    for (; i < n; ++i) {
        if (!isAsciiDigit(p[i])) return -1;
        // Digits stop accumulating once the row is past MaxRows, so the int cannot overflow. Such
        // a row then reads as 0 and fails the caller's range check.
        if (row <= Xl::MaxRows) row = row * 10 + (p[i].unicode() - '0');
    }
    r = row > Xl::MaxRows ? 0 : row;
    if (letters == 0) {
        c = 0;
        return 2;
    }
    c = xlColumnNumber(p.mid(lettersAt, letters));
    return 0;
}
} // namespace

XlArea xlParseArea(const QString &address)
{
    const auto bad = [&] { return XlException(QStringLiteral("Dirección de rango no válida: \"%1\"").arg(address)); };
    const QStringView whole = QStringView(address).trimmed();
    const qsizetype colon = whole.indexOf(u':');
    if (colon >= 0 && whole.indexOf(u':', colon + 1) >= 0)
        throw bad();
    const int partCount = colon >= 0 ? 2 : 1;
    XlArea a;
    int kind = -1; // 0 cell, 1 column, 2 row
    for (int i = 0; i < partCount; ++i) {
        const QStringView p = (partCount == 1 ? whole : i == 0 ? whole.left(colon) : whole.mid(colon + 1)).trimmed();
        int r = 0, c = 0;
        int k = parseAddressPart(p, r, c);
        // a column or a row alone is no address: only as one side of a pair
        if (k > 0 && partCount == 1) k = -1;
        // A column side needs a nonzero column, a row side needs a row in 1..MaxRows, and a cell
        // side needs both.
        if (k < 0 || (k != 2 && c == 0) || (k != 1 && (r < 1 || r > Xl::MaxRows)))
            throw bad();
        if (i == 0) {
            kind = k;
            a.r1 = r; a.c1 = c;
        } else {
            // Mixed pairs such as "A1:B" are refused.
            if (k != kind)
                throw bad();
            a.r2 = r; a.c2 = c;
        }
    }
    if (partCount == 1) {
        a.r2 = a.r1;
        a.c2 = a.c1;
    }
    // "B:D" becomes rows 1..MaxRows of columns 2..4, and "3:5" spans every column.
    if (kind == 1) { a.r1 = 1; a.r2 = Xl::MaxRows; }
    if (kind == 2) { a.c1 = 1; a.c2 = Xl::MaxCols; }
    // Corners are normalised so that r1 <= r2 and c1 <= c2; "C5:A1" gives the same area as
    // "A1:C5".
    if (a.r1 > a.r2) std::swap(a.r1, a.r2);
    if (a.c1 > a.c2) std::swap(a.c1, a.c2);
    return a;
}

bool xlParseRowSpan(QStringView v, int &first, int &last)
{
    // Reads "first:last" with an optional '$' before each number. Digits are required on both
    // sides and nothing may follow, so "$3:$10" sets 3 and 10. A number past int range is stored
    // as 0, and neither number is checked against MaxRows.
    qsizetype i = 0;
    const auto number = [&](int &out) {
        if (i < v.size() && v[i] == u'$') ++i;
        const qsizetype from = i;
        qint64 n = 0;
        for (; i < v.size() && isAsciiDigit(v[i]); ++i)
            if (n <= std::numeric_limits<int>::max()) n = n * 10 + (v[i].unicode() - '0');
        out = n > std::numeric_limits<int>::max() ? 0 : int(n);
        return i > from;
    };
    if (!number(first) || i >= v.size() || v[i] != u':')
        return false;
    ++i;
    return number(last) && i == v.size();
}

QString xlAreaAddress(const XlArea &a, bool absolute)
{
    const QString d = absolute ? QStringLiteral("$") : QString();
    // The full-height test comes first, so an area that covers the whole sheet is written in
    // column form. A single cell is written without a colon.
    if (a.r1 == 1 && a.r2 == Xl::MaxRows)
        return d + xlColumnLetters(a.c1) + QLatin1Char(':') + d + xlColumnLetters(a.c2);
    if (a.c1 == 1 && a.c2 == Xl::MaxCols)
        return d + QString::number(a.r1) + QLatin1Char(':') + d + QString::number(a.r2);
    if (a.r1 == a.r2 && a.c1 == a.c2)
        return xlCellAddress(a.r1, a.c1, absolute);
    return xlCellAddress(a.r1, a.c1, absolute) + QLatin1Char(':') + xlCellAddress(a.r2, a.c2, absolute);
}
