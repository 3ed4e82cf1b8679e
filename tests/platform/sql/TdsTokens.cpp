/*
 * Builds a server's TDS answers as bytes. The put helpers write little-endian integers; each
 * TokenWriter method appends one token (a type byte, usually a two-byte body length, then the
 * body) to the writer's buffer, and take() hands the buffer out and empties it. columnForType
 * turns a declared SQL type into a Column, which columns() describes in COLMETADATA and row() then
 * uses to encode each value. packets() cuts a finished payload into TDS packets with 8-byte
 * headers.
 */
#include "TdsTokens.h"

#include "CodePage.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

namespace tds {

namespace {

void put8(QByteArray &b, quint8 v) { b.append(char(v)); }
// Low byte first: 0x1234 goes out as 34 12.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
void put64(QByteArray &b, quint64 v)
{
    put32(b, quint32(v & 0xFFFFFFFFu));
    put32(b, quint32(v >> 32));
}

// B_VARCHAR: a length in characters (one byte), then the text.
void putBVarChar(QByteArray &b, const QString &s)
{
    // The count is UTF-16 code units, so twice as many bytes follow it.
    put8(b, quint8(s.size()));
    b += toUcs2(s);
}
// US_VARCHAR: the same with a two-byte length.
void putUsVarChar(QByteArray &b, const QString &s)
{
    put16(b, quint16(s.size()));
    b += toUcs2(s);
}

// Bytes of a DECIMALN value (sign included) for a precision.
int decimalSize(int precision)
{
    // One sign byte plus the magnitude: precision 18 takes 9 bytes (1 + 8), precision 38 takes 17.
    return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
}

bool isText(ColumnType t)
{
    return t == ColumnType::VarChar || t == ColumnType::Char || t == ColumnType::NVarChar || t == ColumnType::NChar;
}

bool isWide(ColumnType t) { return t == ColumnType::NVarChar || t == ColumnType::NChar; }

// A double counts only when it is whole and within about ±9.2e18, so the cast to qint64 stays in
// range. A string is trimmed before it is parsed, and any other type is left to QVariant's own
// conversion.
bool integerOf(const QVariant &v, qint64 &out)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d != std::floor(d) || std::fabs(d) > 9.2e18)
            return false;
        out = qint64(d);
        return true;
    }
    case QMetaType::QString:
        out = v.toString().trimmed().toLongLong(&ok);
        return ok;
    default:
        out = v.toLongLong(&ok);
        return ok;
    }
}

bool numberOf(const QVariant &v, double &out)
{
    bool ok = false;
    out = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    // NaN and infinities are refused even when the conversion itself succeeded.
    return ok && std::isfinite(out);
}

bool dateTimeOf(const QVariant &v, QDateTime &out)
{
    if (v.typeId() == QMetaType::QDateTime) {
        out = v.toDateTime();
    } else if (v.typeId() == QMetaType::QDate) {
        out = QDateTime(v.toDate(), QTime(0, 0));
    } else {
        // A string is tried as date and time on its first 19 characters, then as a bare date on
        // its first 10 at midnight, so trailing fractions or zones are ignored.
        const QString s = v.toString().trimmed();
        out = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!out.isValid())
            out = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    }
    return out.isValid();
}

} // namespace

QString fromUcs2(const char *data, int characters)
{
    // The caller must supply 2 * characters bytes; each pair is read low byte first.
    QString s(characters, Qt::Uninitialized);
    for (int i = 0; i < characters; ++i)
        s[i] = QChar(ushort(uchar(data[2 * i]) | (uchar(data[2 * i + 1]) << 8)));
    return s;
}

QByteArray toUcs2(const QString &text)
{
    QByteArray b;
    b.reserve(text.size() * 2);
    for (QChar c : text)
        put16(b, c.unicode());
    return b;
}

