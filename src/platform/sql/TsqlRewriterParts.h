#pragma once

// What the files of the T-SQL rewriter share: tokens, the node tree, the small text helpers and
// the Rewriter class. TsqlRewriter.cpp reads a statement and walks it; the server's rules that
// SQLite would answer otherwise lie by family in the Rules*.cpp files (STANDIN.md lists them).
// Internal to the SQL library.

#include "Connection.h"
#include "SqlTypes.h"
#include "TsqlRewriter.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace sql::tsql {

// ======================================================================= tokens

enum class TokKind { Ident, QuotedIdent, String, Number, Op };

// An owned copy of a text that may lie in the statement being rewritten (see tokenize).
inline QString owned(const QString &v)
{
    if (v.isEmpty() || const_cast<QString &>(v).data_ptr().d_ptr() != nullptr)
        return v;
    return QString(v.constData(), v.size());
}

struct Token
{
    TokKind kind;
    QString text;   // identifiers unquoted, strings unescaped
    int pos;        // offset in the statement, for error messages
};

[[noreturn]] inline void fail(const QString &what, const QString &statement)
{
    throw Error(QStringLiteral("The stand-in database does not support %1.").arg(what), -1, statement.simplified());
}

// Whether a text is exactly the ASCII word w (what == QLatin1String(w) tells, without
// measuring w first); the rewriter asks this for nearly every node.
inline bool sameAscii(const QString &s, const char *w)
{
    const QChar *p = s.constData();
    const qsizetype n = s.size();
    qsizetype k = 0;
    for (; w[k]; ++k)
        if (k >= n || p[k].unicode() != char16_t(static_cast<unsigned char>(w[k])))
            return false;
    return k == n;
}

// A word in upper (lower) case, as QString::toUpper (toLower) gives it; ASCII words of up
// to 64 characters (every keyword and nearly every name) without allocating.
template<bool Upper>
class CasedWord
{
public:
    explicit CasedWord(const QString &w)
    {
        const qsizetype n = w.size();
        if (n <= qsizetype(std::size(m_buf))) {
            const QChar *p = w.constData();
            qsizetype k = 0;
            for (; k < n; ++k) {
                const char16_t c = p[k].unicode();
                if (c >= 0x80)
                    break;
                if (Upper)
                    m_buf[k] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
                else
                    m_buf[k] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            }
            if (k == n) {
                m_text = QString::fromRawData(reinterpret_cast<const QChar *>(m_buf), n);
                return;
            }
        }
        m_text = Upper ? w.toUpper() : w.toLower();
    }
    CasedWord(const CasedWord &) = delete;
    CasedWord &operator=(const CasedWord &) = delete;
    // Valid while this object lives; copies of it must not outlive it either.
    const QString &text() const { return m_text; }

private:
    char16_t m_buf[64];
    QString m_text;
};
using UpperWord = CasedWord<true>;
using LowerWord = CasedWord<false>;

// A fixed set of ASCII words, asked whether a text is one of them as QString::toUpper would
// tell (case aside), without allocating or hashing through QHash: every keyword test of a
// statement goes through one of these.
class WordTable
{
public:
    WordTable(std::initializer_list<const char *> words)
    {
        for (const char *w : words) {
            QString u = QString::fromLatin1(w).toUpper();
            const int id = int(m_words.size());
            m_words.push_back(u);
            size_t h = slotOf(hashOf(u));
            while (m_slots[h] >= 0)
                h = (h + 1) & kMask;
            m_slots[h] = int16_t(id);
        }
    }
    // The word's index in the list given, or -1.
    int find(const QString &text) const
    {
        const qsizetype n = text.size();
        const QChar *p = text.constData();
        size_t h = 0;
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = p[k].unicode();
            if (c >= 0x80)
                return findUpper(text.toUpper());
            h = h * 31 + (c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        }
        return probe(p, n, h);
    }
    // The word as kept (upper case), shared.
    const QString &word(int id) const { return m_words[size_t(id)]; }

private:
    static constexpr size_t kMask = 511;
    static size_t hashOf(const QString &u)
    {
        size_t h = 0;
        for (const QChar c : u)
            h = h * 31 + c.unicode();
        return h;
    }
    // The slot of a hash: its high bits, mixed, so that words close in spelling spread out.
    static size_t slotOf(size_t h) { return size_t((uint64_t(h) * 0x9E3779B97F4A7C15ull) >> 40) & kMask; }
    int findUpper(const QString &upper) const
    {
        for (const QChar c : upper)
            if (c.unicode() >= 0x80)
                return -1;   // no word of a table is other than ASCII
        return probe(upper.constData(), upper.size(), hashOf(upper));
    }
    int probe(const QChar *p, qsizetype n, size_t h) const
    {
        for (h = slotOf(h); m_slots[h] >= 0; h = (h + 1) & kMask) {
            const QString &w = m_words[size_t(m_slots[h])];
            if (w.size() != n)
                continue;
            const QChar *q = w.constData();
            qsizetype k = 0;
            for (; k < n; ++k) {
                const char16_t c = p[k].unicode();
                if ((c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) != q[k].unicode())
                    break;
            }
            if (k == n)
                return m_slots[h];
        }
        return -1;
    }
    std::vector<QString> m_words;
    std::array<int16_t, kMask + 1> m_slots = [] {
        std::array<int16_t, kMask + 1> a;
        a.fill(-1);
        return a;
    }();
};

// Whether a token is the one-character operator c.
inline bool isOpChar(const Token &tk, char16_t c)
{
    return tk.kind == TokKind::Op && tk.text.size() == 1 && tk.text[0] == QChar(c);
}

// ======================================================================= nodes

