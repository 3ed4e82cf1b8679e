// The T-SQL rewriter: the reading of a statement (tokens, then nodes) and the walk over it, its
// clauses, names, function calls and SELECTs, and the public entry points. The rules of the server
// that SQLite would answer otherwise, which the walk calls, lie by family in the Rules*.cpp files
// (STANDIN.md lists them).

#include "TsqlRewriter.h"

#include "TsqlRewriterClass.h"

#include <QHash>
#include <QRegularExpression>
#include <QtNumeric>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace sql::tsql {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#' || c == u'@';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

// The text of an operator token: one shared string per operator character, not a new one each.
QString opText(QChar a, QChar b = QChar())
{
    if (!b.isNull()) {
        const QChar pair[2] = {a, b};
        return QString(pair, 2);
    }
    static const std::array<QString, 128> shared = [] {
        std::array<QString, 128> t;
        for (const char c : std::string_view("(),.;+-*/%=<>"))
            t[size_t(c)] = QString(QChar(char16_t(c)));
        return t;
    }();
    const char16_t u = a.unicode();
    return u < shared.size() && !shared[u].isNull() ? shared[u] : QString(a);
}

// What stands between an opening quote and close, from i (just past the opening) on; a
// doubled close stands for itself. i ends past the closing one.
QString readQuoted(const QString &s, int &i, QChar close, const char *unclosed)
{
    const int n = s.size();
    // Nearly always nothing is doubled: the text is then the statement's own characters.
    for (int j = i; j < n; ++j) {
        if (s[j] != close)
            continue;
        if (j + 1 < n && s[j + 1] == close)
            break;
        const QString v = QString::fromRawData(s.constData() + i, j - i);
        i = j + 1;
        return v;
    }
    QString v;
    for (;;) {
        if (i >= n)
            fail(QString::fromLatin1(unclosed), s);
        if (s[i] == close) {
            if (i + 1 < n && s[i + 1] == close) {
                v += close;
                i += 2;
                continue;
            }
            ++i;
            return v;
        }
        v += s[i++];
    }
}

// One of ( ) , . ; + - * / % = < > { } & | ^ ~
inline bool isOperatorChar(char16_t c)
{
    switch (c) {
    case u'(': case u')': case u',': case u'.': case u';': case u'+': case u'-': case u'*': case u'/': case u'%':
    case u'=': case u'<': case u'>': case u'{': case u'}': case u'&': case u'|': case u'^': case u'~':
        return true;
    default:
        return false;
    }
}

} // namespace

// Token texts are the statement's own characters, not copies (QString::fromRawData): they
// and the nodes made of them live no longer than the statement's rewriting. What leaves the
// rewriter (its result, the context's callbacks, a cache) is made an owned copy first: owned().

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    out.reserve(size_t(s.size() / 3 + 16));   // at most one token per three characters, nearly always
    const int n = s.size();
    int i = 0;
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
            const int end = s.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                fail(QStringLiteral("an unclosed comment"), s);
            i = end + 2;
            continue;
        }
        const int start = i;
        // N'text' is the same text for the stand-in.
        if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'')
            ++i;
        if (s[i] == u'\'') {
            const bool national = i != start;
            out.push_back({TokKind::String, readQuoted(s, ++i, u'\'', "an unclosed text literal"), start, national});
            continue;
        }
        if (c == u'[' || c == u'"') {
            out.push_back({TokKind::QuotedIdent, readQuoted(s, ++i, c == u'[' ? u']' : u'"', "an unclosed name"), start});
            continue;
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentPart(s[i]))
                ++i;
            out.push_back({TokKind::Ident, QString::fromRawData(s.constData() + start, i - start), start});
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-'))
                    ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit())
                        ++i;
                }
            }
            out.push_back({TokKind::Number, QString::fromRawData(s.constData() + start, i - start), start});
            continue;
        }
        // <> != <= >= || !< !> += -=
        const auto twoChar = [](QChar a, QChar b) {
            switch (a.unicode()) {
            case u'<': return b == u'>' || b == u'=';
            case u'!': return b == u'=' || b == u'<' || b == u'>';
            case u'>': case u'+': case u'-': return b == u'=';
            case u'|': return b == u'|';
            default: return false;
            }
        };
        if (i + 1 < n && twoChar(c, s[i + 1])) {
            out.push_back({TokKind::Op, opText(c, s[i + 1]), start});
            i += 2;
            continue;
        }
        if (isOperatorChar(c.unicode())) {
            out.push_back({TokKind::Op, opText(c), start});
            ++i;
            continue;
        }
        fail(QStringLiteral("the character '%1'").arg(c), s);
    }
    return out;
}

namespace {

// Parentheses and CASE nest at most this deep, SELECTs inside each other at most as deep as
// SQL Server takes them (32): the rewriter recurses per level.
constexpr int kMaxNesting = 128;
constexpr int kMaxSelects = 32;

struct Builder
{
    Builder(const std::vector<Token> &tokens, const QString &statement) : t(tokens), stmt(statement) {}
    const std::vector<Token> &t;
    const QString &stmt;
    size_t i = 0;
    int depth = 0;
    std::vector<size_t> closeOf;   // token index of the ')' that closes the '(' at an index; 0: none

    Seq group(const char *until)
    {
        if (++depth > kMaxNesting)
            fail(QStringLiteral("more than %1 nested parentheses or CASE").arg(kMaxNesting), stmt);
        Seq kids = build(until);
        --depth;
        return kids;
    }

    bool atOp(char16_t o) const { return i < t.size() && isOpChar(t[i], o); }
    // Reads nodes until the closing token of the enclosing group.
    Seq build(const char *until)
    {
        const bool untilWord = until && QChar::isLetter(char32_t(static_cast<unsigned char>(until[0])));
        Seq out;
        if (!until) {
            out.reserve(t.size() - i);   // the statement's own level: at most one node a token
            // Where each '(' closes, found in one pass: a group reserves its nodes from it.
            closeOf.assign(t.size(), 0);
            std::vector<size_t> open;
            for (size_t j = i; j < t.size(); ++j) {
                if (isOpChar(t[j], u'('))
                    open.push_back(j);
                else if (isOpChar(t[j], u')') && !open.empty()) {
                    closeOf[open.back()] = j;
                    open.pop_back();
                }
            }
        } else if (!untilWord && i > 0 && i - 1 < closeOf.size() && closeOf[i - 1] > i) {
            out.reserve(closeOf[i - 1] - i);   // at most one node a token up to the matching ')'
        }
        while (i < t.size()) {
            const Token &tk = t[i];
            // (A word never equals an operator: each test only where it can hold.)
            if (until && (untilWord ? tk.kind == TokKind::Ident && tk.text.size() == qsizetype(std::strlen(until))
                                          && tk.text.compare(QLatin1String(until), Qt::CaseInsensitive) == 0
                                    : tk.kind == TokKind::Op && sameAscii(tk.text, until))) {
                ++i;
                return out;
            }
            if (isOpChar(tk, u')'))
                fail(QStringLiteral("an unbalanced ')'"), stmt);
            next(out.emplace_back());   // made in place
        }
        if (until)
            fail(QStringLiteral("a missing '%1'").arg(QLatin1String(until)), stmt);
        return out;
    }