bool columnForType(const QString &declared, Column &column)
{
    // It captures the type name, a length or "max", and an optional second number: "DECIMAL(18,4)"
    // gives DECIMAL, 18, 4. Nothing after the parenthesis is checked, because the pattern has no
    // end anchor.
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\d+|max)\s*(?:,\s*(\d+)\s*)?\))?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(declared);
    if (!m.hasMatch())
        return false;
    const QString name = m.captured(1).toUpper();
    // Both "max" and an absent length count as no length.
    const bool hasLength = !m.captured(2).isEmpty() && m.captured(2).compare(QLatin1String("max"), Qt::CaseInsensitive) != 0;
    const int first = hasLength ? m.captured(2).toInt() : 0;
    struct Named
    {
        const char *name;
        ColumnType type;
    };
    static const Named plain[] = {
        {"TINYINT", ColumnType::TinyInt}, {"SMALLINT", ColumnType::SmallInt}, {"INT", ColumnType::Int},
        {"INTEGER", ColumnType::Int},     {"BIGINT", ColumnType::BigInt},     {"BIT", ColumnType::Bit},
        {"FLOAT", ColumnType::Float},     {"REAL", ColumnType::Float},        {"MONEY", ColumnType::Money},
        {"SMALLMONEY", ColumnType::SmallMoney},
        // The listener sends every date and time type as datetime, the type of the payroll's tables.
        {"DATETIME", ColumnType::DateTime}, {"SMALLDATETIME", ColumnType::DateTime}, {"DATE", ColumnType::DateTime},
        {"DATETIME2", ColumnType::DateTime},
    };
    for (const Named &p : plain)
        if (name == QLatin1String(p.name)) {
            column.type = p.type;
            return true;
        }
    if (name == QLatin1String("DECIMAL") || name == QLatin1String("NUMERIC")) {
        column.type = ColumnType::Decimal;
        // A bare DECIMAL is (18,0). The type is refused when the precision falls outside 1..38 or
        // the scale exceeds it.
        column.precision = hasLength ? first : 18;
        column.scale = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        return column.precision >= 1 && column.precision <= 38 && column.scale <= column.precision;
    }
    // Texts: a missing length is 1 as in a declaration; (max) and TEXT take what the values need.
    static const Named texts[] = {
        {"VARCHAR", ColumnType::VarChar}, {"CHAR", ColumnType::Char},   {"TEXT", ColumnType::VarChar},
        {"NVARCHAR", ColumnType::NVarChar}, {"NCHAR", ColumnType::NChar}, {"NTEXT", ColumnType::NVarChar},
    };
    for (const Named &p : texts)
        if (name == QLatin1String(p.name)) {
            column.type = p.type;
            // "VARCHAR" gets length 1, while "VARCHAR(max)", TEXT and NTEXT get 0.
            column.length = hasLength ? first : m.captured(2).isEmpty() && !name.endsWith(QLatin1String("TEXT")) ? 1 : 0;
            return true;
        }
    return false;
}

void TokenWriter::envChange(EnvChange type, const QString &newValue, const QString &oldValue)
{
    // The body is built apart so that its size can precede it after the 0xE3 token byte.
    QByteArray body;
    put8(body, type);
    putBVarChar(body, newValue);
    putBVarChar(body, oldValue);
    put8(m_out, 0xE3);
    put16(m_out, quint16(body.size()));
    m_out += body;
}

void TokenWriter::collation()
{
    // New value B_VARBYTE of the five collation bytes, old value empty.
    put8(m_out, 0xE3);
    // 8 = the type byte + the length byte + 5 collation bytes + the empty old value's length byte.
    put16(m_out, 1 + 1 + 5 + 1);
    put8(m_out, Collation);
    put8(m_out, 5);
    m_out.append(kCollation, 5);
    put8(m_out, 0);
}

void TokenWriter::message(int number, int state, int severity, const QString &text, const QString &server)
{
    QByteArray body;
    put32(body, quint32(number));
    put8(body, quint8(state));
    put8(body, quint8(severity));
    putUsVarChar(body, text);
    putBVarChar(body, server);
    putBVarChar(body, QString());   // procedure
    put32(body, 1);                 // line
    // A severity above 10 makes an ERROR token (0xAA); otherwise the token is INFO (0xAB).
    put8(m_out, severity > 10 ? 0xAA : 0xAB);
    put16(m_out, quint16(body.size()));
    m_out += body;
}

void TokenWriter::loginAck(const QString &program, const char version[4])
{
    QByteArray body;
    put8(body, 1);   // SQL_TSQL
    // Unlike the other integers, the version goes out most significant byte first: 73 0B 00 03.
    for (int shift = 24; shift >= 0; shift -= 8)
        put8(body, quint8(kTds73B >> shift));
    putBVarChar(body, program);
    body.append(version, 4);
    put8(m_out, 0xAD);
    put16(m_out, quint16(body.size()));
    m_out += body;
}