// T-SQL reserved words that the rewriter reads as keywords. Any other word is a
// name, and every name is written quoted, so that words which SQLite reserves
// but SQL Server does not (KEY is both, PLAN, ROWS, TEMP are SQLite's) still
// work as column names.
inline const WordTable &keywords()
{
    static const WordTable k = {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "JOIN", "INNER", "LEFT",
                              "RIGHT", "FULL", "OUTER", "CROSS", "AS", "BY", "ORDER", "GROUP", "HAVING", "UNION",
                              "ALL", "DISTINCT", "TOP", "INTO", "VALUES", "INSERT", "UPDATE", "DELETE", "SET",
                              "CREATE", "TABLE", "INDEX", "DROP", "ALTER", "COLUMN", "ADD", "IS", "NULL", "LIKE",
                              "IN", "EXISTS", "BETWEEN", "CASE", "WHEN", "THEN", "ELSE", "END", "ASC", "DESC",
                              "COLLATE", "OVER", "PARTITION", "WITH", "PERCENT", "UNIQUE", "CLUSTERED",
                              "NONCLUSTERED", "PRIMARY", "KEY", "CONSTRAINT", "DEFAULT", "IDENTITY", "OUTPUT",
                              "EXCEPT", "INTERSECT", "ESCAPE", "SCHEMA", "TRUNCATE", "USE", "CURRENT_TIMESTAMP",
                              "CHECK", "REFERENCES", "FOREIGN", "IF", "DECLARE", "EXEC", "EXECUTE", "BEGIN",
                              "COMMIT", "ROLLBACK", "TRAN", "TRANSACTION", "RETURN", "WHILE", "GOTO", "PRINT",
                              "MERGE", "PIVOT", "UNPIVOT", "APPLY", "OPTION", "FOR", "CONVERT", "SOME", "ANY"};
    return k;
}

struct Node
{
    enum Kind { Word, Name, Str, Num, Op, Group, Raw };
    Kind kind = Raw;
    QString text;            // Word upper case; Str value; Num/Op/Raw text
    QStringList parts;       // Name parts ("" for an omitted part as in a..b)
    bool caseGroup = false;  // Group: CASE ... END, else ( ... )
    std::vector<Node> kids;  // Group contents
    bool isText = false;     // Raw: known to be text (for '+')
    bool storedDate = false; // Str: a neutral date text, already written as a stored date
    QString sqlType;         // Raw: SQL Server type the expression has, when known
    bool isColumn = false;   // Raw: a plain column reference
    bool isTable = false;    // Raw: a table of a FROM list (its alias and hints may follow)
    QString typeOfColumn;    // Raw: has the type of this column (SUM(c), ISNULL(c, 0))
    // Raw: the column it names (SUM(c): c), looked up in scope colScope (-1: none) only when a
    // rule asks for its declared type (Rewriter::columnType): most columns are never asked about.
    QStringList colParts;
    int colScope = -1;
    // Raw: the type that only comparisons read (comparisonTypes), where nothing above tells one: of
    // a subquery's text its one column's, of a COALESCE the highest of its values'.
    QString valueType;

    static Node raw(const QString &t, bool text = false)
    {
        Node n;
        n.kind = Raw;
        n.text = t;
        n.isText = text;
        return n;
    }
    bool isWord(const char *w) const { return kind == Word && sameAscii(text, w); }
    bool isOp(const char *o) const { return kind == Op && sameAscii(text, o); }
    bool isParen() const { return kind == Group && !caseGroup; }
    QLatin1StringView openText() const { return caseGroup ? QLatin1StringView("CASE") : QLatin1StringView("("); }
    QLatin1StringView closeText() const { return caseGroup ? QLatin1StringView("END") : QLatin1StringView(")"); }
    bool isSimpleName() const { return kind == Name && parts.size() == 1; }
    QString lastPart() const { return parts.isEmpty() ? QString() : parts.last(); }
};
using Seq = std::vector<Node>;
// A stretch of a node sequence, read where it lies instead of copied.
using View = std::span<const Node>;

inline bool isDateTypeName(const QString &typeName)
{
    return typeName == QLatin1String("DATETIME") || typeName == QLatin1String("SMALLDATETIME") || typeName == QLatin1String("DATE")
           || typeName == QLatin1String("DATETIME2");
}

// A text in a neutral form with a time of day ('yyyymmdd hh:mm[:ss]', 'yyyy-mm-ddThh:mm[:ss]')
// made the stored date text; false (and v as it was) for any other text. (RulesDates.cpp)
bool toStoredDate(QString &v);

// Rule: SQLite's own spellings are refused (RulesGrammar.cpp).
void refuseSqliteOnly(const std::vector<Token> &t, const QString &stmt);

// ======================================================================= helpers

// Texts are written into strings sized beforehand: measured first, then written in place.

// The length of text with every close inside doubled.
inline qsizetype doubledSize(const QString &text, char16_t close)
{
    qsizetype n = text.size();
    for (const QChar c : text)
        n += c == QChar(close);
    return n;
}

// text with every close inside doubled, written at o; returns the end.
inline QChar *writeDoubled(QChar *o, const QString &text, char16_t close)
{
    for (const QChar c : text) {
        if (c == QChar(close))
            *o++ = c;
        *o++ = c;
    }
    return o;
}

// open + text + close with every close inside doubled, written at o; returns the end.
inline QChar *writeEnclosed(QChar *o, const QString &text, char16_t open, char16_t close)
{
    *o++ = QChar(open);
    o = writeDoubled(o, text, close);
    *o++ = QChar(close);
    return o;
}

inline QChar *writeLatin1(QChar *o, QLatin1StringView text)
{
    for (const char c : text)
        *o++ = QChar(char16_t(static_cast<unsigned char>(c)));
    return o;
}

// open + text + close with every close inside doubled, in one allocation.
// A Latin-1 suffix may follow, in the same allocation.
inline QString enclosed(const QString &text, char16_t open, char16_t close, QLatin1StringView suffix = {})
{
    QString q(doubledSize(text, close) + 2 + suffix.size(), Qt::Uninitialized);
    writeLatin1(writeEnclosed(q.data(), text, open, close), suffix);
    return q;
}

// The same, appended to out: grown once (the string keeps its spare capacity).
inline void appendEnclosed(QString &out, const QString &text, char16_t open, char16_t close)
{
    const qsizetype at = out.size();
    out.resize(at + doubledSize(text, close) + 2);
    writeEnclosed(out.data() + at, text, open, close);
}

inline QString quoteId(const QString &name)
{
    return enclosed(name, u'"', u'"');
}

