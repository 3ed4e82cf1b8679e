#include "SqliteFunctions.h"

#include "TsqlRewriter.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <cstring>

// SQL Server's functions and collations for the stand-in, registered on every
// stand-in connection. Each keeps SQL Server's meaning for the values the stand-in
// stores (dates as 'yyyy-MM-dd HH:mm:ss' text, money as REAL of 4 decimals).

namespace sql {

namespace {

QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_error(ctx, u.constData(), u.size());
}

// An error the server reports with a number of its own: the driver reads the number
// back from the "[n] " in front of the message (SqliteDriver::raise).
void resultServerError(sqlite3_context *ctx, int number, const QString &s)
{
    resultError(ctx, QStringLiteral("[%1] %2").arg(number).arg(s));
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

const QString kStoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The date of a stored or written date text ('yyyy-MM-dd[ HH:mm:ss[.fff]]', 'yyyymmdd').
QDateTime parseDate(const QString &raw, int style = 0)
{
    const QString s = raw.trimmed();
    QDateTime dt;
    if (s.size() == 8 && s.at(0).isDigit()) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    if (style == 103 || style == 101) {
        const QDate d = QDate::fromString(s.left(10), style == 103 ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/dd/yyyy"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    if (s.size() >= 19) {
        QString head = s.left(19);
        head[10] = u' ';
        dt = QDateTime::fromString(head, kStoredFormat);
        if (dt.isValid())
            return dt;
    }
    if (s.size() >= 16) {
        QString head = s.left(16);
        head[10] = u' ';
        dt = QDateTime::fromString(head, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid() && (s.size() == 10))
        return QDateTime(d, QTime(0, 0));
    return QDateTime();
}

// Whether a text value has the stored form of a date, 'yyyy-mm-dd hh:mm:ss'.
bool isStoredDate(sqlite3_value *v)
{
    const auto *p = sqlite3_value_text(v);
    return sqlite3_value_bytes(v) == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':';
}

// A text the login's language would read (see dateTextDependsOnLanguage): refused.
void refuseDate(sqlite3_context *ctx, const QString &text, const QString &type)
{
    resultError(ctx, QStringLiteral("The stand-in database does not support %1").arg(languageDependentDate(text, type)));
}

QDateTime valueDate(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        return parseDate(argText(v));
    // A number is days since 1900-01-01, as SQL Server converts it.
    const double days = sqlite3_value_double(v);
    const QDateTime base(QDate(1900, 1, 1), QTime(0, 0));
    return base.addSecs(static_cast<qint64>(std::llround(days * 86400.0)));
}

// ------------------------------------------------------------------ collations

int trimmedLength(int n, const void *p)
{
    const auto *c = static_cast<const unsigned char *>(p);
    while (n > 0 && c[n - 1] == ' ')
        --n;
    return n;
}

QString primaryKey(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

// Trailing blanks are ignored, as SQL Server pads the shorter text. Case is ignored;
// accents are ignored for ordering first and, under NOCASE (SQL Server's CI_AS), then
// break ties, so that 'Núñez' sorts beside 'Nunez' but does not equal it.
int compareText(int n1, const void *p1, int n2, const void *p2, bool accentSensitive)
{
    n1 = trimmedLength(n1, p1);
    n2 = trimmedLength(n2, p2);
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    int i = 0;
    const int n = std::min(n1, n2);
    for (; i < n; ++i) {
        const unsigned char x = a[i], y = b[i];
        if (x >= 0x80 || y >= 0x80)
            break;
        const int lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const int ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (lx != ly)
            return lx < ly ? -1 : 1;
    }
    if (i == n && (i >= n1 || a[i] < 0x80) && (i >= n2 || b[i] < 0x80))
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    const QString s1 = QString::fromUtf8(reinterpret_cast<const char *>(a), n1);
    const QString s2 = QString::fromUtf8(reinterpret_cast<const char *>(b), n2);
    const int primary = primaryKey(s1).compare(primaryKey(s2));
    if (primary != 0 || !accentSensitive)
        return primary < 0 ? -1 : (primary > 0 ? 1 : 0);
    const int secondary = s1.toCaseFolded().compare(s2.toCaseFolded());
    return secondary < 0 ? -1 : (secondary > 0 ? 1 : 0);
}

int collateNocase(void *, int n1, const void *p1, int n2, const void *p2)
{
    return compareText(n1, p1, n2, p2, true);
}

int collateCiAi(void *, int n1, const void *p1, int n2, const void *p2)
{
    return compareText(n1, p1, n2, p2, false);
}

// ------------------------------------------------------------------ LIKE

// The class [...] of a LIKE pattern opening at pat[open]: whether c is in it; `end` is set
// past its ']'. False with end = -1 when no unescaped ']' closes it (the '[' is then an
// ordinary character). With an ESCAPE character, an escaped ^, -, ] or any other character
// inside the brackets stands for itself.
bool inLikeClass(const QString &pat, int open, QChar esc, QChar c, int &end)
{
    end = -1;
    QString items;      // the class's characters
    QList<bool> plain;  // per character of items: written escaped (no range, no negation)
    int k = open + 1;
    for (; k < pat.size() && pat[k] != u']'; ++k) {
        const bool escaped = !esc.isNull() && pat[k] == esc && k + 1 < pat.size();
        if (escaped)
            ++k;
        items += pat[k];
        plain += escaped;
    }
    if (k >= pat.size() || items.isEmpty())
        return false;
    end = k + 1;
    const bool negate = items[0] == u'^' && !plain[0];
    const QChar folded = c.toCaseFolded();
    bool hit = false;
    for (qsizetype i = negate ? 1 : 0; i < items.size(); ++i) {
        if (i + 2 < items.size() && items[i + 1] == u'-' && !plain[i + 1]) {
            if (folded >= items[i].toCaseFolded() && folded <= items[i + 2].toCaseFolded())
                hit = true;
            i += 2;
        } else if (items[i].toCaseFolded() == folded) {
            hit = true;
        }
    }
    return hit != negate;
}

// SQL Server's LIKE: % any run, _ one character, [abc] / [a-z] / [^abc] a class,
// case ignored (the CI collation), trailing blanks of the value ignored. With ESCAPE, the
// escape character makes the next character a plain one (%, _, [ and the escape itself
// included); an escape with nothing after it makes the pattern match nothing.
bool likeMatch(const QString &pat, int pi, const QString &str, int si, QChar esc)
{
    while (pi < pat.size()) {
        const QChar p = pat[pi];
        if (!esc.isNull() && p == esc) {
            if (pi + 1 >= pat.size() || si >= str.size() || str[si].toCaseFolded() != pat[pi + 1].toCaseFolded())
                return false;
            pi += 2;
            ++si;
            continue;
        }
        if (p == u'%') {
            while (pi < pat.size() && pat[pi] == u'%')
                ++pi;
            if (pi == pat.size())
                return true;
            for (int k = si; k <= str.size(); ++k)
                if (likeMatch(pat, pi, str, k, esc))
                    return true;
            return false;
        }
        if (si >= str.size())
            return false;
        if (p == u'_') {
            ++pi;
            ++si;
            continue;
        }
        if (p == u'[') {
            int end = -1;
            const bool hit = inLikeClass(pat, pi, esc, str[si], end);
            if (end >= 0) {
                if (!hit)
                    return false;
                pi = end;
                ++si;
                continue;
            }
        }
        if (p.toCaseFolded() != str[si].toCaseFolded())
            return false;
        ++pi;
        ++si;
    }
    return si == str.size();
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value[, escape])
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString pat = argText(argv[0]);
    QString str = argText(argv[1]);
    while (str.endsWith(u' ') && !pat.endsWith(u' '))
        str.chop(1);
    QChar esc;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1)
            return resultError(ctx, QStringLiteral("The escape of LIKE must be one character."));
        esc = e[0];
    }
    sqlite3_result_int(ctx, likeMatch(pat, 0, str, 0, esc) ? 1 : 0);
}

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

// ------------------------------------------------------------------ dates

void fnGetdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDateTime::currentDateTime().toString(kStoredFormat));
}

