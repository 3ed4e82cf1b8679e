#include "TieOrder.h"

#include "SqliteFunctionParts.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace sql {

namespace {

// A token of the SQLite text the rewriter made: enough to find the parts of the top-level
// SELECT (its select list, FROM, ORDER BY and LIMIT) and to compare two expressions.
struct Tok
{
    enum Kind { Word, Name, Str, Num, Punct };
    Kind kind = Punct;
    qsizetype from = 0, length = 0;
    int depth = 0;     // parentheses around it
    QString norm;      // words and names in upper case and unquoted, the rest as written
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() >= 0x80; }
bool isWordChar(QChar c) { return isWordStart(c) || c.isDigit() || c == u'$'; }

// False when the text is not one the rule reads (an unterminated quote, a parenthesis too many).
bool tokenize(const QString &s, std::vector<Tok> &out)
{
    int depth = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 2;
            continue;
        }
        Tok t;
        t.from = i;
        t.depth = depth;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString inner;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return false;
                if (s[j] == close) {
                    if (close != u']' && j + 1 < n && s[j + 1] == close) {
                        inner += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                inner += s[j];
            }
            t.kind = c == u'\'' ? Tok::Str : Tok::Name;
            t.length = j + 1 - i;
            t.norm = t.kind == Tok::Str ? s.mid(i, t.length) : inner.toUpper();
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            t.kind = Tok::Num;
            t.length = j - i;
            t.norm = s.mid(i, t.length);
            i = j;
        } else if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            t.kind = Tok::Word;
            t.length = j - i;
            t.norm = s.mid(i, t.length).toUpper();
            i = j;
        } else {
            if (c == u')' && --depth < 0)
                return false;
            t.kind = Tok::Punct;
            t.length = 1;
            t.norm = QString(c);
            t.depth = depth;
            if (c == u'(')
                ++depth;
            ++i;
        }
        out.push_back(std::move(t));
    }
    return depth == 0;
}

bool isWord(const Tok &t, const char *w) { return t.kind == Tok::Word && t.norm == QLatin1String(w); }

// Words that end an expression or start a clause: never an alias, never a column.
bool isKeyword(const Tok &t)
{
    static const QStringList words = {
        QStringLiteral("AS"),     QStringLiteral("ASC"),       QStringLiteral("DESC"),  QStringLiteral("COLLATE"),
        QStringLiteral("END"),    QStringLiteral("NULL"),      QStringLiteral("FROM"),  QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),  QStringLiteral("HAVING"),    QStringLiteral("ORDER"), QStringLiteral("LIMIT"),
        QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),    QStringLiteral("INTERSECT"), QStringLiteral("SELECT"),
        QStringLiteral("DISTINCT"), QStringLiteral("ALL"),     QStringLiteral("AND"),   QStringLiteral("OR"),
        QStringLiteral("NOT"),    QStringLiteral("IS"),        QStringLiteral("IN"),    QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("THEN"),     QStringLiteral("ELSE"),  QStringLiteral("WHEN"),
        QStringLiteral("CASE"),   QStringLiteral("NOCASE"),    QStringLiteral("BINARY")};
    return t.kind == Tok::Word && words.contains(t.norm);
}

using Range = std::pair<size_t, size_t>;   // tokens [first, second)

// The parts of [from, to) between commas at the depth of the first token.
std::vector<Range> commaItems(const std::vector<Tok> &t, size_t from, size_t to, int depth)
{
    std::vector<Range> items;
    size_t start = from;
    for (size_t i = from; i < to; ++i)
        if (t[i].kind == Tok::Punct && t[i].depth == depth && t[i].norm == QLatin1String(",")) {
            items.push_back({start, i});
            start = i + 1;
        }
    items.push_back({start, to});
    return items;
}

QString normText(const std::vector<Tok> &t, Range r)
{
    QString s;
    for (size_t i = r.first; i < r.second; ++i) {
        if (i > r.first)
            s += u' ';
        s += t[i].norm;
    }
    return s;
}