inline QString quoteStr(const QString &v)
{
    return enclosed(v, u'\'', u'\'');
}

// Case aside, Qt compares code unit with code unit: texts of other lengths never match.
inline bool eqi(const QString &a, const char *b)
{
    const QLatin1String w(b);
    return a.size() == w.size() && a.compare(w, Qt::CaseInsensitive) == 0;
}

// Functions whose result is text: '+' next to them concatenates.
inline bool isTextFunction(const QString &lowerName)
{
    static const QSet<QString> f = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("ltrim"),
                                    QStringLiteral("rtrim"), QStringLiteral("upper"),
                                    QStringLiteral("lower"), QStringLiteral("replace"), QStringLiteral("substring"),
                                    QStringLiteral("char"), QStringLiteral("nchar"), QStringLiteral("space"), QStringLiteral("replicate"),
                                    QStringLiteral("str"), QStringLiteral("reverse"), QStringLiteral("stuff"),
                                    QStringLiteral("datename")};
    return f.contains(lowerName);
}

inline bool isComparison(const Node &n)
{
    // = <> != < > <= >= !< !>
    if (n.kind != Node::Op)
        return false;
    const QString &t = n.text;
    if (t.size() == 1)
        return t[0] == u'=' || t[0] == u'<' || t[0] == u'>';
    if (t.size() != 2)
        return false;
    const char16_t a = t[0].unicode(), b = t[1].unicode();
    return (a == u'<' && (b == u'>' || b == u'=')) || (a == u'!' && (b == u'=' || b == u'<' || b == u'>'))
           || (a == u'>' && b == u'=');
}

inline bool isIntegerType(const QString &declared)
{
    return sqlType(declared).kind == SqlType::Int;
}

inline bool isNumberType(const QString &declared)
{
    return sqlType(declared).isNumber();
}

// The server's message alone, as SQL Server gives it; the statement goes with it for the log.
[[noreturn]] inline void serverError(int number, const QString &message, const QString &statement)
{
    throw Error(message, number, statement.simplified());
}

// A text literal compared with a number is converted to the number's type when the
// statement is read, as the server converts it (the number's type ranks above varchar).
inline QString literalAsNumber(const QString &text, const SqlType &target, const QString &statement)
{
    int error = 0;
    QString message;
    const QString number = textAsNumber(text, target, error, message);
    if (error)
        serverError(error, message, statement);
    return number;
}

inline bool isIntLiteral(const QString &num)
{
    return !num.contains(u'.') && !num.contains(u'e') && !num.contains(u'E');
}

struct TypeSpec
{
    QString name;   // upper case
    QString len;    // "" when none; "MAX" allowed
    QString scale;
};

// The select list of a SELECT member: from after SELECT [DISTINCT | ALL] [TOP n] to the
// first clause word.
inline std::pair<size_t, size_t> selectList(View s)
{
    size_t k = 1;
    if (k < s.size() && (s[k].isWord("DISTINCT") || s[k].isWord("ALL")))
        ++k;
    if (k + 1 < s.size() && s[k].isWord("TOP"))
        k += 2;
    size_t end = k;
    while (end < s.size()
           && !(s[end].kind == Node::Word
                && (s[end].isWord("INTO") || s[end].isWord("FROM") || s[end].isWord("WHERE") || s[end].isWord("GROUP")
                    || s[end].isWord("ORDER") || s[end].isWord("UNION") || s[end].isWord("EXCEPT")
                    || s[end].isWord("INTERSECT") || s[end].isWord("HAVING"))))
        ++end;
    return {k, end};
}

// The members of a SELECT joined by UNION [ALL], EXCEPT or INTERSECT, as [start, end) pairs.
inline std::vector<std::pair<size_t, size_t>> unionMembers(View s)
{
    std::vector<std::pair<size_t, size_t>> members;
    size_t at = 0;
    for (size_t j = 1; j <= s.size(); ++j)
        if (j == s.size() || s[j].isWord("UNION") || s[j].isWord("EXCEPT") || s[j].isWord("INTERSECT")) {
            members.emplace_back(at, j);
            at = j + 1;
            if (at < s.size() && s[at].isWord("ALL"))
                ++at;
        }
    return members;
}

// The items of s[from, to) between top-level commas, as [start, end) pairs.
inline std::vector<std::pair<size_t, size_t>> commaItems(View s, size_t from, size_t to)
{
    std::vector<std::pair<size_t, size_t>> items;
    size_t start = from;
    for (size_t j = from; j <= to; ++j)
        if (j == to || s[j].isOp(",")) {
            items.emplace_back(start, j);
            start = j + 1;
        }
    return items;
}

inline std::vector<View> splitCommaViews(View s)
{
    std::vector<View> out;
    if (s.empty())
        return out;
    for (const auto &[a, b] : commaItems(s, 0, s.size()))
        out.push_back(s.subspan(a, b - a));
    return out;
}

// A * or t.* of a select list.
inline bool isStar(const Node &n)
{
    return n.isOp("*") || (n.kind == Node::Raw && n.text.endsWith(QLatin1String(".*")));
}

// A text that is no column: a literal, a function's or a CAST's result, a concatenation.
inline bool computedText(const Node &n)
{
    return n.kind == Node::Str || (n.kind == Node::Raw && n.isText && !n.isColumn);
}

// Whether the operand at s[k] names a collation of its own (x COLLATE c).
inline bool ownCollation(const Seq &s, size_t k)
{
    const Node &n = s[k];
    return (k >= 1 && s[k - 1].isWord("COLLATE")) || (k + 1 < s.size() && s[k + 1].isWord("COLLATE"))
           || (n.kind == Node::Raw
               && (n.text.endsWith(QLatin1String(" COLLATE NOCASE")) || n.text.endsWith(QLatin1String(" COLLATE CI_AI"))
                   || n.text.endsWith(QLatin1String(" COLLATE BINARY"))));
}

inline void collateNocase(Node &n)
{
    if (n.kind == Node::Str)
        n = Node::raw(enclosed(n.text, u'\'', u'\'', QLatin1StringView(" COLLATE NOCASE")), true);
    else
        n.text = u'(' + n.text + QLatin1String(") COLLATE NOCASE");
}