void TokenWriter::columns(const QVector<Column> &columns)
{
    // COLMETADATA: a column count, then for each column the user type, flags, type information and
    // name, in the order row() encodes the values.
    put8(m_out, 0x81);
    put16(m_out, quint16(columns.size()));
    for (const Column &c : columns) {
        put32(m_out, 0);        // user type
        put16(m_out, 0x0001);   // nullable
        switch (c.type) {
        // Each type is sent in its nullable variable-size form with a size byte, so row() can send
        // NULL as a zero size.
        case ColumnType::TinyInt: put8(m_out, 0x26); put8(m_out, 1); break;
        case ColumnType::SmallInt: put8(m_out, 0x26); put8(m_out, 2); break;
        case ColumnType::Int: put8(m_out, 0x26); put8(m_out, 4); break;
        case ColumnType::BigInt: put8(m_out, 0x26); put8(m_out, 8); break;
        case ColumnType::Bit: put8(m_out, 0x68); put8(m_out, 1); break;
        case ColumnType::Float: put8(m_out, 0x6D); put8(m_out, 8); break;
        case ColumnType::Money: put8(m_out, 0x6E); put8(m_out, 8); break;
        case ColumnType::SmallMoney: put8(m_out, 0x6E); put8(m_out, 4); break;
        case ColumnType::DateTime: put8(m_out, 0x6F); put8(m_out, 8); break;
        case ColumnType::Decimal:
            put8(m_out, 0x6A);
            put8(m_out, quint8(decimalSize(c.precision)));
            put8(m_out, quint8(c.precision));
            put8(m_out, quint8(c.scale));
            break;
        case ColumnType::VarChar:
        case ColumnType::Char:
        case ColumnType::NVarChar:
        case ColumnType::NChar: {
            static const quint8 codes[] = {0xA7, 0xAF, 0xE7, 0xEF};
            // The table is indexed from VarChar, so it depends on VarChar, Char, NVarChar and
            // NChar standing together in that order in ColumnType.
            put8(m_out, codes[int(c.type) - int(ColumnType::VarChar)]);
            // Wide types state their length in bytes, two per character.
            put16(m_out, quint16(isWide(c.type) ? 2 * c.length : c.length));
            m_out.append(kCollation, 5);
            break;
        }
        }
        putBVarChar(m_out, c.name);
    }
}

