#include "TieOrder.h"

#include "SqliteDriver.h"
#include "SqliteFunctionParts.h"
#include "TsqlHelpers.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace sql {

namespace {

using tsql::Node;
using tsql::View;
using Range = std::pair<size_t, size_t>;   // nodes [first, second)

// A word the rewriter wrote bare, which T-SQL does not reserve (LIMIT, WINDOW): a name written
// without quotes, where every name of the statement's is quoted.
bool bareWord(const Node &n, const QString &text, const char *w)
{
    return n.isSimpleName() && n.pos >= 0 && text[n.pos] != u'"' && tsql::eqi(n.parts[0], w);
}

// A select-list item without its alias (expr AS name, or expr name after a closing parenthesis,
// a literal or a name).
Range withoutAlias(View s, Range r)
{
    if (r.second - r.first < 2 || s[r.second - 1].kind != Node::Name)
        return r;
    const Node &before = s[r.second - 2];
    if (before.isWord("AS"))
        return {r.first, r.second - 2};
    if (before.isParen() || before.kind == Node::Str || before.kind == Node::Num || before.kind == Node::Name)
        return {r.first, r.second - 1};
    return r;
}

// An expression's nodes as one text to compare with another's: names in upper case, as SQLite
// compares them.
void appendText(QString &out, View s)
{
    for (const Node &n : s) {
        out += u' ';
        switch (n.kind) {
        case Node::Name:
            out += n.parts.join(u'.').toUpper();
            break;
        case Node::Str:
            out += tsql::quoteStr(n.text);
            break;
        case Node::Group:
            out += n.openText();
            appendText(out, n.kids);
            out += u' ';
            out += n.closeText();
            break;
        default:
            out += n.text;
        }
    }
}

QString itemText(View s, Range r)
{
    QString out;
    appendText(out, s.subspan(r.first, r.second - r.first));
    return out;
}

} // namespace