// ======================================================================= rewriter

class Rewriter
{
public:
    Rewriter(const QString &stmt, const RewriteContext &ctx, Rewritten &out) : m_stmt(stmt), m_ctx(ctx), m_out(out) {}

    void run(Seq seq);

private:
    const QString &m_stmt;
    const RewriteContext &m_ctx;
    Rewritten &m_out;
    int m_selectDepth = 0;
    // SELECT ... INTO of a UNION: the type of each select-list item, per member.
    bool m_unionInto = false;
    std::vector<QStringList> m_memberTypes;
    bool m_defaultNoted = false;   // the default database is in m_out.databases (or is master)

    // The tables a SELECT (UPDATE, DELETE) reads, so that a column's declared type is
    // known to the rules that depend on it; one scope per statement level.
    struct ScopeTable
    {
        QString qualifier;                // alias, or the table's own name
        // lower-case name -> declared type; empty when unknown. Asked of the context the
        // first time a rule needs it (columnsOf), not for every table named.
        mutable QHash<QString, QString> columns;
        mutable bool loaded = true;
        QString schema, table;            // where to ask, while !loaded
        // A derived table: where it stands in the statement (0: no derived table), and its columns
        // (lower-case name -> type, "" unknown), which only comparisons read (valueType); none
        // where they cannot be told.
        size_t derivedAt = 0;
        QHash<QString, QString> derivedColumns;
    };
    const QHash<QString, QString> &columnsOf(const ScopeTable &t) const
    {
        if (!t.loaded) {
            t.loaded = true;
            try {
                t.columns = m_ctx.columnTypes(owned(t.schema), owned(t.table));
            } catch (const Error &) {
                // The statement reports the table itself when it runs.
            }
        }
        return t.columns;
    }
    struct Scope
    {
        std::vector<ScopeTable> tables;
    };
    std::vector<Scope> m_scopes;
    struct ScopeGuard
    {
        std::vector<Scope> &scopes;
        ~ScopeGuard() { scopes.pop_back(); }
    };

    void addScopeTable(Scope &scope, const Node &name, const QString &alias)
    {
        ScopeTable t;
        t.qualifier = alias.isEmpty() ? name.lastPart() : alias;
        for (const QString &p : name.parts)
            if (eqi(p, "INFORMATION_SCHEMA") || eqi(p, "sys") || eqi(p, "sysdatabases"))
                return scope.tables.push_back(t);
        if (m_ctx.columnTypes) {
            try {
                const TableRef r = tableName(name);
                t.schema = r.schema;
                t.table = r.table;
                t.loaded = false;
            } catch (const Error &) {
                // The statement reports the table itself when it runs.
            }
        }
        scope.tables.push_back(std::move(t));
    }

    // The tables of a FROM clause that starts at s[from] (after the word FROM).
    Scope fromScope(const Seq &s, size_t from)
    {
        Scope scope;
        bool expectTable = true;
        for (size_t k = from; k < s.size(); ++k) {
            const Node &n = s[k];
            if (n.isWord("WHERE") || n.isWord("GROUP") || n.isWord("ORDER") || n.isWord("HAVING") || n.isWord("UNION")
                || n.isWord("EXCEPT") || n.isWord("INTERSECT"))
                break;
            if (n.isWord("JOIN") || n.isOp(",")) {
                expectTable = true;
                continue;
            }
            if (!expectTable)
                continue;
            expectTable = false;
            QString alias;
            size_t a = k + 1;
            if (a < s.size() && s[a].isWord("AS"))
                ++a;
            if (a < s.size() && s[a].isSimpleName())
                alias = s[a].parts[0];
            if (n.kind == Node::Name) {
                addScopeTable(scope, n, alias);
            } else {
                ScopeTable derived;   // a derived table: its columns' types are its select list's
                derived.qualifier = alias;
                derived.derivedAt = k;
                scope.tables.push_back(std::move(derived));
            }
        }
        return scope;
    }