void datePartFn(sqlite3_context *ctx, sqlite3_value *v, int which)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QDateTime d = valueDate(v);
    if (!d.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    sqlite3_result_int(ctx, which == 0 ? d.date().year() : which == 1 ? d.date().month() : d.date().day());
}

void fnYear(sqlite3_context *ctx, int, sqlite3_value **argv) { datePartFn(ctx, argv[0], 0); }
void fnMonth(sqlite3_context *ctx, int, sqlite3_value **argv) { datePartFn(ctx, argv[0], 1); }
void fnDay(sqlite3_context *ctx, int, sqlite3_value **argv) { datePartFn(ctx, argv[0], 2); }

QString canonicalPart(const QString &p)
{
    static const QHash<QString, QString> parts = {
        {QStringLiteral("year"), QStringLiteral("year")},       {QStringLiteral("yy"), QStringLiteral("year")},
        {QStringLiteral("yyyy"), QStringLiteral("year")},       {QStringLiteral("quarter"), QStringLiteral("quarter")},
        {QStringLiteral("qq"), QStringLiteral("quarter")},      {QStringLiteral("q"), QStringLiteral("quarter")},
        {QStringLiteral("month"), QStringLiteral("month")},     {QStringLiteral("mm"), QStringLiteral("month")},
        {QStringLiteral("m"), QStringLiteral("month")},         {QStringLiteral("day"), QStringLiteral("day")},
        {QStringLiteral("dd"), QStringLiteral("day")},          {QStringLiteral("d"), QStringLiteral("day")},
        {QStringLiteral("dayofyear"), QStringLiteral("dayofyear")}, {QStringLiteral("dy"), QStringLiteral("dayofyear")},
        {QStringLiteral("y"), QStringLiteral("dayofyear")},     {QStringLiteral("week"), QStringLiteral("week")},
        {QStringLiteral("wk"), QStringLiteral("week")},         {QStringLiteral("ww"), QStringLiteral("week")},
        {QStringLiteral("weekday"), QStringLiteral("weekday")}, {QStringLiteral("dw"), QStringLiteral("weekday")},
        {QStringLiteral("hour"), QStringLiteral("hour")},       {QStringLiteral("hh"), QStringLiteral("hour")},
        {QStringLiteral("minute"), QStringLiteral("minute")},   {QStringLiteral("mi"), QStringLiteral("minute")},
        {QStringLiteral("n"), QStringLiteral("minute")},        {QStringLiteral("second"), QStringLiteral("second")},
        {QStringLiteral("ss"), QStringLiteral("second")},       {QStringLiteral("s"), QStringLiteral("second")}};
    return parts.value(p.toLower());
}

void fnDateadd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    const QString part = canonicalPart(argText(argv[0]));
    const qint64 n = sqlite3_value_int64(argv[1]);
    const QDateTime d = valueDate(argv[2]);
    if (!d.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    QDateTime r;
    if (part == QLatin1String("year"))
        r = d.addYears(n);
    else if (part == QLatin1String("quarter"))
        r = d.addMonths(3 * n);
    else if (part == QLatin1String("month"))
        r = d.addMonths(n);
    else if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday"))
        r = d.addDays(n);
    else if (part == QLatin1String("week"))
        r = d.addDays(7 * n);
    else if (part == QLatin1String("hour"))
        r = d.addSecs(3600 * n);
    else if (part == QLatin1String("minute"))
        r = d.addSecs(60 * n);
    else if (part == QLatin1String("second"))
        r = d.addSecs(n);
    else
        return resultError(ctx, QStringLiteral("DATEADD does not support the date part %1.").arg(argText(argv[0])));
    resultText(ctx, r.toString(kStoredFormat));
}

void fnDatediff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Counts boundaries crossed, as SQL Server does (DATEDIFF(year, Dec 31, Jan 1) = 1).
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    const QString part = canonicalPart(argText(argv[0]));
    const QDateTime a = valueDate(argv[1]);
    const QDateTime b = valueDate(argv[2]);
    if (!a.isValid() || !b.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    qint64 r = 0;
    const QDate da = a.date(), db = b.date();
    if (part == QLatin1String("year"))
        r = db.year() - da.year();
    else if (part == QLatin1String("quarter"))
        r = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
    else if (part == QLatin1String("month"))
        r = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
    else if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday"))
        r = da.daysTo(db);
    else if (part == QLatin1String("week"))
        r = (da.daysTo(db) + (da.dayOfWeek() % 7) - (db.dayOfWeek() % 7)) / 7;
    else if (part == QLatin1String("hour"))
        r = (QDateTime(db, QTime(b.time().hour(), 0)).toSecsSinceEpoch() - QDateTime(da, QTime(a.time().hour(), 0)).toSecsSinceEpoch()) / 3600;
    else if (part == QLatin1String("minute"))
        r = (QDateTime(db, QTime(b.time().hour(), b.time().minute())).toSecsSinceEpoch()
             - QDateTime(da, QTime(a.time().hour(), a.time().minute())).toSecsSinceEpoch()) / 60;
    else if (part == QLatin1String("second"))
        r = a.secsTo(b);
    else
        return resultError(ctx, QStringLiteral("DATEDIFF does not support the date part %1.").arg(argText(argv[0])));
    sqlite3_result_int64(ctx, r);
}

