// The server's grammar where SQLite takes more: SQLite's own spellings, conditions that do not
// compare, the select list, grouping (STANDIN.md, "Grammar").

#include "TsqlRewriterClass.h"

namespace sql::tsql {

// ======================================================================= SQLite-only spellings

// Rule: what SQLite accepts but SQL Server refuses is refused here too, quoting it,
// so that a statement written for SQLite fails a test instead of failing for every
// user. (A double-quoted text is refused by SQLite itself: the driver turns its
// double-quoted-string fallback off, so "x" is a name, as on the server.)
void refuseSqliteOnly(const std::vector<Token> &t, const QString &stmt)
{
    const auto word = [&t](size_t k, const char *w) {
        return k < t.size() && t[k].kind == TokKind::Ident && t[k].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    const auto op = [&t](size_t k, const char *o) {
        return k < t.size() && t[k].kind == TokKind::Op && t[k].text == QLatin1String(o);
    };
    const auto refuse = [&stmt](const QString &what, const char *instead) {
        fail(QStringLiteral("the SQLite-only %1 (SQL Server: %2)").arg(what, QLatin1String(instead)), stmt);
    };
    // Words that are SQLite's own, with what SQL Server writes instead; then the words
    // that the rules below look at.
    static const char *const instead[] = {"TOP n", "LIKE", "LIKE", "IDENTITY", "IS NOT NULL", "OUTPUT", "no such clause",
                                          "no such statement", "a three-part name", "no such statement", "no such statement",
                                          "no such statement", "a CASE in ORDER BY", "1", "0", "GETDATE()", "GETDATE()",
                                          "a key column", "a key column"};
    static const WordTable words = {"LIMIT", "GLOB", "REGEXP", "AUTOINCREMENT", "NOTNULL", "RETURNING", "CONFLICT",
                                    "PRAGMA", "ATTACH", "DETACH", "VACUUM", "REINDEX", "NULLS", "TRUE", "FALSE",
                                    "CURRENT_DATE", "CURRENT_TIME", "ROWID", "_ROWID_",
                                    // rules below
                                    "ISNULL", "IS", "INSERT", "UPDATE", "REPLACE", "CREATE"};
    constexpr int kRefusedWords = int(std::size(instead));
    enum { kIsNull = kRefusedWords, kIs, kInsert, kUpdate, kReplace, kCreate };
    for (size_t k = 0; k < t.size(); ++k) {
        const Token &tk = t[k];
        if (tk.kind == TokKind::Op) {
            if (tk.text.size() == 2 && tk.text[0] == u'|' && tk.text[1] == u'|')
                refuse(QStringLiteral("operator '||'"), "+");
            // "==", "<<" and ">>" come out of the tokenizer as two touching operators.
            if (k + 1 < t.size() && t[k + 1].kind == TokKind::Op && t[k + 1].pos == tk.pos + 1 && tk.text.size() == 1
                && t[k + 1].text.size() == 1) {
                const QChar a = tk.text[0], b = t[k + 1].text[0];
                if (a == u'=' && b == u'=')
                    refuse(QStringLiteral("operator '=='"), "=");
                if ((a == u'<' && b == u'<') || (a == u'>' && b == u'>'))
                    refuse(QStringLiteral("operator '%1'").arg(tk.text + t[k + 1].text), "no shift operator");
            }
            continue;
        }
        if (tk.kind != TokKind::Ident || (k >= 1 && isOpChar(t[k - 1], u'.')) || (k + 1 < t.size() && isOpChar(t[k + 1], u'.')))
            continue;
        const int id = words.find(tk.text);
        if (id < 0)
            continue;
        if (id < kRefusedWords)
            refuse(QStringLiteral("word %1").arg(tk.text), instead[id]);
        // ISNULL is a function in T-SQL; written after a value it is SQLite's IS NULL.
        if (id == kIsNull && !op(k + 1, "("))
            refuse(QStringLiteral("postfix %1").arg(tk.text), "IS NULL");
        // IS compares with NULL only; SQLite's "a IS b" compares any two values.
        if (id == kIs) {
            const size_t v = word(k + 1, "NOT") ? k + 2 : k + 1;
            if (!word(v, "NULL"))
                refuse(QStringLiteral("comparison IS %1").arg(v < t.size() ? t[v].text : QString()), "= or IS NULL");
        }
        if ((id == kInsert || id == kUpdate) && word(k + 1, "OR"))
            refuse(QStringLiteral("%1 OR %2").arg(tk.text, k + 2 < t.size() ? t[k + 2].text : QString()), "no such clause");
        if (id == kReplace && k == 0 && word(k + 1, "INTO"))
            refuse(QStringLiteral("REPLACE INTO"), "INSERT or UPDATE");
        if (id == kCreate) {
            size_t j = k + 1;
            if (word(j, "TEMP") || word(j, "TEMPORARY"))
                refuse(QStringLiteral("CREATE %1").arg(t[j].text), "a # table");
            if (word(j, "UNIQUE"))
                ++j;
            if ((word(j, "TABLE") || word(j, "INDEX")) && word(j + 1, "IF"))
                refuse(QStringLiteral("CREATE %1 IF NOT EXISTS").arg(t[j].text), "IF OBJECT_ID(...) IS NULL");
        }
    }
}

// Rule: a condition must compare: a bare column or number where a condition is expected
// (WHERE activo, ON 1, WHEN x THEN) is error 4145 on the server; SQLite would take any
// value other than 0 as true.
void Rewriter::bareConditions(const Seq &s, bool searchedCase) const
{
    bool between = false;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k].isWord("BETWEEN"))
            between = true;
        const bool opens = s[k].isWord("WHERE") || s[k].isWord("ON") || s[k].isWord("HAVING") || s[k].isWord("OR")
                           || s[k].isWord("NOT") || (searchedCase && s[k].isWord("WHEN")) || (s[k].isWord("AND") && !between);
        if (s[k].isWord("AND"))
            between = false;
        if (!opens || k + 1 >= s.size())
            continue;
        const Node &c = s[k + 1];
        const bool bare = (c.kind == Node::Raw && c.isColumn) || c.kind == Node::Num;
        const bool closes = k + 2 >= s.size() || s[k + 2].isWord("AND") || s[k + 2].isWord("OR") || s[k + 2].isWord("THEN")
                            || s[k + 2].isWord("GROUP") || s[k + 2].isWord("ORDER") || s[k + 2].isWord("HAVING")
                            || s[k + 2].isWord("UNION") || s[k + 2].isWord("WHERE") || s[k + 2].isWord("INNER")
                            || s[k + 2].isWord("LEFT") || s[k + 2].isWord("JOIN");
        if (bare && closes)
            serverError(4145, QStringLiteral("An expression of non-boolean type specified in a context where a condition is expected, near '%1'.")
                                  .arg(k + 2 < s.size() ? renderNode(s[k + 2]) : renderNode(c)),
                        m_stmt);
    }
}

