#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <stdexcept>

// Excel's own enumeration values, as the automation interface takes them.
namespace Xl {
constexpr int None = -4142;            // xlNone, xlLineStyleNone, xlColorIndexNone, xlPatternNone
constexpr int Automatic = -4105;       // xlColorIndexAutomatic, xlPatternAutomatic
// Horizontal / vertical alignment
constexpr int General = 1;
constexpr int Left = -4131;
constexpr int Center = -4108;
constexpr int Right = -4152;
constexpr int Fill = 5;
constexpr int Justify = -4130;
constexpr int CenterAcrossSelection = 7;
constexpr int Top = -4160;
constexpr int Bottom = -4107;
// Border edges
constexpr int DiagonalDown = 5;
constexpr int DiagonalUp = 6;
constexpr int EdgeLeft = 7;
constexpr int EdgeTop = 8;
constexpr int EdgeBottom = 9;
constexpr int EdgeRight = 10;
constexpr int InsideVertical = 11;
constexpr int InsideHorizontal = 12;
// Line styles and weights
constexpr int Continuous = 1;
constexpr int Dash = -4115;
constexpr int DashDot = 4;
constexpr int DashDotDot = 5;
constexpr int Dot = -4118;
constexpr int Double = -4119;
constexpr int SlantDashDot = 13;
constexpr int Hairline = 1;
constexpr int Thin = 2;
constexpr int Medium = -4138;
constexpr int Thick = 4;
// Fill patterns
constexpr int Solid = 1;
constexpr int Gray75 = -4126;
constexpr int Gray50 = -4125;
constexpr int Gray25 = -4124;
constexpr int Gray16 = 17;
constexpr int Gray8 = 18;
// Underline
constexpr int UnderlineSingle = 2;
constexpr int UnderlineDouble = -4119;
// Insert / delete shift
constexpr int ShiftDown = -4121;
constexpr int ShiftUp = -4162;
constexpr int ShiftToRight = -4161;
// Page setup
constexpr int Portrait = 1;
constexpr int Landscape = 2;
constexpr int PaperLetter = 1;
constexpr int PaperLegal = 5;
constexpr int PaperA4 = 9;

constexpr int MaxRows = 1048576;
constexpr int MaxCols = 16384;

// The default 56-colour palette; index 1..56. Colours are Excel "Color" longs (R + G*256 + B*65536).
long paletteColor(int index);
// Exact palette match first, nearest otherwise.
int nearestColorIndex(long color);
inline long rgb(int r, int g, int b) { return long(r) | (long(g) << 8) | (long(b) << 16); }
} // namespace Xl

// A failing automation call: the caller sees it as an exception with Excel-like text.
class XlException : public std::runtime_error
{
public:
    explicit XlException(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

enum class XlError : unsigned char { Null, Div0, Value, Ref, Name, Num, NA };
QString xlErrorText(XlError e);

// A cell value as the automation interface hands it over.
class XlValue
{
public:
    enum class Type : unsigned char { Empty, Number, Text, Bool, Error, Date };

    XlValue() = default;
    XlValue(double d) : m_type(Type::Number), m_num(d) {}
    XlValue(int i) : m_type(Type::Number), m_num(i) {}
    XlValue(long long i) : m_type(Type::Number), m_num(double(i)) {}
    XlValue(bool b) : m_type(Type::Bool), m_num(b ? 1 : 0) {}
    XlValue(const QString &s) : m_type(Type::Text), m_text(s) {}
    XlValue(const char *s) : m_type(Type::Text), m_text(QString::fromUtf8(s)) {}
    XlValue(QDate d);
    XlValue(const QDateTime &dt);
    static XlValue error(XlError e) { XlValue v; v.m_type = Type::Error; v.m_err = e; return v; }
    static XlValue dateSerial(double serial) { XlValue v(serial); v.m_type = Type::Date; return v; }
    // Field values as the data layer hands them: null is empty, dates stay dates, numbers are
    // numbers (money arrives as double at this boundary), anything else its text.
    static XlValue fromVariant(const QVariant &v);
    QVariant toVariant() const;

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNumber() const { return m_type == Type::Number || m_type == Type::Date; }
    bool isText() const { return m_type == Type::Text; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isError() const { return m_type == Type::Error; }
    bool isDate() const { return m_type == Type::Date; }

    double number() const { return m_num; }
    const QString &text() const { return m_text; }
    bool boolean() const { return m_num != 0; }
    XlError errorCode() const { return m_err; }
    QDateTime toDateTime() const;
    QDate toDate() const { return toDateTime().date(); }

    // What VB's CStr gives: numbers in short invariant form, TRUE/FALSE, error text.
    QString toString() const;
    double toDouble() const;   // empty 0, numeric text parsed, anything else 0

    bool operator==(const XlValue &o) const;
    bool operator!=(const XlValue &o) const { return !(*this == o); }

private:
    // small members together: millions of cells carry one of these
    Type m_type = Type::Empty;
    XlError m_err = XlError::Value;
    double m_num = 0;
    QString m_text;
};

// Serial day numbers as Excel counts them (1900 date system, day 0 = 1899-12-30).
double xlDateToSerial(const QDateTime &dt);
QDateTime xlSerialToDate(double serial);

// Addresses: columns counted from 1, rows from 1.
QString xlColumnLetters(int column);            // 1 -> A, 27 -> AA, 16384 -> XFD
void xlAppendColumnLetters(QString &out, int column);   // the same letters, appended to out
int xlColumnNumber(QStringView letters);        // 0 when not a column
QString xlCellAddress(int row, int column, bool absolute = false);

struct XlArea
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool intersects(const XlArea &o) const { return r1 <= o.r2 && o.r1 <= r2 && c1 <= o.c2 && o.c1 <= c2; }
    bool operator==(const XlArea &o) const = default;
    int rows() const { return r2 - r1 + 1; }
    int cols() const { return c2 - c1 + 1; }
};
// "B5", "B5:F9", "$B$5", "B:B", "5:5", "A1:B2,D4" is not accepted. Throws XlException.
XlArea xlParseArea(const QString &address);
// "1:3" or "$1:$3" (no blanks), the print-title rows of a sheet: true when the text has that
// form, with its two numbers (0 for one past the int range).
bool xlParseRowSpan(QStringView text, int &first, int &last);
QString xlAreaAddress(const XlArea &a, bool absolute = false);