// A select-list item without its alias (expr AS name, or expr name after a closing
// parenthesis, a literal or a name).
Range withoutAlias(const std::vector<Tok> &t, Range r)
{
    if (r.second - r.first < 2)
        return r;
    const Tok &last = t[r.second - 1];
    if (!(last.kind == Tok::Name || (last.kind == Tok::Word && !isKeyword(last))))
        return r;
    const Tok &before = t[r.second - 2];
    if (isWord(before, "AS"))
        return {r.first, r.second - 2};
    if ((before.kind == Tok::Punct && before.norm == QLatin1String(")")) || before.kind == Tok::Str
        || before.kind == Tok::Num || before.kind == Tok::Name || (before.kind == Tok::Word && !isKeyword(before)))
        return {r.first, r.second - 1};
    return r;
}

} // namespace

// Rule (tests only): a top-level SELECT with ORDER BY gives the rows that tie on it, every run
// of rows whose ORDER BY values are exactly equal, in descending order of their columns (see
// orderTies), where SQLite gives them in the order it read them. Exact equality: rows that a
// case-insensitive order only takes for equal are left where SQLite put them. A term's value is
// the result column it names (an ordinal, a column's name or alias, or the same expression as a
// column's of a DISTINCT or UNION), else a column added to the select list for it and dropped
// before the caller sees the rows. A LIMIT (TOP) is made after the ties are ordered, so that ties
// at the cut decide which rows come back. Not read, and left as SQLite gives them: a DISTINCT or
// UNION ordered by an expression that is no column of its result, a select list without FROM, a
// statement that is not a plain SELECT (SELECT ... INTO, INSERT ... SELECT).
TiePlan planTieOrder(sqlite3 *db, sqlite3_stmt *original, const QString &sqlText)
{
    TiePlan none;
    std::vector<Tok> t;
    if (!tokenize(sqlText, t) || t.empty() || !isWord(t[0], "SELECT"))
        return none;
    // The top-level clauses.
    qsizetype orderAt = -1, limitAt = -1, fromAt = -1, listEnd = -1;
    bool compound = false;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].depth != 0 || t[i].kind != Tok::Word)
            continue;
        const QString &w = t[i].norm;
        if (w == QLatin1String("UNION") || w == QLatin1String("EXCEPT") || w == QLatin1String("INTERSECT")) {
            compound = true;
            orderAt = limitAt = -1;
        } else if (w == QLatin1String("ORDER") && i + 1 < t.size() && isWord(t[i + 1], "BY")) {
            orderAt = qsizetype(i);
        } else if (w == QLatin1String("LIMIT")) {
            limitAt = qsizetype(i);
        } else if (!compound && listEnd < 0
                   && (w == QLatin1String("FROM") || w == QLatin1String("WHERE") || w == QLatin1String("GROUP")
                       || w == QLatin1String("HAVING") || w == QLatin1String("WINDOW"))) {
            listEnd = qsizetype(i);
            if (w == QLatin1String("FROM"))
                fromAt = qsizetype(i);
        }
    }
    if (orderAt < 0)
        return none;
    const size_t orderEnd = limitAt > orderAt ? size_t(limitAt) : t.size();
    qint64 limit = -1;
    if (limitAt > orderAt) {
        // LIMIT n, the rewriter's TOP n; anything else (OFFSET) is not read.
        bool ok = false;
        if (size_t(limitAt) + 2 == t.size() && t[size_t(limitAt) + 1].kind == Tok::Num)
            limit = t[size_t(limitAt) + 1].norm.toLongLong(&ok);
        if (!ok || limit < 0)
            return none;
    } else if (limitAt >= 0) {
        return none;
    }
    size_t listFrom = 1;
    const bool distinct = t.size() > 1 && isWord(t[1], "DISTINCT");
    if (t.size() > 1 && (distinct || isWord(t[1], "ALL")))
        listFrom = 2;

    const int columns = sqlite3_column_count(original);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << QString::fromUtf8(sqlite3_column_name(original, c)).toUpper();
    // The select list's expressions, where a DISTINCT or UNION term must be one of them.
    QStringList itemTexts;
    if (!compound) {
        const size_t end = listEnd >= 0 ? size_t(listEnd) : size_t(orderAt);
        for (const Range &item : commaItems(t, listFrom, end, 0))
            itemTexts << normText(t, withoutAlias(t, item));
        if (itemTexts.size() != columns)
            itemTexts.clear();   // a '*' among them: only names and ordinals are read
    }

    TiePlan plan;
    plan.visible = columns;
    plan.limit = limit;
    QString added;
    int hidden = 0;
    for (Range term : commaItems(t, size_t(orderAt) + 2, orderEnd, 0)) {
        while (term.second > term.first && (isWord(t[term.second - 1], "ASC") || isWord(t[term.second - 1], "DESC")))
            --term.second;
        // A collation orders the values; the value is the one without it.
        TiePlan::Texts texts = TiePlan::Texts::CaseInsensitive;
        if (term.second - term.first > 2 && isWord(t[term.second - 2], "COLLATE")) {
            const QString &name = t[term.second - 1].norm;
            if (name == QLatin1String("BINARY"))
                texts = TiePlan::Texts::Exact;
            else if (name == QLatin1String("CI_AI"))
                texts = TiePlan::Texts::AccentInsensitive;
            term.second -= 2;
        }
        if (term.second == term.first)
            return none;
        const Tok &first = t[term.first];
        int column = -1;
        if (term.second - term.first == 1 && first.kind == Tok::Num) {
            bool ok = false;
            const int ordinal = first.norm.toInt(&ok);
            if (!ok || ordinal < 1 || ordinal > columns)
                return none;
            column = ordinal - 1;
        } else if (term.second - term.first == 1 && (first.kind == Tok::Name || (first.kind == Tok::Word && !isKeyword(first)))) {
            // A name or alias of the result, when it names one column only.
            if (names.count(first.norm) == 1)
                column = int(names.indexOf(first.norm));
        }
        if (column < 0 && (distinct || compound)) {
            // Another column would change which rows are distinct: the term must be one of the list's.
            const QString text = normText(t, term);
            if (itemTexts.count(text) != 1)
                return none;
            column = int(itemTexts.indexOf(text));
        }
        if (column < 0) {
            if (fromAt < 0)
                return none;
            column = columns + hidden;
            added += QStringLiteral(", %1 AS \"vir_tie%2\"").arg(sqlText.mid(t[term.first].from, t[term.second - 1].from + t[term.second - 1].length - t[term.first].from)).arg(++hidden);
        }
        plan.keys << column;
        plan.texts << texts;
    }

    QString sql = sqlText;
    if (limitAt >= 0)
        sql.truncate(t[size_t(limitAt)].from);
    if (hidden > 0)
        sql.insert(t[size_t(fromAt)].from, added + u' ');
    if (hidden == 0 && limitAt < 0) {
        plan.sql = sqlText;   // the statement as it is: its rows are only put in order
        return plan;
    }
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK || !st
        || sqlite3_column_count(st) != columns + hidden) {
        sqlite3_finalize(st);
        return none;
    }
    plan.statement = st;
    plan.sql = sql;
    return plan;
}