void fnDatepart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const QString part = canonicalPart(argText(argv[0]));
    const QDateTime d = valueDate(argv[1]);
    if (!d.isValid())
        return resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    int r = 0;
    if (part == QLatin1String("year"))
        r = d.date().year();
    else if (part == QLatin1String("quarter"))
        r = (d.date().month() - 1) / 3 + 1;
    else if (part == QLatin1String("month"))
        r = d.date().month();
    else if (part == QLatin1String("day"))
        r = d.date().day();
    else if (part == QLatin1String("dayofyear"))
        r = d.date().dayOfYear();
    else if (part == QLatin1String("weekday"))
        r = d.date().dayOfWeek() % 7 + 1;   // Sunday = 1, the server's default
    else if (part == QLatin1String("week")) {
        const QDate jan1(d.date().year(), 1, 1);
        r = (d.date().dayOfYear() - 1 + jan1.dayOfWeek() % 7) / 7 + 1;
    } else if (part == QLatin1String("hour"))
        r = d.time().hour();
    else if (part == QLatin1String("minute"))
        r = d.time().minute();
    else if (part == QLatin1String("second"))
        r = d.time().second();
    else
        return resultError(ctx, QStringLiteral("DATEPART does not support the date part %1.").arg(argText(argv[0])));
    sqlite3_result_int(ctx, r);
}

// ------------------------------------------------------------------ conversions

QString upperType(sqlite3_value *v)
{
    return argText(v).toUpper();
}

// A value a few dozen units in the last place above a double q: what a double made from a
// decimal (and a few operations on it) can fall short of the decimal by. A part in 10^12 was
// too much: a value of twelve digits or more at its scale (60.0024000960 at 10 decimals)
// moved by it to the next unit. Never more than an eighth: past 2^43 a few dozen units in the
// last place reach half a unit of q, and a whole amount (4,000,000,000.0000 in money) would
// round or be cut to the next one.
inline double nudgedUp(double q)
{
    return q + std::copysign(std::min(std::fabs(q) * 0x1p-46, 0.125), q);
}

// d rounded half away from zero to `places` decimals (negative: tens, hundreds, ...), as
// the server rounds its exact numbers. The nudge keeps a stored 1.005 (a double a hair below
// it) from rounding down.
double roundHalfAway(double d, int places, bool truncate = false)
{
    const double f = std::pow(10.0, places);
    const double nudged = nudgedUp(d * f);
    return (truncate ? std::trunc(nudged) : std::round(nudged)) / f;
}

// What a column of a declared SQL Server type takes (vir_assign).
struct ColumnKind
{
    enum Kind { Text, Fixed, Int, Bit, Exact, Float, Date, Other } kind = Other;
    QString name;        // upper case
    int length = -1;     // Text / Fixed: characters, -1 for MAX
    int precision = 18;  // Exact
    int scale = 0;       // Exact
    qint64 min = 0, max = 0;   // Int
};

ColumnKind columnKind(const QString &declared)
{
    ColumnKind k;
    const qsizetype open = declared.indexOf(u'(');
    k.name = declared.left(open < 0 ? declared.size() : open).trimmed().toUpper();
    QStringList args;
    if (open >= 0)
        args = declared.mid(open + 1).section(u')', 0, 0).split(u',');
    const auto arg = [&args](int i, int fallback) {
        bool ok = false;
        const int v = i < args.size() ? args[i].trimmed().toInt(&ok) : fallback;
        return ok || i >= args.size() ? v : -1;
    };
    const QString &n = k.name;
    if (n == QLatin1String("VARCHAR") || n == QLatin1String("NVARCHAR")) {
        k.kind = ColumnKind::Text;
        k.length = arg(0, 1);
    } else if (n == QLatin1String("CHAR") || n == QLatin1String("NCHAR")) {
        k.kind = ColumnKind::Fixed;
        k.length = arg(0, 1);
    } else if (n == QLatin1String("TINYINT")) {
        k = {ColumnKind::Int, n, -1, 0, 0, 0, 255};
    } else if (n == QLatin1String("SMALLINT")) {
        k = {ColumnKind::Int, n, -1, 0, 0, -32768, 32767};
    } else if (n == QLatin1String("INT")) {
        k = {ColumnKind::Int, n, -1, 0, 0, INT32_MIN, INT32_MAX};
    } else if (n == QLatin1String("BIGINT")) {
        k = {ColumnKind::Int, n, -1, 0, 0, INT64_MIN, INT64_MAX};
    } else if (n == QLatin1String("BIT")) {
        k.kind = ColumnKind::Bit;
    } else if (n == QLatin1String("MONEY") || n == QLatin1String("SMALLMONEY")) {
        k.kind = ColumnKind::Exact;
        k.precision = n == QLatin1String("MONEY") ? 19 : 10;
        k.scale = 4;
    } else if (n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC")) {
        k.kind = ColumnKind::Exact;
        k.precision = arg(0, 18);
        k.scale = arg(1, 0);
    } else if (n == QLatin1String("FLOAT") || n == QLatin1String("REAL")) {
        k.kind = ColumnKind::Float;
    } else if (n == QLatin1String("DATETIME") || n == QLatin1String("DATETIME2") || n == QLatin1String("SMALLDATETIME")
               || n == QLatin1String("DATE")) {
        k.kind = ColumnKind::Date;
    }
    return k;
}

// The type named by argument i, read once per statement rather than once per row (kept
// with the statement; `parsed` holds it the first time).
const ColumnKind &kindArgument(sqlite3_context *ctx, sqlite3_value **argv, int i, ColumnKind &parsed)
{
    if (const auto *cached = static_cast<const ColumnKind *>(sqlite3_get_auxdata(ctx, i)))
        return *cached;
    parsed = columnKind(argText(argv[i]));
    sqlite3_set_auxdata(ctx, i, new ColumnKind(parsed), [](void *p) { delete static_cast<ColumnKind *>(p); });
    return parsed;
}

// A value as a bit: any number other than 0 is 1; a text 'true' / 'false' or a number,
// else error 245.
void resultBit(sqlite3_context *ctx, sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const QString t = argText(v).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, 1);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, 0);
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type bit.").arg(argText(v)));
        return sqlite3_result_int(ctx, d != 0.0 ? 1 : 0);
    }
    sqlite3_result_int(ctx, sqlite3_value_double(v) != 0.0 ? 1 : 0);
}