    void next(Node &n)
    {
        const Token &tk = t[i];
        n.pos = tk.pos;
        if (isOpChar(tk, u'(')) {
            ++i;
            n.kind = Node::Group;
            n.caseGroup = false;
            n.kids = group(")");
            return;
        }
        if (isOpChar(tk, u'{')) {
            // Rule: the ODBC date escapes {d'...'}, {t'...'} and {ts'...'} are taken as FreeTDS
            // sends them to the server: the quoted text alone, which the server then reads
            // as any other text (by the login's language where it meets a datetime; see
            // dateText).
            if (i + 3 < t.size() && t[i + 1].kind == TokKind::Ident && t[i + 2].kind == TokKind::String
                && t[i + 3].kind == TokKind::Op && t[i + 3].text == QLatin1String("}")) {
                const QString kind = t[i + 1].text.toLower();
                if (kind != QLatin1String("d") && kind != QLatin1String("t") && kind != QLatin1String("ts"))
                    fail(QStringLiteral("the escape {%1'%2'}").arg(t[i + 1].text, t[i + 2].text), stmt);
                n.kind = Node::Str;
                n.text = t[i + 2].text;
                i += 4;
                return;
            }
            fail(QStringLiteral("an ODBC escape at '%1'").arg(stmt.mid(tk.pos, 20)), stmt);
        }
        if (tk.kind == TokKind::Ident && tk.text.size() == 4 && tk.text.compare(QLatin1String("CASE"), Qt::CaseInsensitive) == 0) {
            ++i;
            n.kind = Node::Group;
            n.caseGroup = true;
            n.kids = group("END");
            return;
        }
        if (tk.kind == TokKind::String || tk.kind == TokKind::Number || tk.kind == TokKind::Op) {
            ++i;
            n.kind = tk.kind == TokKind::String ? Node::Str : tk.kind == TokKind::Number ? Node::Num : Node::Op;
            n.text = tk.text;
            n.national = tk.national;
            return;
        }
        // Identifier: a keyword, or a name of one or more dotted parts (a..b leaves
        // the middle part empty).
        if (tk.kind == TokKind::Ident && !(i + 1 < t.size() && isOpChar(t[i + 1], u'.'))) {
            if (const int k = keywords().find(tk.text); k >= 0) {
                ++i;
                n.kind = Node::Word;
                n.text = keywords().word(k);   // the table's own copy: shared, not allocated
                return;
            }
        }
        n.kind = Node::Name;
        {
            // The parts counted first: the list is allocated once.
            size_t dots = 0;
            for (size_t j = i + 1; j < t.size() && isOpChar(t[j], u'.'); j += 2)
                ++dots;
            n.parts.reserve(qsizetype(dots + 1));
        }
        n.parts << tk.text;
        if (tk.kind == TokKind::Ident && tk.text.startsWith(u'@'))
            fail(QStringLiteral("the variable %1").arg(tk.text), stmt);
        ++i;
        while (atOp(u'.')) {
            ++i;
            if (atOp(u'.')) {
                n.parts << QString();
                continue;
            }
            if (i < t.size() && (t[i].kind == TokKind::Ident || t[i].kind == TokKind::QuotedIdent)) {
                n.parts << t[i].text;
                ++i;
            } else if (atOp(u'*')) {
                n.parts << QStringLiteral("*");
                ++i;
                break;
            } else {
                fail(QStringLiteral("a name ending in '.'"), stmt);
            }
        }
        return;
    }
};

// Functions of SQLite's own, with what SQL Server calls instead (empty: nothing).
const QHash<QString, QString> &sqliteOnlyFunctions()
{
    static const QHash<QString, QString> f = [] {
        QHash<QString, QString> h;
        const std::pair<const char *, const char *> pairs[] = {
            {"ifnull", "ISNULL()"}, {"substr", "SUBSTRING()"}, {"instr", "CHARINDEX()"}, {"length", "LEN()"},
            {"group_concat", ""}, {"printf", "CONVERT()"}, {"strftime", "CONVERT()"}, {"date", "CONVERT()"},
            {"time", "CONVERT()"}, {"datetime", "CONVERT()"}, {"julianday", "DATEDIFF()"}, {"unixepoch", "DATEDIFF()"},
            {"total", "SUM()"}, {"typeof", ""}, {"random", "NEWID()"}, {"randomblob", ""}, {"hex", "CONVERT()"},
            {"quote", ""}, {"zeroblob", ""}, {"glob", "LIKE"}, {"likely", ""}, {"unlikely", ""},
            {"likelihood", ""}, {"last_insert_rowid", "OUTPUT INSERTED"}, {"changes", "@@ROWCOUNT"},
            {"total_changes", ""}, {"sqlite_version", "@@VERSION"}};
        for (const auto &[name, instead] : pairs)
            h.insert(QString::fromLatin1(name), QString::fromLatin1(instead));
        return h;
    }();
    return f;
}

// The oldest server the program supports, SQL Server 2008 R2 (major version 10): the
// stand-in answers as that server does, so that no statement of ours needs a newer one.
constexpr int kOldestServer = 10;

// The first SQL Server version (major number) that has the function; 0 for every version.
int firstServerVersion(const QString &lname)
{
    static const QHash<QString, int> since = {
        {QStringLiteral("sysdatetime"), 10}, {QStringLiteral("iif"), 11},    {QStringLiteral("concat"), 11},
        {QStringLiteral("format"), 11},      {QStringLiteral("lag"), 11},    {QStringLiteral("lead"), 11},
        {QStringLiteral("trim"), 14}};
    return since.value(lname, 0);
}

// Functions that exist in SQLite (built in or registered by the stand-in driver)
// with SQL Server's meaning; anything else called as a function is refused.
const QSet<QString> &knownFunctions()
{
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char *w : {"count", "sum", "avg", "min", "max", "coalesce", "nullif", "abs", "round",
                              "floor", "ceiling", "power", "sqrt", "sign", "len", "left", "right", "char",
                              "year", "month", "day", "replace", "upper", "lower", "ltrim",
                              "rtrim", "substring", "charindex", "space", "replicate", "str", "datalength",
                              "row_number", "rank", "dense_rank", "ntile", "ascii", "unicode",
                              "dateadd", "datediff", "datepart", "isnumeric", "newid", "getdate"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return f;
}

// Whether a rewritten SELECT gives its rows in an order of SQLite's own making that no ORDER BY
// asks for: grouped (GROUP BY), DISTINCT or a UNION (EXCEPT, INTERSECT) come sorted or in the
// order first met, whatever order the tables are read in. Its own words are at the top level of
// the sequence by now (its subqueries are groups); a TOP (LIMIT) is left alone.
bool inOwnOrder(const Seq &s)
{
    bool own = false;
    for (size_t k = 0; k < s.size(); ++k) {
        const Node &n = s[k];
        if (n.isWord("ORDER") || (n.kind == Node::Raw && n.text.startsWith(QLatin1String("LIMIT "))))
            return false;
        own = own || n.isWord("GROUP") || n.isWord("EXCEPT") || n.isWord("INTERSECT")
              || (n.isWord("UNION") && !(k + 1 < s.size() && s[k + 1].isWord("ALL")))
              || (n.isWord("DISTINCT") && k > 0 && s[k - 1].isWord("SELECT"));
    }
    return own;
}

} // namespace

// A text read as a statement's nodes: the name that OBJECT_ID and COL_LENGTH are given.
Seq Rewriter::nodesOf(const QString &text) const
{
    const std::vector<Token> tt = tokenize(text);
    Builder b{tt, m_stmt};
    return b.build(nullptr);
}

Seq readNodes(const QString &text)
{
    const std::vector<Token> tt = tokenize(text);
    Builder b{tt, text};
    return b.build(nullptr);
}

// ---------------------------------------------------------------------- expr

void Rewriter::expr(Seq &s, bool selectBody)
{
    // The number type that x IN (SELECT ...) asks of this subquery's column (see comparisonTypes).
    SqlType inTarget;
    if (m_inTarget.kind != SqlType::Unknown)
        inTarget = std::exchange(m_inTarget, SqlType());
    bool inFrom = false;   // names are tables: after FROM, JOIN, or a comma of a FROM list
    // The nodes done go to out, in order; a node that a rule takes away (a function's
    // parentheses, a table hint) is left behind instead of erased from the middle of s, which
    // would move every node after it. Looking back reads out, looking ahead reads s.
    Seq out;
    out.reserve(s.size());
    size_t also = 0;   // nodes after the current one that go out as they are
    size_t skip = 0;   // nodes after those that are dropped
    bool drop = false; // the current node is dropped
    std::vector<size_t> compared;   // text literals compared by an operator, where they are in out
    const auto advance = [&](size_t &r) {
        if (!drop)
            out.push_back(std::move(s[r]));
        for (size_t j = 1; j <= also; ++j)
            out.push_back(std::move(s[r + j]));
        r += 1 + also + skip;
        also = skip = 0;
        drop = false;
    };
    const auto back = [&out](size_t d) -> Node & { return out[out.size() - d]; };
    for (size_t k = 0; k < s.size(); advance(k)) {
        Node &n = s[k];
        const size_t done = out.size();   // the current node's place in the result
        switch (n.kind) {
        case Node::Word: {
            const QString &w = n.text;
            // The words a rule below reads; every other keyword passes as it is.
            static const WordTable ruled = {
                "FROM", "JOIN", "SELECT", "WHERE", "ON", "GROUP", "ORDER", "HAVING", "SET", "UNION", "EXCEPT", "INTERSECT",
                "CURRENT_TIMESTAMP", "COLLATE", "WITH", "LEFT", "RIGHT", "CONVERT",
                // refused here (kFirstRefused on)
                "IF", "DECLARE", "EXEC", "EXECUTE", "BEGIN", "COMMIT", "ROLLBACK", "WHILE", "GOTO", "PRINT", "MERGE", "PIVOT",
                "UNPIVOT", "APPLY", "OPTION", "FOR", "TOP", "INTO", "OUTPUT", "SOME", "ANY", "PERCENT", "RETURN"};
            constexpr int kFirstRefused = 18;
            const int ruleId = ruled.find(w);
            if (ruleId < 0)
                continue;
            if (w == QLatin1String("FROM") || w == QLatin1String("JOIN")) {
                inFrom = true;
                continue;
            }
            if (w == QLatin1String("SELECT") && !(done == 0 && selectBody)) {
                // A subquery or derived table: its own SELECT rules. Moved, not copied: a chain of
                // them would copy the rest of the statement once per level.
                Seq rest(std::make_move_iterator(s.begin() + k), std::make_move_iterator(s.end()));
                if (done == 0)
                    m_columnTarget = std::move(inTarget);
                selectStatement(rest, false);
                // Rule (tests only): the rows of a subquery in parentheses that SQLite orders
                // itself come by its first column descending; the reversed reading of tables
                // (PRAGMA reverse_unordered_selects) leaves them as they are. LIMIT -1 (no limit)
                // keeps SQLite from dropping an ORDER BY of a subquery in a FROM.
                if (m_ctx.disturbOwnOrder && done == 0 && inOwnOrder(rest))
                    rest.push_back(Node::raw(QStringLiteral("ORDER BY 1 DESC LIMIT -1")));
                out.push_back(Node::raw(renderSeq(rest)));
                if (m_selectColumns.size() == 1)
                    out.back().valueType = m_selectColumns[0].type;
                drop = true;
                skip = s.size() - k - 1;
                continue;   // the rest is done; the passes below still see the part before it
            }
            if (w == QLatin1String("WHERE") || w == QLatin1String("ON") || w == QLatin1String("GROUP")
                || w == QLatin1String("ORDER") || w == QLatin1String("HAVING") || w == QLatin1String("SET")
                || w == QLatin1String("UNION") || w == QLatin1String("EXCEPT") || w == QLatin1String("INTERSECT")) {
                inFrom = false;
                continue;
            }
            // Rule: CURRENT_TIMESTAMP is the server's local time, as GETDATE().
            if (w == QLatin1String("CURRENT_TIMESTAMP")) {
                n = Node::raw(QStringLiteral("getdate()"));
                continue;
            }
            // Rule: COLLATE maps SQL Server collations to the registered ones:
            // ..._CI_AI -> CI_AI (case and accents ignored), other ..._CI_... and
            // DATABASE_DEFAULT -> NOCASE (case ignored, Unicode-aware), ..._CS_... -> BINARY.
            if (w == QLatin1String("COLLATE")) {
                if (k + 1 >= s.size() || s[k + 1].kind != Node::Name)
                    unsupported(QStringLiteral("COLLATE without a collation name"));
                const QString c = s[k + 1].lastPart().toUpper();
                QString mapped;
                if (c.contains(QLatin1String("_CI_AI")))
                    mapped = QStringLiteral("CI_AI");
                else if (c.contains(QLatin1String("_CI_")) || c == QLatin1String("DATABASE_DEFAULT"))
                    mapped = QStringLiteral("NOCASE");
                else if (c.contains(QLatin1String("_CS_")) || c.endsWith(QLatin1String("_BIN")) || c.endsWith(QLatin1String("_BIN2")))
                    mapped = QStringLiteral("BINARY");
                else
                    unsupported(QStringLiteral("the collation %1").arg(s[k + 1].lastPart()));
                // Rule: a column compared under CI_AI is written +column. SQLite would
                // otherwise look it up through an automatic index built with the column's
                // own collation (NOCASE) and miss keys that differ only in accents; the
                // unary plus keeps the planner off the column's indexes.
                if (mapped == QLatin1String("CI_AI") && done > 0 && back(1).isColumn
                    && ((done >= 2 && isComparison(back(2))) || (k + 2 < s.size() && isComparison(s[k + 2]))))
                    back(1).text.prepend(QLatin1Char('+'));
                s[k + 1] = Node::raw(mapped);
                also = 1;
                continue;
            }
            // Rule: table hints WITH (...) are checked as the server reads them (tableHints)
            // and dropped: SQLite has no such clause (the driver emulates the locks).
            if (w == QLatin1String("WITH") && inFrom && k + 1 < s.size() && s[k + 1].isParen()) {
                tableHints(s[k + 1].kids, true);
                drop = true;
                skip = 1;
                continue;
            }
            if ((w == QLatin1String("LEFT") || w == QLatin1String("RIGHT")) && k + 1 < s.size() && s[k + 1].isParen()) {
                n = function(w.toLower(), s[k + 1]);
                skip = 1;
                continue;
            }
            if (w == QLatin1String("CONVERT") && k + 1 < s.size() && s[k + 1].isParen()) {
                n = function(QStringLiteral("convert"), s[k + 1]);
                skip = 1;
                continue;
            }
            if (ruleId >= kFirstRefused)
                unsupported(QStringLiteral("'%1' here").arg(w));
            continue;
        }
        case Node::Name: {
            // Rule: a name followed by parentheses is a function call (see function()),
            // unless it is a table after FROM/JOIN.
            if (!inFrom && k + 1 < s.size() && s[k + 1].isParen() && n.parts.size() == 1) {
                n = function(n.parts[0].toLower(), s[k + 1]);
                skip = 1;
                continue;
            }
            const bool tablePos = inFrom && (done == 0 || back(1).isWord("FROM") || back(1).isWord("JOIN") || back(1).isOp(","));
            const bool aliasPos = inFrom && !tablePos && n.parts.size() == 1
                                  && (back(1).isTable || (back(1).isWord("AS") && done >= 2 && back(2).isTable));
            QString text = nameInExpression(s, k, tablePos);
            QStringList parts = std::move(n.parts);
            n = Node::raw(std::move(text));
            n.isColumn = !tablePos;
            n.isTable = tablePos;
            if (!tablePos && !m_scopes.empty()) {
                n.colParts = std::move(parts);
                n.colScope = int(m_scopes.size()) - 1;
            }
            // Rule: a hint in parentheses without WITH right after a table or its alias (the old
            // form, t (NOLOCK)) is checked as the server reads that form, and dropped.
            if ((tablePos || aliasPos) && k + 1 < s.size() && s[k + 1].isParen()) {
                tableHints(s[k + 1].kids, false);
                skip = 1;
            }
            continue;
        }
        case Node::Group:
            // x IN (SELECT ...): a number x converts a text column of the subquery.
            if (done >= 2 && back(1).isWord("IN") && !n.kids.empty() && n.kids[0].isWord("SELECT")) {
                const size_t left = back(2).isWord("NOT") ? done - 3 : done - 2;
                if (left < done && (left == 0 || out[left - 1].kind == Node::Word || out[left - 1].isOp(",")))
                    if (const SqlType number = numberOperand(out[left]); number.isNumber())
                        m_inTarget = number;
            }
            expr(n.kids);
            if (n.caseGroup) {
                caseResults(n.kids);
                caseValueType(n.kids);
                caseValueCollation(n.kids);
            }
            continue;
        case Node::Str: {
            // Rule: a text literal written as a date with a time of day, in the forms
            // SQL Server reads as datetime whatever the language ('yyyyMMdd HH:mm[:ss]',
            // 'yyyy-MM-ddTHH:mm:ss'), becomes the stored date text, so that it is
            // stored, compared and read back as a date. A bare 'yyyyMMdd' could be a
            // code and is left alone until it meets a date (dateText).
            n.storedDate = n.storedDate || toStoredDate(n.text);
            // Rule: a text literal compared with a number (a number column before it, a
            // number literal on either side) is converted to that number's type when the
            // statement is read; a text that is no number is error 245 (8114 for a
            // decimal), as on the server, where SQLite would quietly compare unequal.
            {
                const bool after = done >= 2 && isComparison(back(1));
                const bool before = k + 2 < s.size() && isComparison(s[k + 1]);
                const Node *other = after ? &back(2) : (before ? &s[k + 2] : nullptr);
                SqlType number;
                if (other && other->kind == Node::Num)
                    number = numberLiteralType(other->text);
                else if (after && other->kind == Node::Raw && other->isColumn)
                    number = sqlType(columnType(*other));
                if (number.isNumber()) {
                    Node num;
                    num.kind = Node::Num;
                    num.text = literalAsNumber(n.text, number, m_stmt, n.national);
                    n = num;
                    continue;
                }
            }
            // Rule: a text literal compared with something takes the NOCASE collation,
            // so that comparisons with expressions that carry no collation (LEFT(x,2) =
            // 'ab') ignore case as SQL Server's CI collation does. Columns already carry it.
            // One compared by an operator waits for the other side to be rewritten: beside
            // a date it is a date instead (dateComparisons).
            if ((done > 0 && isComparison(back(1))) || (k + 1 < s.size() && isComparison(s[k + 1]))) {
                compared.push_back(done);
                continue;
            }
            if (done > 0 && back(1).isWord("LIKE") && !(k + 1 < s.size() && s[k + 1].isWord("COLLATE")))
                n = Node::raw(enclosed(n.text, u'\'', u'\'', QLatin1StringView(" COLLATE NOCASE")), true);
            continue;
        }
        case Node::Op:
            if (sameAscii(n.text, "+=") || sameAscii(n.text, "-=") || sameAscii(n.text, "{") || sameAscii(n.text, "}")
                || sameAscii(n.text, ";"))
                unsupported(QStringLiteral("the operator '%1'").arg(n.text));
            if (sameAscii(n.text, "!<"))
                n.text = QStringLiteral(">=");
            else if (sameAscii(n.text, "!>"))
                n.text = QStringLiteral("<=");
            continue;
        default:
            continue;
        }
    }
    s = std::move(out);
    dateComparisons(s, compared);
    bareConditions(s, false);
    bitwiseOperators(s);
    arithmeticRules(s);
    inListCollation(s);
    foldPlus(s);
    textCollation(s);
    orderByCollation(s, 0);
}

// ---------------------------------------------------------------------- functions

// The arguments from `from` on, each rewritten in place, as the call writes them ("a, b").
QString Rewriter::rewrittenArgs(std::vector<Seq> &args, size_t from)
{
    QString l;
    for (size_t a = from; a < args.size(); ++a) {
        if (a > from)
            l += QLatin1String(", ");
        expr(args[a]);
        renderSeqInto(l, args[a]);
    }
    return l;
}

Node Rewriter::function(const QString &lname, Node &argsNode)
{
    // CAST reads its parenthesis whole below; every other call's arguments are taken over.
    std::vector<Seq> args = lname == QLatin1String("cast") ? splitCommas(argsNode.kids) : splitCommas(std::move(argsNode.kids));
    // Each argument is rewritten once, in place: the rules below read the rewritten nodes.
    auto argText = [&](size_t a) {
        expr(args[a]);
        return renderSeq(args[a]);
    };
    auto joinArgs = [&](size_t from) { return rewrittenArgs(args, from); };

    if (const auto it = sqliteOnlyFunctions().constFind(lname); it != sqliteOnlyFunctions().constEnd())
        unsupported(QStringLiteral("the SQLite-only function %1()%2")
                        .arg(lname.toUpper(), it->isEmpty() ? QString() : QStringLiteral(" (SQL Server: %1)").arg(*it)));
    // Rule: MIN and MAX of several values are SQLite's scalar forms; SQL Server's take one.
    if ((lname == QLatin1String("min") || lname == QLatin1String("max")) && args.size() > 1)
        unsupported(QStringLiteral("the SQLite-only %1() of several values").arg(lname.toUpper()));
    // Rule: a function that came after the oldest supported server is error 195 there.
    if (firstServerVersion(lname) > kOldestServer)
        serverError(195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(lname.toUpper()), m_stmt);
    // Rule: ISNULL(a, b) is a postfix operator in SQLite; it becomes ifnull(a, b).
    if (lname == QLatin1String("isnull")) {
        if (args.size() != 2)
            unsupported(QStringLiteral("ISNULL with %1 arguments").arg(args.size()));
        const QString a = argText(0), b = argText(1);
        signedNumber(args[1], 0, args[1].size());
        const Seq &first = args[0];
        const bool single = first.size() == 1 && first[0].kind == Node::Raw;
        // Rule: ISNULL(a, b) has the type and length of a: b is converted to it, so that a
        // char(1) column and '' give ' ' and a longer text is cut. Beside a date b becomes that
        // date as in a CASE (valueToType: '' is 1900-01-01 and a number that many days after it
        // in a datetime), a number or bit beside a date or datetime2 is error 206 (refuseClash).
        const QString type = exprType(first);
        const SqlType pt = sqlType(type);
        const bool convert = !type.isEmpty() && !isIdentityType(type)
                             && (isTextType(type) || isNumberType(type) || pt.name == QLatin1String("BIT"));
        QString second = convert ? convertCall(pt, b, QStringLiteral("NULL"), QString()) : b;
        if (pt.kind == SqlType::Date) {
            if (args[1].size() == 1) {
                if (const SqlType t = sqlType(valueType(args[1][0])); t.kind != SqlType::Unknown) {
                    const SqlType both[] = {pt, t};
                    refuseClash(both);
                }
                valueToType(args[1][0], pt);
                second = renderSeq(args[1]);
            } else {
                second = convertCall(pt, b, QStringLiteral("NULL"), QString());
            }
        }
        // Of a text column it is a text that is no column: it compares under the database's
        // collation only when told to (textCollation).
        Node n = Node::raw(QStringLiteral("ifnull(%1, %2)").arg(a, second), single && (first[0].isText || (!type.isEmpty() && isTextType(type))));
        if (single) {
            n.sqlType = first[0].sqlType;
            n.typeOfColumn = first[0].isColumn ? first[0].text : first[0].typeOfColumn;
            n.colParts = first[0].colParts;
            n.colScope = first[0].colScope;
            n.valueType = first[0].valueType;
        } else if (first.size() == 1) {
            n.valueType = valueType(first[0]);   // ISNULL('1', ...) is a varchar
        }
        return n;
    }
    // Rule: GETDATE() is the local date and time as stored dates are written.
    if (lname == QLatin1String("getdate") || lname == QLatin1String("sysdatetime")) {
        if (!args.empty())
            unsupported(QStringLiteral("GETDATE with arguments"));
        return Node::raw(QStringLiteral("getdate()"));
    }
    if (lname == QLatin1String("cast"))
        return castFunction(argsNode.kids);
    if (lname == QLatin1String("convert"))
        return convertFunction(args);
    if (lname == QLatin1String("dateadd") || lname == QLatin1String("datediff") || lname == QLatin1String("datepart"))
        return datePartCall(lname, args);
    if (lname == QLatin1String("col_length"))
        return colLengthCall(args);
    if (lname == QLatin1String("object_id"))
        return objectIdCall(args);
    // Rule: DB_NAME() is the default database's name.
    if (lname == QLatin1String("db_name") && args.empty())
        return Node::raw(quoteStr(m_ctx.defaultDatabase), true);
    if (lname == QLatin1String("count") && args.size() == 1 && !args[0].empty() && args[0][0].isWord("DISTINCT")) {
        Seq rest(std::make_move_iterator(args[0].begin() + 1), std::make_move_iterator(args[0].end()));
        Node n = Node::raw(QStringLiteral("count(DISTINCT %1)").arg(exprText(std::move(rest))));
        n.sqlType = QStringLiteral("INT");
        return n;
    }
    if (!knownFunctions().contains(lname))
        unsupported(QStringLiteral("the function %1()").arg(lname.toUpper()));
    if (lname == QLatin1String("count") && args.size() == 1 && args[0].size() == 1 && args[0][0].isOp("*")) {
        Node n = Node::raw(QStringLiteral("count(*)"));
        n.sqlType = QStringLiteral("INT");
        return n;
    }
    if ((lname == QLatin1String("year") || lname == QLatin1String("month") || lname == QLatin1String("day")) && args.size() == 1
        && args[0].size() == 1 && args[0][0].kind == Node::Str)
        dateText(args[0][0], QStringLiteral("DATETIME"));
    // LEFT and RIGHT are join keywords to SQLite; their functions are registered
    // under other names.
    QString sqliteName = lname;
    if (lname == QLatin1String("left") || lname == QLatin1String("right"))
        sqliteName = QStringLiteral("vir_") + lname;
    Node n = Node::raw(sqliteName + u'(' + joinArgs(0) + u')', isTextFunction(lname));
    if (lname == QLatin1String("count"))
        n.sqlType = QStringLiteral("INT");
    // Rule: COALESCE has the highest type of its values (NULL aside), where each is known; a text
    // among numbers is converted to it, a literal when the statement is read (COALESCE(n, '') of
    // an int n is 0 where n is NULL, as on the server), one that is no number and another text
    // when a row reaches it (COALESCE(n, 'x') is n where n is not NULL, else 245); a text among
    // dates becomes that date type (textToDate), as does a number beside a datetime, and a text
    // beside a bit the bit (valueToType); a number or bit beside a date or datetime2 is error 206
    // whatever else is known (refuseClash). SQLite would answer the value as it is.
    if (lname == QLatin1String("coalesce")) {
        for (Seq &a : args)
            signedNumber(a, 0, a.size());
        SqlType type;
        bool known = true;
        std::vector<SqlType> types;
        for (const Seq &a : args) {
            if (a.size() == 1 && a[0].isWord("NULL"))
                continue;
            SqlType t = a.size() == 1 ? sqlType(valueType(a[0])) : SqlType();
            if (t.kind == SqlType::Unknown) {
                known = false;
                continue;
            }
            type = type.kind == SqlType::Unknown ? t : higherType(type, t);
            types.push_back(std::move(t));
        }
        refuseClash(types);
        if (known && type.kind != SqlType::Unknown)
            n.valueType = type.text();
        if (known && (type.isNumber() || type.kind == SqlType::Date || type.kind == SqlType::Bit)) {
            QString text = QStringLiteral("coalesce(");
            for (size_t a = 0; a < args.size(); ++a) {
                if (args[a].size() == 1)
                    valueToType(args[a][0], type);
                if (a)
                    text += QLatin1String(", ");
                renderSeqInto(text, args[a]);
            }
            n.text = text + u')';
        }
    }
    // SUM, MIN and MAX of a column have the column's type on the server.
    if ((lname == QLatin1String("sum") || lname == QLatin1String("min") || lname == QLatin1String("max")) && args.size() == 1) {
        const Seq &a = args[0];   // rewritten by joinArgs above
        if (a.size() == 1 && (a[0].kind == Node::Raw || a[0].caseGroup)) {
            n.typeOfColumn = a[0].isColumn ? a[0].text : a[0].typeOfColumn;
            n.sqlType = a[0].sqlType;
            n.colParts = a[0].colParts;
            n.colScope = a[0].colScope;
            n.valueType = a[0].caseGroup ? nodeType(a[0]) : a[0].valueType;   // of a CASE, a subquery
            // SUM of tinyint and smallint is an int, of decimal(p, s) a decimal(38, s). Rule: a
            // SUM of an int type past its range is error 8115 (sum(x, rank), RulesArithmetic.cpp).
            if (lname == QLatin1String("sum")) {
                const SqlType t = sqlType(nodeType(a[0]));
                if (t.kind == SqlType::Int) {
                    n.sqlType = t.rank < 3 ? QStringLiteral("INT") : t.text();
                    n.text = QStringLiteral("sum(%1, %2)").arg(renderNode(a[0])).arg(t.rank);
                } else if (t.kind == SqlType::Decimal) {
                    n.sqlType = SqlType::decimal(38, t.scale).text();
                } else if (t.kind == SqlType::Money) {
                    // Of money and smallmoney money, exact and past its range 8115 (sum(x, 'MONEY')).
                    n.sqlType = QStringLiteral("MONEY");
                    n.text = QStringLiteral("sum(%1, 'MONEY')").arg(renderNode(a[0]));
                }
            }
        }
    }
    // Rule: MIN and MAX of a text that is no column (a literal, a function's result, a CASE, a
    // COALESCE or a subquery of texts) compare as textCollation does; SQLite would compare them
    // code by code ('B' before 'a').
    if ((lname == QLatin1String("min") || lname == QLatin1String("max")) && args.size() == 1 && args[0].size() == 1
        && !ownCollation(args[0], 0)) {
        Node &a = args[0][0];
        if (computedText(a)) {
            collateNocase(a);
            n.text = lname + u'(' + renderNode(a) + u')';
            n.isText = true;
        } else if ((a.caseGroup && isTextType(caseType(a.kids)))
                   || (a.kind == Node::Raw && !a.isColumn && a.colScope < 0 && isTextType(nodeType(a)))) {
            n.text = lname + QLatin1String("((") + renderNode(a) + QLatin1String(") COLLATE NOCASE)");
            n.isText = true;
        }
    }
    // ABS has its argument's type. Rule: ABS of money is worked on its ten-thousandths, so that
    // the least amount, whose opposite money does not hold, is error 8115 (vir_money, op 'a').
    if (lname == QLatin1String("abs") && !args.empty() && args[0].size() == 1) {
        n.sqlType = nodeType(args[0][0]);
        if (const SqlType t = sqlType(n.sqlType); t.kind == SqlType::Money)
            n.text = QStringLiteral("vir_money(%1, 0, 'a', %2)").arg(renderNode(args[0][0])).arg(t.rank);
    }
    if (lname == QLatin1String("round") && (args.size() == 2 || args.size() == 3) && args[0].size() == 1)
        roundCall(n, args);
    if ((lname == QLatin1String("sum") || lname == QLatin1String("avg")) && args.size() == 1)
        sumAvgOperand(lname, n, args);
    return n;
}

// ---------------------------------------------------------------------- SELECT

// Rules of a SELECT (top level, subquery or derived table):
//   TOP n / TOP (n) -> LIMIT n at the end of that SELECT (inside its parentheses for
//                      a derived table, so that its ORDER BY still applies);
//   alias = expr in the select list -> expr AS alias;
//   INTO target (top level only) -> the statement becomes SELECT INTO: the target is
//                      created with the column types of the result, then filled.
void Rewriter::selectStatement(Seq &s, bool topLevel, bool orderAllowed)
{
    if (++m_selectDepth > kMaxSelects)
        unsupported(QStringLiteral("more than %1 nested SELECTs").arg(kMaxSelects));
    SqlType columnTarget;   // x IN (SELECT ...) of a number x: its column is a number of x's type
    if (m_columnTarget.kind != SqlType::Unknown)
        columnTarget = std::exchange(m_columnTarget, SqlType());
    // The members of a UNION (EXCEPT, INTERSECT) each get their own SELECT rules, taken in
    // one pass so that a long chain costs no more than its length.
    size_t end = 1;
    while (end < s.size() && !s[end].isWord("UNION") && !s[end].isWord("EXCEPT") && !s[end].isWord("INTERSECT"))
        ++end;
    if (end == s.size()) {
        selectMember(s, topLevel, true, orderAllowed, columnTarget, false);
        --m_selectDepth;
        return;
    }
    unionOrder(s);
    if (topLevel)
        m_unionInto = true;
    Seq out;
    size_t at = 0;
    // A column of a UNION has the highest type of its members' (SQLite would give each row its own).
    std::vector<SelectColumn> columns;
    std::vector<UnionMember> placed;   // each member's nodes in out, and its columns' types
    for (bool first = true;; first = false) {
        size_t end = at + 1;
        while (end < s.size() && !s[end].isWord("UNION") && !s[end].isWord("EXCEPT") && !s[end].isWord("INTERSECT"))
            ++end;
        const bool last = end == s.size();
        Seq member(std::make_move_iterator(s.begin() + at), std::make_move_iterator(s.begin() + end));
        // In a UNION, INTO belongs to the first member only.
        selectMember(member, topLevel && first, last, orderAllowed, columnTarget, true);
        // A * gives its columns in no particular order: a UNION of it has no types.
        bool star = false;
        const auto [listFrom, listTo] = selectList(member);
        for (const auto &[a, b] : commaItems(member, listFrom, listTo))
            star = star || (b > a && isStar(member[a]));
        UnionMember placedMember{out.size(), out.size() + member.size(), m_selectColumns};
        if (first && !star) {
            columns = std::move(m_selectColumns);
        } else if (star || columns.size() != m_selectColumns.size()) {
            columns.clear();
        } else {
            for (size_t c = 0; c < columns.size(); ++c) {
                // A NULL takes the type of the members beside it.
                if (m_selectColumns[c].null)
                    continue;
                QString &type = columns[c].type;
                const QString &other = m_selectColumns[c].type;
                if (std::exchange(columns[c].null, false)) {
                    type = other;
                    continue;
                }
                const SqlType higher = type.isEmpty() || other.isEmpty() ? SqlType() : higherType(sqlType(type), sqlType(other));
                type = higher.kind == SqlType::Unknown ? QString() : higher.text();
            }
        }
        placed.push_back(std::move(placedMember));
        out.insert(out.end(), std::make_move_iterator(member.begin()), std::make_move_iterator(member.end()));
        if (last)
            break;
        size_t j = end + 1;
        if (j < s.size() && s[j].isWord("ALL"))
            ++j;
        if (j >= s.size() || !s[j].isWord("SELECT"))
            unsupported(QStringLiteral("a UNION without SELECT"));
        out.insert(out.end(), std::make_move_iterator(s.begin() + end), std::make_move_iterator(s.begin() + j));
        at = j;
    }
    unionTextsToTypes(out, placed, columns);
    s = std::move(out);
    --m_selectDepth;
    m_selectColumns = std::move(columns);
    if (topLevel && m_out.kind == Rewritten::Kind::SelectInto)
        widestUnionTypes();
    if (topLevel)
        m_unionInto = false;
}

void Rewriter::selectMember(Seq &s, bool topLevel, bool last, bool orderAllowed, const SqlType &columnTarget, bool unionMember)
{
    size_t k = 1;
    if (k < s.size() && (s[k].isWord("DISTINCT") || s[k].isWord("ALL")))
        ++k;
    QString limit;
    if (k < s.size() && s[k].isWord("TOP")) {
        if (k + 1 >= s.size())
            unsupported(QStringLiteral("TOP without a count"));
        const Node &c = s[k + 1];
        if (c.kind == Node::Num)
            limit = c.text;
        else if (c.isParen() && c.kids.size() == 1 && c.kids[0].kind == Node::Num)
            limit = c.kids[0].text;
        else
            unsupported(QStringLiteral("TOP %1").arg(renderNode(c)));
        s.erase(s.begin() + k, s.begin() + k + 2);
        if (k < s.size() && (s[k].isWord("PERCENT") || s[k].isWord("WITH")))
            unsupported(QStringLiteral("TOP ... %1").arg(s[k].text));
    }
    // The end of the select list (TOP is gone by now).
    size_t listEnd = selectList(s).second;
    // alias = expr, and 'alias' = expr (a text as the alias)
    {
        size_t itemStart = k;
        for (size_t j = k; j <= listEnd; ++j) {
            if (j == listEnd || s[j].isOp(",")) {
                if (j - itemStart >= 3 && (s[itemStart].isSimpleName() || s[itemStart].kind == Node::Str)
                    && s[itemStart + 1].isOp("=")) {
                    Node alias = s[itemStart];
                    s.erase(s.begin() + itemStart, s.begin() + itemStart + 2);
                    j -= 2;
                    listEnd -= 2;
                    s.insert(s.begin() + j, Node::raw(QStringLiteral("AS")));
                    s.insert(s.begin() + j + 1, Node::raw(quoteId(alias.kind == Node::Str ? alias.text : alias.parts[0])));
                    j += 2;
                    listEnd += 2;
                }
                itemStart = j + 1;
            }
        }
    }
    if (listEnd < s.size() && s[listEnd].isWord("INTO")) {
        if (!topLevel)
            unsupported(QStringLiteral("SELECT ... INTO inside a subquery"));
        if (listEnd + 1 >= s.size())
            unsupported(QStringLiteral("INTO without a table"));
        const TableRef r = tableName(s[listEnd + 1]);
        m_out.kind = Rewritten::Kind::SelectInto;
        m_out.targetSchema = r.schema;
        m_out.targetTable = r.table;
        s.erase(s.begin() + listEnd, s.begin() + listEnd + 2);
    }
    if (!last && !limit.isEmpty())
        unsupported(QStringLiteral("TOP in the first SELECT of a UNION"));
    if (!orderAllowed && limit.isEmpty())
        orderInSubquery(s, listEnd);
    {
        Scope scope;
        for (size_t j = listEnd; j < s.size(); ++j)
            if (s[j].isWord("FROM")) {
                scope = fromScope(s, j + 1);
                break;
            }
        m_scopes.push_back(std::move(scope));
    }
    ScopeGuard guard{m_scopes};
    selectListGrammar(s, k, listEnd);
    checkGrouping(s, k, listEnd);
    orderByInSelectList(s, k, listEnd, unionMember);
    derivedTables(s);
    expr(s, true);
    if (unionMember)
        signedSelectItems(s);
    if (columnTarget.isNumber())
        columnToNumber(s, columnTarget);
    if (m_unionInto && m_selectDepth == 1) {
        // A literal text is a varchar of its own length.
        QStringList types;
        const auto [listFrom, listTo] = selectList(s);
        for (const auto &[a, b] : commaItems(s, listFrom, listTo))
            types << (b > a && s[a].kind == Node::Str ? QStringLiteral("VARCHAR(%1)").arg(std::max<qsizetype>(s[a].text.size(), 1))
                                                      : exprType(Seq(s.begin() + a, s.begin() + std::min(b, a + 1))));
        m_memberTypes.push_back(types);
    }
    if (m_selectDepth == 1)
        resultTexts(s);
    // The columns of a UNION's members make its columns' types (unionTextsToTypes).
    if (m_selectDepth != 1 || unionMember)
        noteSelectColumns(s);
    selectListCollation(s);
    if (!last)
        return;
    if (topLevel && m_out.kind == Rewritten::Kind::SelectInto)
        selectListTypes(s);
    if (!limit.isEmpty())
        s.push_back(Node::raw(QStringLiteral("LIMIT ") + limit));
}

// ---------------------------------------------------------------------- statement

void Rewriter::run(Seq s)
{
    if (s.empty())
        unsupported(QStringLiteral("an empty statement"));
    if (m_ctx.lockForUpdate)
        lockHintedTables(s);
    const Node &first = s[0];
    if (first.isWord("SELECT")) {
        selectStatement(s, true, true);
        m_out.sql = renderSeq(s);
        m_out.returnsRows = m_out.kind != Rewritten::Kind::SelectInto;
        m_out.ownOrder = m_out.returnsRows && inOwnOrder(s);
        return;
    }
    if (first.isWord("INSERT")) {
        insertStatement(s);
        return;
    }
    if (first.isWord("UPDATE")) {
        updateStatement(s);
        return;
    }
    if (first.isWord("DELETE")) {
        // Rule: DELETE [FROM] t [WHERE ...]; a DELETE with a join is refused.
        size_t k = 1;
        if (k < s.size() && s[k].isWord("FROM"))
            ++k;
        if (k >= s.size() || s[k].kind != Node::Name)
            unsupported(QStringLiteral("this form of DELETE"));
        const TableRef r = tableName(s[k]);
        Scope scope;
        addScopeTable(scope, s[k], QString());
        m_scopes.push_back(std::move(scope));
        ScopeGuard guard{m_scopes};
        ++k;
        QString out = QStringLiteral("DELETE FROM ") + render(r);
        if (k < s.size()) {
            if (!s[k].isWord("WHERE"))
                unsupported(QStringLiteral("DELETE with %1").arg(renderNode(s[k])));
            out += u' ' + exprText(Seq(s.begin() + k, s.end()));
        }
        m_out.sql = out;
        return;
    }
    if (first.isWord("TRUNCATE") && s.size() == 3 && s[1].isWord("TABLE")) {
        // Rule: TRUNCATE TABLE t -> DELETE FROM t.
        m_out.sql = QStringLiteral("DELETE FROM ") + render(tableName(s[2]));
        return;
    }
    if (first.isWord("CREATE") && s.size() >= 3) {
        if (s[1].isWord("TABLE")) {
            createTable(s);
            return;
        }
        for (size_t k = 1; k < s.size() && k < 4; ++k) {
            if (s[k].isWord("INDEX")) {
                createIndex(s, k);
                return;
            }
            if (!s[k].isWord("UNIQUE") && !s[k].isWord("CLUSTERED") && !s[k].isWord("NONCLUSTERED"))
                break;
        }
        // Rule: CREATE SCHEMA s marks the schema in the default database with a table
        // named "s." (no rows); tables of the schema are stored as "s.X".
        if (s[1].isWord("SCHEMA") && s.size() == 3 && s[2].kind == Node::Name && s[2].parts.size() == 1) {
            m_out.sql = QStringLiteral("CREATE TABLE %1.%2 (marker INT)").arg(quoteId(defaultDb()), quoteId(s[2].parts[0] + u'.'));
            return;
        }
    }
    if (first.isWord("DROP")) {
        dropStatement(s);
        return;
    }
    if (first.isWord("ALTER") && s.size() >= 3 && s[1].isWord("TABLE")) {
        alterTable(s);
        return;
    }
    // Rule: USE db switches the default database.
    if (first.isWord("USE") && s.size() == 2 && s[1].kind == Node::Name && s[1].parts.size() == 1) {
        m_out.kind = Rewritten::Kind::Use;
        m_out.useDatabase = s[1].parts[0];
        return;
    }
    unsupported(QStringLiteral("the statement '%1'").arg(renderSeq(Seq(s.begin(), s.begin() + std::min<size_t>(s.size(), 3)))));
}

namespace {
Rewritten rewriteStatement(const QString &statement, const RewriteContext &context);
}

namespace {
// Every text of the result made independent of the statement's characters.
void ownAll(Rewritten &r)
{
    for (QString *v : {&r.sql, &r.targetSchema, &r.targetTable, &r.alterColumn, &r.alterType, &r.useDatabase,
                       &r.thenStatement, &r.probeFrom})
        *v = owned(*v);
    for (QStringList *l : {&r.targetColumns, &r.columnTypes, &r.trailingColumnTypes})
        for (QString &v : *l)
            v = owned(v);
    bool lent = false;
    for (const QString &d : std::as_const(r.databases))
        lent = lent || owned(d).constData() != d.constData();
    if (lent) {
        QSet<QString> dbs;
        for (const QString &d : std::as_const(r.databases))
            dbs.insert(owned(d));
        r.databases = std::move(dbs);
    }
}

Rewritten rewriteStatement(const QString &statement, const RewriteContext &context)
{
    Rewritten out;
    const std::vector<Token> tokens = tokenize(statement);
    refuseSqliteOnly(tokens, statement);
    // Rule: IF <condition> <statement> (as in IF OBJECT_ID('tempdb..#T') IS NOT NULL
    // DROP TABLE #T) evaluates the condition as a SELECT, then runs the statement
    // when it holds. The statement starts at the first statement keyword outside
    // parentheses; ELSE and BEGIN ... END blocks are refused.
    if (!tokens.empty() && tokens[0].kind == TokKind::Ident && tokens[0].text.compare(QLatin1String("IF"), Qt::CaseInsensitive) == 0) {
        static const QSet<QString> starts = {QStringLiteral("DROP"), QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                             QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("CREATE"),
                                             QStringLiteral("TRUNCATE"), QStringLiteral("ALTER"), QStringLiteral("BEGIN"),
                                             QStringLiteral("ELSE")};
        int depth = 0;
        for (size_t k = 1; k < tokens.size(); ++k) {
            const Token &tk = tokens[k];
            if (tk.kind == TokKind::Op && tk.text == QLatin1String("("))
                ++depth;
            else if (tk.kind == TokKind::Op && tk.text == QLatin1String(")"))
                --depth;
            else if (depth == 0 && tk.kind == TokKind::Ident && starts.contains(UpperWord(tk.text).text())) {
                if (tk.text.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
                    || tk.text.compare(QLatin1String("ELSE"), Qt::CaseInsensitive) == 0 || k == 1)
                    break;
                const QString cond = statement.mid(tokens[1].pos, tk.pos - tokens[1].pos);
                const QString rest = statement.mid(tk.pos);
                // The tokens of the rest are the statement's own from here on.
                for (size_t k2 = k; k2 < tokens.size(); ++k2)
                    if (tokens[k2].kind == TokKind::Ident && (tokens[k2].text.compare(QLatin1String("ELSE"), Qt::CaseInsensitive) == 0))
                        fail(QStringLiteral("IF ... ELSE"), statement);
                Rewritten c = rewriteStatement(QStringLiteral("SELECT CASE WHEN ") + cond + QStringLiteral(" THEN 1 ELSE 0 END"), context);
                out.kind = Rewritten::Kind::If;
                out.sql = c.sql;
                out.databases = c.databases;
                out.needsDatabaseList = c.needsDatabaseList;
                out.thenStatement = rest;
                return out;
            }
        }
        fail(QStringLiteral("this form of IF"), statement);
    }
    // Rule: BEGIN TRAN[SACTION], COMMIT [TRAN[SACTION]] and ROLLBACK [TRAN[SACTION]],
    // each alone in its statement, are handed to the driver, which keeps the
    // transaction (SqliteDriver::transaction). A transaction name, WORK, savepoints
    // and BEGIN ... END blocks are not among them and stay refused.
    {
        std::vector<QString> words;
        bool plain = true;
        for (const Token &tk : tokens) {
            if (tk.kind == TokKind::Op && tk.text == QLatin1String(";"))
                continue;
            // Only one or two words can be a transaction statement: no need to read on.
            if (tk.kind != TokKind::Ident || words.size() == 2) {
                plain = false;
                break;
            }
            words.push_back(tk.text.toUpper());
            if (words.size() == 1 && words[0] != QLatin1String("BEGIN") && words[0] != QLatin1String("COMMIT")
                && words[0] != QLatin1String("ROLLBACK")) {
                plain = false;
                break;
            }
        }
        const auto isTran = [](const QString &w) { return w == QLatin1String("TRAN") || w == QLatin1String("TRANSACTION"); };
        if (plain && !words.empty()) {
            const QString &w0 = words[0];
            if (w0 == QLatin1String("BEGIN") && words.size() == 2 && isTran(words[1])) {
                out.kind = Rewritten::Kind::Begin;
                return out;
            }
            if ((w0 == QLatin1String("COMMIT") || w0 == QLatin1String("ROLLBACK"))
                && (words.size() == 1 || (words.size() == 2 && isTran(words[1])))) {
                out.kind = w0 == QLatin1String("COMMIT") ? Rewritten::Kind::Commit : Rewritten::Kind::Rollback;
                return out;
            }
        }
    }
    Builder b{tokens, statement};
    Seq seq = b.build(nullptr);
    while (!seq.empty() && seq.back().isOp(";"))
        seq.pop_back();
    Rewriter r(statement, context, out);
    r.run(std::move(seq));
    ownAll(out);
    return out;
}
} // namespace

} // namespace sql::tsql

