// Dates: the texts that meet a date type, read as the server reads them, and the date functions and
// styles of the server (STANDIN.md, "Dates").

#include "TsqlRewriterClass.h"
#include "SqliteFunctionParts.h"

#include <QRegularExpression>

namespace sql::tsql {

namespace {

// A time of day as SQL Server writes it after a date: hh:mm[:ss[.fff]]; invalid otherwise. The
// digits of its fraction of a second go to `fraction` (up to 7).
QTime timeOfDay(const QString &t, QString *fraction = nullptr)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,7}))?)?$)"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return QTime();
    if (fraction)
        *fraction = m.captured(4);
    const int ms = m.capturedLength(4) ? m.captured(4).left(3).leftJustified(3, u'0').toInt() : 0;
    return QTime(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedLength(3) ? m.capturedView(3).toInt() : 0, ms);
}

// How SQL Server reads a text that meets a date type (datetime, smalldatetime, date,
// datetime2), after "Supported string literal formats" of its documentation:
//   Neutral:           read the same under every login language and SET DATEFORMAT:
//                      unseparated 'yyyymmdd[ hh:mm[:ss[.fff]]]', ISO 8601
//                      'yyyy-mm-ddThh:mm:ss[.fff]', a text empty or of blanks (1900-01-01 00:00,
//                      the day zero of every date type); for date and datetime2 (newType: they
//                      never read ydm) also 'yyyy-mm-dd[ hh:mm[:ss[.fff]]]';
//   LanguageDependent: numbers separated by '-', '/' or '.' read in the login's date order
//                      (a Spanish login, dmy, reads datetime '2025-11-05' as 11 May and
//                      '2025-11-20' not at all), a month by its name in the login's language;
//   NoDate:            anything else (error 241).
enum class DateForm { Neutral, LanguageDependent, NoDate };
struct DateReading
{
    DateForm form = DateForm::NoDate;
    QDateTime value;   // Neutral: the date and time it stands for, to the second
    QString fraction;  // Neutral: the digits of its fraction of a second
};

DateReading readDateText(const QString &text, bool newType)
{
    DateReading r;
    const QString t = text.trimmed();
    const auto neutral = [&r](QDate d, QTime time) {
        if (d.isValid() && time.isValid()) {
            r.form = DateForm::Neutral;
            r.value = QDateTime(d, time);
        }
        return r;
    };
    if (t.isEmpty())
        return neutral(QDate(1900, 1, 1), QTime(0, 0));
    static const QRegularExpression unseparated(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:\s+(\S+))?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:(T|\s+)(\S+))?$)"));
    static const QRegularExpression numeric(QStringLiteral(R"(^(\d{1,4})[-/.](\d{1,2})[-/.](\d{1,4})(?:\s+(\S+))?$)"));
    const auto dateOf = [](const QRegularExpressionMatch &m) {
        return QDate(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    };
    if (const auto m = unseparated.match(t); m.hasMatch())
        return neutral(dateOf(m), m.capturedLength(4) ? timeOfDay(m.captured(4), &r.fraction) : QTime(0, 0));
    if (const auto m = iso.match(t); m.hasMatch()) {
        const QTime time = m.capturedLength(5) ? timeOfDay(m.captured(5), &r.fraction) : QTime(0, 0);
        if (m.captured(4) == QLatin1String("T") || newType)
            return neutral(dateOf(m), time);
        if (time.isValid() && (dateOf(m).isValid()
                               || QDate(m.capturedView(1).toInt(), m.capturedView(3).toInt(), m.capturedView(2).toInt()).isValid()))
            r.form = DateForm::LanguageDependent;
        return r;
    }
    if (const auto m = numeric.match(t); m.hasMatch()) {
        // Valid in some date order: which one the server takes is the login's.
        const int a = m.capturedView(1).toInt(), b = m.capturedView(2).toInt(), c = m.capturedView(3).toInt();
        const auto year = [](int y, qsizetype digits) { return digits <= 2 ? 2000 + y : y; };
        const int yearFirst = year(a, m.capturedLength(1)), yearLast = year(c, m.capturedLength(3));
        const bool some = QDate(yearFirst, b, c).isValid() || QDate(yearFirst, c, b).isValid() || QDate(yearLast, a, b).isValid()
                          || QDate(yearLast, b, a).isValid();
        if (some && (!m.capturedLength(4) || timeOfDay(m.captured(4)).isValid()))
            r.form = DateForm::LanguageDependent;
        return r;
    }
    // A month by its name (English, the server's default, or Spanish) beside a number.
    static const QRegularExpression named(
        QStringLiteral(R"(\b(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec|ene|abr|ago|dic)[a-z]*\.?\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digit(QStringLiteral(R"(\d)"));
    if (named.match(t).hasMatch() && digit.match(t).hasMatch())
        r.form = DateForm::LanguageDependent;
    return r;
}

} // namespace

// A text in a neutral form with a time of day ('yyyymmdd hh:mm[:ss]', 'yyyy-mm-ddThh:mm[:ss]')
// made the stored date text; false (and v as it was) for any other text. A fraction of a second
// other than zeros, or longer than the three digits a datetime reads, is left to the date type it
// meets (dateText), which decides what is kept of it.
bool toStoredDate(QString &v)
{
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2}) (\d{2}):(\d{2})(?::(\d{2}))?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?(?:\.0{1,3})?$)"));
    if (v.size() < 14 || v.size() > 30 || !v.at(0).isDigit())
        return false;
    // Neither form can match without its separator: a space after eight digits, or the 'T'.
    if (v.at(8) != u' ' && !(v.size() >= 16 && v.at(10) == u'T'))
        return false;
    auto m = compact.match(v);
    if (!m.hasMatch())
        m = iso.match(v);
    if (!m.hasMatch())
        return false;
    const QDateTime dt(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                       QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt()));
    if (!dt.isValid())
        return false;
    v = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