// Rule (tests only): a top-level SELECT with ORDER BY gives the rows that tie on it, every run
// of rows whose ORDER BY values are exactly equal, in descending order of their columns (see
// orderTies), where SQLite gives them in the order it read them. Exact equality: rows that a
// case-insensitive order only takes for equal are left where SQLite put them. A term's value is
// the result column it names (an ordinal, a column's name or alias, or the same expression as a
// column's of a DISTINCT or UNION), else a column added to the select list for it and dropped
// before the caller sees the rows. A LIMIT (TOP) is made after the ties are ordered, so that ties
// at the cut decide which rows come back. The SQLite text is read by the rewriter's own reader
// (tsql::readNodes, selectList, unionMembers, commaItems). Not read, and left as SQLite gives
// them: a DISTINCT or UNION ordered by an expression that is no column of its result, a select
// list without FROM, a LIMIT with an OFFSET, a statement that is not a plain SELECT (SELECT ...
// INTO, INSERT ... SELECT).
TiePlan planTieOrder(sqlite3 *db, sqlite3_stmt *original, const QString &sqlText)
{
    TiePlan none;
    tsql::Seq s;
    try {
        s = tsql::readNodes(sqlText);
    } catch (const Error &) {
        return none;
    }
    if (s.empty() || !s[0].isWord("SELECT"))
        return none;
    // The ORDER BY and LIMIT of the last member, which order the whole.
    const auto members = tsql::unionMembers(s);
    const bool compound = members.size() > 1;
    size_t orderAt = 0, limitAt = 0;
    for (size_t i = members.back().first; i < s.size(); ++i) {
        if (s[i].isWord("ORDER") && i + 1 < s.size() && s[i + 1].isWord("BY"))
            orderAt = i;
        else if (bareWord(s[i], sqlText, "LIMIT"))
            limitAt = i;
    }
    if (orderAt == 0 || (limitAt != 0 && limitAt < orderAt))
        return none;
    const size_t orderEnd = limitAt != 0 ? limitAt : s.size();
    qint64 limit = -1;
    if (limitAt != 0) {
        // LIMIT n, the rewriter's TOP n; anything else (OFFSET) is not read.
        bool ok = false;
        if (limitAt + 2 == s.size() && s[limitAt + 1].kind == Node::Num)
            limit = s[limitAt + 1].text.toLongLong(&ok);
        if (!ok || limit < 0)
            return none;
    }
    const bool distinct = s.size() > 1 && s[1].isWord("DISTINCT");
    const auto [listFrom, listTo] = tsql::selectList(s);
    const size_t fromAt = !compound && listTo < s.size() && s[listTo].isWord("FROM") ? listTo : 0;

    const int columns = sqlite3_column_count(original);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << QString::fromUtf8(sqlite3_column_name(original, c)).toUpper();
    // The select list's expressions, where a DISTINCT or UNION term must be one of them.
    QStringList itemTexts;
    if (!compound) {
        for (const Range &item : tsql::commaItems(s, listFrom, listTo))
            itemTexts << itemText(s, withoutAlias(s, item));
        if (itemTexts.size() != columns)
            itemTexts.clear();   // a '*' among them: only names and ordinals are read
    }

    TiePlan plan;
    plan.visible = columns;
    plan.limit = limit;
    QString added;
    int hidden = 0;
    for (Range term : tsql::commaItems(s, orderAt + 2, orderEnd)) {
        // Where the term's text ends: at what follows it (ASC, DESC, COLLATE, a comma, LIMIT).
        const auto endOf = [&](size_t k) { return k < s.size() ? qsizetype(s[k].pos) : sqlText.size(); };
        while (term.second > term.first && (s[term.second - 1].isWord("ASC") || s[term.second - 1].isWord("DESC")))
            --term.second;
        // A collation orders the values; the value is the one without it.
        TiePlan::Texts texts = TiePlan::Texts::CaseInsensitive;
        if (term.second - term.first > 2 && s[term.second - 2].isWord("COLLATE")) {
            const Node &name = s[term.second - 1];
            if (bareWord(name, sqlText, "BINARY"))
                texts = TiePlan::Texts::Exact;
            else if (bareWord(name, sqlText, "CI_AI"))
                texts = TiePlan::Texts::AccentInsensitive;
            term.second -= 2;
        }
        if (term.second == term.first)
            return none;
        const Node &first = s[term.first];
        const bool single = term.second - term.first == 1;
        int column = -1;
        if (single && first.kind == Node::Num) {
            bool ok = false;
            const int ordinal = first.text.toInt(&ok);
            if (!ok || ordinal < 1 || ordinal > columns)
                return none;
            column = ordinal - 1;
        } else if (single && first.isSimpleName()) {
            // A name or alias of the result, when it names one column only.
            const QString name = first.parts[0].toUpper();
            if (names.count(name) == 1)
                column = int(names.indexOf(name));
        }
        if (column < 0 && (distinct || compound)) {
            // Another column would change which rows are distinct: the term must be one of the list's.
            const QString text = itemText(s, term);
            if (itemTexts.count(text) != 1)
                return none;
            column = int(itemTexts.indexOf(text));
        }
        if (column < 0) {
            if (fromAt == 0)
                return none;
            column = columns + hidden;
            const QString value = sqlText.mid(first.pos, endOf(term.second) - first.pos).trimmed();
            added += QStringLiteral(", %1 AS \"vir_tie%2\"").arg(value).arg(++hidden);
        }
        plan.keys << column;
        plan.texts << texts;
    }

    QString sql = sqlText;
    if (limitAt != 0)
        sql.truncate(s[limitAt].pos);
    if (hidden > 0)
        sql.insert(s[fromAt].pos, added + u' ');
    if (hidden == 0 && limitAt == 0) {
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

// Rule (tests only, TestRowOrder::setTieCheck): rows that tie on the ORDER BY lie side by side in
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

namespace {

constexpr int kUserRaised = 50000;   // the server's number of an error a user raised

// The rows of a result, last first.
void reverseRows(ResultData &data)
{
    const size_t columns = size_t(data.names.size());
    const auto cell = [&data, columns](int row, size_t column) -> QVariant & {
        return data.blocks[size_t(row / data.rowsPerBlock)][size_t(row % data.rowsPerBlock) * columns + column];
    };
    for (int a = 0, b = data.rows - 1; a < b; ++a, --b)
        for (size_t c = 0; c < columns; ++c)
            std::swap(cell(a, c), cell(b, c));
}

class Seam final : public SqliteDriver::ResultOrder
{
public:
    std::atomic<bool> reverse{false}, check{false};

    bool reversed() const override { return reverse; }

    std::shared_ptr<ResultData> rows(sqlite3 *db, sqlite3_stmt *st, const Rewritten &r, const QString &statement,
                                     const Read &read) override
    {
        const bool reorder = reverse, checkTies = check;
        const TiePlan ties = planTieOrder(db, st, r.sql);
        if (ties.statement) {
            sqlite3_finalize(st);
            st = ties.statement;
        }
        std::shared_ptr<ResultData> rows = read(st);
        sqlite3_finalize(st);
        if (checkTies) {
            if (const int at = firstTie(*rows, ties); at >= 0) {
                const Error refused(tieText(*rows, ties, at), kUserRaised, statement.simplified());
                // Said here too: a run may catch the failure and show only part of it.
                qWarning("%s", refused.what());
                throw refused;
            }
        }
        orderTies(*rows, ties, reorder);
        // The pragma reverses the reading of tables; rows that SQLite orders itself (by their
        // group or their values) come out the same whatever the reading, so they are reversed here.
        if (r.ownOrder && reorder)
            reverseRows(*rows);
        return rows;
    }
};

Seam &seam()
{
    static Seam s;
    return s;
}

void install()
{
    SqliteDriver::setResultOrder(seam().reverse || seam().check ? &seam() : nullptr);
}

} // namespace

void TestRowOrder::setReversedOrder(bool on)
{
    seam().reverse = on;
    install();
}

bool TestRowOrder::reversedOrder() { return seam().reverse; }

void TestRowOrder::setTieCheck(bool on)
{
    seam().check = on;
    install();
}

bool TestRowOrder::tieCheck() { return seam().check; }

} // namespace sql
