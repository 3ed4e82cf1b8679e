#pragma once

// The small helpers the T-SQL rewriter's files share: writing texts and names, reading operators,
// literals and types, finding the select list and comma-separated items, collations.
// Internal to the SQL library.

#include "Connection.h"
#include "SqlTypes.h"
#include "TsqlTree.h"

#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace sql::tsql {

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
inline QString literalAsNumber(const QString &text, const SqlType &target, const QString &statement, bool national = false)
{
    int error = 0;
    QString message;
    const QString number = textAsNumber(text, target, error, message, national);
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

} // namespace sql::tsql