namespace {
// An alias written "alias" by the rewriter, as it was named.
QString unquotedAlias(const QString &quoted)
{
    return quoted.mid(1, quoted.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

// A select-list item split into its expression and its alias ("" when none), as the server reads
// it: "expr AS a", "expr a", "expr AS 'a'", "expr 'a'", "a = expr" and "'a' = expr" (a text as the
// alias, which the server still takes), as written or already written "expr AS \"a\"". The name
// after COLLATE is the collation, no alias.
std::pair<View, QString> itemAndAlias(View item)
{
    const size_t n = item.size();
    if (n >= 3 && (item[0].isSimpleName() || item[0].kind == Node::Str) && item[1].isOp("="))
        return {item.subspan(2), item[0].kind == Node::Str ? item[0].text : item[0].parts[0]};
    if (n >= 2 && item[n - 2].kind == Node::Raw && item[n - 2].text == QLatin1String("AS") && item[n - 1].kind == Node::Raw)
        return {item.first(n - 2), unquotedAlias(item[n - 1].text)};
    if (n >= 2 && (item[n - 1].isSimpleName() || item[n - 1].kind == Node::Str)
        && (item[n - 2].isWord("AS") || (item[n - 2].kind != Node::Op && !item[n - 2].isWord("COLLATE")))) {
        const QString alias = item[n - 1].kind == Node::Str ? item[n - 1].text : item[n - 1].parts[0];
        return {item.first(item[n - 2].isWord("AS") ? n - 2 : n - 1), alias};
    }
    return {item, QString()};
}
} // namespace

// Rules of the select list's grammar, as the server reads it:
//   a comparison is no value (SELECT 1 < 2): error 102 near the operator;
//   WHERE and HAVING cannot name an alias of the select list (they are read before it):
//   error 207 for a name that no table of the FROM has. SQLite takes both.
void Rewriter::selectListGrammar(const Seq &s, size_t listStart, size_t listEnd) const
{
    QStringList aliases;
    for (const auto &[a, b] : commaItems(s, listStart, listEnd)) {
        // "SELECT FROM t", "SELECT a,,b", "SELECT a, FROM t": the server stops at what follows.
        if (b == a) {
            const Node &near = b < s.size() ? s[b] : s[b - 1];
            serverError(near.kind == Node::Word ? 156 : 102,
                        near.kind == Node::Word ? QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(near.text)
                                                : QStringLiteral("Incorrect syntax near '%1'.").arg(near.text),
                        m_stmt);
        }
        for (size_t j = a; j < b; ++j)
            if (isComparison(s[j]) || s[j].isWord("LIKE") || s[j].isWord("BETWEEN") || s[j].isWord("AND") || s[j].isWord("OR"))
                serverError(s[j].kind == Node::Op ? 102 : 156,
                            s[j].kind == Node::Op ? QStringLiteral("Incorrect syntax near '%1'.").arg(s[j].text)
                                                  : QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(s[j].text),
                            m_stmt);
        if (QString alias = itemAndAlias(View(s).subspan(a, b - a)).second; !alias.isEmpty())
            aliases << std::move(alias);
    }
    if (aliases.isEmpty() || m_scopes.empty())
        return;
    const auto isColumnHere = [this](const QString &name) {
        const LowerWord lower(name);
        for (const Scope &scope : m_scopes)
            for (const ScopeTable &t : scope.tables) {
                const auto &cols = columnsOf(t);
                if (cols.isEmpty() || cols.contains(lower.text()))
                    return true;   // unknown columns: the name may be one of them
            }
        return false;
    };
    const std::function<void(View)> look = [&](View part) {
        for (size_t j = 0; j < part.size(); ++j) {
            const Node &n = part[j];
            if (n.isParen() && !(n.kids.size() > 0 && n.kids[0].isWord("SELECT")))
                look(n.kids);
            else if (n.kind == Node::Group && n.caseGroup)
                look(n.kids);
            else if (n.isSimpleName() && !(j + 1 < part.size() && part[j + 1].isParen()) && aliases.contains(n.parts[0], Qt::CaseInsensitive)
                     && !isColumnHere(n.parts[0]))
                serverError(207, QStringLiteral("Invalid column name '%1'.").arg(n.parts[0]), m_stmt);
        }
    };
    for (size_t j = listEnd; j < s.size(); ++j) {
        if (!s[j].isWord("WHERE") && !s[j].isWord("HAVING"))
            continue;
        size_t end = j + 1;
        while (end < s.size() && !s[end].isWord("GROUP") && !s[end].isWord("ORDER") && !s[end].isWord("HAVING")
               && !s[end].isWord("UNION") && !s[end].isWord("EXCEPT") && !s[end].isWord("INTERSECT"))
            ++end;
        look(View(s).subspan(j + 1, end - j - 1));
        j = end - 1;
    }
}

namespace {
bool isAggregateName(const QString &name)
{
    static const QSet<QString> f = {QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("avg"),
                                    QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("count_big"),
                                    QStringLiteral("stdev"), QStringLiteral("stdevp"), QStringLiteral("var"),
                                    QStringLiteral("varp"), QStringLiteral("checksum_agg"), QStringLiteral("grouping")};
    return f.contains(LowerWord(name).text());
}

// An aggregate call at s[k]: NAME ( ... ) not followed by OVER.
bool aggregateAt(View s, size_t k)
{
    return s[k].isSimpleName() && k + 1 < s.size() && s[k + 1].isParen() && isAggregateName(s[k].parts[0])
           && !(k + 2 < s.size() && s[k + 2].isWord("OVER"));
}

bool isSubquery(const Node &n)
{
    return n.isParen() && !n.kids.empty() && n.kids[0].isWord("SELECT");
}

bool containsAggregate(View s)
{
    for (size_t k = 0; k < s.size(); ++k) {
        if (aggregateAt(s, k))
            return true;
        if (s[k].kind == Node::Group && !isSubquery(s[k]) && containsAggregate(s[k].kids))
            return true;
    }
    return false;
}

// Where a condition or a CASE parts what stands around: its words and comparisons, which bind
// less than any operator of a value.
bool splitsCondition(const Node &n)
{
    if (n.kind == Node::Op)
        return isComparison(n);
    static const WordTable words = {"AND", "OR", "NOT", "BETWEEN", "LIKE", "ESCAPE", "IN", "IS", "NULL",
                                    "WHEN", "THEN", "ELSE", "EXISTS", "ALL", "ANY", "SOME"};
    return n.kind == Node::Word && words.find(n.text) >= 0;
}

// An operator that joins two values: of the lowest level (+ - & ^ |, one level in the server's
// precedence) or of the next (* / %). Which are signs the caller tells by what stands before.
bool binaryOperator(const Node &n, bool additive)
{
    if (n.kind != Node::Op || n.text.size() != 1)
        return false;
    const QChar c = n.text[0];
    return additive ? (c == u'+' || c == u'-' || c == u'&' || c == u'^' || c == u'|') : (c == u'*' || c == u'/' || c == u'%');
}

// Two names of one column as the server binds them: the same column, of the same table where
// both name one (k and t.k are one column of the only table that has it).
bool sameColumnName(const QStringList &a, const QStringList &b)
{
    if (a.last().compare(b.last(), Qt::CaseInsensitive) != 0)
        return false;
    return a.size() < 2 || b.size() < 2 || a[a.size() - 2].compare(b[b.size() - 2], Qt::CaseInsensitive) == 0;
}

View unparenthesized(View e)
{
    while (e.size() == 1 && e[0].isParen() && !isSubquery(e[0]))
        e = e[0].kids;
    return e;
}

// Whether two expressions are one, as the server matches an expression with a GROUP BY's and an
// ORDER BY item with a DISTINCT's select list: the same nodes, names of one column, parentheses
// around the whole, blanks and the case of names and keywords aside.
bool sameExpression(View a, View b)
{
    a = unparenthesized(a);
    b = unparenthesized(b);
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k) {
        const Node &x = a[k], &y = b[k];
        if (x.kind != y.kind)
            return false;
        switch (x.kind) {
        case Node::Name:
            if (!sameColumnName(x.parts, y.parts))
                return false;
            break;
        case Node::Group:
            if (x.caseGroup != y.caseGroup || !sameExpression(x.kids, y.kids))
                return false;
            break;
        default:
            if (x.text != y.text)
                return false;
        }
    }
    return true;
}

} // namespace

// Rule: in a SELECT that groups (GROUP BY, HAVING, or an aggregate in its list), every
// column of the select list, HAVING and ORDER BY outside an aggregate must be a GROUP BY
// expression or inside one (errors 8120, 8121, 8127, as on the server); SQLite would
// answer with the column of some row of the group. Names of an outer query are left to it.
void Rewriter::checkGrouping(const Seq &seq, size_t listStart, size_t listEnd)
{
    const View s(seq);
    size_t groupAt = s.size(), havingAt = s.size(), orderAt = s.size();
    for (size_t j = listEnd; j < s.size(); ++j) {
        if (s[j].isWord("GROUP") && j + 1 < s.size() && s[j + 1].isWord("BY"))
            groupAt = j;
        else if (s[j].isWord("HAVING"))
            havingAt = j;
        else if (s[j].isWord("ORDER") && j + 1 < s.size() && s[j + 1].isWord("BY"))
            orderAt = j;
    }
    auto clauseEnd = [&s](size_t from) {
        for (size_t j = from; j < s.size(); ++j)
            if (s[j].isWord("GROUP") || s[j].isWord("HAVING") || s[j].isWord("ORDER") || s[j].isWord("UNION")
                || s[j].isWord("EXCEPT") || s[j].isWord("INTERSECT"))
                return j;
        return s.size();
    };
    const View list = s.subspan(listStart, listEnd - listStart);
    View having, order;
    if (havingAt < s.size())
        having = s.subspan(havingAt + 1, clauseEnd(havingAt + 1) - (havingAt + 1));
    if (orderAt < s.size())
        order = s.subspan(orderAt + 2, clauseEnd(orderAt + 2) - (orderAt + 2));
    if (groupAt == s.size() && havingAt == s.size() && !containsAggregate(list) && !containsAggregate(order))
        return;
    // The GROUP BY expressions, matched as an ORDER BY item is with a DISTINCT's select list.
    std::vector<View> keys;
    if (groupAt < s.size())
        keys = splitCommaViews(s.subspan(groupAt + 2, clauseEnd(groupAt + 2) - (groupAt + 2)));
    const auto grouped = [&keys](const QStringList &p) {
        for (const View g : keys)
            if (g.size() == 1 && g[0].kind == Node::Name && sameColumnName(g[0].parts, p))
                return true;
        return false;
    };
    auto refuse = [this](const QString &column, int clause) {
        const QString where = clause == 0 ? QStringLiteral("the select list") : clause == 1 ? QStringLiteral("the HAVING clause")
                                                                                          : QStringLiteral("the ORDER BY clause");
        serverError(clause == 0 ? 8120 : clause == 1 ? 8121 : 8127,
                    QStringLiteral("Column '%1' is invalid in %2 because it is not contained in either an aggregate function "
                                   "or the GROUP BY clause.").arg(column, where),
                    m_stmt);
    };
    const auto isKey = [&keys](View e) {
        for (const View g : keys)
            if (sameExpression(e, g))
                return true;
        return false;
    };
    // An expression is grouped where it is a GROUP BY expression, else where each operand of it
    // is, down the tree the server parses it into: what stands between the words and comparisons
    // of a condition or a CASE, then the operators, the lowest level first and each level left to
    // right (a + b + 1 is (a + b) + 1, of which a GROUP BY a + b is an operand; a + 1 + b is
    // (a + 1) + b, of which it is none), then signs, then one operand: a call, a column, a group.
    std::function<void(View, int)> check = [&](View e, int clause) {
        if (e.empty() || isKey(e))
            return;
        std::vector<size_t> cuts;
        // Each part between the cuts, but those within the first `covered` nodes.
        const auto checkParts = [&](size_t covered) {
            size_t from = 0;
            for (const size_t cut : cuts) {
                if (cut > covered)
                    check(e.subspan(from, cut - from), clause);
                from = cut + 1;
            }
            check(e.subspan(from), clause);
        };
        for (size_t k = 0; k < e.size(); ++k)
            if (splitsCondition(e[k]))
                cuts.push_back(k);
        if (!cuts.empty()) {
            checkParts(0);
            return;
        }
        for (const bool additive : {true, false}) {
            cuts.clear();
            for (size_t k = 1; k < e.size(); ++k)
                if (e[k - 1].kind != Node::Op && binaryOperator(e[k], additive))
                    cuts.push_back(k);
            if (cuts.empty())
                continue;
            // The left operands are the run's beginnings, the longest first: the longest that is
            // grouped covers itself, and each operand after it is checked on its own.
            size_t covered = 0;
            for (auto c = cuts.rbegin(); c != cuts.rend() && !covered; ++c)
                if (isKey(e.first(*c)))
                    covered = *c;
            checkParts(covered);
            return;
        }
        while (e.size() > 1 && (e[0].isOp("-") || e[0].isOp("+") || e[0].isOp("~"))) {
            e = e.subspan(1);
            if (isKey(e))
                return;
        }
        for (size_t k = 0; k < e.size(); ++k) {
            const Node &n = e[k];
            if (aggregateAt(e, k)) {
                ++k;
                continue;
            }
            if (n.isWord("COLLATE")) {
                ++k;
                continue;
            }
            if (((n.kind == Node::Name && n.parts.size() == 1) || n.isWord("LEFT") || n.isWord("RIGHT")) && k + 1 < e.size()
                && e[k + 1].isParen()) {
                // A function call: itself grouped, or its arguments; a date part and a type are no columns.
                if (isKey(e.subspan(k, 2))) {
                    ++k;
                    continue;
                }
                const QString f = n.kind == Node::Name ? n.parts[0].toLower() : n.text.toLower();
                const View inner(e[k + 1].kids);
                std::vector<View> args = splitCommaViews(inner);
                if ((f == QLatin1String("dateadd") || f == QLatin1String("datediff") || f == QLatin1String("datepart")
                     || f == QLatin1String("datename")) && !args.empty())
                    args.erase(args.begin());
                if (f == QLatin1String("cast")) {
                    size_t q = 0;
                    while (q < inner.size() && !inner[q].isWord("AS"))
                        ++q;
                    args = {inner.first(q)};
                }
                for (const View a : args)
                    check(a, clause);
                ++k;
                continue;
            }
            if (n.isWord("CONVERT") && k + 1 < e.size() && e[k + 1].isParen()) {
                const std::vector<View> args = splitCommaViews(e[k + 1].kids);
                for (size_t a = 1; a < args.size(); ++a)
                    check(args[a], clause);
                ++k;
                continue;
            }
            if (n.kind == Node::Group) {
                if (isSubquery(n))
                    continue;
                if (n.isParen() && isKey(n.kids))
                    continue;
                check(n.kids, clause);
                continue;
            }
            if (n.kind == Node::Name) {
                if (n.parts.last() == QLatin1String("*"))
                    refuse(n.parts.join(u'.'), clause);
                if (!isOwnColumn(n.parts) || grouped(n.parts))
                    continue;
                refuse(n.parts.join(u'.'), clause);
            }
        }
    };
    QSet<QString> aliases;
    for (const View item : splitCommaViews(list)) {
        if (item.size() == 1 && item[0].isOp("*"))
            refuse(QStringLiteral("*"), 0);
        // The alias is no column.
        const auto [expression, alias] = itemAndAlias(item);
        if (!alias.isEmpty())
            aliases.insert(alias.toLower());
        check(expression, 0);
    }
    check(having, 1);
    for (View item : splitCommaViews(order)) {
        if (!item.empty() && (item.back().isWord("ASC") || item.back().isWord("DESC")))
            item = item.first(item.size() - 1);
        if (item.size() == 1 && (item[0].kind == Node::Num || (item[0].isSimpleName() && aliases.contains(item[0].parts[0].toLower()))))
            continue;
        check(item, 2);
    }
}

// Rule: ORDER BY in a derived table or subquery without TOP is error 1033, as on
// the server (SQLite would sort and go on).
void Rewriter::orderInSubquery(const Seq &s, size_t listEnd) const
{
    for (size_t j = listEnd; j + 1 < s.size(); ++j)
        if (s[j].isWord("ORDER") && s[j + 1].isWord("BY"))
            serverError(1033, QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, "
                                             "subqueries, and common table expressions, unless TOP, OFFSET or FOR XML is also specified."),
                        m_stmt);
}

