#pragma once

// SQL Server's types as the stand-in reads them: a declared type ("DECIMAL(12,2)",
// "varchar(MAX)") read into what the server's rules ask of it, the ranges of the int types,
// and the types the server gives to arithmetic and ROUND. The rewriter, the stand-in's
// functions and its driver read types here and nowhere else.

#include <QByteArrayView>
#include <QString>

namespace sql {

struct SqlType
{
    enum Kind {
        Unknown,     // no type the stand-in knows
        Text,        // varchar, nvarchar
        FixedText,   // char, nchar
        LongText,    // text, ntext
        Guid,        // uniqueidentifier
        Int,         // tinyint, smallint, int (INTEGER), bigint
        Bit,
        Money,       // money, smallmoney
        Decimal,     // decimal, numeric
        Float,       // float, real
        Date,        // datetime, datetime2, smalldatetime, date
        Binary,      // varbinary, image
    };
    Kind kind = Unknown;
    QString name;       // upper case, as written (INTEGER, NUMERIC and NVARCHAR included)
    int length = -1;    // the first number in the parentheses, -1 when none is written
    bool max = false;   // (MAX)
    // An exact number as the decimal(precision, scale) it counts as beside a decimal: an int
    // is decimal(10,0), money decimal(19,4). The rank orders the int types (1 tinyint,
    // 2 smallint, 3 int, 4 bigint) and money (1 smallmoney, 2 money).
    int precision = 0;
    int scale = 0;
    int rank = 0;

    bool isText() const { return kind == Text || kind == FixedText || kind == LongText || kind == Guid; }
    bool isNumber() const { return kind == Int || kind == Money || kind == Decimal || kind == Float; }
    bool isExact() const { return kind == Int || kind == Money || kind == Decimal; }
    // The characters a varchar(n) / char(n) holds: n (1 when none is written), -1 for MAX.
    int characters() const { return max ? -1 : (length < 0 ? 1 : length); }
    // The type as the server writes it: INT, MONEY, DECIMAL(16,6), FLOAT, VARCHAR(30).
    QString text() const;

    static SqlType integer(int rank);
    static SqlType decimal(int precision, int scale);
};

// A declared type, read once per text (a program declares few).
SqlType sqlType(const QString &declared);

// The kind of a declared type read where it lies, and for money and decimals their scale: for
// the driver, which asks it of every column of every result.
SqlType::Kind declaredKind(QByteArrayView declared, int &scale);

// The range of an int type by its rank (1 tinyint ... 4 bigint), and its name in lower case.
struct IntRange
{
    qint64 min;
    qint64 max;
    const char *name;
    bool holds(qint64 v) const { return v >= min && v <= max; }
};
const IntRange &intRange(int rank);

// The type of a number literal: an int within the int range, counting as decimal(its digits, 0)
// beside a decimal; any other number without a point decimal(its digits, 0); with a point,
// decimal of its digits and decimals (12.345 is decimal(5,3)); with an exponent, float.
SqlType numberLiteralType(const QString &num);

// The server's type of a op b (+ - * / %), Unknown where either side's is.
SqlType arithmeticType(const SqlType &a, const SqlType &b, char op);

// The type of ROUND(x, ...) for x of type t.
SqlType roundType(const SqlType &t);

// The place of a type in the server's "Data type precedence" list, higher for a type of higher
// precedence (datetime2 highest of the stand-in's types, char lowest); 0 for a type it does not know.
int typePrecedence(const SqlType &t);

// The type of a value made of two values of types a and b (a CASE, a UNION's column, COALESCE):
// the one of higher precedence; of two decimals one that holds both, of two texts the longer.
// Unknown where either is.
SqlType higherType(const SqlType &a, const SqlType &b);

// Whether a value of type `from` never becomes one of type `to` where the two meet in a CASE,
// COALESCE, ISNULL or a UNION's column (the server's conversion table): a number or a bit is no
// date or datetime2 (error 206, "Operand type clash"), where datetime and smalldatetime take a
// number as days after 1900-01-01.
bool clashes(const SqlType &from, const SqlType &to);

// A text converted to a number type as the server converts it (the conversion a comparison
// makes of a text beside a number): an int type takes an integer within its range, a decimal
// a plain number, a float an exponent too ('1e3'), money a currency sign before it and commas
// ('$1,234.50'); an empty text is 0 but as a decimal. Returns the number as SQLite reads it
// ("7", "2.5", "1e3"); empty, with the server's error number and message, when the server fails.
// The message names the text's type: an N'...' text (`national`) is an nvarchar.
QString textAsNumber(const QString &text, const SqlType &target, int &error, QString &message, bool national = false);

// A text as the server reads it into a bit: 'true' or 'false' in any case, or a number (0 is 0,
// any other 1), blanks around it aside; -1 for any other text (error 245).
int textAsBit(QStringView text);

// A text as the server reads it into money, wherever it does (CAST, CONVERT, INSERT and UPDATE of a
// money column, a comparison beside money): blanks around it, a sign, a currency symbol of the
// server's list (the sign before or after it), then digits among which commas are passed over, a
// point and decimals, rounded half away from zero at the fourth. No digits at all ('$', '') is 0.
// units in ten-thousandths, exact well past money's range; false for any other text (error 235).
bool readMoneyText(QStringView text, __int128 &units);
// The same of a Latin-1 text (an ASCII text as SQLite holds it, read without a copy).
bool readMoneyText(QLatin1StringView text, __int128 &units);

bool isTextType(const QString &declaredType);
bool isKnownSqlServerType(const QString &typeName);

// SQL Server's answers about a declared type: its name for INFORMATION_SCHEMA, COL_LENGTH's
// bytes (-1 when not applicable), CHARACTER_MAXIMUM_LENGTH (-1 when not a text type).
QString sqlServerTypeName(const QString &declaredType);
int sqlServerColumnLength(const QString &declaredType);
int sqlServerCharacterLength(const QString &declaredType);

} // namespace sql
