#include "SqlTypes.h"

#include <QHash>
#include <QRegularExpression>
#include <QtNumeric>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sql {

namespace {

// Every type name the stand-in knows and what it is; precision and scale as for SqlType
// (float and real: the bits of their mantissa, as NUMERIC_PRECISION reports them).
struct TypeName
{
    const char *name;
    SqlType::Kind kind;
    int rank;
    int precision;
    int scale;
};

constexpr TypeName kTypeNames[] = {
    {"VARCHAR", SqlType::Text, 0, 0, 0},       {"NVARCHAR", SqlType::Text, 0, 0, 0},
    {"CHAR", SqlType::FixedText, 0, 0, 0},     {"NCHAR", SqlType::FixedText, 0, 0, 0},
    {"TEXT", SqlType::LongText, 0, 0, 0},      {"NTEXT", SqlType::LongText, 0, 0, 0},
    {"UNIQUEIDENTIFIER", SqlType::Guid, 0, 0, 0},
    {"TINYINT", SqlType::Int, 1, 3, 0},        {"SMALLINT", SqlType::Int, 2, 5, 0},
    {"INT", SqlType::Int, 3, 10, 0},           {"INTEGER", SqlType::Int, 3, 10, 0},
    {"BIGINT", SqlType::Int, 4, 19, 0},        {"BIT", SqlType::Bit, 0, 0, 0},
    {"SMALLMONEY", SqlType::Money, 1, 10, 4},  {"MONEY", SqlType::Money, 2, 19, 4},
    {"DECIMAL", SqlType::Decimal, 0, 18, 0},   {"NUMERIC", SqlType::Decimal, 0, 18, 0},
    {"FLOAT", SqlType::Float, 0, 53, 0},       {"REAL", SqlType::Float, 0, 24, 0},
    {"DATETIME", SqlType::Date, 0, 0, 0},      {"DATETIME2", SqlType::Date, 0, 0, 0},
    {"SMALLDATETIME", SqlType::Date, 0, 0, 0}, {"DATE", SqlType::Date, 0, 0, 0},
    {"VARBINARY", SqlType::Binary, 0, 0, 0},   {"IMAGE", SqlType::Binary, 0, 0, 0},
};

// The entry of a name written in any case, or nullptr.
const TypeName *findName(QStringView name)
{
    for (const TypeName &t : kTypeNames)
        if (name.compare(QLatin1StringView(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TypeName *findName(QByteArrayView name)
{
    for (const TypeName &t : kTypeNames)
        if (qstrnicmp(name.data(), name.size(), t.name) == 0)
            return &t;
    return nullptr;
}

SqlType fromEntry(const TypeName &t)
{
    SqlType r;
    r.kind = t.kind;
    r.name = QString::fromLatin1(t.name);
    r.rank = t.rank;
    r.precision = t.precision;
    r.scale = t.scale;
    return r;
}

SqlType readType(const QString &declared)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z0-9_]+)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?)"));
    SqlType t;
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return t;
    const QString name = m.captured(1).toUpper();
    if (const TypeName *known = findName(name))
        t = fromEntry(*known);
    t.name = name;
    if (m.capturedLength(2)) {
        if (m.captured(2).compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0)
            t.max = true;
        else
            t.length = m.captured(2).toInt();
    }
    if (t.kind == SqlType::Decimal) {
        t.precision = t.length > 0 ? std::min(t.length, 38) : 18;
        t.scale = std::clamp(m.capturedLength(3) ? m.captured(3).toInt() : 0, 0, t.precision);
    }
    return t;
}

} // namespace

QString SqlType::text() const
{
    switch (kind) {
    case Int: return QString::fromLatin1(intRange(rank).name).toUpper();
    case Money: return rank == 1 ? QStringLiteral("SMALLMONEY") : QStringLiteral("MONEY");
    case Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(precision).arg(scale);
    case Float: return QStringLiteral("FLOAT");
    default: break;
    }
    if (max)
        return name + QStringLiteral("(MAX)");
    return length >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(length) : name;
}

