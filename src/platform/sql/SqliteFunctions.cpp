#include "SqliteFunctions.h"

#include "SqliteFunctionParts.h"
#include "SqlTypes.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>

// SQL Server's functions and collations for the stand-in, registered on every
// stand-in connection. Each keeps SQL Server's meaning for the values the stand-in
// stores (dates as 'yyyy-MM-dd HH:mm:ss' text, money as REAL of 4 decimals or,
// a whole amount past what a double holds, an integer).

// The text functions are here; the others lie by family in the Rules*.cpp files.

namespace sql::sqlfn {

namespace {

// ------------------------------------------------------------------ text functions

QString valueAsText(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return QString::number(sqlite3_value_double(v), 'g', 15);
    return argText(v);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // LEN ignores trailing blanks and counts characters.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QString s = valueAsText(argv[0]);
    int n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    sqlite3_result_int(ctx, n);
}

// LEFT and RIGHT: the first or last n characters; a negative n is the server's error.
void leftOrRight(sqlite3_context *ctx, sqlite3_value **argv, bool left)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const int n = sqlite3_value_int(argv[1]);
    if (n < 0)
        return resultError(ctx, QStringLiteral("Invalid length parameter passed to the ") + (left ? QLatin1String("left") : QLatin1String("right"))
                                    + QStringLiteral(" function."));
    const QString text = valueAsText(argv[0]);
    resultText(ctx, left ? text.left(n) : text.right(n));
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv) { leftOrRight(ctx, argv, true); }
void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv) { leftOrRight(ctx, argv, false); }

void fnChar(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // CHAR(n) is the character n of the server's code page (Windows-1252).
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int n = sqlite3_value_int(argv[0]);
    if (n < 0 || n > 255)
        return sqlite3_result_null(ctx);
    static const char16_t cp1252[32] = {0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
                                        0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                        0x2013, 0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178};
    const QChar c = (n >= 0x80 && n < 0xA0) ? QChar(cp1252[n - 0x80]) : QChar(n);
    resultText(ctx, QString(c));
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, valueAsText(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, valueAsText(argv[0]).toLower());
}

void fnReplace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // REPLACE finds without regard to case under the CI collation.
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    QString s = valueAsText(argv[0]);
    const QString find = valueAsText(argv[1]);
    if (!find.isEmpty())
        s.replace(find, valueAsText(argv[2]), Qt::CaseInsensitive);
    resultText(ctx, s);
}

void fnSubstring(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    const QString s = valueAsText(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 len = sqlite3_value_int64(argv[2]);
    if (len < 0)
        return resultError(ctx, QStringLiteral("Invalid length parameter passed to the substring function."));
    const qint64 from = std::max<qint64>(start, 1);
    const qint64 to = start + len;   // exclusive, 1-based
    if (to <= from || from > s.size())
        return resultText(ctx, QString());
    resultText(ctx, s.mid(from - 1, to - from));
}

void fnCharindex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const QString find = valueAsText(argv[0]);
    const QString s = valueAsText(argv[1]);
    int start = argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int(argv[2]) : 1;
    if (start < 1)
        start = 1;
    if (find.isEmpty())
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, s.indexOf(find, start - 1, Qt::CaseInsensitive) + 1);
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_int(argv[0]) < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, QString(sqlite3_value_int(argv[0]), u' '));
}

void fnReplicate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (anyNull(2, argv) || sqlite3_value_int(argv[1]) < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, valueAsText(argv[0]).repeated(sqlite3_value_int(argv[1])));
}

void fnStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // STR(number[, length[, decimals]]): right-justified, '*' when it does not fit.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const int len = argc > 1 ? sqlite3_value_int(argv[1]) : 10;
    const int dec = argc > 2 ? std::min(sqlite3_value_int(argv[2]), 16) : 0;
    const QString s = QString::number(sqlite3_value_double(argv[0]), 'f', std::max(dec, 0));
    if (s.size() > len)
        return resultText(ctx, QString(len, u'*'));
    resultText(ctx, s.rightJustified(len, u' '));
}

void fnDatalength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        return sqlite3_result_int(ctx, argText(argv[0]).size());
    sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
}

void fnIsnumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    if (t != SQLITE_TEXT)
        return sqlite3_result_int(ctx, 0);
    bool ok = false;
    argText(argv[0]).trimmed().toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fnNewid(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

} // namespace

} // namespace sql::sqlfn

namespace sql {

namespace {

struct Fn
{
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

} // namespace

void registerStandInFunctions(sqlite3 *db)
{
    using namespace sqlfn;
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, nocaseCollation);
    sqlite3_create_collation(db, "CI_AI", SQLITE_UTF8, nullptr, ciAiCollation);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    static const Fn fns[] = {
        {"like", 2, fnLike},           {"like", 3, fnLike},           {"len", 1, fnLen},
        {"vir_left", 2, fnLeft},       {"vir_right", 2, fnRight},         {"char", 1, fnChar},
        {"upper", 1, fnUpper},         {"lower", 1, fnLower},
        {"replace", 3, fnReplace},     {"substring", 3, fnSubstring}, {"charindex", 2, fnCharindex},
        {"charindex", 3, fnCharindex}, {"space", 1, fnSpace},         {"replicate", 2, fnReplicate},
        {"str", 1, fnStr},             {"str", 2, fnStr},             {"str", 3, fnStr},
        {"datalength", 1, fnDatalength}, {"isnumeric", 1, fnIsnumeric}, {"year", 1, fnYear},
        {"month", 1, fnMonth},         {"day", 1, fnDay},             {"dateadd", 3, fnDateadd},
        {"datediff", 3, fnDatediff},   {"datepart", 2, fnDatepart},
        {"vir_convert", 6, fnConvert}, {"vir_add", 2, fnAdd},         {"vir_sub", 2, fnSub},
        {"vir_typename", 1, fnTypename}, {"vir_charlen", 1, fnCharlen}, {"vir_collen", 1, fnCollen},
        {"vir_numprec", 1, fnNumprec}, {"vir_numscale", 1, fnNumscale}, {"vir_div0", 1, fnDivisor},
        {"vir_tonum", 2, fnToNumber},  {"vir_tonum", 3, fnToNumber},  {"vir_assign", 2, fnAssign},   {"round", 1, fnRound},
        {"vir_num", 2, fnExactNumber}, {"vir_quot", 6, fnExactQuotient}, {"vir_int", 2, fnIntResult},
        {"round", 2, fnRound},         {"round", 3, fnRound},         {"round", 4, fnRound},
        {"vir_xor", 2, fnXor},         {"vir_money", 4, fnMoney},
    };
    for (const Fn &f : fns)
        sqlite3_create_function(db, f.name, f.args, det, nullptr, f.fn, nullptr, nullptr);
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, fnGetdate, nullptr, nullptr);
    sqlite3_create_function(db, "newid", 0, SQLITE_UTF8, nullptr, fnNewid, nullptr, nullptr);
    sqlite3_create_window_function(db, "sum", 1, det, nullptr, sumStep, sumValue, sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(db, "sum", 2, det, nullptr, sumStep, sumValue, sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(db, "avg", 2, det, nullptr, sumStep, avgValue, avgValue, sumInverse, nullptr);
    static char moneyTotal;   // the user data that tells vir_summoney's steps from sum's
    sqlite3_create_window_function(db, "vir_summoney", 1, det, &moneyTotal, sumStep, sumValue, sumValue, sumInverse, nullptr);
}

} // namespace sql
