#include "TsqlRewriter.h"

#include "Connection.h"

#include <QHash>
#include <QRegularExpression>
#include <QtNumeric>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace sql {


namespace {

// ======================================================================= tokens

enum class TokKind { Ident, QuotedIdent, String, Number, Op };

// An owned copy of a text that may lie in the statement being rewritten (see tokenize).
QString owned(const QString &v)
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

[[noreturn]] void fail(const QString &what, const QString &statement)
{
    throw Error(QStringLiteral("The stand-in database does not support %1.").arg(what), -1, statement.simplified());
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#' || c == u'@';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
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

// Whether a token is the one-character operator c.
inline bool isOpChar(const Token &tk, char16_t c)
{
    return tk.kind == TokKind::Op && tk.text.size() == 1 && tk.text[0] == QChar(c);
}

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
            out.push_back({TokKind::String, readQuoted(s, ++i, u'\'', "an unclosed text literal"), start});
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

// ======================================================================= nodes

// T-SQL reserved words that the rewriter reads as keywords. Any other word is a
// name, and every name is written quoted, so that words which SQLite reserves
// but SQL Server does not (KEY is both, PLAN, ROWS, TEMP are SQLite's) still
// work as column names.
const WordTable &keywords()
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
    QString typeOfColumn;    // Raw: has the type of this column (SUM(c), ISNULL(c, 0))
    // Raw: the column it names (SUM(c): c), looked up in scope colScope (-1: none) only when a
    // rule asks for its declared type (Rewriter::columnType): most columns are never asked about.
    QStringList colParts;
    int colScope = -1;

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

// A time of day as SQL Server writes it after a date: hh:mm[:ss[.fff]]; invalid otherwise.
QTime timeOfDay(const QString &t)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,7}))?)?$)"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return QTime();
    const int ms = m.capturedLength(4) ? m.captured(4).left(3).leftJustified(3, u'0').toInt() : 0;
    return QTime(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedLength(3) ? m.capturedView(3).toInt() : 0, ms);
}

// How SQL Server reads a text that meets a date type (datetime, smalldatetime, date,
// datetime2), after "Supported string literal formats" of its documentation:
//   Neutral:           read the same under every login language and SET DATEFORMAT:
//                      unseparated 'yyyymmdd[ hh:mm[:ss[.fff]]]', ISO 8601
//                      'yyyy-mm-ddThh:mm:ss[.fff]', and '' (1900-01-01); for date and
//                      datetime2 (which never read ydm) also 'yyyy-mm-dd[ hh:mm[:ss[.fff]]]';
//   LanguageDependent: numbers separated by '-', '/' or '.' read in the login's date order
//                      (a Spanish login, dmy, reads datetime '2025-11-05' as 11 May and
//                      '2025-11-20' not at all), a month by its name in the login's language;
//   NoDate:            anything else (error 241).
enum class DateForm { Neutral, LanguageDependent, NoDate };
struct DateReading
{
    DateForm form = DateForm::NoDate;
    QDateTime value;   // Neutral: the date and time it stands for
};

DateReading readDateText(const QString &text, bool isoDashesNeutral)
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
        return neutral(dateOf(m), m.capturedLength(4) ? timeOfDay(m.captured(4)) : QTime(0, 0));
    if (const auto m = iso.match(t); m.hasMatch()) {
        const QTime time = m.capturedLength(5) ? timeOfDay(m.captured(5)) : QTime(0, 0);
        if (m.captured(4) == QLatin1String("T") || isoDashesNeutral)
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

bool isDateTypeName(const QString &typeName)
{
    return typeName == QLatin1String("DATETIME") || typeName == QLatin1String("SMALLDATETIME") || typeName == QLatin1String("DATE")
           || typeName == QLatin1String("DATETIME2");
}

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

// ======================================================================= helpers

// Texts are written into strings sized beforehand: measured first, then written in place.

// The length of text with every close inside doubled.
qsizetype doubledSize(const QString &text, char16_t close)
{
    qsizetype n = text.size();
    for (const QChar c : text)
        n += c == QChar(close);
    return n;
}

// text with every close inside doubled, written at o; returns the end.
QChar *writeDoubled(QChar *o, const QString &text, char16_t close)
{
    for (const QChar c : text) {
        if (c == QChar(close))
            *o++ = c;
        *o++ = c;
    }
    return o;
}

// open + text + close with every close inside doubled, written at o; returns the end.
QChar *writeEnclosed(QChar *o, const QString &text, char16_t open, char16_t close)
{
    *o++ = QChar(open);
    o = writeDoubled(o, text, close);
    *o++ = QChar(close);
    return o;
}

QChar *writeLatin1(QChar *o, QLatin1StringView text)
{
    for (const char c : text)
        *o++ = QChar(char16_t(static_cast<unsigned char>(c)));
    return o;
}

// open + text + close with every close inside doubled, in one allocation.
// A Latin-1 suffix may follow, in the same allocation.
QString enclosed(const QString &text, char16_t open, char16_t close, QLatin1StringView suffix = {})
{
    QString q(doubledSize(text, close) + 2 + suffix.size(), Qt::Uninitialized);
    writeLatin1(writeEnclosed(q.data(), text, open, close), suffix);
    return q;
}

// The same, appended to out: grown once (the string keeps its spare capacity).
void appendEnclosed(QString &out, const QString &text, char16_t open, char16_t close)
{
    const qsizetype at = out.size();
    out.resize(at + doubledSize(text, close) + 2);
    writeEnclosed(out.data() + at, text, open, close);
}

QString quoteId(const QString &name)
{
    return enclosed(name, u'"', u'"');
}

// A text in a neutral form with a time of day ('yyyymmdd hh:mm[:ss]', 'yyyy-mm-ddThh:mm[:ss]')
// made the stored date text; false (and v as it was) for any other text.
bool toStoredDate(QString &v)
{
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2}) (\d{2}):(\d{2})(?::(\d{2}))?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?$)"));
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

QString quoteStr(const QString &v)
{
    return enclosed(v, u'\'', u'\'');
}

// Case aside, Qt compares code unit with code unit: texts of other lengths never match.
bool eqi(const QString &a, const char *b)
{
    const QLatin1String w(b);
    return a.size() == w.size() && a.compare(w, Qt::CaseInsensitive) == 0;
}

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

// Functions whose result is text: '+' next to them concatenates.
bool isTextFunction(const QString &lowerName)
{
    static const QSet<QString> f = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("ltrim"),
                                    QStringLiteral("rtrim"), QStringLiteral("upper"),
                                    QStringLiteral("lower"), QStringLiteral("replace"), QStringLiteral("substring"),
                                    QStringLiteral("char"), QStringLiteral("nchar"), QStringLiteral("space"), QStringLiteral("replicate"),
                                    QStringLiteral("str"), QStringLiteral("reverse"), QStringLiteral("stuff"),
                                    QStringLiteral("datename")};
    return f.contains(lowerName);
}

bool isComparison(const Node &n)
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

struct ParsedType
{
    QString name;
    int len = -1;
    int scale = -1;
    bool max = false;
};

ParsedType parseType(const QString &declared)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z0-9_]+)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?)"));
    // A statement asks for the same few declared types again and again: each text is read
    // once (the cache is bounded, for a program that would declare types without end).
    thread_local QHash<QString, ParsedType> known;
    if (const auto it = known.constFind(declared); it != known.constEnd())
        return it.value();
    ParsedType t;
    const auto remember = [&declared, &t]() {
        if (known.size() < 2048) {
            ParsedType kept = t;
            kept.name = owned(t.name);
            known.insert(owned(declared), kept);
        }
        return t;
    };
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return remember();
    t.name = m.captured(1).toUpper();
    if (m.capturedLength(2)) {
        if (m.captured(2).compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0)
            t.max = true;
        else
            t.len = m.captured(2).toInt();
    }
    if (m.capturedLength(3))
        t.scale = m.captured(3).toInt();
    return remember();
}
bool isIntegerType(const QString &declared)
{
    const QString n = parseType(declared).name;
    return n == QLatin1String("INT") || n == QLatin1String("INTEGER") || n == QLatin1String("SMALLINT")
           || n == QLatin1String("TINYINT") || n == QLatin1String("BIGINT");
}

bool isNumberType(const QString &declared)
{
    const QString n = parseType(declared).name;
    return isIntegerType(n) || n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") || n == QLatin1String("MONEY")
           || n == QLatin1String("SMALLMONEY") || n == QLatin1String("FLOAT") || n == QLatin1String("REAL");
}

// The server's message alone, as SQL Server gives it; the statement goes with it for the log.
[[noreturn]] void serverError(int number, const QString &message, const QString &statement)
{
    throw Error(message, number, statement.simplified());
}

// A text literal compared with a number is converted to the number's type when the
// statement is read, as the server converts it (int and numeric rank above varchar).
QString literalAsNumber(const QString &text, bool toInt, const QString &statement)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (toInt) {
        // An empty text converts to the int 0 on the server.
        const qint64 v = t.isEmpty() ? 0 : t.toLongLong(&ok);
        ok = ok || t.isEmpty();
        if (!ok || v < INT32_MIN || v > INT32_MAX)
            serverError(245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(text), statement);
        return QString::number(v);
    }
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!number.match(t).hasMatch())
        serverError(8114, QStringLiteral("Error converting data type varchar to numeric."), statement);
    return t.startsWith(u'+') ? t.mid(1) : t;
}

bool isIntLiteral(const QString &num)
{
    return !num.contains(u'.') && !num.contains(u'e') && !num.contains(u'E');
}

// The type of an operand of arithmetic as the server's table of precision and scale reads it.
struct NumType
{
    enum Kind { None, Int, Money, Decimal, Float };
    Kind kind = None;
    int rank = 0;           // Int: 1 tinyint, 2 smallint, 3 int, 4 bigint; Money: 1 smallmoney, 2 money
    int p = 0, s = 0;       // the decimal(p, s) it counts as beside a decimal
    bool known = false;     // Int: its value is known when the statement is read
    qint64 value = 0;

    QString text() const
    {
        static const char *const ints[] = {"", "TINYINT", "SMALLINT", "INT", "BIGINT"};
        switch (kind) {
        case Int: return QString::fromLatin1(ints[rank]);
        case Money: return rank == 1 ? QStringLiteral("SMALLMONEY") : QStringLiteral("MONEY");
        case Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(p).arg(s);
        case Float: return QStringLiteral("FLOAT");
        case None: break;
        }
        return QString();
    }
};

NumType intType(int rank)
{
    static const int precisions[] = {0, 3, 5, 10, 19};
    NumType t;
    t.kind = NumType::Int;
    t.rank = rank;
    t.p = precisions[rank];
    return t;
}

// The type of a declared SQL Server type; None for one that is no number (or a bit).
NumType numTypeOf(const QString &declared)
{
    NumType t;
    if (declared.isEmpty())
        return t;
    const ParsedType pt = parseType(declared);
    const QString &n = pt.name;
    if (n == QLatin1String("INT") || n == QLatin1String("INTEGER"))
        return intType(3);
    if (n == QLatin1String("TINYINT"))
        return intType(1);
    if (n == QLatin1String("SMALLINT"))
        return intType(2);
    if (n == QLatin1String("BIGINT"))
        return intType(4);
    if (n == QLatin1String("MONEY") || n == QLatin1String("SMALLMONEY")) {
        t.kind = NumType::Money;
        t.rank = n == QLatin1String("MONEY") ? 2 : 1;
        t.p = t.rank == 2 ? 19 : 10;
        t.s = 4;
    } else if (n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC")) {
        t.kind = NumType::Decimal;
        t.p = pt.len > 0 ? std::min(pt.len, 38) : 18;
        t.s = std::clamp(pt.scale, 0, t.p);
    } else if (n == QLatin1String("FLOAT") || n == QLatin1String("REAL")) {
        t.kind = NumType::Float;
    }
    return t;
}

// The type of a number literal: an int within the int range (beside a decimal it counts as
// decimal(its digits, 0)); any other number without a point is decimal(its digits, 0); with a
// point, decimal of its digits and decimals (12.345 is decimal(5,3)); with an exponent, float.
NumType numTypeOfLiteral(const QString &num)
{
    NumType t;
    if (num.contains(u'e') || num.contains(u'E')) {
        t.kind = NumType::Float;
        return t;
    }
    const qsizetype dot = num.indexOf(u'.');
    QStringView whole = QStringView(num).left(dot < 0 ? num.size() : dot);
    while (!whole.isEmpty() && whole.front() == u'0')
        whole = whole.sliced(1);
    const int scale = dot < 0 ? 0 : int(num.size() - dot - 1);
    const int precision = std::max<int>(int(whole.size()) + scale, 1);
    if (precision > 38)
        return t;
    if (dot < 0) {
        bool ok = false;
        const qint64 v = num.toLongLong(&ok);
        if (ok && v <= INT32_MAX) {
            t = intType(3);
            t.p = precision;
            t.known = true;
            t.value = v;
            return t;
        }
    }
    t.kind = NumType::Decimal;
    t.p = precision;
    t.s = scale;
    return t;
}

