#pragma once

// What the SQL Server functions of the stand-in share (SqliteFunctions.cpp registers them; they lie
// by family in the Rules*.cpp files). Internal to the SQL library.

#include "SqlTypes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sqlite3.h>

namespace sql::sqlfn {

inline QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

inline void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

inline void resultError(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_error(ctx, u.constData(), u.size());
}

// An error the server reports with a number of its own: the driver reads the number
// back from the "[n] " in front of the message (SqliteDriver::raise).
inline void resultServerError(sqlite3_context *ctx, int number, const QString &s)
{
    resultError(ctx, QStringLiteral("[%1] %2").arg(number).arg(s));
}

inline bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

inline const QString kStoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Dates (RulesDates.cpp).
// The date of a stored or written date text ('yyyy-MM-dd[ HH:mm:ss[.fff]]', 'yyyymmdd').
QDateTime parseDate(const QString &raw, int style = 0);
// Whether a text value has the stored form of a date, 'yyyy-mm-dd hh:mm:ss'.
bool isStoredDate(sqlite3_value *v);
// A text the login's language would read (see dateTextDependsOnLanguage): refused.
void refuseDate(sqlite3_context *ctx, const QString &text, const QString &type);
// A value as a date: a text as parseDate reads it ('' is 1900-01-01), a number as that many days
// after 1900-01-01 (to the second), as datetime takes them.
QDateTime valueDate(sqlite3_value *v);
// Whether a number of days after 1900-01-01 is a value of the date type t: datetime's run from
// 1753-01-01 to 9999-12-31, smalldatetime's from 1900-01-01 to 2079-06-06 (8115 past them).
inline bool daysInRange(double days, const SqlType &t)
{
    if (t.name == QLatin1String("SMALLDATETIME"))
        return days >= 0 && days < 65379;
    return days >= -53690 && days < 2958464;
}
// A fraction of a second (its digits) as a value of date type t keeps it: d moved to the whole
// second it rounds to; false where the server keeps a fraction, which the stand-in refuses.
bool wholeSecond(QDateTime &d, QStringView fraction, const SqlType &t);
QStringView fractionDigits(QStringView text);
// False where type t reads no such fraction of a second (more than three digits in a datetime).
bool fractionReadable(QStringView fraction, const SqlType &t);
// What the refusal of such a fraction says, after "does not support"; the refusal when it runs.
QString fractionOfSecond(const QString &text, const QString &type);
void refuseFraction(sqlite3_context *ctx, const QString &text, const QString &type);
QString dateTimeText(const QDateTime &d, bool seconds = false);
QString dateStyleText(QDateTime d, int style, const SqlType &type);
bool isDocumentedDateStyle(int style);

// Exact numbers (RulesArithmetic.cpp).
inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
                             1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
                             1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};

// How an exact number is brought to fewer decimals.
enum class Cut { Round, Truncate };   // half away from zero; toward zero
double atPlaces(double d, int places, Cut how, int scale = -1);
double roundHalfAway(double d, int places);

// Money (RulesArithmetic.cpp): a value as ten-thousandths, exactly (an integer is whole units, a
// double read at 4 decimals, a text digit by digit as the server reads it, readMoneyText); false
// for a text that is no money.
bool moneyValue(sqlite3_value *v, __int128 &units);
// Whether ten-thousandths lie in money's range (rank 2) or smallmoney's (rank 1).
bool moneyInRange(__int128 units, int rank);
// Error 8115, "Arithmetic overflow error converting <source> to data type money".
void moneyOverflow(sqlite3_context *ctx, int rank, const char *source);
// The result of a money value: 8115 past its range (false then). A double where it holds the
// amount, else a whole amount as an integer and another as its exact text; `stored`: a value
// for a column, where a text would be read back as a double, is refused instead.
bool resultMoney(sqlite3_context *ctx, __int128 units, int rank, const char *source, bool stored);

// The type named by argument i, read once per statement rather than once per row (kept
// with the statement; `parsed` holds it the first time).
inline const SqlType &typeArgument(sqlite3_context *ctx, sqlite3_value **argv, int i, SqlType &parsed)
{
    if (const auto *cached = static_cast<const SqlType *>(sqlite3_get_auxdata(ctx, i)))
        return *cached;
    parsed = sqlType(argText(argv[i]));
    sqlite3_set_auxdata(ctx, i, new SqlType(parsed), [](void *p) { delete static_cast<SqlType *>(p); });
    return parsed;
}

// Money and decimals: exact numbers with decimals, whose value the stand-in holds as a double.
inline bool hasScale(const SqlType &t)
{
    return t.kind == SqlType::Money || t.kind == SqlType::Decimal;
}

// The functions registered on every stand-in connection (SqliteFunctions.cpp).
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnGetdate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnYear(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnMonth(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDay(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDateadd(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDatediff(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDatepart(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnConvert(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnAssign(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnSub(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnXor(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDivisor(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnToNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnExactNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnMoney(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnExactQuotient(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnIntResult(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void sumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void sumInverse(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnTypename(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnCharlen(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnCollen(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnNumprec(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnNumscale(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void sumValue(sqlite3_context *ctx);
void avgValue(sqlite3_context *ctx);
int nocaseCollation(void *, int n1, const void *p1, int n2, const void *p2);
int ciAiCollation(void *, int n1, const void *p1, int n2, const void *p2);

} // namespace sql::sqlfn