    // The declared type of the column a name refers to in the innermost scope; empty
    // when it cannot be told (outer reference, alias, unknown table); of a derived table's
    // column its expression's type where `derived` asks for it.
    QString columnType(const Node &n, bool derived = false) const
    {
        if (n.colScope < 0)
            return QString();
        return columnType(m_scopes[size_t(n.colScope)], n.colParts, derived);
    }
    QString columnType(const Scope &scope, const QStringList &parts, bool derived = false) const
    {
        if (parts.isEmpty())
            return QString();
        const LowerWord lower(parts.last());
        const QString &col = lower.text();
        const auto columns = [&](const ScopeTable &t) -> const QHash<QString, QString> & {
            return derived && !t.derivedColumns.isEmpty() ? t.derivedColumns : columnsOf(t);
        };
        if (parts.size() >= 2) {
            const QString &q = parts[parts.size() - 2];
            for (const ScopeTable &t : scope.tables)
                if (t.qualifier.compare(q, Qt::CaseInsensitive) == 0)
                    return columns(t).value(col);
            return QString();
        }
        QString found;
        int hits = 0;
        for (const ScopeTable &t : scope.tables) {
            const QHash<QString, QString> &cols = columns(t);
            if (const auto it = cols.constFind(col); it != cols.constEnd()) {
                found = it.value();
                ++hits;
            }
        }
        return hits == 1 ? found : QString();
    }
    // Whether a column reference belongs to this SELECT's own tables (not an outer query).
    bool isOwnColumn(const QStringList &parts) const
    {
        if (m_scopes.empty())
            return true;
        const Scope &scope = m_scopes.back();
        if (parts.size() >= 2) {
            for (const ScopeTable &t : scope.tables)
                if (t.qualifier.compare(parts[parts.size() - 2], Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }
        bool allKnown = true;
        for (const ScopeTable &t : scope.tables) {
            if (columnsOf(t).isEmpty())
                allKnown = false;
            else if (t.columns.contains(LowerWord(parts.last()).text()))
                return true;
        }
        return !allKnown;
    }

    void checkGrouping(const Seq &s, size_t listStart, size_t listEnd);
    void arithmeticRules(Seq &s);
    void comparisonTypes(Seq &s);
    void bitwiseOperators(Seq &s);
    Node oneValue(Seq s);
    class ArithmeticRun;
    void typedArithmetic(Seq &s);
    void caseResults(Seq &kids) const;
    void caseValueType(Seq &kids) const;
    // What a comparison converts: a number operand's type (Unknown for none), a text operand.
    SqlType numberOperand(const Node &n) const;
    bool textOperand(const Node &n) const;
    static void toNumber(Node &n, const SqlType &target);
    // The server's type of a value of one node where the statement tells it ("" otherwise): a
    // literal ('1' is a varchar(1)), a column, a CAST, a CASE, a COALESCE, a subquery's column.
    QString valueType(const Node &n) const;
    QString caseType(const Seq &kids) const;
    // The highest number type among values (Unknown when none is a number).
    SqlType highestNumber(const std::vector<Node *> &values) const;
    // A number type that an IN (SELECT ...) and the SELECT rewritten next convert a text column to.
    SqlType m_inTarget, m_columnTarget;
    void columnToNumber(Seq &s, const SqlType &target);
    void derivedTables(Seq &s);
    void dateText(Node &n, const QString &type) const;
    // The value s[from, to) of a column (with its alias, in a select list), read as a date
    // when it is a text literal alone and the column is of a date type.
    void datesOfColumn(Seq &s, size_t from, size_t to, const QString &columnType) const
    {
        const bool alone = to == from + 1 || (to == from + 2 && s[from + 1].kind == Node::Name)
                           || (to == from + 3 && s[from + 1].isWord("AS"));
        if (to <= s.size() && alone && s[from].kind == Node::Str && isDateTypeName(sqlType(columnType).name))
            dateText(s[from], columnType);
    }
    void dateComparisons(Seq &s, const std::vector<size_t> &compared) const;
    QString dateTypeOf(const Node &n) const;
    void textCollation(Seq &s) const;
    static void caseValueCollation(Seq &kids);
    void bareConditions(const Seq &s, bool searchedCase) const;
    void literalColumnsOfUnion(Seq &s) const;
    void selectListGrammar(const Seq &s, size_t listStart, size_t listEnd) const;
    void selectListCollation(Seq &s) const;
    void resultTexts(const Seq &s);
    int m_textMembers = 0;   // the members of the statement's own SELECT read by resultTexts
    // The columns of the SELECT just rewritten, in order (those of a * in none): name ("" none) and
    // type ("" not known); none where they cannot be told.
    struct SelectColumn
    {
        QString name, type;
    };
    std::vector<SelectColumn> m_selectColumns;
    void noteSelectColumns(const Seq &s);
    void widestUnionTypes();
    void tableHints(const Seq &hints, bool withWord) const;
    void lockHintedTables(const Seq &s);

    [[noreturn]] void unsupported(const QString &what) const { fail(what, m_stmt); }

    QString database(const QString &written)
    {
        if (written.isEmpty())
            return m_ctx.defaultDatabase;
        if (eqi(written, "master")) {
            return QString::fromLatin1(kMasterSchema);
        }
        const QString name = m_ctx.resolveDatabase ? m_ctx.resolveDatabase(owned(written)) : owned(written);
        m_out.databases.insert(name);
        return name;
    }
    QString defaultDb()
    {
        const QString d = m_ctx.defaultDatabase;
        if (d.isEmpty())
            throw Error(QStringLiteral("No default database is set."), -1, m_stmt.simplified());
        // Once per statement: every table of it would otherwise hash the same name again.
        if (!m_defaultNoted && !eqi(d, "master"))
            m_out.databases.insert(d);
        m_defaultNoted = true;
        return d;
    }

    // ---------------------------------------------------------------- names
    struct TableRef
    {
        QString schema;   // SQLite schema: attached name, temp, vir_global, master
        QString table;    // stored table name
        QString alias;    // name that column references use when the stored one differs
    };

    // Rule: names of tables.
    //   #X            -> temp."#X"  (the connection's own temp schema)
    //   ##X           -> vir_global."##X"  (a file in the folder that every connection attaches)
    //   X, dbo.X      -> "<default database>"."X"
    //   db.dbo.X, db..X -> "<db>"."X", the database attached on demand under its file's name
    //   tempdb..#X    -> temp."#X"
    //   qzt.X, db.qzt.X -> "<db>"."qzt.X": tables of another schema are stored under
    //                    "schema.name" in the database's file
    // Schema and database names are compared without regard to case, as are table
    // names (SQLite's own rule for ASCII names).
    TableRef tableName(const Node &n)
    {
        if (n.kind != Node::Name)
            unsupported(QStringLiteral("a table name here"));
        const QStringList &p = n.parts;
        TableRef r;
        auto local = [&](const QString &name) {
            if (name.startsWith(QLatin1String("##"))) {
                r.schema = QString::fromLatin1(kGlobalSchema);
                m_out.databases.insert(r.schema);
            }
            else if (name.startsWith(u'#'))
                r.schema = QStringLiteral("temp");
            r.table = name;
        };
        if (p.size() == 1) {
            local(p[0]);
            if (r.schema.isEmpty())
                r.schema = defaultDb();
            return r;
        }
        QString db, schema, name;
        if (p.size() == 2) {
            schema = p[0];
            name = p[1];
        } else if (p.size() == 3) {
            db = p[0];
            schema = p[1];
            name = p[2];
        } else {
            unsupported(QStringLiteral("the four-part name %1").arg(p.join(u'.')));
        }
        if (eqi(db, "tempdb")) {
            local(name);
            if (r.schema.isEmpty())
                unsupported(QStringLiteral("a table in tempdb that is not a # table: %1").arg(p.join(u'.')));
            return r;
        }
        if (name.startsWith(u'#'))
            unsupported(QStringLiteral("the temporary table name %1").arg(p.join(u'.')));
        r.schema = db.isEmpty() ? defaultDb() : database(db);
        if (schema.isEmpty() || eqi(schema, "dbo")) {
            r.table = name;
        } else if (eqi(schema, "qzt")) {
            r.table = QStringLiteral("qzt.") + name;
            r.alias = name;
        } else {
            unsupported(QStringLiteral("the schema of %1").arg(p.join(u'.')));
        }
        return r;
    }
    static QString render(const TableRef &r)
    {
        QString out;
        out.reserve(r.schema.size() + r.table.size() + 5);
        appendEnclosed(out, r.schema, u'"', u'"');
        out += u'.';
        appendEnclosed(out, r.table, u'"', u'"');
        return out;
    }

    // The declared types of a table's columns (lower-case name -> type); empty when unknown.
    QHash<QString, QString> columnTypesOf(const TableRef &r) const
    {
        return m_ctx.columnTypes ? m_ctx.columnTypes(owned(r.schema), owned(r.table)) : QHash<QString, QString>();
    }
    // An identity column is stored as SQLite's INTEGER PRIMARY KEY: the only column declared
    // INTEGER (the server's own types are written INT).
    static bool isIdentityType(const QString &declared) { return eqi(declared.trimmed(), "INTEGER"); }
    // The value as the column of that declared type stores it.
    static QString assigned(const QString &value, const QString &declared)
    {
        return declared.isEmpty() ? value
                                  : QStringLiteral("vir_assign(") + moneyLiteral(declared, value) + QStringLiteral(", ") + quoteStr(declared) + u')';
    }

    // Whether the node after a table reference is its alias.
    static bool aliasFollows(const Seq &s, size_t k)
    {
        return k < s.size() && ((s[k].kind == Node::Name && s[k].parts.size() == 1) || s[k].isWord("AS"));
    }

    // A name in an expression or a FROM list. Returns the SQLite text.
    QString nameInExpression(const Seq &s, size_t k, bool tablePosition)
    {
        const Node &n = s[k];
        const QStringList &p = n.parts;
        const bool addAlias = tablePosition && !aliasFollows(s, k + 1);
        // Rule: INFORMATION_SCHEMA.SCHEMATA / TABLES / COLUMNS (also db.INFORMATION_SCHEMA.X)
        // become subqueries over that database's sqlite_master and pragma_table_info,
        // with SQL Server's column names and type names; names compare without case.
        if ((p.size() == 2 && eqi(p[0], "INFORMATION_SCHEMA")) || (p.size() == 3 && eqi(p[1], "INFORMATION_SCHEMA"))) {
            QString db = p.size() == 3 ? p[0] : QString();
            QString schema;
            if (eqi(db, "tempdb"))
                schema = QStringLiteral("temp");
            else
                schema = db.isEmpty() ? defaultDb() : database(db);
            return informationSchema(schema, p.last()) + (addAlias ? QStringLiteral(" AS ") + quoteId(p.last()) : QString());
        }
        // Rule: sys.databases (master.sys.databases, master.dbo.sysdatabases) lists the
        // database files of the folder: name, database_id, state.
        if ((p.size() == 2 && eqi(p[0], "sys") && eqi(p[1], "databases"))
            || (p.size() == 3 && eqi(p[0], "master") && eqi(p[1], "sys") && eqi(p[2], "databases"))
            || (p.size() == 3 && eqi(p[0], "master") && (p[1].isEmpty() || eqi(p[1], "dbo")) && eqi(p[2], "sysdatabases"))) {
            m_out.needsDatabaseList = true;
            return QStringLiteral("(SELECT name COLLATE NOCASE AS name, database_id, 0 AS state FROM %1.\"sys.databases\")")
                       .arg(QString::fromLatin1(kMasterSchema))
                + (addAlias ? QStringLiteral(" AS \"databases\"") : QString());
        }
        if (p.size() >= 2 && eqi(p[0], "sys"))
            unsupported(QStringLiteral("the system view %1").arg(p.join(u'.')));
        if (tablePosition) {
            const TableRef r = tableName(n);
            QString out = render(r);
            if (!r.alias.isEmpty() && addAlias)
                out += QStringLiteral(" AS ") + quoteId(r.alias);
            return out;
        }
        // Column references: alias.col, table.col, dbo.T.col, db.dbo.T.col, qzt.T.col.
        if (p.size() == 1)
            return p[0].startsWith(u'#') ? render(tableName(n)) : quoteId(p[0]);
        QStringList q;
        if (p.size() == 2) {
            if (eqi(p[0], "dbo") || eqi(p[0], "qzt") || p[0].startsWith(u'#')) {
                if (p[0].startsWith(u'#')) {
                    Node table;
                    table.kind = Node::Name;
                    table.parts << p[0];
                    return render(tableName(table)) + u'.' + col(p[1]);
                }
                unsupported(QStringLiteral("the name %1 outside a FROM clause").arg(p.join(u'.')));
            }
        {
            QString out;
            out.reserve(p[0].size() + p[1].size() + 5);
            appendEnclosed(out, p[0], u'"', u'"');
            out += u'.';
            if (p[1] == QLatin1String("*"))
                out += p[1];
            else
                appendEnclosed(out, p[1], u'"', u'"');
            return out;
        }
        }
        if (p.size() == 3) {
            if (eqi(p[0], "dbo"))
                return quoteId(defaultDb()) + u'.' + quoteId(p[1]) + u'.' + col(p[2]);
            if (eqi(p[0], "qzt"))
                return quoteId(p[1]) + u'.' + col(p[2]);
            unsupported(QStringLiteral("the name %1").arg(p.join(u'.')));
        }
        if (p.size() == 4 && (p[1].isEmpty() || eqi(p[1], "dbo")))
            return quoteId(database(p[0])) + u'.' + quoteId(p[2]) + u'.' + col(p[3]);
        unsupported(QStringLiteral("the name %1").arg(p.join(u'.')));
    }
    static QString col(const QString &c) { return c == QLatin1String("*") ? c : quoteId(c); }

    QString informationSchema(const QString &schema, const QString &view)
    {
        const QString sch = quoteId(schema);
        const QString catalog = quoteStr(schema == QLatin1String("temp") ? QStringLiteral("tempdb") : schema);
        // Stored "qzt.X" is schema qzt, table X; a table named "qzt." marks an empty schema.
        const QString schemaExpr = QStringLiteral("(CASE WHEN instr(m.name,'.')>0 THEN substr(m.name,1,instr(m.name,'.')-1) ELSE 'dbo' END)");
        const QString tableExpr = QStringLiteral("(CASE WHEN instr(m.name,'.')>0 THEN substr(m.name,instr(m.name,'.')+1) ELSE m.name END)");
        const QString userTables = QStringLiteral("m.type IN ('table','view') AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' AND m.name NOT LIKE '%.'");
        if (eqi(view, "TABLES"))
            return QStringLiteral("(SELECT %1 COLLATE NOCASE AS TABLE_CATALOG, %2 COLLATE NOCASE AS TABLE_SCHEMA, "
                                  "%3 COLLATE NOCASE AS TABLE_NAME, CASE m.type WHEN 'view' THEN 'VIEW' ELSE 'BASE TABLE' END "
                                  "COLLATE NOCASE AS TABLE_TYPE FROM %4.sqlite_master m WHERE %5)")
                .arg(catalog, schemaExpr, tableExpr, sch, userTables);
        if (eqi(view, "COLUMNS"))
            return QStringLiteral("(SELECT %1 COLLATE NOCASE AS TABLE_CATALOG, %2 COLLATE NOCASE AS TABLE_SCHEMA, "
                                  "%3 COLLATE NOCASE AS TABLE_NAME, p.name COLLATE NOCASE AS COLUMN_NAME, p.cid+1 AS ORDINAL_POSITION, "
                                  "p.dflt_value AS COLUMN_DEFAULT, CASE p.\"notnull\" WHEN 0 THEN 'YES' ELSE 'NO' END AS IS_NULLABLE, "
                                  "vir_typename(p.type) COLLATE NOCASE AS DATA_TYPE, vir_charlen(p.type) AS CHARACTER_MAXIMUM_LENGTH, "
                                  "vir_numprec(p.type) AS NUMERIC_PRECISION, vir_numscale(p.type) AS NUMERIC_SCALE "
                                  "FROM %4.sqlite_master m JOIN pragma_table_info(m.name, %5) p WHERE %6 AND m.type = 'table')")
                .arg(catalog, schemaExpr, tableExpr, sch, quoteStr(schema), userTables);
        if (eqi(view, "SCHEMATA"))
            return QStringLiteral("(SELECT %1 COLLATE NOCASE AS CATALOG_NAME, 'dbo' COLLATE NOCASE AS SCHEMA_NAME, 'dbo' AS SCHEMA_OWNER "
                                  "UNION SELECT %1, substr(m.name,1,instr(m.name,'.')-1), 'dbo' FROM %2.sqlite_master m "
                                  "WHERE m.type = 'table' AND instr(m.name,'.')>0)")
                .arg(catalog, sch);
        unsupported(QStringLiteral("INFORMATION_SCHEMA.%1").arg(view));
    }

    // ---------------------------------------------------------------- types
    TypeSpec readType(const Seq &s, size_t &k)
    {
        if (k >= s.size() || s[k].kind != Node::Name || s[k].parts.size() != 1)
            unsupported(QStringLiteral("a missing type name"));
        TypeSpec t;
        t.name = s[k].parts[0].toUpper();
        if (!isKnownSqlServerType(t.name))
            unsupported(QStringLiteral("the type %1").arg(s[k].parts[0]));
        ++k;
        if (k < s.size() && s[k].isParen()) {
            const Seq &a = s[k].kids;
            if (a.size() == 1 && (a[0].kind == Node::Num || (a[0].kind == Node::Name && eqi(a[0].lastPart(), "MAX"))))
                t.len = a[0].kind == Node::Num ? a[0].text : QStringLiteral("MAX");
            else if (a.size() == 3 && a[0].kind == Node::Num && a[1].isOp(",") && a[2].kind == Node::Num) {
                t.len = a[0].text;
                t.scale = a[2].text;
            } else
                unsupported(QStringLiteral("the type arguments of %1").arg(t.name));
            ++k;
        }
        return t;
    }
    static QString typeText(const TypeSpec &t)
    {
        QString s = t.name;
        if (!t.len.isEmpty())
            s += u'(' + t.len + (t.scale.isEmpty() ? QString() : u',' + t.scale) + u')';
        return s;
    }

    // ---------------------------------------------------------------- expressions
    // Splits a sequence at top-level commas.
    static std::vector<Seq> splitCommas(Seq &&s)
    {
        std::vector<Seq> out(1);
        for (Node &n : s) {
            if (n.isOp(","))
                out.emplace_back();
            else
                out.back().push_back(std::move(n));
        }
        if (out.size() == 1 && out[0].empty())
            out.clear();
        return out;
    }
    static std::vector<Seq> splitCommas(const Seq &s) { return splitCommas(Seq(s)); }

    static QString renderSeq(View s)
    {
        QString out;
        renderSeqInto(out, s);
        return out;
    }
    static QString renderNode(const Node &n) { return renderSeq(View(&n, 1)); }
    // The nodes' texts, one space apart (after the first text that is not empty), appended to
    // out: measured first, then written in place, so that out grows once.
    static void renderSeqInto(QString &out, View s)
    {
        const qsizetype at = out.size();
        const qsizetype n = seqSize(s);
        if (n == 0)
            return;
        out.resize(at + n);
        QChar *end = writeSeq(out.data() + at, s);
        Q_ASSERT(end == out.data() + at + n);
        Q_UNUSED(end);
    }
    static QChar *writeText(QChar *o, const QString &text)
    {
        const qsizetype n = text.size();
        if (n)
            std::memcpy(static_cast<void *>(o), text.constData(), size_t(n) * sizeof(QChar));
        return o + n;
    }
    static qsizetype nodeSize(const Node &n)
    {
        switch (n.kind) {
        case Node::Word:
        case Node::Num:
        case Node::Op:
        case Node::Raw:
            return n.text.size();
        case Node::Str:
            return doubledSize(n.text, u'\'') + 2;
        case Node::Name: {
            // The parts joined with '.', then quoted.
            qsizetype size = 2 + (n.parts.size() > 0 ? n.parts.size() - 1 : 0);
            for (const QString &p : n.parts)
                size += doubledSize(p, u'"');
            return size;
        }
        case Node::Group:
            return n.openText().size() + 2 + seqSize(n.kids) + n.closeText().size();
        }
        return 0;
    }
    static qsizetype seqSize(View s)
    {
        qsizetype size = 0;
        bool any = false;
        for (const Node &n : s) {
            const qsizetype one = nodeSize(n);
            size += (any ? 1 : 0) + one;
            any = any || one > 0;
        }
        return size;
    }
    static QChar *writeSeq(QChar *o, View s)
    {
        const QChar *start = o;
        for (const Node &n : s) {
            if (o != start)
                *o++ = QChar(u' ');
            o = writeNode(o, n);
        }
        return o;
    }
    static QChar *writeNode(QChar *o, const Node &n)
    {
        switch (n.kind) {
        case Node::Word:
        case Node::Num:
        case Node::Op:
        case Node::Raw:
            return writeText(o, n.text);
        case Node::Str:
            return writeEnclosed(o, n.text, u'\'', u'\'');
        case Node::Name: {
            *o++ = QChar(u'"');
            for (qsizetype k = 0; k < n.parts.size(); ++k) {
                if (k)
                    *o++ = QChar(u'.');
                o = writeDoubled(o, n.parts[k], u'"');
            }
            *o++ = QChar(u'"');
            return o;
        }
        case Node::Group:
            o = writeLatin1(o, n.openText());
            *o++ = QChar(u' ');
            o = writeSeq(o, n.kids);
            *o++ = QChar(u' ');
            return writeLatin1(o, n.closeText());
        }
        return o;
    }
    // Rewrites an expression or clause sequence in place, recursing into groups.
    // `fromList` tells that names here are table references (after FROM / JOIN).
    void expr(Seq &s, bool selectBody = false);

    QString exprText(Seq s)
    {
        expr(s);
        return renderSeq(s);
    }

    Node function(const QString &lname, Node &args);
    // The SQL Server type of a rewritten expression where it is plain: a column, a CAST, an
    // aggregate or ISNULL of a column, a number literal, GETDATE(), arithmetic of typed
    // operands (typedArithmetic), any of these in parentheses; empty otherwise.
    QString exprType(const Seq &e) const { return e.size() == 1 ? nodeType(e[0]) : QString(); }
    QString nodeType(const Node &n) const
    {
        if (n.kind == Node::Num)
            return numberLiteralType(n.text).text();
        // (x) has the type of x.
        if (n.isParen() && n.kids.size() == 1)
            return nodeType(n.kids[0]);
        if (n.kind != Node::Raw)
            return QString();
        if (!n.sqlType.isEmpty())
            return n.sqlType;
        if (n.colScope >= 0)
            return columnType(n);
        if (sameAscii(n.text, "getdate()"))
            return QStringLiteral("DATETIME");
        return QString();
    }
    // A CAST / CONVERT to type t of a value whose own type is `from` ("" unknown), through
    // vir_convert (RulesTypes.cpp), which converts as the server does.
    static QString convertCall(const TypeSpec &t, const QString &value, const QString &style, const QString &from)
    {
        return QStringLiteral("vir_convert(%1, %2, %3, %4, %5, %6)")
            .arg(quoteStr(t.name), t.len.isEmpty() ? QStringLiteral("NULL") : quoteStr(t.len),
                 t.scale.isEmpty() ? QStringLiteral("NULL") : t.scale, moneyLiteral(t.name, value), style,
                 from.isEmpty() ? QStringLiteral("NULL") : quoteStr(from));
    }
    // A number literal converted to money goes as its text, which vir_convert reads digit by
    // digit: SQLite would read 922337203685477.5807 as a double, 0.125 off.
    static QString moneyLiteral(QStringView type, const QString &value)
    {
        type = type.trimmed();
        if (type.compare(QLatin1String("MONEY"), Qt::CaseInsensitive) != 0 && type.compare(QLatin1String("SMALLMONEY"), Qt::CaseInsensitive) != 0)
            return value;
        const QString digits = QString(value).remove(u' ');
        for (qsizetype i = 0; i < digits.size(); ++i)
            if (!digits[i].isDigit() && digits[i] != u'.' && !(i == 0 && digits[i] == u'-'))
                return value;
        return digits.isEmpty() ? value : quoteStr(digits);
    }
    static QString convertCall(const SqlType &t, const QString &value, const QString &style, const QString &from)
    {
        TypeSpec spec;
        spec.name = t.name;
        spec.len = t.max ? QStringLiteral("MAX") : t.length >= 0 ? QString::number(t.length) : QString();
        spec.scale = t.kind == SqlType::Decimal ? QString::number(t.scale) : QString();
        return convertCall(spec, value, style, from);
    }
    // The type a CAST declares: a text type without a length is 30 long.
    static QString castType(TypeSpec t)
    {
        if (t.len.isEmpty() && (t.name == QLatin1String("VARCHAR") || t.name == QLatin1String("NVARCHAR")
                                || t.name == QLatin1String("CHAR") || t.name == QLatin1String("NCHAR")))
            t.len = QStringLiteral("30");
        return typeText(t);
    }
    void foldPlus(Seq &s);
    // orderAllowed: ORDER BY without TOP may end this SELECT (the statement's own, or
    // INSERT ... SELECT), not a derived table or subquery.
    void selectStatement(Seq &s, bool topLevel, bool orderAllowed = false);
    void selectMember(Seq &s, bool topLevel, bool last, bool orderAllowed, const SqlType &columnTarget);
    void orderByCollation(Seq &s, size_t from);
    void selectListTypes(const Seq &s);

    void createTable(Seq &s);
    void createIndex(Seq &s, size_t k);
    void insertStatement(Seq &s);
    void updateStatement(Seq &s);
    void alterTable(Seq &s);
    void dropStatement(Seq &s);
};

} // namespace sql::tsql
