#pragma once

// The T-SQL rewriter's reading of a statement: its tokens and the tree of nodes they make.
// Internal to the SQL library.

#include "Connection.h"

#include <QHash>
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
    bool national = false;   // a string written N'...'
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
    int pos = -1;            // where a node read from a text starts in it; -1 for one the rewriter made
    QString text;            // Word upper case; Str value; Num/Op/Raw text
    QStringList parts;       // Name parts ("" for an omitted part as in a..b)
    bool caseGroup = false;  // Group: CASE ... END, else ( ... )
    std::vector<Node> kids;  // Group contents
    bool isText = false;     // Raw: known to be text (for '+')
    bool storedDate = false; // Str: a neutral date text, already written as a stored date
    bool national = false;   // Str: written N'...', an nvarchar
    QString sqlType;         // Raw: SQL Server type the expression has, when known
    bool isColumn = false;   // Raw: a plain column reference
    bool isTable = false;    // Raw: a table of a FROM list (its alias and hints may follow)
    QString typeOfColumn;    // Raw: has the type of this column (SUM(c), ISNULL(c, 0))
    // Raw: the column it names (SUM(c): c), looked up in scope colScope (-1: none) only when a
    // rule asks for its declared type (Rewriter::columnType): most columns are never asked about.
    QStringList colParts;
    int colScope = -1;
    // Raw: the type where nothing above tells one (nodeType): of a subquery's text its one
    // column's, of a COALESCE the highest of its values'.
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

// ======================================================================= reading (TsqlRewriter.cpp)

// The tokens of a text: the T-SQL the program sends, or the SQLite text the rewriter wrote from
// it (its names in double quotes; LIMIT and SQLite's function names read as names). Throws an
// Error where the text is none it reads.
std::vector<Token> tokenize(const QString &s);

// The nodes of a text's tokens: parentheses and CASE ... END as groups, T-SQL's keywords as
// words, a dotted name as one node. Token texts lie in the text: it must outlive the nodes.
Seq readNodes(const QString &text);

} // namespace sql::tsql