// The server's text of a float (style 0): at most 6 significant digits, an exponent of
// at least 3 digits ('1.23457e+008').
QString floatText(double d)
{
    QString s = QString::number(d, 'g', 6);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0 && s.size() - e - 2 < 3)
        s.insert(e + 2, QString(3 - (s.size() - e - 2), u'0'));
    return s;
}

// The server's text of a datetime (style 0): 'Jan 31 2024 10:05AM', day and hour
// padded with a blank to two places.
QString dateTimeText(const QDateTime &d)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int h = d.time().hour();
    return QStringLiteral("%1 %2 %3 %4:%5%6")
        .arg(QLatin1String(months[d.date().month() - 1]))
        .arg(d.date().day(), 2)
        .arg(d.date().year())
        .arg(h % 12 == 0 ? 12 : h % 12, 2)
        .arg(d.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// The server's text of a money value in CONVERT style 0 (2 decimals), 1 (2 decimals and a
// comma every three digits) or 2 and 126 (4 decimals); empty for any other style.
QString moneyText(double d, int style)
{
    if (style != 0 && style != 1 && style != 2 && style != 126)
        return QString();
    const int places = style == 0 || style == 1 ? 2 : 4;
    QString s = QString::number(roundHalfAway(d, places), 'f', places);
    if (style == 1) {
        const qsizetype first = s.startsWith(u'-') ? 1 : 0;
        for (qsizetype at = s.indexOf(u'.') - 3; at > first; at -= 3)
            s.insert(at, u',');
    }
    return s;
}

// vir_convert(type, length, scale, value, style, from): SQL Server's CAST and CONVERT;
// `from` is the SQL Server type of the value where the statement tells it (NULL otherwise),
// for the conversions that depend on it: money to text has 2 decimals (or the CONVERT
// style's) and to int rounds, a decimal keeps its scale, a float shows 6 significant
// digits, a datetime reads 'Jan 31 2024 10:05AM'; and for the error a value too large
// for its target gives (an int too long for a varchar is '*').
void fnConvert(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString type = upperType(argv[0]);
    const QString lenText = sqlite3_value_type(argv[1]) == SQLITE_NULL ? QString() : argText(argv[1]).toUpper();
    const int scale = sqlite3_value_type(argv[2]) == SQLITE_NULL ? 0 : sqlite3_value_int(argv[2]);
    sqlite3_value *v = argv[3];
    const int style = sqlite3_value_type(argv[4]) == SQLITE_NULL ? 0 : sqlite3_value_int(argv[4]);
    const int vt = sqlite3_value_type(v);
    if (vt == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    ColumnKind parsed;
    const ColumnKind &from = sqlite3_value_type(argv[5]) == SQLITE_NULL ? parsed : kindArgument(ctx, argv, 5, parsed);

    if (type == QLatin1String("VARCHAR") || type == QLatin1String("NVARCHAR") || type == QLatin1String("CHAR")
        || type == QLatin1String("NCHAR") || type == QLatin1String("TEXT") || type == QLatin1String("NTEXT")) {
        QString s;
        if (vt == SQLITE_TEXT) {
            s = argText(v);
            if (style != 0) {
                const QDateTime d = parseDate(s);
                if (d.isValid()) {
                    switch (style) {
                    case 101: s = d.toString(QStringLiteral("MM/dd/yyyy")); break;
                    case 103: s = d.toString(QStringLiteral("dd/MM/yyyy")); break;
                    case 104: s = d.toString(QStringLiteral("dd.MM.yyyy")); break;
                    case 105: s = d.toString(QStringLiteral("dd-MM-yyyy")); break;
                    case 108: s = d.toString(QStringLiteral("HH:mm:ss")); break;
                    case 112: s = d.toString(QStringLiteral("yyyyMMdd")); break;
                    case 23: s = d.toString(QStringLiteral("yyyy-MM-dd")); break;
                    case 120: s = d.toString(kStoredFormat); break;
                    default:
                        return resultError(ctx, QStringLiteral("CONVERT style %1 is not supported by the stand-in.").arg(style));
                    }
                }
            } else if (from.kind == ColumnKind::Date && from.name != QLatin1String("DATETIME2") && from.name != QLatin1String("DATE")) {
                const QDateTime d = parseDate(s);
                if (d.isValid())
                    s = dateTimeText(d);
            }
        } else if (from.kind == ColumnKind::Exact && from.name.endsWith(QLatin1String("MONEY"))) {
            s = moneyText(sqlite3_value_double(v), style);
            if (s.isEmpty())
                return resultServerError(ctx, 281, QStringLiteral("%1 is not a valid style number when converting from money to a character string.").arg(style));
        } else if (from.kind == ColumnKind::Exact) {
            // A decimal shows its own scale (a style is for money and float).
            s = QString::number(roundHalfAway(sqlite3_value_double(v), from.scale), 'f', from.scale);
        } else if (vt == SQLITE_INTEGER) {
            s = QString::number(sqlite3_value_int64(v));
        } else if (vt == SQLITE_FLOAT) {
            s = from.kind == ColumnKind::Float ? floatText(sqlite3_value_double(v)) : QString::number(sqlite3_value_double(v), 'g', 15);
        } else {
            s = argText(v);
        }
        const bool fixed = type == QLatin1String("CHAR") || type == QLatin1String("NCHAR");
        if (lenText != QLatin1String("MAX") && type != QLatin1String("TEXT") && type != QLatin1String("NTEXT")) {
            const int len = lenText.isEmpty() ? 30 : lenText.toInt();
            // A number too long for the text: an int is '*' in char and varchar (an error in
            // nchar and nvarchar); money, a decimal and a float are errors. A text is cut.
            if (vt != SQLITE_TEXT && s.size() > len) {
                const QString target = type.toLower();
                if (from.kind == ColumnKind::Exact && from.name.endsWith(QLatin1String("MONEY")))
                    return resultServerError(ctx, 234, QStringLiteral("There is insufficient result space to convert a money value to %1.").arg(target));
                if (from.kind == ColumnKind::Float)
                    return resultServerError(ctx, 232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.")
                                                           .arg(target, QString::number(sqlite3_value_double(v), 'f', 6)));
                if (from.kind == ColumnKind::Exact)
                    return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting numeric to data type %1.").arg(target));
                // A value of unknown type with a fraction is a decimal, money or float there,
                // whose decimals depend on the type: an error at least when its whole part is
                // too long (otherwise SQLite's digits are cut, as before).
                if (vt == SQLITE_FLOAT) {
                    const double d = sqlite3_value_double(v);
                    const qsizetype whole = (d < 0 ? 1 : 0) + QString::number(std::fabs(std::trunc(d)), 'f', 0).size();
                    if (whole > len)
                        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting numeric to data type %1.").arg(target));
                }
                if (vt == SQLITE_INTEGER && type.startsWith(u'N'))
                    return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(target));
                if (vt == SQLITE_INTEGER)
                    return resultText(ctx, fixed ? QString(len, u'*') : QStringLiteral("*"));
            }
            s = s.left(len);
            if (fixed)
                s = s.leftJustified(len, u' ');
        }
        return resultText(ctx, s);
    }
    if (type == QLatin1String("INT") || type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT")
        || type == QLatin1String("TINYINT") || type == QLatin1String("BIGINT")) {
        // The target's range, read once per statement (INTEGER is int).
        ColumnKind parsedTarget;
        ColumnKind target = kindArgument(ctx, argv, 0, parsedTarget);
        if (target.kind != ColumnKind::Int)
            target = columnKind(QStringLiteral("INT"));
        const auto name = [&target]() { return target.name.toLower(); };
        const bool small = target.max <= 32767;   // tinyint, smallint
        if (vt == SQLITE_TEXT) {
            // An empty text is 0.
            const QString t = argText(v).trimmed();
            bool ok = t.isEmpty();
            const qint64 n = ok ? 0 : t.toLongLong(&ok);
            if (!ok)
                return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(argText(v)));
            if (n < target.min || n > target.max) {
                if (small)
                    return resultServerError(ctx, 244, QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column. Use a larger integer column.")
                                                           .arg(argText(v), target.max == 255 ? QLatin1String("INT1") : QLatin1String("INT2")));
                if (target.name == QLatin1String("INT"))
                    return resultServerError(ctx, 248, QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(argText(v)));
                return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(name()));
            }
            return sqlite3_result_int64(ctx, n);
        }
        // Money rounds to a whole number; decimal and float are truncated. Out of the type's
        // range each source has the server's own error.
        const bool money = from.kind == ColumnKind::Exact && from.name.endsWith(QLatin1String("MONEY"));
        const double d = sqlite3_value_double(v);
        qint64 n = 0;
        bool out = false;
        if (vt == SQLITE_INTEGER) {
            n = sqlite3_value_int64(v);
            out = n < target.min || n > target.max;
        } else {
            const double whole = roundHalfAway(d, 0, !money);
            out = !(whole >= double(target.min) && whole <= double(target.max)) || std::fabs(whole) >= 9.2e18;
            n = out ? 0 : static_cast<qint64>(whole);
        }
        if (!out)
            return sqlite3_result_int64(ctx, n);
        if (money && target.max == 255)
            return resultServerError(ctx, 232, QStringLiteral("Arithmetic overflow error for type tinyint, value = %1.").arg(QString::number(d, 'f', 6)));
        if (money)
            return resultServerError(ctx, 237, QStringLiteral("There is insufficient result space to convert a money value to %1.").arg(name()));
        if (from.kind == ColumnKind::Float)
            return resultServerError(ctx, 232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.").arg(name(), QString::number(d, 'f', 6)));
        if (small && vt == SQLITE_INTEGER && from.kind != ColumnKind::Exact && from.name != QLatin1String("BIGINT"))
            return resultServerError(ctx, 220, QStringLiteral("Arithmetic overflow error for data type %1, value = %2.").arg(name()).arg(n));
        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(name()));
    }
    if (type == QLatin1String("BIT"))
        return resultBit(ctx, v);
    auto number = [&](double &out) {
        if (vt == SQLITE_TEXT) {
            // An empty text is 0 as money or float (not as a decimal).
            const QString t = argText(v).trimmed();
            bool ok = t.isEmpty() && !(type == QLatin1String("DECIMAL") || type == QLatin1String("NUMERIC"));
            out = 0;
            if (!ok)
                out = t.toDouble(&ok);
            if (!ok) {
                resultServerError(ctx, 8114, QStringLiteral("Error converting data type varchar to numeric: '%1'.").arg(argText(v)));
                return false;
            }
            return true;
        }
        out = sqlite3_value_double(v);
        return true;
    };
    if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL")) {
        double d = 0;
        if (number(d))
            sqlite3_result_double(ctx, d);
        return;
    }
    if (type == QLatin1String("MONEY") || type == QLatin1String("SMALLMONEY") || type == QLatin1String("DECIMAL")
        || type == QLatin1String("NUMERIC")) {
        double d = 0;
        if (!number(d))
            return;
        const int places = (type == QLatin1String("MONEY") || type == QLatin1String("SMALLMONEY")) ? 4 : scale;
        const double r = roundHalfAway(d, places);
        if (places == 0 && std::fabs(r) < 9e15)
            return sqlite3_result_int64(ctx, static_cast<qint64>(r));
        return sqlite3_result_double(ctx, r);
    }
    if (type == QLatin1String("DATETIME") || type == QLatin1String("DATETIME2") || type == QLatin1String("SMALLDATETIME")
        || type == QLatin1String("DATE")) {
        // Without a style a text is read by the login's language, unless it is written in a
        // form every language reads the same (or is a stored date: dates are stored as text).
        if (vt == SQLITE_TEXT && style == 0 && !isStoredDate(v) && dateTextDependsOnLanguage(argText(v), type))
            return refuseDate(ctx, argText(v), type);
        QDateTime d = vt == SQLITE_TEXT ? parseDate(argText(v), style) : valueDate(v);
        if (!d.isValid())
            return resultServerError(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string: '%1'.").arg(argText(v)));
        if (type == QLatin1String("DATE"))
            d.setTime(QTime(0, 0));
        return resultText(ctx, d.toString(kStoredFormat));
    }
    if (type == QLatin1String("UNIQUEIDENTIFIER"))
        return resultText(ctx, argText(v));
    resultError(ctx, QStringLiteral("CAST to %1 is not supported by the stand-in.").arg(type));
}