SqlType SqlType::integer(int rank)
{
    static const char *const names[] = {"TINYINT", "SMALLINT", "INT", "BIGINT"};
    return fromEntry(*findName(QByteArrayView(names[std::clamp(rank, 1, 4) - 1])));
}

SqlType SqlType::decimal(int precision, int scale)
{
    SqlType t = fromEntry(*findName(QByteArrayView("DECIMAL")));
    t.precision = precision;
    t.scale = scale;
    return t;
}

SqlType sqlType(const QString &declared)
{
    // A statement asks for the same few declared types again and again: each text is read
    // once (the cache is bounded, for a program that would declare types without end).
    thread_local QHash<QString, SqlType> known;
    if (const auto it = known.constFind(declared); it != known.constEnd())
        return it.value();
    const SqlType t = readType(declared);
    if (known.size() < 2048)
        known.insert(QString(declared.constData(), declared.size()), t);   // not a view into a statement
    return t;
}

SqlType::Kind declaredKind(QByteArrayView d, int &scale)
{
    scale = 0;
    qsizetype from = 0;
    while (from < d.size() && std::isspace(uchar(d[from])))
        ++from;
    qsizetype to = from;
    while (to < d.size() && (std::isalnum(uchar(d[to])) || d[to] == '_'))
        ++to;
    const TypeName *t = findName(d.sliced(from, to - from));
    if (!t)
        return SqlType::Unknown;
    scale = t->scale;
    if (t->kind == SqlType::Decimal) {
        // DECIMAL(p, s): the scale after the comma, 0 when none is written.
        const qsizetype comma = d.indexOf(',', to);
        if (comma >= 0)
            for (qsizetype i = comma + 1; i < d.size() && d[i] != ')'; ++i)
                if (d[i] >= '0' && d[i] <= '9')
                    scale = scale * 10 + (d[i] - '0');
    }
    return t->kind;
}

const IntRange &intRange(int rank)
{
    static const IntRange ranges[] = {{0, 255, "tinyint"},
                                      {-32768, 32767, "smallint"},
                                      {INT32_MIN, INT32_MAX, "int"},
                                      {INT64_MIN, INT64_MAX, "bigint"}};
    return ranges[std::clamp(rank, 1, 4) - 1];
}

SqlType numberLiteralType(const QString &num)
{
    if (num.contains(u'e') || num.contains(u'E'))
        return fromEntry(*findName(QByteArrayView("FLOAT")));
    const qsizetype dot = num.indexOf(u'.');
    QStringView whole = QStringView(num).left(dot < 0 ? num.size() : dot);
    while (!whole.isEmpty() && whole.front() == u'0')
        whole = whole.sliced(1);
    const int scale = dot < 0 ? 0 : int(num.size() - dot - 1);
    const int precision = std::max<int>(int(whole.size()) + scale, 1);
    if (precision > 38)
        return SqlType();
    if (dot < 0) {
        bool ok = false;
        const qint64 v = num.toLongLong(&ok);
        if (ok && intRange(3).holds(v)) {
            SqlType t = SqlType::integer(3);
            t.precision = precision;
            return t;
        }
    }
    return SqlType::decimal(precision, scale);
}