// The server's type of a op b, from its table of precision and scale: the type of higher
// precedence (float, decimal, money, smallmoney, bigint, int, smallint, tinyint); for a
// decimal, each side counts as a decimal (an int as decimal(10,0), money as decimal(19,4))
// and
//   a + b, a - b: scale max(s1, s2), precision max(s1, s2) + max(p1 - s1, p2 - s2) + 1
//   a * b:        precision p1 + p2 + 1, scale s1 + s2
//   a / b:        scale max(6, s1 + p2 + 1), precision p1 - s1 + s2 + that scale
//   a % b:        scale max(s1, s2), precision min(p1 - s1, p2 - s2) + max(s1, s2)
// A precision past 38 is cut to 38, the scale reduced by as much but not below 6 (nor
// below itself if smaller).
NumType arithmeticType(const NumType &a, const NumType &b, char op)
{
    NumType r;
    if (a.kind == NumType::None || b.kind == NumType::None)
        return r;
    if (a.kind == NumType::Float || b.kind == NumType::Float) {
        r.kind = NumType::Float;
        return r;
    }
    if (a.kind == NumType::Decimal || b.kind == NumType::Decimal) {
        const int p1 = a.p, s1 = a.s, p2 = b.p, s2 = b.s;
        int p = 0, s = 0;
        switch (op) {
        case '+':
        case '-':
            s = std::max(s1, s2);
            p = s + std::max(p1 - s1, p2 - s2) + 1;
            break;
        case '*':
            p = p1 + p2 + 1;
            s = s1 + s2;
            break;
        case '/':
            s = std::max(6, s1 + p2 + 1);
            p = p1 - s1 + s2 + s;
            break;
        default:
            s = std::max(s1, s2);
            p = std::max(std::min(p1 - s1, p2 - s2) + s, 1);
            break;
        }
        if (p > 38) {
            s = std::max(std::min(s, 6), s - (p - 38));
            p = 38;
        }
        r.kind = NumType::Decimal;
        r.p = p;
        r.s = s;
        return r;
    }
    if (a.kind == NumType::Money || b.kind == NumType::Money) {
        r.kind = NumType::Money;
        r.rank = std::max(a.kind == NumType::Money ? a.rank : 0, b.kind == NumType::Money ? b.rank : 0);
        r.p = r.rank == 2 ? 19 : 10;
        r.s = 4;
        return r;
    }
    return intType(std::max(a.rank, b.rank));
}

struct TypeSpec
{
    QString name;   // upper case
    QString len;    // "" when none; "MAX" allowed
    QString scale;
};