namespace {
bool isStarItem(View item)
{
    return item.size() == 1 && (item[0].isOp("*") || (item[0].kind == Node::Name && item[0].parts.last() == QLatin1String("*")));
}

// The items of a member's ORDER BY, each without its ASC / DESC (a COLLATE stays: the item with
// it is another expression); none without one. They end where the clause does: at OPTION, FOR
// (XML) or OFFSET, which `after` is set to (else to nullptr).
std::vector<View> orderItems(View s, size_t listEnd, const Node **after = nullptr)
{
    std::vector<View> items;
    if (after)
        *after = nullptr;
    for (size_t j = listEnd; j + 1 < s.size(); ++j) {
        if (!s[j].isWord("ORDER") || !s[j + 1].isWord("BY"))
            continue;
        size_t end = j + 2;
        while (end < s.size() && !s[end].isWord("OPTION") && !s[end].isWord("FOR")
               && !(end > j + 2 && !s[end - 1].isOp(",") && s[end].isSimpleName() && eqi(s[end].parts[0], "OFFSET")))
            ++end;
        for (View item : splitCommaViews(s.subspan(j + 2, end - j - 2))) {
            if (!item.empty() && (item.back().isWord("ASC") || item.back().isWord("DESC")))
                item = item.first(item.size() - 1);
            items.push_back(item);
        }
        if (after && end < s.size())
            *after = &s[end];
        break;
    }
    return items;
}

// Rule: OFFSET ... ROWS after an ORDER BY came with SQL Server 2012: the oldest server the program
// supports reads it as a syntax error (102), before any rule of what the clause names.
void refuseOffset(const Node *after, const QString &stmt)
{
    if (after && after->kind == Node::Name)
        serverError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(after->parts[0]), stmt);
}