// Rule: a text literal that meets a date type (compared with a date, a value of a date
// column in INSERT or UPDATE, CAST / CONVERT to a date type without a style, the date of
// DATEADD, DATEDIFF, DATEPART, YEAR, MONTH, DAY) is read as the server reads it
// (readDateText): a neutral form becomes the stored date text, so that it is stored and
// compared as a date (the text '20251120' against a stored '2025-11-20 00:00:00' would
// compare as text); a form whose reading depends on the login's language is refused, naming
// the neutral forms (the program must not send it: a Spanish login reads it otherwise, or
// not at all); a text that is no date is error 241.
void Rewriter::dateText(Node &n, const QString &type) const
{
    const QString name = sqlType(type).name;
    const bool dateOnly = name == QLatin1String("DATE");
    if (!n.storedDate) {
        const DateReading r = readDateText(n.text, dateOnly || name == QLatin1String("DATETIME2"));
        if (r.form == DateForm::LanguageDependent)
            unsupported(languageDependentDate(n.text, name));
        if (r.form == DateForm::NoDate)
            serverError(241, QStringLiteral("Conversion failed when converting date and/or time from character string."), m_stmt);
        QDateTime value = r.value;
        if (!sqlfn::fractionReadable(r.fraction, sqlType(type)))
            serverError(241, QStringLiteral("Conversion failed when converting date and/or time from character string."), m_stmt);
        if (!sqlfn::wholeSecond(value, r.fraction, sqlType(type)))
            unsupported(sqlfn::fractionOfSecond(n.text, type));
        n.text = value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        n.storedDate = true;
    }
    if (dateOnly)
        n.text = n.text.left(10) + QStringLiteral(" 00:00:00");
}

// Rule: a text among values of a date type (a CASE's results, COALESCE's values, a UNION's
// column) becomes that type, which ranks above every text: a literal in a neutral form is the
// stored date when the statement is read (one the login's language reads is refused there:
// dateText); a literal that is no date, and another text (a varchar column, a function's
// result), are converted when a row reaches them (241 for no date), as the server converts
// only there: CASE WHEN k > 0 THEN fechaalta ELSE 'abc' END fails on a row of k <= 0 alone.
// SQLite would keep the text, which sorts above every stored date.
void Rewriter::textToDate(Node &n, const SqlType &target) const
{
    if (n.kind == Node::Str) {
        if (!n.storedDate) {
            const bool dateOnly = target.name == QLatin1String("DATE");
            const DateReading r = readDateText(n.text, dateOnly || target.name == QLatin1String("DATETIME2"));
            if (r.form == DateForm::NoDate || (r.form == DateForm::Neutral && !sqlfn::fractionReadable(r.fraction, target)))
                return dateAtRunTime(n, target, valueType(n));
        }
        return dateText(n, target.text());
    }
    if (textOperand(n))
        dateAtRunTime(n, target, valueType(n));
}