// vir_assign(value, declared type): the value that an INSERT or UPDATE stores in a column
// of that type, converted as the server converts on assignment (ANSI_WARNINGS on):
//   varchar(n) / char(n): a text longer than n is error 8152 unless only blanks are cut;
//                         char(n) is padded with blanks to n;
//   int types:            a decimal is truncated toward zero; a text must be an integer
//                         (245; '' is 0); out of the type's range: 220 (tinyint, smallint),
//                         8115 (int, bigint), 248 for a text;
//   bit:                  any number other than 0 is 1; 'true' / 'false';
//   money, decimal(p,s):  rounded to 4 (s) decimals; more whole digits than p - s: 8115;
//                         a text that is no number: 235 (money), 8114 (decimal);
//   datetime:             a text the server reads as a date is stored as one, else 241.
void fnAssign(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int vt = sqlite3_value_type(v);
    if (vt == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    ColumnKind parsed;
    const ColumnKind &k = kindArgument(ctx, argv, 1, parsed);
    switch (k.kind) {
    case ColumnKind::Text:
    case ColumnKind::Fixed: {
        if (vt == SQLITE_TEXT && k.kind == ColumnKind::Text
            && (k.length < 0 || sqlite3_value_bytes(v) <= k.length))   // UTF-8 bytes >= characters
            return sqlite3_result_value(ctx, v);
        QString s = vt == SQLITE_FLOAT ? QString::number(sqlite3_value_double(v), 'g', 15) : argText(v);
        if (k.length >= 0 && s.size() > k.length) {
            for (qsizetype i = k.length; i < s.size(); ++i)
                if (s[i] != u' ')
                    return resultServerError(ctx, 8152, QStringLiteral("String or binary data would be truncated."));
            s.truncate(k.length);
        }
        if (k.kind == ColumnKind::Fixed && k.length > 0)
            s = s.leftJustified(k.length, u' ');
        return resultText(ctx, s);
    }
    case ColumnKind::Int: {
        qint64 n = 0;
        if (vt == SQLITE_INTEGER) {
            n = sqlite3_value_int64(v);
        } else if (vt == SQLITE_FLOAT) {
            const double d = std::trunc(sqlite3_value_double(v));
            if (d < double(k.min) || d > double(k.max))
                n = d < 0 ? INT64_MIN : INT64_MAX;
            else
                n = qint64(d);
        } else {
            const QString t = argText(v).trimmed();
            bool ok = t.isEmpty();
            if (!ok)
                n = t.toLongLong(&ok);
            if (!ok)
                return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                                                       .arg(argText(v), k.name.toLower()));
            if (n < k.min || n > k.max)
                return resultServerError(ctx, 248, QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column.")
                                                       .arg(argText(v), k.name.toLower()));
        }
        if (n < k.min || n > k.max) {
            if (k.name == QLatin1String("TINYINT") || k.name == QLatin1String("SMALLINT"))
                return resultServerError(ctx, 220, QStringLiteral("Arithmetic overflow error for data type %1, value = %2.")
                                                       .arg(k.name.toLower(), vt == SQLITE_INTEGER ? QString::number(n) : argText(v)));
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(k.name.toLower()));
        }
        return sqlite3_result_int64(ctx, n);
    }
    case ColumnKind::Bit:
        return resultBit(ctx, v);
    case ColumnKind::Exact: {
        const bool money = k.name.endsWith(QLatin1String("MONEY"));
        if (vt == SQLITE_INTEGER && k.scale == 0 && k.precision >= 19)
            return sqlite3_result_value(ctx, v);
        double d = 0;
        if (vt == SQLITE_TEXT) {
            const QString t = argText(v).trimmed();
            bool ok = money && t.isEmpty();
            if (!ok)
                d = t.toDouble(&ok);
            if (!ok)
                return money ? resultServerError(ctx, 235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."))
                             : resultServerError(ctx, 8114, QStringLiteral("Error converting data type varchar to numeric."));
        } else {
            d = sqlite3_value_double(v);
        }
        const double r = roundHalfAway(d, k.scale);
        if (std::fabs(r) >= std::pow(10.0, k.precision - k.scale))
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting %1 to data type %2.")
                                                    .arg(vt == SQLITE_FLOAT ? QStringLiteral("float") : QStringLiteral("expression"), k.name.toLower()));
        if (k.scale == 0 && std::fabs(r) < 9e15)
            return sqlite3_result_int64(ctx, qint64(r));
        return sqlite3_result_double(ctx, r);
    }
    case ColumnKind::Float:
        if (vt == SQLITE_TEXT) {
            bool ok = false;
            const double d = argText(v).trimmed().toDouble(&ok);
            if (!ok)
                return resultServerError(ctx, 8114, QStringLiteral("Error converting data type varchar to float."));
            return sqlite3_result_double(ctx, d);
        }
        return sqlite3_result_double(ctx, sqlite3_value_double(v));
    case ColumnKind::Date: {
        if (vt == SQLITE_TEXT) {
            if (isStoredDate(v) && k.name != QLatin1String("DATE"))
                return sqlite3_result_value(ctx, v);
            if (!isStoredDate(v) && dateTextDependsOnLanguage(argText(v), k.name))
                return refuseDate(ctx, argText(v), k.name);
        }
        // An empty text is the server's day zero, 1900-01-01.
        QDateTime d = vt == SQLITE_TEXT && argText(v).trimmed().isEmpty() ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : valueDate(v);
        if (!d.isValid())
            return resultServerError(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        if (k.name == QLatin1String("DATE"))
            d.setTime(QTime(0, 0));
        return resultText(ctx, d.toString(kStoredFormat));
    }
    case ColumnKind::Other:
        break;
    }
    sqlite3_result_value(ctx, v);
}