// The select list of a SELECT member: from after SELECT [DISTINCT | ALL] [TOP n] to the
// first clause word.
std::pair<size_t, size_t> selectList(View s)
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
std::vector<std::pair<size_t, size_t>> unionMembers(View s)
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
std::vector<std::pair<size_t, size_t>> commaItems(View s, size_t from, size_t to)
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
                ScopeTable derived;   // a derived table: its columns' types are not read
                derived.qualifier = alias;
                scope.tables.push_back(std::move(derived));
            }
        }
        return scope;
    }

    // The declared type of the column a name refers to in the innermost scope; empty
    // when it cannot be told (outer reference, derived table, alias, unknown table).
    QString columnType(const Node &n) const
    {
        if (n.colScope < 0)
            return QString();
        return columnType(m_scopes[size_t(n.colScope)], n.colParts);
    }
    QString columnType(const Scope &scope, const QStringList &parts) const
    {
        if (parts.isEmpty())
            return QString();
        const LowerWord lower(parts.last());
        const QString &col = lower.text();
        if (parts.size() >= 2) {
            const QString &q = parts[parts.size() - 2];
            for (const ScopeTable &t : scope.tables)
                if (t.qualifier.compare(q, Qt::CaseInsensitive) == 0)
                    return columnsOf(t).value(col);
            return QString();
        }
        QString found;
        int hits = 0;
        for (const ScopeTable &t : scope.tables)
            if (const auto it = columnsOf(t).constFind(col); it != t.columns.constEnd()) {
                found = it.value();
                ++hits;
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
    void typedArithmetic(Seq &s);
    void caseResults(Seq &kids) const;
    void dateText(Node &n, const QString &type) const;
    // The value s[from, to) of a column (with its alias, in a select list), read as a date
    // when it is a text literal alone and the column is of a date type.
    void datesOfColumn(Seq &s, size_t from, size_t to, const QString &columnType) const
    {
        const bool alone = to == from + 1 || (to == from + 2 && s[from + 1].kind == Node::Name)
                           || (to == from + 3 && s[from + 1].isWord("AS"));
        if (to <= s.size() && alone && s[from].kind == Node::Str && isDateTypeName(parseType(columnType).name))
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
    void widestUnionTypes();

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
        return declared.isEmpty() ? value : QStringLiteral("vir_assign(") + value + QStringLiteral(", ") + quoteStr(declared) + u')';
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
            return numTypeOfLiteral(n.text).text();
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
    // vir_convert (SqliteFunctions.cpp), which converts as the server does.
    static QString convertCall(const TypeSpec &t, const QString &value, const QString &style, const QString &from)
    {
        return QStringLiteral("vir_convert(%1, %2, %3, %4, %5, %6)")
            .arg(quoteStr(t.name), t.len.isEmpty() ? QStringLiteral("NULL") : quoteStr(t.len),
                 t.scale.isEmpty() ? QStringLiteral("NULL") : t.scale, value, style,
                 from.isEmpty() ? QStringLiteral("NULL") : quoteStr(from));
    }
    static QString convertCall(const ParsedType &t, const QString &value, const QString &style, const QString &from)
    {
        TypeSpec spec;
        spec.name = t.name;
        spec.len = t.max ? QStringLiteral("MAX") : t.len >= 0 ? QString::number(t.len) : QString();
        spec.scale = t.scale >= 0 ? QString::number(t.scale) : QString();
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
    void selectMember(Seq &s, bool topLevel, bool last, bool orderAllowed);
    void orderByCollation(Seq &s, size_t from);
    void selectListTypes(const Seq &s);

    void createTable(Seq &s);
    void createIndex(Seq &s, size_t k);
    void insertStatement(Seq &s);
    void updateStatement(Seq &s);
    void alterTable(Seq &s);
    void dropStatement(Seq &s);
};

// ---------------------------------------------------------------------- expr

void Rewriter::expr(Seq &s, bool selectBody)
{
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
                selectStatement(rest, false);
                out.push_back(Node::raw(renderSeq(rest)));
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
            // Rule: table hints WITH (NOLOCK) and the like mean nothing to SQLite; dropped.
            if (w == QLatin1String("WITH") && inFrom && k + 1 < s.size() && s[k + 1].isParen()) {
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
            QString text = nameInExpression(s, k, tablePos);
            QStringList parts = std::move(n.parts);
            n = Node::raw(std::move(text));
            n.isColumn = !tablePos;
            if (!tablePos && !m_scopes.empty()) {
                n.colParts = std::move(parts);
                n.colScope = int(m_scopes.size()) - 1;
            }
            // Rule: a table hint written (NOLOCK) right after the table is dropped.
            if (tablePos && k + 1 < s.size() && s[k + 1].isParen() && s[k + 1].kids.size() == 1
                && s[k + 1].kids[0].kind == Node::Name && eqi(s[k + 1].kids[0].lastPart(), "NOLOCK"))
                skip = 1;
            continue;
        }
        case Node::Group:
            expr(n.kids);
            if (n.caseGroup) {
                caseResults(n.kids);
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
                bool toInt = false, number = false;
                if (other && other->kind == Node::Num) {
                    number = true;
                    toInt = isIntLiteral(other->text);
                } else if (after && other->kind == Node::Raw && other->isColumn && isNumberType(columnType(*other))) {
                    number = true;
                    toInt = isIntegerType(columnType(*other));
                }
                if (number) {
                    Node num;
                    num.kind = Node::Num;
                    num.text = literalAsNumber(n.text, toInt, m_stmt);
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
    arithmeticRules(s);
    // Rule: IN (list) compares with the left side's collation; a literal list gets NOCASE.
    for (size_t k = 0; k + 1 < s.size(); ++k) {
        if (s[k].isWord("IN") && s[k + 1].isParen()) {
            for (Node &item : s[k + 1].kids)
                if (item.kind == Node::Str)
                    item = Node::raw(enclosed(item.text, u'\'', u'\'', QLatin1StringView(" COLLATE NOCASE")), true);
        }
    }
    foldPlus(s);
    textCollation(s);
    orderByCollation(s, 0);
}

// Rules of arithmetic and comparison that SQLite answers more leniently than the server:
//   a / b, a % b      -> a / vir_div0(b): a divisor of zero is error 8134 (SQLite gives
//                        NULL); a divisor that is a number literal other than 0 is left as it is;
//   text column = 5   -> vir_tonum(column, 1) = 5: the column is converted to the number's
//                        type (error 245 for a text that is no number), where SQLite
//                        would compare the number as text ('00001' = 1 true on the server);
//                        also for <, >, ..., and for IN (numbers).
void Rewriter::arithmeticRules(Seq &s)
{
    typedArithmetic(s);
    auto boundary = [&s](size_t k) {
        return k >= s.size() || s[k].kind == Node::Word || s[k].isOp(",");
    };
    for (size_t k = 1; k + 1 < s.size(); ++k) {
        if (!s[k].isOp("/") && !s[k].isOp("%"))
            continue;
        size_t end = k + 2;
        if ((s[k + 1].isOp("-") || s[k + 1].isOp("+")) && k + 2 < s.size())
            end = k + 3;
        const Node &last = s[end - 1];
        if (last.kind == Node::Num && last.text.toDouble() != 0.0)
            continue;
        const QString divisor = renderSeq(Seq(s.begin() + k + 1, s.begin() + end));
        s.erase(s.begin() + k + 1, s.begin() + end);
        s.insert(s.begin() + k + 1, Node::raw(QStringLiteral("vir_div0(%1)").arg(divisor)));
    }
    auto textColumn = [this](const Node &n) {
        if (n.kind != Node::Raw || !n.isColumn)
            return false;
        const QString type = columnType(n);
        return !type.isEmpty() && isTextType(type);
    };
    for (size_t k = 1; k + 1 < s.size(); ++k) {
        if (isComparison(s[k])) {
            const size_t r = (s[k + 1].isOp("-") || s[k + 1].isOp("+")) ? k + 2 : k + 1;
            if (r >= s.size())
                continue;
            const bool singleLeft = k == 1 || boundary(k - 2);
            const bool singleRight = boundary(r + 1);
            if (!singleLeft || !singleRight)
                continue;
            if (textColumn(s[k - 1]) && s[r].kind == Node::Num)
                s[k - 1].text = QStringLiteral("vir_tonum(%1, %2)").arg(s[k - 1].text).arg(isIntLiteral(s[r].text) ? 1 : 0);
            else if (r == k + 1 && textColumn(s[r]) && s[k - 1].kind == Node::Num)
                s[r].text = QStringLiteral("vir_tonum(%1, %2)").arg(s[r].text).arg(isIntLiteral(s[k - 1].text) ? 1 : 0);
            continue;
        }
        if (s[k].isWord("IN") && s[k + 1].isParen() && textColumn(s[k - 1]) && (k == 1 || boundary(k - 2))) {
            bool numbers = false, texts = false;
            for (const Node &item : s[k + 1].kids) {
                numbers = numbers || item.kind == Node::Num;
                texts = texts || item.kind == Node::Str || item.isWord("SELECT");
            }
            if (numbers && !texts)
                s[k - 1].text = QStringLiteral("vir_tonum(%1, 0)").arg(s[k - 1].text);
        }
    }
}

// Rules of arithmetic whose operands' types the statement tells (columns, CASTs, number
// literals, aggregates of a column, and arithmetic of these however nested): the result has
// the server's type (arithmeticType) and the value the server gives it:
//   int types, + - *        -> vir_int: outside the result type's range is error 8115, where
//                              SQLite would go on in 64 bits; of two literals, when read;
//   money, decimal, + - *   -> vir_num: rounded to the result's scale, where binary floating
//                              point leaves 0.1 * 3 a hair off 0.3 and a product of two
//                              decimal(38,10) keeps 20 decimals instead of the server's 6;
//   money, decimal, / %     -> vir_quot: a decimal quotient truncated to its scale (1.0 / 3 is
//                              0.333333), money rounded to 4 decimals; divided in floating
//                              point (a whole amount is stored as an integer, which SQLite's
//                              '/' would divide as one);
//   int / int               -> as SQLite divides integers (truncated), the divisor through vir_div0;
//   float                   -> as SQLite computes it.
// The result carries its type to what is around it (more arithmetic, CAST to text, ISNULL,
// SELECT ... INTO). A part whose operand types are not all known is left to the rules that
// follow (vir_div0, vir_add, vir_sub).
void Rewriter::typedArithmetic(Seq &s)
{
    const auto arithmeticOp = [](const Node &n) {
        if (n.kind != Node::Op || n.text.size() != 1)
            return char(0);
        const char16_t c = n.text[0].unicode();
        return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%' ? char(c) : char(0);
    };
    bool any = false;
    for (const Node &n : s)
        any = any || arithmeticOp(n);
    if (!any)
        return;
    const auto operand = [](const Node &n) {
        return n.kind == Node::Raw || n.kind == Node::Num || n.kind == Node::Str || n.kind == Node::Group
               || n.kind == Node::Name || n.isWord("NULL");
    };
    const auto isSign = [](const Node &n) { return n.isOp("-") || n.isOp("+"); };
    const auto bitwise = [](const Node &n) {
        return n.kind == Node::Op && (n.text == QLatin1String("&") || n.text == QLatin1String("|")
                                      || n.text == QLatin1String("^") || n.text == QLatin1String("~"));
    };
    // One run: operands (each after any signs) joined by binary operators; [from, end) in s.
    const auto runEnd = [&](size_t from) {
        size_t j = from, end = from;
        for (;;) {
            while (j < s.size() && isSign(s[j]))
                ++j;
            if (j >= s.size() || !operand(s[j]))
                return end;
            end = ++j;
            if (j + 1 < s.size() && arithmeticOp(s[j]))
                ++j;
            else
                return end;
        }
    };

    struct Term
    {
        char op = 0;        // 0: an operand; 'u' / 'p': unary minus / plus; else the operator
        int a = -1, b = -1;
        size_t at = 0;      // the node of an operand or operator, from the run's start
        NumType type;
        // Where typed, the SQLite text is pre, a's text, mid, b's text, post: written out only
        // for the part that stands alone (render), so that a long chain costs its length.
        QString pre, mid, post;
        bool nonZeroLiteral = false;
    };
    const auto render = [](const std::vector<Term> &t, int root) {
        QString text;
        std::vector<std::pair<int, int>> todo{{root, 0}};   // term, and how much of it is written
        while (!todo.empty()) {
            const auto [at, stage] = todo.back();
            const Term &x = t[size_t(at)];
            todo.back().second = stage + 1;
            if (stage == 0) {
                text += x.pre;
                if (x.a >= 0)
                    todo.push_back({x.a, 0});
            } else if (stage == 1) {
                text += x.mid;
                if (x.b >= 0)
                    todo.push_back({x.b, 0});
            } else {
                text += x.post;
                todo.pop_back();
            }
        }
        return text;
    };
    Seq out;
    out.reserve(s.size());
    size_t k = 0;
    while (k < s.size()) {
        const bool unaryStart = isSign(s[k]) && (out.empty() || !operand(out.back()));
        if (!operand(s[k]) && !unaryStart) {
            out.push_back(std::move(s[k++]));
            continue;
        }
        const size_t end = runEnd(k);
        bool binary = false;
        for (size_t j = k + 1; j + 1 < end && !binary; ++j)
            binary = arithmeticOp(s[j]) && operand(s[j - 1]);
        if (end <= k || !binary || (!out.empty() && bitwise(out.back())) || (end < s.size() && bitwise(s[end]))) {
            const size_t stop = std::max(end, k + 1);
            for (; k < stop; ++k)
                out.push_back(std::move(s[k]));
            continue;
        }
        // The run as a tree: * / % before + -, each left to right; children before parents.
        std::vector<Term> t;
        size_t i = k;
        const auto push = [&t](Term &&x) {
            t.push_back(std::move(x));
            return int(t.size()) - 1;
        };
        // An operand after its signs, each sign a term over what follows it (no recursion:
        // a statement may hold any number of signs).
        const std::function<int()> unary = [&]() {
            const size_t signs = i;
            while (isSign(s[i]))
                ++i;
            Term operand;
            operand.at = i++ - k;
            int inner = push(std::move(operand));
            for (size_t j = i - 1; j-- > signs;) {
                Term x;
                x.op = s[j].isOp("-") ? 'u' : 'p';
                x.at = j - k;
                x.a = inner;
                inner = push(std::move(x));
            }
            return inner;
        };
        const auto chain = [&](const std::function<int()> &next, bool multiplicative) {
            int left = next();
            while (i < end) {
                const char op = arithmeticOp(s[i]);
                if ((op == '*' || op == '/' || op == '%') != multiplicative)
                    break;
                Term x;
                x.op = op;
                x.at = i++ - k;
                x.a = left;
                x.b = next();
                left = push(std::move(x));
            }
            return left;
        };
        const std::function<int()> product = [&]() { return chain(unary, true); };
        const int root = chain(product, false);

        for (Term &x : t) {
            if (x.op == 0) {
                const Node &n = s[k + x.at];
                x.type = n.kind == Node::Num ? numTypeOfLiteral(n.text) : numTypeOf(nodeType(n));
                x.pre = renderNode(n);
                x.nonZeroLiteral = n.kind == Node::Num && n.text.toDouble() != 0.0;
                continue;
            }
            const Term &a = t[size_t(x.a)];
            if (x.op == 'u' || x.op == 'p') {
                x.type = a.type;
                x.nonZeroLiteral = a.nonZeroLiteral;
                if (x.op == 'u') {
                    x.type.value = -x.type.value;
                    x.pre = QStringLiteral("-(");
                    x.post = QStringLiteral(")");
                }
                continue;
            }
            const Term &b = t[size_t(x.b)];
            NumType r = arithmeticType(a.type, b.type, x.op);
            if (r.kind == NumType::Float && x.op == '%')
                r = NumType();
            x.type = r;
            const QString op = QString(QChar(char16_t(x.op)));
            // a op b, the divisor of / and % through vir_div0 unless a number other than 0.
            const auto plain = [&x, &b, &op]() {
                x.pre = QStringLiteral("(");
                x.mid = u' ' + op + u' ';
                x.post = QStringLiteral(")");
                if ((x.op == '/' || x.op == '%') && !b.nonZeroLiteral) {
                    x.mid += QLatin1String("vir_div0(");
                    x.post.prepend(u')');
                }
            };
            switch (r.kind) {
            case NumType::None:
                break;
            case NumType::Float:
                plain();
                break;
            case NumType::Int:
                if (x.op == '/' || x.op == '%') {
                    plain();
                    if (a.type.known && b.type.known && b.type.value != 0) {
                        x.type.known = true;
                        x.type.value = x.op == '/' ? a.type.value / b.type.value : a.type.value % b.type.value;
                    }
                } else if (a.type.known && b.type.known) {
                    // Two literals: the server stops on reading them.
                    qint64 v = 0;
                    const bool over = x.op == '+' ? qAddOverflow(a.type.value, b.type.value, &v)
                                      : x.op == '-' ? qSubOverflow(a.type.value, b.type.value, &v)
                                                    : qMulOverflow(a.type.value, b.type.value, &v);
                    if (over || v < INT32_MIN || v > INT32_MAX)
                        serverError(8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."), m_stmt);
                    x.type.known = true;
                    x.type.value = v;
                    plain();
                } else {
                    x.pre = QStringLiteral("vir_int(");
                    x.mid = u' ' + op + u' ';
                    x.post = QStringLiteral(", %1)").arg(r.rank);
                }
                break;
            case NumType::Money:
            case NumType::Decimal: {
                const int money = r.kind == NumType::Money ? r.rank : 0;
                if (x.op == '/' || x.op == '%') {
                    x.pre = QStringLiteral("vir_quot(");
                    x.mid = QStringLiteral(", ");
                    x.post = QStringLiteral(", %1, %2, %3, %4)").arg(r.p).arg(r.s).arg(x.op == '%' ? 2 : money ? 0 : 1).arg(money);
                } else {
                    x.pre = QStringLiteral("vir_num(");
                    x.mid = u' ' + op + u' ';
                    x.post = QStringLiteral(", %1, %2, %3)").arg(r.p).arg(r.s).arg(money);
                }
                break;
            }
            }
        }
        // Typed parts become one node each; the rest stays as it was written. Down the left
        // side without recursion (a chain may be as long as the statement); a right side is
        // one term of the chain, at most a product of signed operands.
        const std::function<void(int)> emit = [&](int index) {
            std::vector<int> spine;   // what is written around the part that stands alone
            int at = index;
            for (;;) {
                const Term &x = t[size_t(at)];
                const bool signOfOperand = (x.op == 'u' || x.op == 'p') && t[size_t(x.a)].op == 0;
                if (x.op == 0 || (!signOfOperand && x.type.kind != NumType::None))
                    break;
                spine.push_back(at);
                at = x.a;
            }
            for (const int j : spine)
                if (t[size_t(j)].op == 'u' || t[size_t(j)].op == 'p')
                    out.push_back(std::move(s[k + t[size_t(j)].at]));
            const Term &whole = t[size_t(at)];
            if (whole.op == 0) {
                out.push_back(std::move(s[k + whole.at]));
            } else {
                Node n = Node::raw(render(t, at));
                n.sqlType = whole.type.text();
                out.push_back(std::move(n));
            }
            for (auto j = spine.rbegin(); j != spine.rend(); ++j) {
                const Term &x = t[size_t(*j)];
                if (x.op == 'u' || x.op == 'p')
                    continue;
                out.push_back(std::move(s[k + x.at]));
                emit(x.b);
            }
        };
        emit(root);
        k = end;
    }
    s = std::move(out);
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
    const QString name = parseType(type).name;
    const bool dateOnly = name == QLatin1String("DATE");
    if (!n.storedDate) {
        const DateReading r = readDateText(n.text, dateOnly || name == QLatin1String("DATETIME2"));
        if (r.form == DateForm::LanguageDependent)
            unsupported(languageDependentDate(n.text, name));
        if (r.form == DateForm::NoDate)
            serverError(241, QStringLiteral("Conversion failed when converting date and/or time from character string."), m_stmt);
        n.text = r.value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        n.storedDate = true;
    }
    if (dateOnly)
        n.text = n.text.left(10) + QStringLiteral(" 00:00:00");
}

// The date type of a rewritten operand (a date column, GETDATE(), a CAST to a date type, MAX
// of a date column, ...); empty when it is none or not known.
QString Rewriter::dateTypeOf(const Node &n) const
{
    const QString type = nodeType(n);
    return isDateTypeName(parseType(type).name) ? type : QString();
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

// Rule: the results of a CASE take the highest type among them: a text literal beside a
// number (a literal or a number column) is converted to it when the statement is read,
// error 245 (8114 for a decimal) when it is no number; SQLite would answer the text.
// A searched CASE's WHEN is a condition (see bareConditions).
void Rewriter::caseResults(Seq &kids) const
{
    std::vector<std::pair<size_t, size_t>> results;
    for (size_t k = 0; k < kids.size(); ++k) {
        if (!kids[k].isWord("THEN") && !kids[k].isWord("ELSE"))
            continue;
        size_t j = k + 1;
        while (j < kids.size() && !kids[j].isWord("WHEN") && !kids[j].isWord("ELSE"))
            ++j;
        results.emplace_back(k + 1, j);
        k = j - 1;
    }
    bool number = false, integer = true;
    for (const auto &[from, to] : results) {
        const QString type = exprType(Seq(kids.begin() + from, kids.begin() + to));
        if (isNumberType(type)) {
            number = true;
            integer = integer && isIntegerType(type);
        }
    }
    if (!number)
        return;
    for (const auto &[from, to] : results)
        if (to == from + 1 && kids[from].kind == Node::Str) {
            Node num;
            num.kind = Node::Num;
            num.text = literalAsNumber(kids[from].text, integer, m_stmt);
            kids[from] = std::move(num);
        }
    if (!kids.empty() && kids[0].isWord("WHEN"))
        bareConditions(kids, true);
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

// Rule: '+' adds numbers and joins texts, as in SQL Server. When either side is
// known to be text (a literal, a text function, a CAST to text) it becomes '||';
// between two number literals it stays '+'; otherwise it becomes vir_add(a, b),
// which joins when both values are text at run time, adds days to a stored date,
// and adds otherwise. '-' between anything but number literals becomes
// vir_sub(a, b), which takes days from a stored date (SQLite would read the date
// text as its year). NULL on either side gives NULL, as both do. Operands end at
// any keyword, comparison or comma; '*', '/' and '%' bind inside an operand, and
// '+' and '-' fold left to right.
void Rewriter::foldPlus(Seq &s)
{
    auto isOperand = [](const Node &n) {
        return n.kind == Node::Name || n.kind == Node::Str || n.kind == Node::Num || n.kind == Node::Group
               || n.kind == Node::Raw || n.isWord("NULL");
    };
    auto isBoundary = [&](const Node &n) {
        if (n.kind == Node::Word && !n.isWord("NULL"))
            return true;
        if (n.kind == Node::Op && (n.text == QLatin1String(",") || isComparison(n) || n.text == QLatin1String("||")
                                   || n.text == QLatin1String("&") || n.text == QLatin1String("|")))
            return true;
        return false;
    };
    bool any = false;
    for (size_t k = 1; k < s.size(); ++k)
        if ((s[k].isOp("+") || s[k].isOp("-")) && isOperand(s[k - 1]))
            any = true;
    if (!any)
        return;
    // The nodes are taken over into out (s is replaced by it at the end).
    Seq out;
    out.reserve(s.size());
    size_t k = 0;
    while (k < s.size()) {
        if (isBoundary(s[k])) {
            out.push_back(std::move(s[k++]));
            continue;
        }
        // One additive run: terms separated by binary '+' / '-'.
        std::vector<Seq> terms(1);
        std::vector<QString> ops;
        while (k < s.size() && !isBoundary(s[k])) {
            Node &n = s[k];
            const bool binary = (n.isOp("+") || n.isOp("-")) && !terms.back().empty() && isOperand(terms.back().back());
            if (binary) {
                ops.push_back(n.text);
                terms.emplace_back();
            } else {
                terms.back().push_back(std::move(n));
            }
            ++k;
        }
        if (ops.empty()) {
            for (size_t t = 0; t < terms.size(); ++t) {
                if (t > 0)
                    out.push_back(Node::raw(ops[t - 1]));
                out.insert(out.end(), std::make_move_iterator(terms[t].begin()), std::make_move_iterator(terms[t].end()));
            }
            continue;
        }
        // Rule: a text literal beside a datetime is converted to datetime (datetime ranks
        // above varchar): a text that is no date is error 241, where SQLite would join; one
        // the login's language reads is refused (dateText).
        for (size_t t = 1; t < terms.size(); ++t) {
            if (ops[t - 1] != QLatin1String("+"))
                continue;
            for (const auto &[text, other] : {std::pair(&terms[t - 1], &terms[t]), std::pair(&terms[t], &terms[t - 1])})
                if (text->size() == 1 && (*text)[0].kind == Node::Str && other->size() == 1) {
                    if (const QString type = dateTypeOf((*other)[0]); !type.isEmpty()) {
                        Node read = (*text)[0];
                        dateText(read, type);
                    }
                }
        }
        auto textish = [](const Seq &term) {
            return term.size() == 1 && ((term[0].kind == Node::Str) || (term[0].kind == Node::Raw && term[0].isText));
        };
        auto numeric = [](const Seq &term) { return term.size() == 1 && term[0].kind == Node::Num; };
        // Known to be text: then '+' joins; next to anything else the run-time vir_add
        // decides, converting the text to a number as the server does.
        auto knownText = [this](const Seq &term) {
            if (term.size() != 1)
                return false;
            if (term[0].kind == Node::Str)
                return true;
            if (term[0].kind != Node::Raw)
                return false;
            if (term[0].isText)
                return true;
            const QString type = columnType(term[0]);
            return !type.isEmpty() && isTextType(type);
        };
        // Rule: int literal + int literal outside the int range is error 8115, as on the
        // server (SQLite's integers are 64-bit).
        auto intLiteral = [](const Seq &term, qint64 &v) {
            const bool negated = term.size() == 2 && term[0].isOp("-");
            if ((term.size() != 1 && !negated) || term.back().kind != Node::Num || !isIntLiteral(term.back().text))
                return false;
            bool ok = false;
            v = term.back().text.toLongLong(&ok);
            if (!ok || v > INT32_MAX)
                return false;
            v = negated ? -v : v;
            return true;
        };
        auto overflowCheck = [this, &intLiteral](const Seq &a, const Seq &b, bool minus) {
            qint64 x = 0, y = 0;
            if (!intLiteral(a, x) || !intLiteral(b, y))
                return;
            const qint64 r = minus ? x - y : x + y;
            if (r > INT32_MAX || r < INT32_MIN)
                serverError(8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."), m_stmt);
        };
        QString acc = renderSeq(terms[0]);
        bool accText = textish(terms[0]);
        bool accNum = numeric(terms[0]);
        // Every term known to be text (two varchar columns): the result is a text too, which
        // compares under the database's collation only when told to (textCollation).
        bool allText = knownText(terms[0]);
        for (size_t t = 1; t < terms.size(); ++t) {
            const QString rhs = renderSeq(terms[t]);
            allText = allText && ops[t - 1] == QLatin1String("+") && knownText(terms[t]);
            if (t == 1)
                overflowCheck(terms[0], terms[t], ops[t - 1] == QLatin1String("-"));
            if (ops[t - 1] == QLatin1String("-")) {
                if (accNum && numeric(terms[t])) {
                    acc = u'(' + acc + QStringLiteral(") - (") + rhs + u')';
                } else {
                    acc = QStringLiteral("vir_sub(") + acc + QStringLiteral(", ") + rhs + u')';
                    accNum = false;
                }
                accText = false;
            } else if ((accText && (textish(terms[t]) || knownText(terms[t])))
                       || (textish(terms[t]) && (t == 1 ? knownText(terms[0]) : accText))) {
                acc = u'(' + acc + QStringLiteral(") || (") + rhs + u')';
                accText = true;
                accNum = false;
            } else if (accNum && numeric(terms[t])) {
                acc = u'(' + acc + QStringLiteral(") + (") + rhs + u')';
            } else {
                acc = QStringLiteral("vir_add(") + acc + QStringLiteral(", ") + rhs + u')';
                accNum = false;
            }
        }
        out.push_back(Node::raw(acc, accText || allText));
    }
    s = std::move(out);
}

namespace {
// A text that is no column: a literal, a function's or a CAST's result, a concatenation.
bool computedText(const Node &n)
{
    return n.kind == Node::Str || (n.kind == Node::Raw && n.isText && !n.isColumn);
}

// Whether the operand at s[k] names a collation of its own (x COLLATE c).
bool ownCollation(const Seq &s, size_t k)
{
    const Node &n = s[k];
    return (k >= 1 && s[k - 1].isWord("COLLATE")) || (k + 1 < s.size() && s[k + 1].isWord("COLLATE"))
           || (n.kind == Node::Raw
               && (n.text.endsWith(QLatin1String(" COLLATE NOCASE")) || n.text.endsWith(QLatin1String(" COLLATE CI_AI"))
                   || n.text.endsWith(QLatin1String(" COLLATE BINARY"))));
}

void collateNocase(Node &n)
{
    if (n.kind == Node::Str)
        n = Node::raw(enclosed(n.text, u'\'', u'\'', QLatin1StringView(" COLLATE NOCASE")), true);
    else
        n.text = u'(' + n.text + QLatin1String(") COLLATE NOCASE");
}
} // namespace

// Rule: a comparison of two texts of which neither is a column (a function's or a CAST's
// result, a concatenation, a literal) follows the database's case-insensitive collation, as
// columns do; SQLite would compare them as binary, so that LOWER(x) = UPPER(x) would not
// hold. Such an operand takes COLLATE NOCASE, unless the other side is a column (whose
// collation applies) or either side names a collation of its own. The same for the value
// on the left of IN and BETWEEN, whose collation SQLite takes for the whole test.
void Rewriter::textCollation(Seq &s) const
{
    const auto alone = [&s](size_t k) {
        // An operand of one node: nothing of an expression around it but keywords and commas.
        const auto edge = [](const Node &n) { return n.kind == Node::Word || n.isOp(",") || isComparison(n); };
        return (k == 0 || edge(s[k - 1])) && (k + 1 >= s.size() || edge(s[k + 1]));
    };
    for (size_t k = 1; k < s.size(); ++k) {
        if (isComparison(s[k]) && k + 1 < s.size()) {
            const size_t l = k - 1, r = k + 1;
            if (!alone(l) || !alone(r) || ownCollation(s, l) || ownCollation(s, r) || s[l].isColumn || s[r].isColumn)
                continue;
            if (computedText(s[l]))
                collateNocase(s[l]);
            else if (computedText(s[r]))
                collateNocase(s[r]);
            continue;
        }
        if (s[k].isWord("IN") || s[k].isWord("BETWEEN")) {
            const size_t l = s[k - 1].isWord("NOT") ? k - 2 : k - 1;
            if (l < k && computedText(s[l]) && (l == 0 || s[l - 1].kind == Node::Word || s[l - 1].isOp(",")) && !ownCollation(s, l))
                collateNocase(s[l]);
        }
    }
}

// Rule: the value of a simple CASE (CASE x WHEN 'a' ...) compares under the database's
// collation when it is a text that is no column, as in textCollation.
void Rewriter::caseValueCollation(Seq &kids)
{
    if (kids.size() >= 2 && computedText(kids[0]) && kids[1].isWord("WHEN"))
        collateNocase(kids[0]);
}

// Rule: ORDER BY and GROUP BY terms sort and group with NOCASE, as SQL Server's CI
// collation does for text; columns carry it already, expressions (LEFT(x, 3)) do
// not. Numbers are unaffected; a column position or a term with its own COLLATE is
// left as it is.
void Rewriter::orderByCollation(Seq &s, size_t from)
{
    for (size_t k = from; k + 1 < s.size(); ++k) {
        if (!((s[k].isWord("ORDER") || s[k].isWord("GROUP")) && s[k + 1].isWord("BY")))
            continue;
        const bool grouping = s[k].isWord("GROUP");
        size_t j = k + 2;
        size_t termStart = j;
        auto closeTerm = [&](size_t end) {
            bool hasCollate = false;
            for (size_t q = termStart; q < end; ++q)
                hasCollate = hasCollate || s[q].isWord("COLLATE") || (s[q].kind == Node::Raw && s[q].text.contains(QLatin1String(" COLLATE ")));
            // A column carries its own collation; GROUP BY leaves it, so that an index
            // on it still serves (ORDER BY may name an alias of an expression).
            const bool single = end == termStart + 1
                                && (s[termStart].kind == Node::Num || (grouping && s[termStart].isColumn));
            if (end > termStart && !hasCollate && !single) {
                s.insert(s.begin() + end, Node::raw(QStringLiteral("COLLATE NOCASE")));
                return end + 1;
            }
            return end;
        };
        while (j < s.size()) {
            const Node &n = s[j];
            if (n.isOp(",")) {
                j = closeTerm(j) + 1;
                termStart = j;
                continue;
            }
            if (n.isWord("ASC") || n.isWord("DESC")) {
                j = closeTerm(j) + 1;
                termStart = j;
                if (j < s.size() && s[j].isOp(",")) {
                    ++j;
                    termStart = j;
                }
                continue;
            }
            if (n.kind == Node::Word && n.text != QLatin1String("NULL") && n.text != QLatin1String("COLLATE"))
                break;
            if (n.kind == Node::Raw && n.text.startsWith(QLatin1String("LIMIT ")))
                break;
            ++j;
        }
        k = closeTerm(j);
    }
}

// ---------------------------------------------------------------------- functions

Node Rewriter::function(const QString &lname, Node &argsNode)
{
    // CAST reads its parenthesis whole below; every other call's arguments are taken over.
    std::vector<Seq> args = lname == QLatin1String("cast") ? splitCommas(argsNode.kids) : splitCommas(std::move(argsNode.kids));
    // Each argument is rewritten once, in place: the rules below read the rewritten nodes.
    auto argText = [&](size_t a) {
        expr(args[a]);
        return renderSeq(args[a]);
    };
    auto joinArgs = [&](size_t from) {
        QString l;
        for (size_t a = from; a < args.size(); ++a) {
            if (a > from)
                l += QLatin1String(", ");
            expr(args[a]);
            renderSeqInto(l, args[a]);
        }
        return l;
    };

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
        const Seq &first = args[0];
        const bool single = first.size() == 1 && first[0].kind == Node::Raw;
        // Rule: ISNULL(a, b) has the type and length of a: b is converted to it, so that a
        // char(1) column and '' give ' ' and a longer text is cut. (Dates are left out: b
        // stays as written.)
        const QString type = exprType(first);
        const ParsedType pt = parseType(type);
        const bool convert = !type.isEmpty() && !isIdentityType(type)
                             && (isTextType(type) || isNumberType(type) || pt.name == QLatin1String("BIT"));
        const QString second = convert ? convertCall(pt, b, QStringLiteral("NULL"), QString()) : b;
        // Of a text column it is a text that is no column: it compares under the database's
        // collation only when told to (textCollation).
        Node n = Node::raw(QStringLiteral("ifnull(%1, %2)").arg(a, second), single && (first[0].isText || (!type.isEmpty() && isTextType(type))));
        if (single) {
            n.sqlType = first[0].sqlType;
            n.typeOfColumn = first[0].isColumn ? first[0].text : first[0].typeOfColumn;
            n.colParts = first[0].colParts;
            n.colScope = first[0].colScope;
        }
        return n;
    }
    // Rule: GETDATE() is the local date and time as stored dates are written.
    if (lname == QLatin1String("getdate") || lname == QLatin1String("sysdatetime")) {
        if (!args.empty())
            unsupported(QStringLiteral("GETDATE with arguments"));
        return Node::raw(QStringLiteral("getdate()"));
    }
    // Rule: CAST(x AS type) and CONVERT(type, x [, style]) go through vir_convert,
    // which applies SQL Server's conversions: VARCHAR(n)/CHAR(n) truncate (30 when no
    // length is given), INT truncates toward zero, DATETIME reads 'yyyymmdd' and
    // 'yyyy-mm-dd[ hh:mm:ss]' (style 112 and the default), MONEY and DECIMAL round.
    if (lname == QLatin1String("cast")) {
        const Seq &a = argsNode.kids;
        size_t as = a.size();
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].isWord("AS"))
                as = k;
        if (as == a.size() || as == 0)
            unsupported(QStringLiteral("CAST without AS"));
        size_t k = as + 1;
        const TypeSpec t = readType(a, k);
        if (k != a.size())
            unsupported(QStringLiteral("the CAST type %1").arg(renderSeq(Seq(a.begin() + as + 1, a.end()))));
        Seq value(a.begin(), a.begin() + as);
        if (value.size() == 1 && value[0].kind == Node::Str && isDateTypeName(t.name))
            dateText(value[0], typeText(t));
        expr(value);
        Node n = Node::raw(convertCall(t, renderSeq(value), QStringLiteral("NULL"), exprType(value)), isTextType(t.name));
        n.sqlType = castType(t);
        return n;
    }
    if (lname == QLatin1String("convert")) {
        if (args.size() < 2 || args.size() > 3)
            unsupported(QStringLiteral("CONVERT with %1 arguments").arg(args.size()));
        size_t k = 0;
        const TypeSpec t = readType(args[0], k);
        if (k != args[0].size())
            unsupported(QStringLiteral("the CONVERT type %1").arg(renderSeq(args[0])));
        // A style says how the text is written; without one the login's language does.
        if (args.size() == 2 && args[1].size() == 1 && args[1][0].kind == Node::Str && isDateTypeName(t.name))
            dateText(args[1][0], typeText(t));
        const QString v = argText(1);
        const QString style = args.size() == 3 ? argText(2) : QStringLiteral("NULL");
        Node n = Node::raw(convertCall(t, v, style, exprType(args[1])), isTextType(t.name));
        n.sqlType = castType(t);
        return n;
    }
    // Rule: the date part of DATEADD / DATEDIFF / DATEPART / DATENAME is a keyword in
    // T-SQL; it is passed to the registered function as text.
    if (lname == QLatin1String("dateadd") || lname == QLatin1String("datediff") || lname == QLatin1String("datepart")) {
        if (args.empty() || args[0].size() != 1 || args[0][0].kind != Node::Name)
            unsupported(QStringLiteral("%1 without a date part").arg(lname.toUpper()));
        // The dates (DATEADD's third argument, the others' second and third) are datetimes.
        for (size_t a = lname == QLatin1String("dateadd") ? 2 : 1; a < args.size(); ++a)
            if (args[a].size() == 1 && args[a][0].kind == Node::Str)
                dateText(args[a][0], QStringLiteral("DATETIME"));
        return Node::raw(QStringLiteral("%1(%2%3%4)")
                             .arg(lname, quoteStr(args[0][0].lastPart().toLower()),
                                  args.size() > 1 ? QStringLiteral(", ") : QString(), joinArgs(1)),
                         false);
    }
    // Rule: COL_LENGTH('table', 'column') gives the column's length in bytes as SQL
    // Server reports it, or NULL when the table or the column does not exist. The
    // table is read from the literal (any form of name the table rules accept).
    if (lname == QLatin1String("col_length")) {
        if (args.size() != 2 || args[0].size() != 1 || args[0][0].kind != Node::Str)
            unsupported(QStringLiteral("COL_LENGTH without a literal table name"));
        Seq nameSeq;
        {
            const std::vector<Token> tt = tokenize(args[0][0].text);
            Builder b{tt, m_stmt};
            nameSeq = b.build(nullptr);
        }
        if (nameSeq.size() != 1 || nameSeq[0].kind != Node::Name)
            unsupported(QStringLiteral("the COL_LENGTH table '%1'").arg(args[0][0].text));
        const TableRef r = tableName(nameSeq[0]);
        return Node::raw(QStringLiteral("(SELECT vir_collen(p.type) FROM pragma_table_info(%1, %2) p WHERE p.name = %3 COLLATE NOCASE)")
                             .arg(quoteStr(r.table), quoteStr(r.schema), argText(1)));
    }
    // Rule: OBJECT_ID('name') is 1 when the table exists and NULL otherwise, which
    // is all that IS [NOT] NULL tests need.
    if (lname == QLatin1String("object_id")) {
        if (args.empty() || args[0].size() != 1 || args[0][0].kind != Node::Str)
            unsupported(QStringLiteral("OBJECT_ID without a literal name"));
        const std::vector<Token> tt = tokenize(args[0][0].text);
        Builder b{tt, m_stmt};
        Seq nameSeq = b.build(nullptr);
        if (nameSeq.size() != 1 || nameSeq[0].kind != Node::Name)
            unsupported(QStringLiteral("the OBJECT_ID name '%1'").arg(args[0][0].text));
        const TableRef r = tableName(nameSeq[0]);
        return Node::raw(QStringLiteral("(SELECT 1 FROM %1.sqlite_master WHERE type IN ('table','view') AND name = %2 COLLATE NOCASE)")
                             .arg(quoteId(r.schema), quoteStr(r.table)));
    }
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
    // SUM, MIN and MAX of a column have the column's type on the server.
    if ((lname == QLatin1String("sum") || lname == QLatin1String("min") || lname == QLatin1String("max")) && args.size() == 1) {
        const Seq &a = args[0];   // rewritten by joinArgs above
        if (a.size() == 1 && a[0].kind == Node::Raw) {
            n.typeOfColumn = a[0].isColumn ? a[0].text : a[0].typeOfColumn;
            n.sqlType = a[0].sqlType;
            n.colParts = a[0].colParts;
            n.colScope = a[0].colScope;
            // SUM of tinyint and smallint is an int, of decimal(p, s) a decimal(38, s). Rule: a
            // SUM of an int type past its range is error 8115 (sum(x, rank), SqliteFunctions.cpp).
            if (lname == QLatin1String("sum")) {
                const NumType t = numTypeOf(nodeType(a[0]));
                if (t.kind == NumType::Int) {
                    n.sqlType = t.rank < 3 ? QStringLiteral("INT") : t.text();
                    n.text = QStringLiteral("sum(%1, %2)").arg(renderNode(a[0])).arg(t.rank);
                } else if (t.kind == NumType::Decimal) {
                    n.sqlType = QStringLiteral("DECIMAL(38,%1)").arg(t.s);
                }
            }
        }
    }
    // Rule: MIN and MAX of a text that is no column compare as textCollation does.
    if ((lname == QLatin1String("min") || lname == QLatin1String("max")) && args.size() == 1 && args[0].size() == 1
        && computedText(args[0][0]) && !ownCollation(args[0], 0)) {
        collateNocase(args[0][0]);
        n.text = lname + u'(' + renderNode(args[0][0]) + u')';
        n.isText = true;
    }
    // ROUND and ABS have their argument's type.
    if ((lname == QLatin1String("round") || lname == QLatin1String("abs")) && !args.empty() && args[0].size() == 1)
        n.sqlType = nodeType(args[0][0]);
    // Rule: SUM and AVG of a text or bit column are error 8117, as on the server
    // (SQLite would add the texts as numbers). AVG of an integer column is an integer
    // on the server (the average truncated toward zero); SQLite's is a float.
    if ((lname == QLatin1String("sum") || lname == QLatin1String("avg")) && args.size() == 1) {
        // Rewritten by joinArgs above; a leading DISTINCT or ALL is a word that the rules pass by.
        const Seq &all = args[0];
        const size_t at = !all.empty() && (all[0].isWord("DISTINCT") || all[0].isWord("ALL")) ? 1 : 0;
        if (all.size() == at + 1 && all[at].kind == Node::Raw && !columnType(all[at]).isEmpty()) {
            const QString type = columnType(all[at]);
            if (isTextType(type) || eqi(type.section(u'(', 0, 0).trimmed(), "BIT"))
                serverError(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(sqlServerTypeName(type), lname), m_stmt);
            if (lname == QLatin1String("avg") && isIntegerType(type)) {
                n.text = QStringLiteral("CAST(%1 AS INTEGER)").arg(n.text);
                n.sqlType = QStringLiteral("INT");
            }
        }
    }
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
    // The members of a UNION (EXCEPT, INTERSECT) each get their own SELECT rules, taken in
    // one pass so that a long chain costs no more than its length.
    size_t end = 1;
    while (end < s.size() && !s[end].isWord("UNION") && !s[end].isWord("EXCEPT") && !s[end].isWord("INTERSECT"))
        ++end;
    if (end == s.size()) {
        selectMember(s, topLevel, true, orderAllowed);
        --m_selectDepth;
        return;
    }
    literalColumnsOfUnion(s);
    if (topLevel)
        m_unionInto = true;
    Seq out;
    size_t at = 0;
    for (bool first = true;; first = false) {
        size_t end = at + 1;
        while (end < s.size() && !s[end].isWord("UNION") && !s[end].isWord("EXCEPT") && !s[end].isWord("INTERSECT"))
            ++end;
        const bool last = end == s.size();
        Seq member(std::make_move_iterator(s.begin() + at), std::make_move_iterator(s.begin() + end));
        // In a UNION, INTO belongs to the first member only.
        selectMember(member, topLevel && first, last, orderAllowed);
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
    s = std::move(out);
    --m_selectDepth;
    if (topLevel && m_out.kind == Rewritten::Kind::SelectInto)
        widestUnionTypes();
    if (topLevel)
        m_unionInto = false;
}

// Rule: a column of SELECT ... INTO made by a UNION is as wide as its widest member
// (SQLite would declare the first member's type).
void Rewriter::widestUnionTypes()
{
    if (m_memberTypes.empty())
        return;
    const size_t columns = m_memberTypes[0].size();
    QStringList out;
    for (size_t c = 0; c < columns; ++c) {
        int widest = 0;
        bool text = true, max = false;
        for (const QStringList &member : m_memberTypes) {
            const ParsedType t = c < size_t(member.size()) ? parseType(member[qsizetype(c)]) : ParsedType();
            if (!isTextType(t.name) || (t.len < 0 && !t.max)) {
                text = false;
                break;
            }
            max = max || t.max;
            widest = std::max(widest, t.len);
        }
        out << (text ? (max ? QStringLiteral("VARCHAR(MAX)") : QStringLiteral("VARCHAR(%1)").arg(widest)) : QString());
    }
    m_out.unionTypes = out;
}

void Rewriter::selectMember(Seq &s, bool topLevel, bool last, bool orderAllowed)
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
    // alias = expr
    {
        size_t itemStart = k;
        for (size_t j = k; j <= listEnd; ++j) {
            if (j == listEnd || s[j].isOp(",")) {
                if (j - itemStart >= 3 && s[itemStart].kind == Node::Name && s[itemStart].parts.size() == 1
                    && s[itemStart + 1].isOp("=")) {
                    Node alias = s[itemStart];
                    s.erase(s.begin() + itemStart, s.begin() + itemStart + 2);
                    j -= 2;
                    listEnd -= 2;
                    s.insert(s.begin() + j, Node::raw(QStringLiteral("AS")));
                    s.insert(s.begin() + j + 1, Node::raw(quoteId(alias.parts[0])));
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
    // Rule: ORDER BY in a derived table or subquery without TOP is error 1033, as on
    // the server (SQLite would sort and go on).
    if (!orderAllowed && limit.isEmpty())
        for (size_t j = listEnd; j + 1 < s.size(); ++j)
            if (s[j].isWord("ORDER") && s[j + 1].isWord("BY"))
                serverError(1033, QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, "
                                                 "subqueries, and common table expressions, unless TOP, OFFSET or FOR XML is also specified."),
                            m_stmt);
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
    expr(s, true);
    if (m_unionInto && m_selectDepth == 1) {
        // A literal text is a varchar of its own length.
        QStringList types;
        const auto [listFrom, listTo] = selectList(s);
        for (const auto &[a, b] : commaItems(s, listFrom, listTo))
            types << (b > a && s[a].kind == Node::Str ? QStringLiteral("VARCHAR(%1)").arg(std::max<qsizetype>(s[a].text.size(), 1))
                                                      : exprType(Seq(s.begin() + a, s.begin() + std::min(b, a + 1))));
        m_memberTypes.push_back(types);
    }
    selectListCollation(s);
    if (!last)
        return;
    if (topLevel && m_out.kind == Rewritten::Kind::SelectInto)
        selectListTypes(s);
    if (!limit.isEmpty())
        s.push_back(Node::raw(QStringLiteral("LIMIT ") + limit));
}

// Rule: a column of a UNION takes the highest type of its members: a text literal in one
// member and a number literal in another make the text a number, error 245 (8114) when it
// is none (SELECT 'abc' UNION ALL SELECT 1); SQLite would answer both as they are.
void Rewriter::literalColumnsOfUnion(Seq &s) const
{
    const std::vector<std::pair<size_t, size_t>> members = unionMembers(s);
    // Per column, the literal of each member (nullptr: not a lone literal).
    std::vector<std::vector<Node *>> columns;
    for (const auto &[from, to] : members) {
        const View member = View(s).subspan(from, to - from);
        if (member.empty() || !member[0].isWord("SELECT"))
            return;
        const auto [listFrom, listTo] = selectList(member);
        const auto items = commaItems(member, listFrom, listTo);
        for (size_t c = 0; c < items.size(); ++c) {
            if (columns.size() <= c)
                columns.emplace_back();
            const auto [a, b] = items[c];
            const bool lone = b > a && (b == a + 1 || (b == a + 2 && member[a + 1].kind == Node::Name)
                                        || (b == a + 3 && member[a + 1].isWord("AS")));
            Node *n = &s[from + a];
            columns[c].push_back(lone && (n->kind == Node::Str || n->kind == Node::Num) ? n : nullptr);
        }
    }
    for (const auto &column : columns) {
        bool number = false, integer = true;
        for (const Node *n : column)
            if (n && n->kind == Node::Num) {
                number = true;
                integer = integer && isIntLiteral(n->text);
            }
        if (!number)
            continue;
        for (Node *n : column)
            if (n && n->kind == Node::Str) {
                n->text = literalAsNumber(n->text, integer, m_stmt);
                n->kind = Node::Num;
            }
    }
}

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
        if (b >= a + 2 && s[b - 1].isSimpleName() && (s[b - 2].isWord("AS") || s[b - 2].kind != Node::Op))
            aliases << s[b - 1].parts[0];
        else if (b >= a + 2 && s[b - 1].kind == Node::Raw && s[b - 2].kind == Node::Raw && s[b - 2].text == QLatin1String("AS"))
            aliases << s[b - 1].text.mid(1, s[b - 1].text.size() - 2);   // alias = expr, already written "AS \"alias\""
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

// Rule: a text that is no column (a literal, a function's or a CAST's result) compares,
// groups, and is made DISTINCT or UNIONed under the database's case-insensitive
// collation, as columns are; SQLite would compare such values as binary.
void Rewriter::selectListCollation(Seq &s) const
{
    const auto [listFrom, listTo] = selectList(s);
    for (const auto &[a, b] : commaItems(s, listFrom, listTo)) {
        if (b == a)
            continue;
        Node &n = s[a];
        const bool plain = b == a + 1 || (b == a + 2 && s[a + 1].kind == Node::Raw) || (b == a + 3 && s[a + 1].isWord("AS"));
        if (!plain)
            continue;
        if (n.kind == Node::Str)
            n = Node::raw(enclosed(n.text, u'\'', u'\'', QLatin1StringView(" COLLATE NOCASE")), true);
        else if (n.kind == Node::Raw && n.isText && !n.isColumn && !n.text.endsWith(QLatin1String(" COLLATE NOCASE")))
            n.text = u'(' + n.text + QLatin1String(") COLLATE NOCASE");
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

// The text of an expression with names in lower case, to tell two spellings of one
// GROUP BY expression apart from different expressions.
void groupKeyInto(QString &out, View s)
{
    const qsizetype start = out.size();
    for (const Node &n : s) {
        if (out.size() > start)
            out += u' ';
        switch (n.kind) {
        case Node::Name:
            // The parts lower-cased one by one and joined: what the joined text lower-cased is.
            for (qsizetype p = 0; p < n.parts.size(); ++p) {
                if (p)
                    out += u'.';
                // As a view: onto an empty text, += of a QString would share the word's
                // buffer, which dies with it.
                out += QStringView(LowerWord(n.parts[p]).text());
            }
            break;
        case Node::Str: out += quoteStr(n.text); break;
        case Node::Group:
            out += n.openText();
            out += u' ';
            groupKeyInto(out, n.kids);
            out += u' ';
            out += n.closeText();
            break;
        default: out += n.text; break;
        }
    }
}
QString groupKey(View s)
{
    QString out;
    groupKeyInto(out, s);
    return out;
}

std::vector<View> splitCommaViews(View s)
{
    std::vector<View> out;
    if (s.empty())
        return out;
    for (const auto &[a, b] : commaItems(s, 0, s.size()))
        out.push_back(s.subspan(a, b - a));
    return out;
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
    QSet<QString> keys;
    std::vector<QStringList> groupColumns;
    if (groupAt < s.size()) {
        for (const View g : splitCommaViews(s.subspan(groupAt + 2, clauseEnd(groupAt + 2) - (groupAt + 2)))) {
            keys.insert(groupKey(g));
            if (g.size() == 1 && g[0].kind == Node::Name)
                groupColumns.push_back(g[0].parts);
        }
    }
    auto grouped = [&](const QStringList &p) {
        for (const QStringList &g : groupColumns) {
            if (g.last().compare(p.last(), Qt::CaseInsensitive) != 0)
                continue;
            if (g.size() == 1 || p.size() == 1 || g[g.size() - 2].compare(p[p.size() - 2], Qt::CaseInsensitive) == 0)
                return true;
        }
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
    // Without GROUP BY no expression is a grouped one: its text need not be made.
    const auto isKey = [&keys](View e) { return !keys.isEmpty() && keys.contains(groupKey(e)); };
    std::function<void(View, int)> check = [&](View e, int clause) {
        if (e.empty() || isKey(e))
            return;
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
    for (View item : splitCommaViews(list)) {
        if (item.size() == 1 && item[0].isOp("*"))
            refuse(QStringLiteral("*"), 0);
        // The alias is no column: "expr AS a", "expr a", "a = expr" (already turned around).
        if (item.size() >= 2 && item[item.size() - 2].kind == Node::Raw && item[item.size() - 2].text == QLatin1String("AS")) {
            aliases.insert(item.back().text.mid(1, item.back().text.size() - 2).toLower());
            item = item.first(item.size() - 2);
        } else if (item.size() >= 2 && (item.back().isSimpleName() || item.back().kind == Node::Str)
                   && (item[item.size() - 2].isWord("AS") || item[item.size() - 2].kind != Node::Op)) {
            aliases.insert(item.back().kind == Node::Str ? item.back().text.toLower() : item.back().parts[0].toLower());
            item = item.first(item[item.size() - 2].isWord("AS") ? item.size() - 2 : item.size() - 1);
        }
        check(item, 0);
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

// The SQL Server type of each select-list item that a CAST / CONVERT fixes, so that
// SELECT ... INTO declares it. Items before a '*' give the leading columns, items
// after the last '*' the trailing ones (SELECT *, CAST('' AS VARCHAR(80)) AS x INTO).
void Rewriter::selectListTypes(const Seq &s)
{
    size_t k = 1;
    if (k < s.size() && (s[k].isWord("DISTINCT") || s[k].isWord("ALL")))
        ++k;
    std::vector<View> items;
    size_t itemStart = k;
    for (; k < s.size() && !s[k].isWord("FROM") && !s[k].isWord("WHERE") && !s[k].isWord("GROUP")
           && !s[k].isWord("ORDER") && !s[k].isWord("UNION"); ++k) {
        if (s[k].isOp(",")) {
            items.push_back(View(s).subspan(itemStart, k - itemStart));
            itemStart = k + 1;
        }
    }
    items.push_back(View(s).subspan(itemStart, k - itemStart));
    QStringList types;
    bool star = false;
    for (const View item : items) {
        bool isStar = false;
        for (const Node &n : item)
            if (n.isOp("*") || (n.kind == Node::Raw && n.text.endsWith(QLatin1String(".*"))))
                isStar = true;
        if (isStar) {
            if (!star)
                m_out.columnTypes = types;
            star = true;
            types.clear();
            continue;
        }
        const bool plain = !item.empty() && (item.size() == 1 || (item.size() == 2 && item[1].kind == Node::Raw)
                                             || (item.size() == 3 && item[1].isWord("AS")));
        QString t;
        if (plain && item[0].kind == Node::Raw) {
            t = item[0].sqlType;
            if (t.isEmpty() && !item[0].typeOfColumn.isEmpty())
                t = u'@' + item[0].typeOfColumn;
        }
        types << t;
    }
    // The FROM ... WHERE part, in which the driver asks SQLite for the declared
    // type of a column named by an "@column" entry.
    for (size_t f = 0; f < s.size(); ++f) {
        if (!s[f].isWord("FROM"))
            continue;
        size_t g = f;
        while (g < s.size() && !s[g].isWord("GROUP") && !s[g].isWord("ORDER") && !s[g].isWord("HAVING") && !s[g].isWord("UNION"))
            ++g;
        QString from;
        renderSeqInto(from, View(s).subspan(f, g - f));
        m_out.probeFrom = from;
        break;
    }
    if (star)
        m_out.trailingColumnTypes = types;
    else
        m_out.columnTypes = types;
}

// ---------------------------------------------------------------------- DDL

// Rules of CREATE TABLE: every column type must be a known SQL Server type and is
// kept as written, so that INFORMATION_SCHEMA and COL_LENGTH answer as a server
// would; text columns get COLLATE NOCASE; IDENTITY(s, i) becomes an INTEGER
// PRIMARY KEY AUTOINCREMENT; CLUSTERED / NONCLUSTERED and ON [PRIMARY] are dropped.
void Rewriter::createTable(Seq &s)
{
    // s: CREATE TABLE name ( defs ) [ON name]
    if (s.size() < 4 || !s[3].isParen())
        unsupported(QStringLiteral("this form of CREATE TABLE"));
    const TableRef r = tableName(s[2]);
    std::vector<Seq> defs = splitCommas(s[3].kids);
    QStringList outDefs;
    for (Seq &d : defs) {
        if (d.empty())
            unsupported(QStringLiteral("an empty column definition"));
        if (d[0].kind == Node::Word) {
            // Table constraint: CONSTRAINT x PRIMARY KEY [CLUSTERED] (cols), UNIQUE (cols).
            Seq c;
            for (const Node &n : d)
                if (!n.isWord("CLUSTERED") && !n.isWord("NONCLUSTERED"))
                    c.push_back(n);
            for (Node &n : c)
                if (n.kind == Node::Name)
                    n = Node::raw(quoteId(n.lastPart()));
                else if (n.isParen())
                    for (Node &m : n.kids)
                        if (m.kind == Node::Name)
                            m = Node::raw(quoteId(m.lastPart()));
            outDefs << renderSeq(c);
            continue;
        }
        if (d[0].kind != Node::Name || d[0].parts.size() != 1)
            unsupported(QStringLiteral("the column definition %1").arg(renderSeq(d)));
        QString def = quoteId(d[0].parts[0]);
        size_t k = 1;
        const TypeSpec t = readType(d, k);
        bool identity = false;
        QStringList rest;
        bool collate = false;
        while (k < d.size()) {
            const Node &n = d[k];
            if (n.isWord("IDENTITY")) {
                identity = true;
                ++k;
                if (k < d.size() && d[k].isParen())
                    ++k;
                continue;
            }
            if (n.isWord("CLUSTERED") || n.isWord("NONCLUSTERED")) {
                ++k;
                continue;
            }
            if (n.isWord("COLLATE")) {
                Seq c(d.begin() + k, d.begin() + std::min(k + 2, d.size()));
                expr(c);
                rest << renderSeq(c);
                collate = true;
                k += 2;
                continue;
            }
            if (n.isWord("DEFAULT")) {
                ++k;
                if (k >= d.size())
                    unsupported(QStringLiteral("DEFAULT without a value"));
                const Node &v = d[k];
                if (v.kind == Node::Str)
                    rest << QStringLiteral("DEFAULT ") + quoteStr(v.text);
                else if (v.kind == Node::Num || v.isWord("NULL"))
                    rest << QStringLiteral("DEFAULT ") + v.text;
                else {
                    Seq e{v};
                    rest << QStringLiteral("DEFAULT (") + exprText(e) + u')';
                }
                ++k;
                continue;
            }
            if (n.kind == Node::Word) {
                rest << n.text;
                ++k;
                continue;
            }
            unsupported(QStringLiteral("the column definition %1").arg(renderSeq(d)));
        }
        if (identity) {
            def += QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            rest.removeAll(QStringLiteral("PRIMARY"));
            rest.removeAll(QStringLiteral("KEY"));
        } else {
            def += u' ' + typeText(t);
        }
        if (!rest.isEmpty())
            def += u' ' + rest.join(u' ');
        if (isTextType(t.name) && !collate)
            def += QStringLiteral(" COLLATE NOCASE");
        outDefs << def;
    }
    size_t k = 4;
    if (k + 1 < s.size() && s[k].isWord("ON"))
        k += 2;
    if (k != s.size())
        unsupported(QStringLiteral("the end of CREATE TABLE: %1").arg(renderSeq(Seq(s.begin() + k, s.end()))));
    m_out.sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(render(r), outDefs.join(QStringLiteral(", ")));
}

// Rule: index names are per table in SQL Server and per database in SQLite, so
// index i on table T is stored as "T.i": CREATE INDEX i ON #T(c) and DROP INDEX i ON #T
// work for the same index name on several tables.
void Rewriter::createIndex(Seq &s, size_t k)
{
    // s[k] is INDEX; CREATE [UNIQUE] [NON]CLUSTERED INDEX name ON table (cols)
    bool unique = false;
    for (size_t j = 1; j < k; ++j)
        unique = unique || s[j].isWord("UNIQUE");
    if (k + 3 >= s.size() || s[k + 1].kind != Node::Name || !s[k + 2].isWord("ON") || s[k + 3].kind != Node::Name)
        unsupported(QStringLiteral("this form of CREATE INDEX"));
    const QString index = s[k + 1].lastPart();
    const TableRef r = tableName(s[k + 3]);
    if (k + 4 >= s.size() || !s[k + 4].isParen())
        unsupported(QStringLiteral("CREATE INDEX without columns"));
    QStringList cols;
    for (const Seq &c : splitCommas(s[k + 4].kids)) {
        if (c.empty() || c[0].kind != Node::Name)
            unsupported(QStringLiteral("the index column %1").arg(renderSeq(c)));
        QString one = quoteId(c[0].lastPart());
        if (c.size() == 2 && (c[1].isWord("ASC") || c[1].isWord("DESC")))
            one += u' ' + c[1].text;
        else if (c.size() != 1)
            unsupported(QStringLiteral("the index column %1").arg(renderSeq(c)));
        cols << one;
    }
    if (k + 5 != s.size())
        unsupported(QStringLiteral("the end of CREATE INDEX: %1").arg(renderSeq(Seq(s.begin() + k + 5, s.end()))));
    m_out.sql = QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                    .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(r.schema), quoteId(r.table + u'.' + index),
                         quoteId(r.table), cols.join(QStringLiteral(", ")));
}

void Rewriter::dropStatement(Seq &s)
{
    if (s.size() >= 2 && s[1].isWord("TABLE")) {
        size_t k = 2;
        // Rule: DROP TABLE IF EXISTS came with SQL Server 2016: error 156 on the oldest
        // supported server (IF OBJECT_ID(...) IS NOT NULL DROP TABLE is its form).
        if (k < s.size() && s[k].isWord("IF"))
            serverError(156, QStringLiteral("Incorrect syntax near the keyword 'IF'."), m_stmt);
        QStringList stmts;
        std::vector<Seq> names = splitCommas(Seq(s.begin() + k, s.end()));
        if (names.size() != 1 || names[0].size() != 1)
            unsupported(QStringLiteral("DROP TABLE of several tables"));
        const TableRef r = tableName(names[0][0]);
        m_out.sql = QStringLiteral("DROP TABLE ") + render(r);
        return;
    }
    if (s.size() >= 2 && s[1].isWord("INDEX")) {
        // DROP INDEX i ON t, or the older DROP INDEX t.i
        if (s.size() == 5 && s[2].kind == Node::Name && s[3].isWord("ON")) {
            const TableRef r = tableName(s[4]);
            m_out.sql = QStringLiteral("DROP INDEX %1.%2").arg(quoteId(r.schema), quoteId(r.table + u'.' + s[2].lastPart()));
            return;
        }
        if (s.size() == 3 && s[2].kind == Node::Name && s[2].parts.size() >= 2) {
            Node t = s[2];
            const QString index = t.parts.takeLast();
            const TableRef r = tableName(t);
            m_out.sql = QStringLiteral("DROP INDEX %1.%2").arg(quoteId(r.schema), quoteId(r.table + u'.' + index));
            return;
        }
    }
    unsupported(QStringLiteral("this form of DROP"));
}

// Rules of ALTER TABLE: ALTER COLUMN c type rebuilds the table with the new
// declared type (SQLite cannot change a column's type in place); ADD c type and
// DROP COLUMN c are SQLite's own.
void Rewriter::alterTable(Seq &s)
{
    if (s.size() < 5)
        unsupported(QStringLiteral("this form of ALTER TABLE"));
    const TableRef r = tableName(s[2]);
    if (s[3].isWord("ALTER") && s[4].isWord("COLUMN")) {
        if (s.size() < 7 || s[5].kind != Node::Name)
            unsupported(QStringLiteral("ALTER COLUMN without a column"));
        size_t k = 6;
        const TypeSpec t = readType(s, k);
        QString nullity;
        if (k < s.size() && s[k].isWord("NULL"))
            ++k;
        else if (k + 1 < s.size() && s[k].isWord("NOT") && s[k + 1].isWord("NULL")) {
            nullity = QStringLiteral(" NOT NULL");
            k += 2;
        }
        if (k != s.size())
            unsupported(QStringLiteral("the end of ALTER COLUMN"));
        m_out.kind = Rewritten::Kind::AlterColumn;
        m_out.targetSchema = r.schema;
        m_out.targetTable = r.table;
        m_out.alterColumn = s[5].lastPart();
        m_out.alterType = typeText(t) + nullity + (isTextType(t.name) ? QStringLiteral(" COLLATE NOCASE") : QString());
        return;
    }
    if (s[3].isWord("ADD")) {
        size_t k = 4;
        if (s[k].isWord("COLUMN"))
            ++k;
        if (k >= s.size() || s[k].kind != Node::Name)
            unsupported(QStringLiteral("ALTER TABLE ADD without a column"));
        const QString colName = s[k].lastPart();
        ++k;
        const TypeSpec t = readType(s, k);
        QString rest;
        if (k < s.size())
            rest = u' ' + exprText(Seq(s.begin() + k, s.end()));
        m_out.sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4%5")
                        .arg(render(r), quoteId(colName), typeText(t), rest,
                             isTextType(t.name) ? QStringLiteral(" COLLATE NOCASE") : QString());
        return;
    }
    if (s[3].isWord("DROP") && s[4].isWord("COLUMN") && s.size() == 6 && s[5].kind == Node::Name) {
        m_out.sql = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(render(r), quoteId(s[5].lastPart()));
        return;
    }
    unsupported(QStringLiteral("this form of ALTER TABLE"));
}

// ---------------------------------------------------------------------- DML

// Rules of INSERT: INSERT [INTO] t [(cols)] VALUES / SELECT; the target is
// qualified by the table rules. OUTPUT INSERTED.a, ... [INTO t2 [(cols)]] becomes
// RETURNING a, ...; the driver puts the returned rows into t2, or hands them back.
void Rewriter::insertStatement(Seq &s)
{
    size_t k = 1;
    if (k < s.size() && s[k].isWord("INTO"))
        ++k;
    if (k >= s.size() || s[k].kind != Node::Name)
        unsupported(QStringLiteral("INSERT without a table"));
    const TableRef r = tableName(s[k]);
    const QString tableWritten = s[k].lastPart();
    QString head = QStringLiteral("INSERT INTO ") + render(r);
    ++k;
    // Rule: a value is stored as the column's type takes it (vir_assign: widths, rounding,
    // ranges; see SqliteFunctions.cpp). An identity column takes no value: naming it is
    // error 544, and an INSERT without a column list fills the other columns in order.
    const QHash<QString, QString> types = columnTypesOf(r);
    QStringList assignTypes;   // per value, the declared type of its column ("" unknown)
    QStringList cols;
    if (k < s.size() && s[k].isParen()) {
        for (const Seq &c : splitCommas(s[k].kids)) {
            if (c.size() != 1 || c[0].kind != Node::Name)
                unsupported(QStringLiteral("the INSERT column %1").arg(renderSeq(c)));
            const QString type = types.value(c[0].lastPart().toLower());
            if (isIdentityType(type))
                serverError(544, QStringLiteral("Cannot insert explicit value for identity column in table '%1' when IDENTITY_INSERT is set to OFF.")
                                     .arg(tableWritten), m_stmt);
            cols << quoteId(c[0].lastPart());
            assignTypes << type;
        }
        ++k;
    } else if (m_ctx.columnNames && !types.isEmpty() && !(k < s.size() && s[k].isWord("DEFAULT"))) {
        for (const QString &name : m_ctx.columnNames(owned(r.schema), owned(r.table))) {
            const QString type = types.value(name.toLower());
            if (isIdentityType(type))
                continue;
            cols << quoteId(name);
            assignTypes << type;
        }
    }
    if (!cols.isEmpty())
        head += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
    bool anyType = false;
    for (const QString &t : assignTypes)
        anyType = anyType || !t.isEmpty();
    if (!anyType)
        assignTypes.clear();
    QString returning;
    if (k < s.size() && s[k].isWord("OUTPUT")) {
        ++k;
        size_t j = k;
        while (j < s.size() && !s[j].isWord("INTO") && !s[j].isWord("VALUES") && !s[j].isWord("SELECT"))
            ++j;
        QStringList cols;
        for (const Seq &c : splitCommas(Seq(s.begin() + k, s.begin() + j))) {
            if (c.size() != 1 || c[0].kind != Node::Name || c[0].parts.size() != 2 || !eqi(c[0].parts[0], "INSERTED"))
                unsupported(QStringLiteral("OUTPUT %1").arg(renderSeq(c)));
            cols << quoteId(c[0].parts[1]);
        }
        if (cols.isEmpty())
            unsupported(QStringLiteral("OUTPUT without columns"));
        returning = QStringLiteral(" RETURNING ") + cols.join(QStringLiteral(", "));
        m_out.kind = Rewritten::Kind::InsertOutput;
        k = j;
        if (k < s.size() && s[k].isWord("INTO")) {
            if (k + 1 >= s.size())
                unsupported(QStringLiteral("OUTPUT INTO without a table"));
            const TableRef t = tableName(s[k + 1]);
            m_out.targetSchema = t.schema;
            m_out.targetTable = t.table;
            k += 2;
            if (k < s.size() && s[k].isParen()) {
                for (const Seq &c : splitCommas(s[k].kids)) {
                    if (c.size() != 1 || c[0].kind != Node::Name)
                        unsupported(QStringLiteral("the OUTPUT INTO column %1").arg(renderSeq(c)));
                    m_out.targetColumns << c[0].lastPart();
                }
                ++k;
            }
        } else {
            m_out.returnsRows = true;
        }
    }
    if (k >= s.size())
        unsupported(QStringLiteral("INSERT without VALUES or SELECT"));
    Seq rest(std::make_move_iterator(s.begin() + k), std::make_move_iterator(s.end()));
    QString body;
    if (rest[0].isWord("SELECT")) {
        // A literal of the select list goes into its column: into a date column, it is a date.
        if (!assignTypes.isEmpty())
            for (const auto &[from, to] : unionMembers(rest)) {
                const View member = View(rest).subspan(from, to - from);
                if (member.empty() || !member[0].isWord("SELECT"))
                    break;
                const auto [listFrom, listTo] = selectList(member);
                const auto items = commaItems(member, listFrom, listTo);
                for (size_t c = 0; c < items.size() && qsizetype(c) < assignTypes.size(); ++c)
                    datesOfColumn(rest, from + items[c].first, from + items[c].second, assignTypes[qsizetype(c)]);
            }
        selectStatement(rest, false, true);
        body = renderSeq(rest);
        if (!assignTypes.isEmpty()) {
            // The SELECT's columns are named by position, then each is assigned.
            QStringList names, values;
            for (qsizetype c = 0; c < assignTypes.size(); ++c) {
                names << QStringLiteral("\"c%1\"").arg(c + 1);
                values << assigned(names.last(), assignTypes[c]);
            }
            body = QStringLiteral("WITH \"vir_src\"(%1) AS (%2) SELECT %3 FROM \"vir_src\"")
                       .arg(names.join(QStringLiteral(", ")), body, values.join(QStringLiteral(", ")));
        }
    } else if (rest[0].isWord("VALUES")) {
        body = QStringLiteral("VALUES");
        for (size_t v = 1; v < rest.size(); ++v) {
            if (rest[v].isOp(",")) {
                body += u',';
                continue;
            }
            if (!rest[v].isParen())
                unsupported(QStringLiteral("VALUES %1").arg(renderNode(rest[v])));
            std::vector<Seq> items = splitCommas(std::move(rest[v].kids));
            QStringList values;
            for (size_t c = 0; c < items.size(); ++c) {
                if (qsizetype(c) < assignTypes.size())
                    datesOfColumn(items[c], 0, items[c].size(), assignTypes[qsizetype(c)]);
                const QString text = exprText(std::move(items[c]));
                values << (qsizetype(c) < assignTypes.size() ? assigned(text, assignTypes[qsizetype(c)]) : text);
            }
            body += QStringLiteral(" (") + values.join(QStringLiteral(", ")) + u')';
        }
    } else if (rest[0].isWord("DEFAULT")) {
        body = QStringLiteral("DEFAULT VALUES");
    } else {
        unsupported(QStringLiteral("INSERT ... %1").arg(renderNode(rest[0])));
    }
    m_out.sql = head + u' ' + body + returning;
}

// Rules of UPDATE: UPDATE t SET ... [WHERE ...] with t qualified by the table
// rules. UPDATE t SET ... FROM t [alias] [INNER] JOIN u ON c ... becomes SQLite's
// UPDATE t AS alias SET ... FROM u ... WHERE c AND (...): SQLite must not see the
// target again in FROM, where it would join the table with itself. A FROM without
// the target is SQLite's form as it stands; a FROM that names the target other than
// first, or joins it OUTER, is refused.
void Rewriter::updateStatement(Seq &s)
{
    if (s.size() < 4 || s[1].kind != Node::Name)
        unsupported(QStringLiteral("this form of UPDATE"));
    size_t setAt = 2;
    if (!s[setAt].isWord("SET"))
        unsupported(QStringLiteral("UPDATE with a table hint or alias"));
    size_t fromAt = s.size(), whereAt = s.size();
    for (size_t j = setAt; j < s.size(); ++j) {
        if (s[j].isWord("FROM") && fromAt == s.size())
            fromAt = j;
        if (s[j].isWord("WHERE") && whereAt == s.size())
            whereAt = j;
    }
    if (fromAt < s.size() && whereAt < fromAt)
        unsupported(QStringLiteral("UPDATE ... WHERE ... FROM (FROM comes before WHERE)"));
    {
        Scope scope;
        if (fromAt < s.size())
            scope = fromScope(s, fromAt + 1);
        addScopeTable(scope, s[1], QString());
        m_scopes.push_back(std::move(scope));
    }
    ScopeGuard guard{m_scopes};
    // From here on s is read no more past s[1]: its parts are taken over, not copied.
    Seq setPart(std::make_move_iterator(s.begin() + setAt + 1), std::make_move_iterator(s.begin() + std::min(fromAt, whereAt)));
    // SET targets are plain column names (a qualifier is dropped).
    for (const View a : splitCommaViews(setPart))
        if (a.size() < 3 || a[0].kind != Node::Name || !a[1].isOp("="))
            unsupported(QStringLiteral("the SET item %1").arg(renderSeq(Seq(a.begin(), a.end()))));
    Seq setOut;
    {
        // Rule: a value is stored as the column's type takes it (vir_assign); an identity
        // column cannot be set (error 8102).
        const QHash<QString, QString> types = columnTypesOf(tableName(s[1]));
        std::vector<Seq> items = splitCommas(std::move(setPart));
        for (size_t q = 0; q < items.size(); ++q) {
            if (q)
                setOut.push_back(Node::raw(QStringLiteral(",")));
            const QString column = items[q][0].lastPart();
            const QString type = types.value(column.toLower());
            if (isIdentityType(type))
                serverError(8102, QStringLiteral("Cannot update identity column '%1'.").arg(column), m_stmt);
            setOut.push_back(Node::raw(quoteId(column)));
            setOut.push_back(Node::raw(QStringLiteral("=")));
            Seq v(std::make_move_iterator(items[q].begin() + 2), std::make_move_iterator(items[q].end()));
            datesOfColumn(v, 0, v.size(), type);
            setOut.push_back(Node::raw(assigned(exprText(v), type)));
        }
    }
    Seq where;
    if (whereAt < s.size())
        where = Seq(std::make_move_iterator(s.begin() + whereAt + 1), std::make_move_iterator(s.end()));
    if (fromAt == s.size()) {
        const TableRef r = tableName(s[1]);
        QString out = QStringLiteral("UPDATE ") + render(r) + QStringLiteral(" SET ") + renderSeq(setOut);
        if (!where.empty())
            out += QStringLiteral(" WHERE ") + exprText(where);
        m_out.sql = out;
        return;
    }
    Seq from(std::make_move_iterator(s.begin() + fromAt + 1), std::make_move_iterator(s.begin() + whereAt));
    // The target must be the first table of FROM, named or aliased as in UPDATE.
    if (from.empty() || from[0].kind != Node::Name)
        unsupported(QStringLiteral("UPDATE ... FROM that does not start with a table"));
    const QString updName = s[1].parts.join(u'.');
    size_t k = 1;
    QString alias;
    if (k < from.size() && from[k].isWord("AS"))
        ++k;
    if (k < from.size() && from[k].kind == Node::Name && from[k].parts.size() == 1) {
        alias = from[k].parts[0];
        ++k;
    }
    const bool targetIsFirst = from[0].parts.join(u'.').compare(updName, Qt::CaseInsensitive) == 0
                               || (!alias.isEmpty() && alias.compare(updName, Qt::CaseInsensitive) == 0);
    if (!targetIsFirst) {
        // UPDATE t SET ... FROM u WHERE t.x = u.x, with t not in FROM, is SQLite's own form.
        for (const Node &n : from)
            if (n.kind == Node::Name && n.parts.join(u'.').compare(updName, Qt::CaseInsensitive) == 0)
                unsupported(QStringLiteral("UPDATE ... FROM whose first table is not the target"));
        const TableRef target = tableName(s[1]);
        Node fw;
        fw.kind = Node::Word;
        fw.text = QStringLiteral("FROM");
        Seq fromOut{fw};
        fromOut.insert(fromOut.end(), from.begin(), from.end());
        QString out = QStringLiteral("UPDATE ") + render(target) + QStringLiteral(" SET ") + renderSeq(setOut) + u' ' + exprText(fromOut);
        if (!where.empty())
            out += QStringLiteral(" WHERE ") + exprText(where);
        m_out.sql = out;
        return;
    }
    const TableRef r = tableName(from[0]);
    // What follows the target: [INNER] JOIN u ON c [more joins] | , u [, v]
    Seq rest(from.begin() + k, from.end());
    Seq cond;
    if (!rest.empty() && rest[0].isOp(",")) {
        rest.erase(rest.begin());
    } else {
        size_t j = 0;
        if (j < rest.size() && rest[j].isWord("INNER"))
            ++j;
        if (j >= rest.size() || !rest[j].isWord("JOIN"))
            unsupported(QStringLiteral("UPDATE ... FROM with an outer join of the target"));
        ++j;
        // The joined table runs up to its ON; the ON condition up to the next JOIN keyword.
        size_t on = j;
        while (on < rest.size() && !rest[on].isWord("ON"))
            ++on;
        if (on == rest.size())
            unsupported(QStringLiteral("UPDATE ... JOIN without ON"));
        size_t condEnd = on + 1;
        while (condEnd < rest.size() && !rest[condEnd].isWord("JOIN") && !rest[condEnd].isWord("INNER")
               && !rest[condEnd].isWord("LEFT") && !rest[condEnd].isWord("RIGHT") && !rest[condEnd].isWord("CROSS")
               && !rest[condEnd].isWord("FULL"))
            ++condEnd;
        cond = Seq(rest.begin() + on + 1, rest.begin() + condEnd);
        Seq joined(rest.begin() + j, rest.begin() + on);
        Seq after(rest.begin() + condEnd, rest.end());
        rest = joined;
        rest.insert(rest.end(), after.begin(), after.end());
    }
    Node fromWord;
    fromWord.kind = Node::Word;
    fromWord.text = QStringLiteral("FROM");
    Seq fromOut{fromWord};
    fromOut.insert(fromOut.end(), rest.begin(), rest.end());
    QString out = QStringLiteral("UPDATE ") + render(r) + QStringLiteral(" AS ")
                  + quoteId(alias.isEmpty() ? (r.alias.isEmpty() ? s[1].lastPart() : r.alias) : alias) + QStringLiteral(" SET ")
                  + renderSeq(setOut) + u' ' + exprText(fromOut);
    QStringList conds;
    if (!cond.empty())
        conds << u'(' + exprText(cond) + u')';
    if (!where.empty())
        conds << u'(' + exprText(where) + u')';
    if (!conds.isEmpty())
        out += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    m_out.sql = out;
}

// ---------------------------------------------------------------------- statement

void Rewriter::run(Seq s)
{
    if (s.empty())
        unsupported(QStringLiteral("an empty statement"));
    const Node &first = s[0];
    if (first.isWord("SELECT")) {
        selectStatement(s, true, true);
        m_out.sql = renderSeq(s);
        m_out.returnsRows = m_out.kind != Rewritten::Kind::SelectInto;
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

} // namespace

// ======================================================================= public

QStringList splitBatch(const QString &batch)
{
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

namespace {
Rewritten rewriteStatement(const QString &statement, const RewriteContext &context);
}

Rewritten rewriteTsql(const QString &statement, const RewriteContext &context)
{
    try {
        return rewriteStatement(statement, context);
    } catch (const Error &) {
        throw;
    } catch (const std::exception &e) {
        // A fault of the rewriter on this statement is still a statement the stand-in refuses.
        throw Error(QStringLiteral("The stand-in database could not rewrite the statement (%1).").arg(QString::fromUtf8(e.what())),
                    -1, statement.simplified());
    }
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

// ======================================================================= types

bool isKnownSqlServerType(const QString &typeName)
{
    static const QSet<QString> known = {
        QStringLiteral("INT"), QStringLiteral("INTEGER"), QStringLiteral("TINYINT"), QStringLiteral("SMALLINT"),
        QStringLiteral("BIGINT"), QStringLiteral("BIT"), QStringLiteral("VARCHAR"), QStringLiteral("CHAR"),
        QStringLiteral("NVARCHAR"), QStringLiteral("NCHAR"), QStringLiteral("TEXT"), QStringLiteral("NTEXT"),
        QStringLiteral("DATETIME"), QStringLiteral("DATETIME2"), QStringLiteral("SMALLDATETIME"), QStringLiteral("DATE"),
        QStringLiteral("MONEY"), QStringLiteral("SMALLMONEY"), QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC"),
        QStringLiteral("FLOAT"), QStringLiteral("REAL"), QStringLiteral("UNIQUEIDENTIFIER"), QStringLiteral("VARBINARY"),
        QStringLiteral("IMAGE")};
    return known.contains(typeName.toUpper());
}

bool dateTextDependsOnLanguage(const QString &text, const QString &typeName)
{
    const QString name = typeName.toUpper();
    return readDateText(text, name == QLatin1String("DATE") || name == QLatin1String("DATETIME2")).form == DateForm::LanguageDependent;
}

QString languageDependentDate(const QString &text, const QString &typeName)
{
    return QStringLiteral("the date text '%1' where it meets a %2: SQL Server reads it by the login's language and date order "
                          "(a Spanish login reads 'yyyy-mm-dd' as year-day-month); write 'yyyymmdd', 'yyyymmdd hh:mm:ss' or "
                          "'yyyy-mm-ddThh:mm:ss'")
        .arg(text, typeName.toLower());
}

bool isTextType(const QString &declaredType)
{
    const QString n = parseType(declaredType).name;
    return n == QLatin1String("VARCHAR") || n == QLatin1String("CHAR") || n == QLatin1String("NVARCHAR")
           || n == QLatin1String("NCHAR") || n == QLatin1String("TEXT") || n == QLatin1String("NTEXT")
           || n == QLatin1String("UNIQUEIDENTIFIER");
}

QString sqlServerTypeName(const QString &declaredType)
{
    const ParsedType t = parseType(declaredType);
    if (t.name == QLatin1String("INTEGER"))
        return QStringLiteral("int");
    return t.name.toLower();
}

int sqlServerCharacterLength(const QString &declaredType)
{
    const ParsedType t = parseType(declaredType);
    if (!isTextType(declaredType))
        return -1;
    if (t.max || t.name == QLatin1String("TEXT") || t.name == QLatin1String("NTEXT"))
        return t.max ? -1 : 2147483647;
    if (t.name == QLatin1String("UNIQUEIDENTIFIER"))
        return -1;
    return t.len < 0 ? 1 : t.len;
}

int sqlServerColumnLength(const QString &declaredType)
{
    const ParsedType t = parseType(declaredType);
    const QString &n = t.name;
    // A length past the server's largest (8,000 bytes) is no fixed length: it reads as MAX.
    if (n == QLatin1String("VARCHAR") || n == QLatin1String("CHAR"))
        return t.max || t.len > 8000 ? -1 : (t.len < 0 ? 1 : t.len);
    if (n == QLatin1String("NVARCHAR") || n == QLatin1String("NCHAR"))
        return t.max || t.len > 4000 ? -1 : 2 * (t.len < 0 ? 1 : t.len);
    if (n == QLatin1String("TEXT") || n == QLatin1String("NTEXT") || n == QLatin1String("IMAGE"))
        return 16;
    if (n == QLatin1String("INT") || n == QLatin1String("INTEGER") || n == QLatin1String("SMALLDATETIME")
        || n == QLatin1String("REAL") || n == QLatin1String("SMALLMONEY"))
        return 4;
    if (n == QLatin1String("TINYINT") || n == QLatin1String("BIT"))
        return 1;
    if (n == QLatin1String("SMALLINT"))
        return 2;
    if (n == QLatin1String("BIGINT") || n == QLatin1String("DATETIME") || n == QLatin1String("MONEY")
        || n == QLatin1String("FLOAT"))
        return 8;
    if (n == QLatin1String("DATE"))
        return 3;
    if (n == QLatin1String("DATETIME2"))
        return t.len >= 0 && t.len <= 2 ? 6 : (t.len >= 0 && t.len <= 4 ? 7 : 8);
    if (n == QLatin1String("UNIQUEIDENTIFIER"))
        return 16;
    if (n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC")) {
        const int p = t.len < 0 ? 18 : t.len;
        return p <= 9 ? 5 : p <= 19 ? 9 : p <= 28 ? 13 : 17;
    }
    if (n == QLatin1String("VARBINARY"))
        return t.max || t.len > 8000 ? -1 : (t.len < 0 ? 1 : t.len);
    return -1;
}

} // namespace sql