// Rule: a number among values of a datetime or smalldatetime (a CASE's results, COALESCE's values,
// ISNULL's second, a UNION's column) becomes that date, which ranks above every number: that many
// days after 1900-01-01 (0 is 1900-01-01 00:00, 1.5 1900-01-02 12:00), as CAST makes it; a whole
// number literal within the type's range when the statement is read, another number when a row
// reaches it (8115 past the range then). SQLite would answer the number, which sorts below every
// stored date (MIN of a UNION of a date and 1 would be 1).
void Rewriter::numberToDate(Node &n, const SqlType &target, const SqlType &from) const
{
    if (n.kind == Node::Num && from.kind == SqlType::Int) {
        const qint64 days = n.text.toLongLong();
        if (sqlfn::daysInRange(double(days), target)) {
            n.kind = Node::Str;
            n.text = QDate(1900, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
            n.storedDate = true;
            return;
        }
    }
    dateAtRunTime(n, target, from.text());
}

// A text converted to a date type as a CAST without a style converts it, when it runs.
void Rewriter::dateAtRunTime(Node &n, const SqlType &target, const QString &from)
{
    const QString type = target.text();
    n = Node::raw(convertCall(target, renderNode(n), QStringLiteral("NULL"), from));
    n.valueType = type;
}

// The date type of a rewritten operand (a date column, GETDATE(), a CAST to a date type, MAX
// of a date column, ...); empty when it is none or not known.
QString Rewriter::dateTypeOf(const Node &n) const
{
    const QString type = nodeType(n);
    return isDateTypeName(sqlType(type).name) ? type : QString();
}

// The text literals of a rewritten sequence that meet a date in a comparison (either side),
// BETWEEN (any of its three operands) or IN (a list of literals) are dates (dateText);
// compared literals beside anything else take the NOCASE collation (see expr).
void Rewriter::dateComparisons(Seq &s, const std::vector<size_t> &compared) const
{
    for (const size_t at : compared) {
        Node &literal = s[at];
        const Node *other = at >= 2 && isComparison(s[at - 1]) ? &s[at - 2]
                            : at + 2 < s.size() && isComparison(s[at + 1]) ? &s[at + 2]
                                                                             : nullptr;
        if (const QString type = other ? dateTypeOf(*other) : QString(); !type.isEmpty())
            dateText(literal, type);
        else if (!(at + 1 < s.size() && s[at + 1].isWord("COLLATE")))
            literal = Node::raw(enclosed(literal.text, u'\'', u'\'', QLatin1StringView(" COLLATE NOCASE")), true);
    }
    for (size_t k = 1; k + 1 < s.size(); ++k) {
        const bool between = s[k].isWord("BETWEEN") && k + 3 < s.size() && s[k + 2].isWord("AND");
        const bool in = s[k].isWord("IN") && s[k + 1].isParen();
        if (!between && !in)
            continue;
        const size_t value = s[k - 1].isWord("NOT") && k >= 2 ? k - 2 : k - 1;
        if (in) {
            if (const QString type = dateTypeOf(s[value]); !type.isEmpty())
                for (Node &item : s[k + 1].kids)
                    if (item.kind == Node::Str)
                        dateText(item, type);
            continue;
        }
        Node *operands[] = {&s[value], &s[k + 1], &s[k + 3]};
        QString type;
        for (const Node *o : operands)
            if (type.isEmpty())
                type = dateTypeOf(*o);
        if (!type.isEmpty())
            for (Node *o : operands)
                if (o->kind == Node::Str)
                    dateText(*o, type);
    }
}

// Rule: the date part of DATEADD / DATEDIFF / DATEPART / DATENAME is a keyword in
// T-SQL; it is passed to the registered function as text.
Node Rewriter::datePartCall(const QString &lname, std::vector<Seq> &args)
{
    if (args.empty() || args[0].size() != 1 || args[0][0].kind != Node::Name)
        unsupported(QStringLiteral("%1 without a date part").arg(lname.toUpper()));
    // The dates (DATEADD's third argument, the others' second and third) are datetimes.
    for (size_t a = lname == QLatin1String("dateadd") ? 2 : 1; a < args.size(); ++a)
        if (args[a].size() == 1 && args[a][0].kind == Node::Str)
            dateText(args[a][0], QStringLiteral("DATETIME"));
    return Node::raw(QStringLiteral("%1(%2%3%4)")
                         .arg(lname, quoteStr(args[0][0].lastPart().toLower()),
                              args.size() > 1 ? QStringLiteral(", ") : QString(), rewrittenArgs(args, 1)),
                     false);
}

} // namespace sql::tsql

// ---------------------------------------------------------------------- when the statement runs