// ROUND(x, places[, function]) as the server's: negative places round to tens, hundreds,
// ...; a function other than 0 truncates instead. An int stays an int.
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const bool truncate = argc > 2 && sqlite3_value_int(argv[2]) != 0;
    sqlite3_value *v = argv[0];
    const double r = roundHalfAway(sqlite3_value_double(v), places, truncate);
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER && std::fabs(r) < 9e18)
        return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// vir_add(a, b): '+' of SQL Server when the operand types are known only at run time.
void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT)
        return resultText(ctx, argText(argv[0]) + argText(argv[1]));
    // A stored date plus a number adds days.
    if ((ta == SQLITE_TEXT) != (tb == SQLITE_TEXT)) {
        sqlite3_value *textV = ta == SQLITE_TEXT ? argv[0] : argv[1];
        sqlite3_value *numV = ta == SQLITE_TEXT ? argv[1] : argv[0];
        const QString t = argText(textV);
        if (t.size() == 19 && t[4] == u'-' && t[10] == u' ') {
            const QDateTime d = parseDate(t);
            if (d.isValid())
                return resultText(ctx, d.addSecs(static_cast<qint64>(std::llround(sqlite3_value_double(numV) * 86400.0))).toString(kStoredFormat));
        }
        bool ok = false;
        const double tv = t.trimmed().toDouble(&ok);
        if (!ok)
            return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(t));
        if (sqlite3_value_type(numV) == SQLITE_INTEGER && tv == std::trunc(tv))
            return sqlite3_result_int64(ctx, static_cast<qint64>(tv) + sqlite3_value_int64(numV));
        return sqlite3_result_double(ctx, tv + sqlite3_value_double(numV));
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
}