namespace {
// A total order of the values a column may hold: NULL first, then numbers, texts, dates and
// anything else, each kind by its value.
int kindOf(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return 1;
    case QMetaType::QString:
        return 2;
    case QMetaType::QDateTime:
        return 3;
    default:
        return 4;
    }
}

int compareValues(const QVariant &a, const QVariant &b)
{
    const int ka = kindOf(a), kb = kindOf(b);
    if (ka != kb)
        return ka < kb ? -1 : 1;
    switch (ka) {
    case 0:
        return 0;
    case 1: {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2:
        return a.toString().compare(b.toString());
    case 3: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default:
        return a.toByteArray().compare(b.toByteArray());
    }
}
} // namespace

// Rows of a run of ties, in descending order of their values column by column: an order that
// owes nothing to the order SQLite read them in, which is the one they come in otherwise (for
// most, the order the rows were stored in, ascending). A reading of the tables reversed before
// the statement (a # table filled last row first) cannot turn this order back into that one.
void orderTies(ResultData &rows, const TiePlan &plan, bool reorder)
{
    if (plan.keys.isEmpty())
        return;
    const size_t width = size_t(rows.names.size());
    const int count = rows.rowCount();
    std::vector<int> order(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r)
        order[size_t(r)] = r;
    const auto sameKeys = [&rows, &plan](int a, int b) {
        for (int k : plan.keys) {
            const QVariant &x = rows.at(a, k), &y = rows.at(b, k);
            if (x.isNull() != y.isNull() || x.metaType() != y.metaType() || (!x.isNull() && x != y))
                return false;
        }
        return true;
    };
    const auto later = [&rows, &plan](int a, int b) {
        for (int c = 0; c < plan.visible; ++c)
            if (const int d = compareValues(rows.at(a, c), rows.at(b, c)); d != 0)
                return d > 0;
        return false;
    };
    for (int a = 0; reorder && a < count;) {
        int b = a + 1;
        while (b < count && sameKeys(a, b))
            ++b;
        if (b - a > 1)
            std::stable_sort(order.begin() + a, order.begin() + b, later);
        a = b;
    }
    const int kept = plan.limit >= 0 && plan.limit < count ? int(plan.limit) : count;
    bool reordered = kept != count;
    for (int r = 0; r < count && !reordered; ++r)
        reordered = order[size_t(r)] != r;
    if (!reordered && plan.visible == int(width))
        return;
    ResultData out;
    out.setNames(rows.names.mid(0, plan.visible));
    out.types = rows.types.mid(0, plan.visible);
    for (int r = 0; r < kept; ++r) {
        std::vector<QVariant> &row = out.newRow();
        for (int c = 0; c < plan.visible; ++c)
            row.push_back(rows.at(order[size_t(r)], c));
    }
    rows.setNames(out.names);
    rows.types = std::move(out.types);
    rows.blocks = std::move(out.blocks);
    rows.rows = out.rows;
    rows.rowsPerBlock = out.rowsPerBlock;
}