namespace sql::sqlfn {

// The date of a stored or written date text ('yyyy-MM-dd[ HH:mm:ss[.fff]]', 'yyyymmdd').
QDateTime parseDate(const QString &raw, int style)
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

// What the server keeps of a fraction of a second (its digits) in a value of date type t:
// datetime rounds to three-hundredths (.000, .003, .007: .001 is .000, .999 the next second),
// datetime2(n) to n digits (7 when n is not written), half up; a date and a smalldatetime keep
// none. d goes to the whole second the fraction rounds to; false where the server keeps a
// fraction, which a stored date, held to the second, cannot.
bool wholeSecond(QDateTime &d, QStringView fraction, const SqlType &t)
{
    if (fraction.isEmpty())
        return true;
    int kept = 0, whole = 1;   // the fraction at the type's precision, and one second in its units
    if (t.name == QLatin1String("DATETIME")) {
        const int ms = fraction.left(3).toString().leftJustified(3, u'0').toInt();
        kept = (ms * 3 + 5) / 10;   // three-hundredths, half up
        whole = 300;
    } else if (t.name == QLatin1String("DATETIME2")) {
        const int digits = t.length < 0 ? 7 : std::clamp(t.length, 0, 7);
        for (int i = 0; i < digits; ++i) {
            kept = kept * 10 + (i < fraction.size() ? fraction[i].digitValue() : 0);
            whole *= 10;
        }
        kept += digits < fraction.size() && fraction[digits].digitValue() >= 5 ? 1 : 0;
    }
    if (kept == whole)
        d = d.addSecs(1);
    return kept == 0 || kept == whole;
}

// Rule: a datetime reads at most three digits of a fraction of a second (its string formats
// write 'hh:mm:ss[.mmm]'); a text with more is no datetime to the server, error 241. (datetime2
// reads seven, which timeOfDay takes at most.)
bool fractionReadable(QStringView fraction, const SqlType &t)
{
    return fraction.size() <= 3 || t.name != QLatin1String("DATETIME");
}

// The digits of the fraction of a second of a date text ('2025-01-05 10:20:30.123'), or none.
QStringView fractionDigits(QStringView text)
{
    text = text.trimmed();
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot < 0 || text.lastIndexOf(u':') > dot || text.lastIndexOf(u':') < 0)
        return {};
    const QStringView digits = text.sliced(dot + 1);
    for (const QChar c : digits)
        if (!c.isDigit())
            return {};
    return digits;
}

QString fractionOfSecond(const QString &text, const QString &type)
{
    return QStringLiteral("the fraction of a second of the date text '%1' where it meets a %2: SQL Server keeps it, and the "
                          "stand-in keeps dates to the second; write the time to the second")
        .arg(text, type.toLower());
}

void refuseFraction(sqlite3_context *ctx, const QString &text, const QString &type)
{
    resultError(ctx, QStringLiteral("The stand-in database does not support %1").arg(fractionOfSecond(text, type)));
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
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const QString text = argText(v);
        return text.trimmed().isEmpty() ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : parseDate(text);
    }
    // A number is days since 1900-01-01, as SQL Server converts it.
    const double days = sqlite3_value_double(v);
    const QDateTime base(QDate(1900, 1, 1), QTime(0, 0));
    return base.addSecs(static_cast<qint64>(std::llround(days * 86400.0)));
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