// vir_sub(a, b): '-' of SQL Server; a stored date minus a number takes days.
void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ta == SQLITE_TEXT && tb != SQLITE_TEXT) {
        const QString t = argText(argv[0]);
        if (t.size() == 19 && t[4] == u'-' && t[10] == u' ') {
            const QDateTime d = parseDate(t);
            if (d.isValid())
                return resultText(ctx, d.addSecs(-static_cast<qint64>(std::llround(sqlite3_value_double(argv[1]) * 86400.0))).toString(kStoredFormat));
        }
    }
    const int na = sqlite3_value_numeric_type(argv[0]);
    const int nb = sqlite3_value_numeric_type(argv[1]);
    if ((na != SQLITE_INTEGER && na != SQLITE_FLOAT) || (nb != SQLITE_INTEGER && nb != SQLITE_FLOAT))
        return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.")
                                    .arg(argText(na == SQLITE_INTEGER || na == SQLITE_FLOAT ? argv[1] : argv[0])));
    if (na == SQLITE_INTEGER && nb == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) - sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) - sqlite3_value_double(argv[1]));
}

// vir_div0(x): the divisor of '/' and '%'. Zero stops the statement, as on the server
// (ANSI_WARNINGS and ARITHABORT on); SQLite would answer NULL.
void fnDivisor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int t = sqlite3_value_type(v);
    bool zero = false;
    if (t == SQLITE_INTEGER)
        zero = sqlite3_value_int64(v) == 0;
    else if (t == SQLITE_FLOAT)
        zero = sqlite3_value_double(v) == 0.0;
    else if (t == SQLITE_TEXT) {
        bool ok = false;
        const double d = argText(v).trimmed().toDouble(&ok);
        zero = ok && d == 0.0;
    }
    if (zero)
        return resultServerError(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
    sqlite3_result_value(ctx, v);
}

// vir_tonum(x, isInt): a text value compared with a number is converted to the
// number's type, as the server's type precedence does (int and numeric rank above
// varchar); a text that is no number stops the statement.
void fnToNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int t = sqlite3_value_type(v);
    if (t != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v);
    const QString text = argText(v);
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (sqlite3_value_int(argv[1]) != 0) {
        // An empty text converts to the int 0 on the server.
        const qint64 n = trimmed.isEmpty() ? 0 : trimmed.toLongLong(&ok);
        ok = ok || trimmed.isEmpty();
        if (!ok || n < INT32_MIN || n > INT32_MAX)
            return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(text));
        return sqlite3_result_int64(ctx, n);
    }
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!number.match(trimmed).hasMatch())
        return resultServerError(ctx, 8114, QStringLiteral("Error converting data type varchar to numeric."));
    sqlite3_result_double(ctx, trimmed.toDouble());
}

// ------------------------------------------------------------------ typed arithmetic

// The rewriter knows the server's type of an arithmetic result where it knows its operands'
// (TsqlRewriter.cpp, typedArithmetic) and hands it to these, once per row.

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
                             1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
                             1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};

// d at `scale` decimals, rounded half away from zero or truncated (nudged as in
// roundHalfAway). Past the digits a double holds there is nothing to cut: d stays as it is,
// rather than moved by the multiplication and division back.
double atScale(double d, int scale, bool truncate)
{
    const double f = kPow10[std::clamp(scale, 0, 38)];
    const double q = d * f;
    if (!(std::fabs(q) < 0x1p52))
        return d;
    const double nudged = nudgedUp(q);
    return (truncate ? std::trunc(nudged) : std::round(nudged)) / f;
}

// The result of an exact number: NULL stays; more whole digits than its type holds is error
// 8115; a scale of 0 is an integer.
void resultExact(sqlite3_context *ctx, double r, int precision, int scale, int money)
{
    if (money != 0) {
        const double limit = money == 2 ? 922337203685477.5807 : 214748.3647;
        if (std::fabs(r) > limit)
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                                    .arg(money == 2 ? QLatin1String("money") : QLatin1String("smallmoney")));
    } else if (!(std::fabs(r) < kPow10[std::clamp(precision - scale, 0, 38)])) {
        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type numeric."));
    }
    if (scale == 0 && std::fabs(r) < 9e15)
        return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// vir_num(x, p, s, money): the sum, difference or product x of exact numbers, as a value of
// decimal(p, s) (money: 0, 1 smallmoney, 2 money, both of 4 decimals): rounded to s decimals.
// SQLite would keep every digit of the double.
void fnExactNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    resultExact(ctx, atScale(sqlite3_value_double(argv[0]), scale, false), precision, scale, sqlite3_value_int(argv[3]));
}

// vir_quot(a, b, p, s, how, money): a / b (how 0: rounded, 1: truncated, as the server's
// decimal quotient) or a % b (how 2) of exact numbers, as decimal(p, s) (money as in
// vir_num). A divisor of 0 is error 8134. The quotient is taken in floating point: money and
// decimals holding a whole amount are stored as SQLite integers, which '/' would divide as
// integers.
void fnExactQuotient(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0.0)
        return resultServerError(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
    const double a = sqlite3_value_double(argv[0]);
    const int precision = sqlite3_value_int(argv[2]);
    const int scale = sqlite3_value_int(argv[3]);
    const int how = sqlite3_value_int(argv[4]);
    const double r = how == 2 ? atScale(std::fmod(a, b), scale, false) : atScale(a / b, scale, how == 1);
    resultExact(ctx, r, precision, scale, sqlite3_value_int(argv[5]));
}