[[noreturn]] void orderPositionOutOfRange(const QString &position, const QString &stmt)
{
    serverError(108, QStringLiteral("The ORDER BY position number %1 is out of range of the number of items in the select list.")
                         .arg(position),
                stmt);
}
} // namespace

// Rule: an ORDER BY position must name an item of the select list (error 108). With SELECT
// DISTINCT every ORDER BY item must be one of the select list's: its position, its alias, or
// the same expression, a COLLATE of its own included (error 145, also for an expression of
// selected columns that is itself not selected, or a selected column under another collation);
// SQLite would sort the distinct rows by a value of any row that made them.
// A UNION's ORDER BY is read by unionOrder.
void Rewriter::orderByInSelectList(const Seq &seq, size_t listStart, size_t listEnd, bool unionMember) const
{
    const View s(seq);
    const Node *after = nullptr;
    const std::vector<View> order = orderItems(s, listEnd, &after);
    refuseOffset(after, m_stmt);
    if (order.empty())
        return;
    const std::vector<View> list = splitCommaViews(s.subspan(listStart, listEnd - listStart));
    bool star = false;
    for (const View item : list)
        star = star || isStarItem(item);
    const bool distinct = !unionMember && s.size() > 1 && s[1].isWord("DISTINCT");
    for (const View item : order) {
        if (item.size() == 1 && item[0].kind == Node::Num) {
            bool ok = false;
            const qint64 position = item[0].text.toLongLong(&ok);
            if (ok && !star && (position < 1 || position > qint64(list.size())))
                orderPositionOutOfRange(item[0].text, m_stmt);
            continue;
        }
        if (!distinct)
            continue;
        bool found = star && item.size() == 1 && item[0].kind == Node::Name;   // a column the * gives
        for (size_t c = 0; c < list.size() && !found; ++c) {
            const auto [expression, alias] = itemAndAlias(list[c]);
            found = (item.size() == 1 && item[0].isSimpleName() && !alias.isEmpty()
                     && alias.compare(item[0].parts[0], Qt::CaseInsensitive) == 0)
                    || sameExpression(item, expression);
        }
        if (!found)
            serverError(145, QStringLiteral("ORDER BY items must appear in the select list if SELECT DISTINCT is specified."), m_stmt);
    }
}