const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The server's text of a datetime in style 0: 'Jan 31 2024 10:05AM', day and hour padded with a
// blank to two places; in style 9 with seconds and milliseconds, 'Jan 31 2024 10:05:00:000AM'.
QString dateTimeText(const QDateTime &d, bool seconds)
{
    const int h = d.time().hour();
    return QStringLiteral("%1 %2 %3 %4:%5%6%7")
        .arg(QLatin1String(kMonths[d.date().month() - 1]))
        .arg(d.date().day(), 2)
        .arg(d.date().year())
        .arg(h % 12 == 0 ? 12 : h % 12, 2)
        .arg(d.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(seconds ? QStringLiteral(":%1:%2").arg(d.time().second(), 2, 10, QLatin1Char('0')).arg(d.time().msec(), 3, 10, QLatin1Char('0'))
                     : QString())
        .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// The server's text of a date in a CONVERT style other than 0 (us_english, the date and time
// styles of CAST and CONVERT); empty for a style the stand-in does not write: 22 (its hour is
// not defined to the digit), 127, 130 and 131 (time zone, Hijri), any undocumented number, for
// a date or datetime2 the styles with milliseconds or a 12-hour time other than 21, 25 and 121
// (0, 9, 13, 14, 100, 109, 113, 114, 126), and for a date those with a time alone (8, 24, 108).
// A date has no time: 20, 21, 25, 120 and 121 write its date alone ('yyyy-mm-dd'); a
// datetime2(n) writes n digits of fraction after 21, 25 and 121 (the default of both types),
// none after 20 and 120. A smalldatetime shows zeros for its seconds.
QString dateStyleText(QDateTime d, int style, const SqlType &type)
{
    const bool date = type.name == QLatin1String("DATE"), datetime2 = type.name == QLatin1String("DATETIME2");
    if (type.name == QLatin1String("SMALLDATETIME"))
        d.setTime(QTime(d.time().hour(), d.time().minute()));
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString yyyy = QStringLiteral("%1").arg(d.date().year(), 4, 10, QLatin1Char('0'));
    const QString y = style >= 100 ? yyyy : two(d.date().year() % 100);
    const QString mm = two(d.date().month()), dd = two(d.date().day());
    const QString mon = QLatin1String(kMonths[d.date().month() - 1]);
    const QString hms = two(d.time().hour()) + u':' + two(d.time().minute()) + u':' + two(d.time().second());
    const QString ms = QStringLiteral("%1").arg(d.time().msec(), 3, 10, QLatin1Char('0'));
    const bool fractionFree = !date && !datetime2;
    switch (style) {
    case 1: case 101: return mm + u'/' + dd + u'/' + y;
    case 2: case 102: return y + u'.' + mm + u'.' + dd;
    case 3: case 103: return dd + u'/' + mm + u'/' + y;
    case 4: case 104: return dd + u'.' + mm + u'.' + y;
    case 5: case 105: return dd + u'-' + mm + u'-' + y;
    case 6: case 106: return dd + u' ' + mon + u' ' + y;
    case 7: case 107: return mon + u' ' + dd + QStringLiteral(", ") + y;
    case 10: case 110: return mm + u'-' + dd + u'-' + y;
    case 11: case 111: return y + u'/' + mm + u'/' + dd;
    case 12: case 112: return y + mm + dd;
    case 23: return yyyy + u'-' + mm + u'-' + dd;
    case 8: case 24: case 108: return date ? QString() : hms;
    case 20: case 120: return date ? yyyy + u'-' + mm + u'-' + dd : yyyy + u'-' + mm + u'-' + dd + u' ' + hms;
    default: break;
    }
    if (date && (style == 21 || style == 25 || style == 121))
        return yyyy + u'-' + mm + u'-' + dd;
    if (datetime2 && (style == 21 || style == 25 || style == 121)) {
        // datetime2(n): n digits of fraction (7 when n is not written), zeros: a stored date
        // holds whole seconds (wholeSecond refuses a fraction the server would keep).
        const int digits = type.length < 0 ? 7 : std::min(type.length, 7);
        return yyyy + u'-' + mm + u'-' + dd + u' ' + hms + (digits ? u'.' + (ms + QStringLiteral("0000")).left(digits) : QString());
    }
    if (!fractionFree)
        return QString();
    switch (style) {
    case 100: return dateTimeText(d);
    case 9: case 109: return dateTimeText(d, true);
    case 13: case 113: return dd + u' ' + mon + u' ' + yyyy + u' ' + hms + u':' + ms;
    case 14: case 114: return hms + u':' + ms;
    case 21: case 25: case 121: return yyyy + u'-' + mm + u'-' + dd + u' ' + hms + u'.' + ms;
    // ISO 8601: milliseconds of 0 are not written.
    case 126: return yyyy + u'-' + mm + u'-' + dd + u'T' + hms + (d.time().msec() ? u'.' + ms : QString());
    default: return QString();
    }
}

// The date and time styles the server documents for CONVERT to a text; another number is its
// error 281.
bool isDocumentedDateStyle(int style)
{
    return (style >= 0 && style <= 14) || (style >= 20 && style <= 25) || (style >= 100 && style <= 114) || style == 120
           || style == 121 || style == 126 || style == 127 || style == 130 || style == 131;
}

} // namespace sql::sqlfn

namespace sql {

bool dateTextDependsOnLanguage(const QString &text, const QString &typeName)
{
    const QString name = typeName.toUpper();
    return tsql::readDateText(text, name == QLatin1String("DATE") || name == QLatin1String("DATETIME2")).form == tsql::DateForm::LanguageDependent;
}

QString languageDependentDate(const QString &text, const QString &typeName)
{
    return QStringLiteral("the date text '%1' where it meets a %2: SQL Server reads it by the login's language and date order "
                          "(a Spanish login reads 'yyyy-mm-dd' as year-day-month); write 'yyyymmdd', 'yyyymmdd hh:mm:ss' or "
                          "'yyyy-mm-ddThh:mm:ss'")
        .arg(text, typeName.toLower());
}

} // namespace sql