bool TokenWriter::row(const QVector<Column> &columns, const QVector<QVariant> &values, QString *why)
{
    // The row is built in a local buffer and appended only at the end, so a refused value leaves
    // m_out as it was.
    QByteArray b;
    put8(b, 0xD1);
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        const QVariant &v = values[i];
        // The reason names the column, the fault, and the value's type and text; why must not be
        // null.
        const auto refuse = [&](const char *what) {
            *why = QStringLiteral("column %1 (%2): %3 %4").arg(c.name, QString::fromLatin1(what), QString::fromLatin1(v.typeName()), v.toString());
            return false;
        };
        if (isText(c.type)) {
            if (v.isNull()) {
                // For text types NULL is the length 0xFFFF; for the other types (below) it is a
                // zero size byte.
                put16(b, 0xFFFF);
                continue;
            }
            QString s = v.toString();
            // Fixed-width text is padded with spaces to its length before the length check.
            if (c.type == ColumnType::Char || c.type == ColumnType::NChar)
                s = s.leftJustified(c.length, u' ');
            // Narrow text goes out in code page 1252, matching the collation sent with the column.
            const QByteArray bytes = isWide(c.type) ? toUcs2(s) : files::toCp1252(s);
            if (bytes.size() > (isWide(c.type) ? 2 : 1) * c.length)
                return refuse("longer than the column");
            put16(b, quint16(bytes.size()));
            b += bytes;
            continue;
        }
        if (v.isNull()) {
            put8(b, 0);
            continue;
        }
        switch (c.type) {
        case ColumnType::TinyInt:
        case ColumnType::SmallInt:
        case ColumnType::Int:
        case ColumnType::BigInt: {
            qint64 n = 0;
            if (!integerOf(v, n))
                return refuse("not an integer");
            const int size = c.type == ColumnType::TinyInt ? 1 : c.type == ColumnType::SmallInt ? 2 : c.type == ColumnType::Int ? 4 : 8;
            // TINYINT is unsigned (0..255). BIGINT always fits, since n is already a qint64.
            const bool fits = size == 1   ? n >= 0 && n <= 255
                              : size == 2 ? n >= -32768 && n <= 32767
                              : size == 4 ? n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()
                                          : true;
            if (!fits)
                return refuse("out of range");
            put8(b, quint8(size));
            // Low byte first; the cast to quint64 keeps the two's-complement bits of a negative
            // value.
            for (int k = 0; k < size; ++k)
                put8(b, quint8(quint64(n) >> (8 * k)));
            break;
        }
        case ColumnType::Bit: {
            qint64 n = 0;
            if (!integerOf(v, n))
                return refuse("not a bit");
            put8(b, 1);
            put8(b, n != 0 ? 1 : 0);
            break;
        }
        case ColumnType::Float: {
            double d = 0;
            if (!numberOf(v, d))
                return refuse("not a number");
            put8(b, 8);
            quint64 bits = 0;
            std::memcpy(&bits, &d, 8);
            put64(b, bits);
            break;
        }
        case ColumnType::Money:
        case ColumnType::SmallMoney: {
            double d = 0;
            // The 9.2e14 bound keeps d * 10000 within qint64. For example, 12.34 becomes 123400
            // units.
            if (!numberOf(v, d) || std::fabs(d) > 9.2e14)
                return refuse("not an amount");
            const qint64 units = std::llround(d * 10000.0);
            if (c.type == ColumnType::SmallMoney) {
                if (units < std::numeric_limits<qint32>::min() || units > std::numeric_limits<qint32>::max())
                    return refuse("out of range");
                put8(b, 4);
                put32(b, quint32(qint32(units)));
            } else {
                // The high four bytes first, each half little-endian.
                put8(b, 8);
                // For 123400 units this writes the high half 0 first, then 123400.
                put32(b, quint32(quint64(units) >> 32));
                put32(b, quint32(quint64(units) & 0xFFFFFFFFu));
            }
            break;
        }
        case ColumnType::Decimal: {
            double d = 0;
            if (!numberOf(v, d))
                return refuse("not a number");
            // The value is scaled by 10^scale and rounded, so 1.5 at scale 2 becomes 150. The
            // magnitude is kept under 10^min(precision, 19) so it fits in 64 bits, and the bytes
            // past the eighth are written as zero.
            const long double scaled = std::round((long double)d * std::pow(10.0L, c.scale));
            if (std::fabs(scaled) >= std::pow(10.0L, std::min(c.precision, 19)))
                return refuse("too many digits");
            const quint64 magnitude = quint64(std::fabs(scaled));
            const int size = decimalSize(c.precision);
            put8(b, quint8(size));
            // The sign byte is 1 for positive or zero and 0 for negative.
            put8(b, scaled < 0 ? 0 : 1);
            for (int k = 0; k < size - 1; ++k)
                put8(b, k < 8 ? quint8(magnitude >> (8 * k)) : 0);
            break;
        }
        case ColumnType::DateTime: {
            QDateTime dt;
            if (!dateTimeOf(v, dt))
                return refuse("not a date");
            // Days from 1900-01-01, then three-hundredths of a second from midnight.
            const qint64 days = QDate(1900, 1, 1).daysTo(dt.date());
            // Noon is 43,200,000 ms, which gives 12,960,000 ticks.
            const qint64 ticks = std::llround(dt.time().msecsSinceStartOfDay() * 0.3);
            put8(b, 8);
            put32(b, quint32(qint32(days)));
            put32(b, quint32(ticks));
            break;
        }
        default:
            return refuse("of no known type");
        }
    }
    m_out += b;
    return true;
}

void TokenWriter::done(DoneToken token, quint16 status, quint16 command, quint64 rows)
{
    // The row count is 8 bytes, as TDS 7.2 and later expect.
    put8(m_out, token);
    put16(m_out, status);
    put16(m_out, command);
    put64(m_out, rows);
}

void TokenWriter::returnStatus(qint32 value)
{
    put8(m_out, 0x79);
    put32(m_out, quint32(value));
}

QByteArray TokenWriter::take()
{
    QByteArray out;
    // Swapping leaves the writer empty for the next answer.
    out.swap(m_out);
    return out;
}

QByteArray packets(PacketType type, const QByteArray &payload, int packetSize)
{
    // The packet size is at least 512, less the 8-byte header. With 4096, a 10,000-byte payload
    // goes out as 4088, 4088 and 1824 bytes with ids 1, 2 and 3, and only the last has status
    // 0x01.
    const int room = std::max(512, packetSize) - 8;
    QByteArray out;
    quint8 id = 1;
    qsizetype at = 0;
    // A do-while, so an empty payload still yields one header-only packet marked last.
    do {
        const qsizetype n = std::min<qsizetype>(room, payload.size() - at);
        const bool last = at + n >= payload.size();
        put8(out, type);
        put8(out, last ? 0x01 : 0x00);
        // Length (header included) and SPID are big-endian.
        const quint16 length = quint16(n + 8);
        put8(out, quint8(length >> 8));
        put8(out, quint8(length & 0xFF));
        put8(out, 0);
        put8(out, 52);
        // The id starts at 1 and wraps as a quint8 after 255.
        put8(out, id++);
        put8(out, 0);
        out.append(payload.constData() + at, n);
        at += n;
    } while (at < payload.size());
    return out;
}

} // namespace tds