// vir_int(x, rank): the sum, difference or product x of integers, as a value of its type
// (rank 1 tinyint, 2 smallint, 3 int, 4 bigint): outside the type's range is error 8115, as
// on the server; SQLite would go on in 64 bits (and past them in floating point).
void fnIntResult(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    static const qint64 lows[] = {0, 0, -32768, INT32_MIN, INT64_MIN};
    static const qint64 highs[] = {0, 255, 32767, INT32_MAX, INT64_MAX};
    static const char *const names[] = {"", "tinyint", "smallint", "int", "bigint"};
    const int rank = std::clamp(sqlite3_value_int(argv[1]), 1, 4);
    bool inRange;
    if (t == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        inRange = i >= lows[rank] && i <= highs[rank];
    } else {
        // SQLite goes on in floating point past 64 bits; a bigint is then out of range.
        const double d = sqlite3_value_double(v);
        inRange = rank < 4 && d >= double(lows[rank]) && d <= double(highs[rank]);
    }
    if (!inRange)
        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                                .arg(QLatin1String(names[rank])));
    sqlite3_result_value(ctx, v);
}

// ------------------------------------------------------------------ SUM

// SUM of money: values stored as REAL of at most 4 decimals are summed as whole
// ten-thousandths, so the total is exact; anything finer (FLOAT data) falls back to
// a compensated double sum. Integers alone sum as integers. Also usable with OVER.
// sum(x, rank): x is of an int type (the rank as vir_int's): the total is an int (a bigint
// for rank 4) and past its range error 8115, as on the server.
struct SumState
{
    // The aggregate context starts zeroed, so every flag reads false at first.
    qint64 count;
    qint64 intSum;
    qint64 tenThousandths;
    double kahan, comp;
    bool real, overflow, inexact;
    int rank;
};

void sumAdd(sqlite3_context *ctx, sqlite3_value *v, int sign)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    const int t = sqlite3_value_numeric_type(v);
    if (t == SQLITE_NULL)
        return;
    s->count += sign;
    if (t == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v) * sign;
        if (qAddOverflow(s->intSum, i, &s->intSum))
            s->overflow = true;
        qint64 scaled;
        if (qMulOverflow(i, qint64(10000), &scaled) || qAddOverflow(s->tenThousandths, scaled, &s->tenThousandths))
            s->inexact = true;
    } else {
        s->real = true;
        const double scaled = sqlite3_value_double(v) * 10000.0 * sign;
        const double r = std::round(scaled);
        if (std::fabs(scaled - r) > 1e-6 * std::max(1.0, std::fabs(scaled)) || std::fabs(r) > 9e17
            || qAddOverflow(s->tenThousandths, static_cast<qint64>(r), &s->tenThousandths))
            s->inexact = true;
    }
    const double y = sqlite3_value_double(v) * sign - s->comp;
    const double tt = s->kahan + y;
    s->comp = (tt - s->kahan) - y;
    s->kahan = tt;
}

void sumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sumAdd(ctx, argv[0], 1);
    if (argc == 2)
        if (auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState))))
            s->rank = sqlite3_value_int(argv[1]);
}
void sumInverse(sqlite3_context *ctx, int, sqlite3_value **argv) { sumAdd(ctx, argv[0], -1); }

void sumValue(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->real) {
        const bool intTotal = s->rank >= 1 && s->rank <= 3;
        if (s->overflow || (intTotal && (s->intSum < INT32_MIN || s->intSum > INT32_MAX)))
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                                    .arg(s->rank == 4 ? QLatin1String("bigint") : QLatin1String("int")));
        return sqlite3_result_int64(ctx, s->intSum);
    }
    if (!s->inexact)
        return sqlite3_result_double(ctx, static_cast<double>(s->tenThousandths) / 10000.0);
    sqlite3_result_double(ctx, s->kahan);
}

// ------------------------------------------------------------------ type answers

void fnTypename(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, sqlServerTypeName(argText(argv[0])));
}

void fnCharlen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString t = argText(argv[0]);
    const int n = sqlServerCharacterLength(t);
    if (!isTextType(t))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, n);   // -1 for (MAX), as the server reports it
}

void fnCollen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, sqlServerColumnLength(argText(argv[0])));
}

void fnNumprec(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\d+))?)"));
    const auto m = re.match(argText(argv[0]));
    const QString n = m.captured(1).toUpper();
    static const QHash<QString, int> fixed = {{QStringLiteral("INT"), 10},   {QStringLiteral("INTEGER"), 10},
                                              {QStringLiteral("TINYINT"), 3}, {QStringLiteral("SMALLINT"), 5},
                                              {QStringLiteral("BIGINT"), 19}, {QStringLiteral("MONEY"), 19},
                                              {QStringLiteral("SMALLMONEY"), 10}, {QStringLiteral("FLOAT"), 53},
                                              {QStringLiteral("REAL"), 24}};
    if (fixed.contains(n))
        return sqlite3_result_int(ctx, fixed.value(n));
    if (n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC"))
        return sqlite3_result_int(ctx, m.capturedLength(2) ? m.captured(2).toInt() : 18);
    sqlite3_result_null(ctx);
}

void fnNumscale(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*\d+\s*(?:,\s*(\d+))?)?)"));
    const auto m = re.match(argText(argv[0]));
    const QString n = m.captured(1).toUpper();
    if (n == QLatin1String("INT") || n == QLatin1String("INTEGER") || n == QLatin1String("TINYINT")
        || n == QLatin1String("SMALLINT") || n == QLatin1String("BIGINT"))
        return sqlite3_result_int(ctx, 0);
    if (n == QLatin1String("MONEY") || n == QLatin1String("SMALLMONEY"))
        return sqlite3_result_int(ctx, 4);
    if (n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC"))
        return sqlite3_result_int(ctx, m.capturedLength(2) ? m.captured(2).toInt() : 0);
    sqlite3_result_null(ctx);
}

struct Fn
{
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

} // namespace

void registerStandInFunctions(sqlite3 *db)
{
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collateNocase);
    sqlite3_create_collation(db, "CI_AI", SQLITE_UTF8, nullptr, collateCiAi);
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
        {"vir_tonum", 2, fnToNumber},  {"vir_assign", 2, fnAssign},   {"round", 1, fnRound},
        {"vir_num", 4, fnExactNumber}, {"vir_quot", 6, fnExactQuotient}, {"vir_int", 2, fnIntResult},
        {"round", 2, fnRound},         {"round", 3, fnRound},
    };
    for (const Fn &f : fns)
        sqlite3_create_function(db, f.name, f.args, det, nullptr, f.fn, nullptr, nullptr);
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, fnGetdate, nullptr, nullptr);
    sqlite3_create_function(db, "newid", 0, SQLITE_UTF8, nullptr, fnNewid, nullptr, nullptr);
    sqlite3_create_window_function(db, "sum", 1, det, nullptr, sumStep, sumValue, sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(db, "sum", 2, det, nullptr, sumStep, sumValue, sumValue, sumInverse, nullptr);
}

} // namespace sql