// From the server's table of precision and scale: the type of higher precedence (float,
// decimal, money, smallmoney, bigint, int, smallint, tinyint); for a decimal, each side counts
// as a decimal (an int as decimal(10,0), money as decimal(19,4)) and
//   a + b, a - b: scale max(s1, s2), precision max(s1, s2) + max(p1 - s1, p2 - s2) + 1
//   a * b:        precision p1 + p2 + 1, scale s1 + s2
//   a / b:        scale max(6, s1 + p2 + 1), precision p1 - s1 + s2 + that scale
//   a % b:        scale max(s1, s2), precision min(p1 - s1, p2 - s2) + max(s1, s2)
// A precision past 38 is cut to 38, the scale reduced by as much but not below 6 (nor
// below itself if smaller).
SqlType arithmeticType(const SqlType &a, const SqlType &b, char op)
{
    if (!a.isNumber() || !b.isNumber())
        return SqlType();
    if (a.kind == SqlType::Float || b.kind == SqlType::Float)
        return fromEntry(*findName(QByteArrayView("FLOAT")));
    if (a.kind == SqlType::Decimal || b.kind == SqlType::Decimal) {
        const int p1 = a.precision, s1 = a.scale, p2 = b.precision, s2 = b.scale;
        int p = 0, s = 0;
        switch (op) {
        case '+':
        case '-':
            s = std::max(s1, s2);
            p = s + std::max(p1 - s1, p2 - s2) + 1;
            break;
        case '*':
            p = p1 + p2 + 1;
            s = s1 + s2;
            break;
        case '/':
            s = std::max(6, s1 + p2 + 1);
            p = p1 - s1 + s2 + s;
            break;
        default:
            s = std::max(s1, s2);
            p = std::max(std::min(p1 - s1, p2 - s2) + s, 1);
            break;
        }
        if (p > 38) {
            s = std::max(std::min(s, 6), s - (p - 38));
            p = 38;
        }
        return SqlType::decimal(p, s);
    }
    if (a.kind == SqlType::Money || b.kind == SqlType::Money) {
        const int rank = std::max(a.kind == SqlType::Money ? a.rank : 0, b.kind == SqlType::Money ? b.rank : 0);
        return fromEntry(*findName(QByteArrayView(rank == 2 ? "MONEY" : "SMALLMONEY")));
    }
    return SqlType::integer(std::max(a.rank, b.rank));
}

SqlType roundType(const SqlType &t)
{
    // A tinyint or smallint gives an int, a smallmoney money, a real a float.
    switch (t.kind) {
    case SqlType::Int: return SqlType::integer(std::max(t.rank, 3));
    case SqlType::Money: return fromEntry(*findName(QByteArrayView("MONEY")));
    case SqlType::Float: return fromEntry(*findName(QByteArrayView("FLOAT")));
    default: return t;
    }
}

int typePrecedence(const SqlType &t)
{
    // From lowest (varbinary) to highest (datetime2); binary, time, datetimeoffset, xml and
    // sql_variant are no types of the stand-in.
    const QString &n = t.name;
    switch (t.kind) {
    case SqlType::Binary: return n == QLatin1String("IMAGE") ? 7 : 1;
    case SqlType::FixedText: return n == QLatin1String("NCHAR") ? 4 : 2;
    case SqlType::Text: return n == QLatin1String("NVARCHAR") ? 5 : 3;
    case SqlType::Guid: return 6;
    case SqlType::LongText: return n == QLatin1String("NTEXT") ? 9 : 8;
    case SqlType::Bit: return 10;
    case SqlType::Int: return 10 + std::clamp(t.rank, 1, 4);
    case SqlType::Money: return t.rank == 1 ? 15 : 16;
    case SqlType::Decimal: return 17;
    case SqlType::Float: return n == QLatin1String("REAL") ? 18 : 19;
    case SqlType::Date:
        return n == QLatin1String("DATE") ? 20 : n == QLatin1String("SMALLDATETIME") ? 21 : n == QLatin1String("DATETIME") ? 22 : 23;
    case SqlType::Unknown: break;
    }
    return 0;
}

SqlType higherType(const SqlType &a, const SqlType &b)
{
    const int pa = typePrecedence(a), pb = typePrecedence(b);
    if (pa == 0 || pb == 0)
        return SqlType();
    if (pa != pb)
        return pa > pb ? a : b;
    if (a.kind == SqlType::Decimal) {
        const int scale = std::max(a.scale, b.scale);
        return SqlType::decimal(std::min(std::max(a.precision - a.scale, b.precision - b.scale) + scale, 38), scale);
    }
    if (a.isText() && !a.max && (b.max || b.length > a.length))
        return b;
    return a;
}

bool clashes(const SqlType &from, const SqlType &to)
{
    return (from.isNumber() || from.kind == SqlType::Bit) && to.kind == SqlType::Date
           && (to.name == QLatin1String("DATE") || to.name == QLatin1String("DATETIME2"));
}