namespace {
// Two values of one ORDER BY term as the server compares them: numbers by value, dates by
// value, texts under the term's collation (the stand-in's own, which models the server's).
bool sameKey(const QVariant &a, const QVariant &b, TiePlan::Texts texts)
{
    if (texts == TiePlan::Texts::Exact || a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString)
        return compareValues(a, b) == 0;
    const QString x = a.toString(), y = b.toString();
    if (x == y)
        return true;
    const QByteArray u = x.toUtf8(), v = y.toUtf8();
    const auto collation = texts == TiePlan::Texts::AccentInsensitive ? sqlfn::ciAiCollation : sqlfn::nocaseCollation;
    return collation(nullptr, int(u.size()), u.constData(), int(v.size()), v.constData()) == 0;
}

bool tiedRows(const ResultData &rows, const TiePlan &plan, int a, int b)
{
    for (qsizetype k = 0; k < plan.keys.size(); ++k)
        if (!sameKey(rows.at(a, plan.keys[k]), rows.at(b, plan.keys[k]), plan.texts[k]))
            return false;
    return true;
}
} // namespace

// Rule (tests only, SqliteDriver::setTieCheck): rows that tie on the ORDER BY lie side by side in
// SQLite's order, which compares as the server does (texts under the collation of their column or
// of the term), so a tie is two neighbours equal on every term. Rows identical in every column of
// the caller's come out the same in any order and pass. With a LIMIT (TOP) every run of ties that
// begins among the rows kept counts, also the part of it past the cut (a server may keep any of
// its rows); runs wholly past the cut do not.
int firstTie(const ResultData &rows, const TiePlan &plan)
{
    if (plan.keys.isEmpty())
        return -1;
    const int count = rows.rowCount();
    const int kept = plan.limit >= 0 && plan.limit < count ? int(plan.limit) : count;
    int runStart = 0;
    for (int r = 0; r + 1 < count; ++r) {
        if (!tiedRows(rows, plan, r, r + 1)) {
            if (r + 1 >= kept)
                break;
            runStart = r + 1;
            continue;
        }
        if (runStart >= kept)
            break;
        for (int c = 0; c < plan.visible; ++c)
            if (compareValues(rows.at(r, c), rows.at(r + 1, c)) != 0)
                return r;
    }
    return -1;
}

QString tieText(const ResultData &rows, const TiePlan &plan, int first)
{
    const auto rowText = [&rows, &plan](int r) {
        QStringList cells;
        for (int c = 0; c < plan.visible; ++c)
            cells << (rows.at(r, c).isNull() ? QStringLiteral("NULL") : rows.at(r, c).toString());
        return cells.join(QLatin1String(" | "));
    };
    return QStringLiteral("Rows %1 and %2 of the result tie on every ORDER BY term and differ in what is selected, so a "
                          "server may return them in either order: end the ORDER BY at a unique key. (%3) and (%4)")
        .arg(first + 1)
        .arg(first + 2)
        .arg(rowText(first), rowText(first + 1));
}

} // namespace sql