namespace sql {


// ======================================================================= public

QStringList splitBatch(const QString &batch)
{
    using namespace tsql;
    // Without a ';' anywhere the batch is one statement: it is tokenized (and its faults
    // reported, with the same text) when it is rewritten, so not here a second time.
    if (!batch.contains(u';')) {
        const QString one = batch.trimmed();
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    const std::vector<Token> t = tokenize(batch);
    QStringList out;
    int start = 0;
    int depth = 0;
    for (const Token &tk : t) {
        if (tk.kind != TokKind::Op)
            continue;
        if (tk.text == QLatin1String("("))
            ++depth;
        else if (tk.text == QLatin1String(")"))
            --depth;
        else if (tk.text == QLatin1String(";") && depth == 0) {
            const QString part = batch.mid(start, tk.pos - start).trimmed();
            if (!part.isEmpty())
                out << part;
            start = tk.pos + 1;
        }
    }
    const QString last = batch.mid(start).trimmed();
    if (!last.isEmpty())
        out << last;
    return out;
}

Rewritten rewriteTsql(const QString &statement, const RewriteContext &context)
{
    try {
        return tsql::rewriteStatement(statement, context);
    } catch (const Error &) {
        throw;
    } catch (const std::exception &e) {
        // A fault of the rewriter on this statement is still a statement the stand-in refuses.
        throw Error(QStringLiteral("The stand-in database could not rewrite the statement (%1).").arg(QString::fromUtf8(e.what())),
                    -1, statement.simplified());
    }
}

} // namespace sql