int textAsBit(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return 1;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return !ok ? -1 : d != 0.0 ? 1 : 0;
}

QString textAsNumber(const QString &text, const SqlType &target, int &error, QString &message, bool national)
{
    const QString t = text.trimmed();
    const QLatin1StringView from = national ? QLatin1StringView("nvarchar") : QLatin1StringView("varchar");
    const auto fail = [&](int number, const QString &m) {
        error = number;
        message = m;
        return QString();
    };
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    switch (target.kind) {
    case SqlType::Int: {
        const IntRange &range = intRange(target.rank);
        const QLatin1StringView name(range.name);
        bool ok = t.isEmpty();
        const qint64 v = ok ? 0 : t.toLongLong(&ok);
        static const QRegularExpression digits(QStringLiteral(R"(^[+-]?\d+$)"));
        if (!ok && !digits.match(t).hasMatch())
            return fail(245, QStringLiteral("Conversion failed when converting the %3 value '%1' to data type %2.").arg(text, name, from));
        if (!ok || !range.holds(v)) {
            if (target.rank <= 2)
                return fail(244, QStringLiteral("The conversion of the %3 value '%1' overflowed an %2 column. Use a larger integer column.")
                                     .arg(text, target.rank == 1 ? QLatin1String("INT1") : QLatin1String("INT2"), from));
            if (target.rank == 3)
                return fail(248, QStringLiteral("The conversion of the %2 value '%1' overflowed an int column.").arg(text, from));
            return fail(8114, QStringLiteral("Error converting data type %1 to bigint.").arg(from));
        }
        return QString::number(v);
    }
    case SqlType::Decimal:
        if (!plain.match(t).hasMatch())
            return fail(8114, QStringLiteral("Error converting data type %1 to numeric.").arg(from));
        return t.startsWith(u'+') ? t.mid(1) : t;
    case SqlType::Float: {
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
        if (t.isEmpty())
            return QStringLiteral("0");
        if (!number.match(t).hasMatch() || !qIsFinite(t.toDouble()))
            return fail(8114, QStringLiteral("Error converting data type %1 to float.").arg(from));
        return t.startsWith(u'+') ? t.mid(1) : t;
    }
    case SqlType::Money: {
        __int128 units = 0;
        if (!readMoneyText(t, units))
            return fail(235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
        const bool small = target.rank == 1;
        if (units < (small ? INT32_MIN : INT64_MIN) || units > (small ? INT32_MAX : INT64_MAX))
            return fail(8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                  .arg(small ? QLatin1String("smallmoney") : QLatin1String("money")));
        // Its exact digits: SQLite reads them as a number.
        const quint64 a = quint64(units < 0 ? -units : units);
        return (units < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + u'.'
               + QString::number(a % 10000).rightJustified(4, u'0');
    }
    default:
        return t;
    }
}

namespace {
// The currency symbols the server takes before an amount.
bool isCurrencySymbol(char16_t c)
{
    return c == u'$' || (c >= 0xA2 && c <= 0xA5) || c == 0x9F2 || c == 0x9F3 || c == 0xE3F || c == 0x17DB
           || (c >= 0x20A0 && c <= 0x20B1) || c == 0xFDFC || c == 0xFE69 || c == 0xFF04 || c == 0xFFE0 || c == 0xFFE1
           || c == 0xFFE5 || c == 0xFFE6;
}
} // namespace

namespace {
// The reading for texts of UTF-16 and of Latin-1 alike (a text SQLite gives, when it is ASCII).
template<typename View>
bool readMoneyChars(View t, __int128 &units)
{
    constexpr __int128 kPast = (__int128)1 << 70;   // any amount past every range reads as this
    t = t.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    const auto blanks = [&] {
        while (i < n && QChar(t[i]).isSpace())
            ++i;
    };
    const auto isSign = [&] { return i < n && (QChar(t[i]) == u'+' || QChar(t[i]) == u'-'); };
    // One sign, before the currency symbol or after it.
    bool negative = false, signWritten = false;
    if (isSign()) {
        negative = QChar(t[i++]) == u'-';
        signWritten = true;
    }
    blanks();
    if (i < n && isCurrencySymbol(QChar(t[i]).unicode())) {
        ++i;
        blanks();
    }
    if (!signWritten && isSign())
        negative = QChar(t[i++]) == u'-';
    __int128 v = 0;
    int decimals = -1;   // digits after the point; -1 before it
    bool digits = false, up = false;
    for (; i < n; ++i) {
        const char16_t c = QChar(t[i]).unicode();
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c == u',' && decimals < 0)
            continue;
        if (c < u'0' || c > u'9')
            return false;
        digits = true;
        if (decimals >= 4) {
            up = up || (decimals == 4 && c >= u'5');
            ++decimals;
            continue;
        }
        if (decimals >= 0)
            ++decimals;
        v = std::min(kPast, v * 10 + (c - u'0'));
    }
    if (!digits && decimals >= 0)
        return false;   // a point alone
    for (int d = std::max(decimals, 0); d < 4; ++d)
        v = std::min(kPast, v * 10);
    v += up ? 1 : 0;
    units = negative ? -v : v;
    return true;
}
} // namespace

bool readMoneyText(QStringView t, __int128 &units)
{
    return readMoneyChars(t, units);
}

bool readMoneyText(QLatin1StringView t, __int128 &units)
{
    return readMoneyChars(t, units);
}

bool isTextType(const QString &declaredType)
{
    return sqlType(declaredType).isText();
}

bool isKnownSqlServerType(const QString &typeName)
{
    return findName(typeName) != nullptr;
}

QString sqlServerTypeName(const QString &declaredType)
{
    const SqlType t = sqlType(declaredType);
    if (t.name == QLatin1String("INTEGER"))
        return QStringLiteral("int");
    return t.name.toLower();
}

int sqlServerCharacterLength(const QString &declaredType)
{
    const SqlType t = sqlType(declaredType);
    if (!t.isText() || t.kind == SqlType::Guid)
        return -1;
    if (t.kind == SqlType::LongText)
        return t.max ? -1 : 2147483647;
    return t.characters();
}

int sqlServerColumnLength(const QString &declaredType)
{
    const SqlType t = sqlType(declaredType);
    const QString &n = t.name;
    // A length past the server's largest (8,000 bytes) is no fixed length: it reads as MAX.
    if (n == QLatin1String("VARCHAR") || n == QLatin1String("CHAR") || n == QLatin1String("VARBINARY"))
        return t.max || t.length > 8000 ? -1 : t.characters();
    if (n == QLatin1String("NVARCHAR") || n == QLatin1String("NCHAR"))
        return t.max || t.length > 4000 ? -1 : 2 * t.characters();
    if (n == QLatin1String("TEXT") || n == QLatin1String("NTEXT") || n == QLatin1String("IMAGE"))
        return 16;
    if (n == QLatin1String("INT") || n == QLatin1String("INTEGER") || n == QLatin1String("SMALLDATETIME")
        || n == QLatin1String("REAL") || n == QLatin1String("SMALLMONEY"))
        return 4;
    if (n == QLatin1String("TINYINT") || n == QLatin1String("BIT"))
        return 1;
    if (n == QLatin1String("SMALLINT"))
        return 2;
    if (n == QLatin1String("BIGINT") || n == QLatin1String("DATETIME") || n == QLatin1String("MONEY")
        || n == QLatin1String("FLOAT"))
        return 8;
    if (n == QLatin1String("DATE"))
        return 3;
    if (n == QLatin1String("DATETIME2"))
        return t.length >= 0 && t.length <= 2 ? 6 : (t.length >= 0 && t.length <= 4 ? 7 : 8);
    if (n == QLatin1String("UNIQUEIDENTIFIER"))
        return 16;
    if (t.kind == SqlType::Decimal)
        return t.precision <= 9 ? 5 : t.precision <= 19 ? 9 : t.precision <= 28 ? 13 : 17;
    return -1;
}

} // namespace sql