// Rule: the ORDER BY of a UNION (EXCEPT, INTERSECT) names the columns of its first member, by
// name or alias ("a = expr" too: the members are read before their select lists are rewritten),
// error 104 for another name, where SQLite would take a column of any member. A column's own name
// beside its alias is let pass.
void Rewriter::unionOrder(const Seq &seq) const
{
    const View s(seq);
    const auto members = unionMembers(s);
    const View first = s.subspan(members.front().first, members.front().second - members.front().first);
    const View last = s.subspan(members.back().first, members.back().second - members.back().first);
    const Node *after = nullptr;
    const std::vector<View> order = orderItems(last, selectList(last).second, &after);
    refuseOffset(after, m_stmt);
    if (order.empty())
        return;
    const auto [listStart, listEnd] = selectList(first);
    QStringList names;
    for (const View item : splitCommaViews(first.subspan(listStart, listEnd - listStart))) {
        if (isStarItem(item))
            return;   // its columns' names are the tables'
        const auto [expression, alias] = itemAndAlias(item);
        if (!alias.isEmpty())
            names << alias;
        if (expression.size() == 1 && expression[0].kind == Node::Name)
            names << expression[0].parts.last();
    }
    for (View item : order) {
        if (item.size() > 2 && item[item.size() - 2].isWord("COLLATE"))
            item = item.first(item.size() - 2);
        if (item.size() == 1 && item[0].isSimpleName() && !names.contains(item[0].parts[0], Qt::CaseInsensitive))
            serverError(104, QStringLiteral("ORDER BY items must appear in the select list if the statement contains a UNION, "
                                            "INTERSECT or EXCEPT operator."),
                        m_stmt);
    }
}

} // namespace sql::tsql
