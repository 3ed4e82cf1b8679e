#include "XlFormula.h"

#include "XlNumberFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <unordered_map>

using FormulaKind = XlFNode::Kind;

namespace {

constexpr int kMaxTextLength = 32767;               // what a cell holds
constexpr double kFirstSerialPastRange = 2958466;   // 10000-01-01, past Excel's last date

// ---------------------------------------------------------------- parsing

class Parser
{
public:
    Parser(const QString &text, bool r1c1, int hostRow, int hostCol)
        : s(text), r1c1(r1c1), hostRow(hostRow), hostCol(hostCol) {}

    XlFNode parse()
    {
        if (s.startsWith(QLatin1Char('=')))
            pos = 1;
        if (s.size() - pos > kMaxLength)
            throw XlException(QStringLiteral("Fórmula no válida (más de %1 caracteres): %2…").arg(kMaxLength).arg(s.left(40)));
        XlFNode n = comparison();
        skipWs();
        if (pos < s.size())
            fail(QStringLiteral("texto sobrante"));
        return n;
    }

private:
    // Excel's own limits on a formula's length and nesting; the operator cap keeps every walk
    // of the tree (render, evaluate, copy) shallow, whatever a file holds.
    static constexpr int kMaxLength = 8192;
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxOperators = 1024;

    const QString &s;
    bool r1c1;
    int hostRow, hostCol;
    int pos = 0;
    int nesting = 0;
    int operators = 0;

    void countOperator()
    {
        if (++operators > kMaxOperators)
            fail(QStringLiteral("más de %1 operadores").arg(kMaxOperators));
    }
    // One more level of parentheses or of a function call.
    struct Nest
    {
        Parser &p;
        explicit Nest(Parser &parser) : p(parser)
        {
            if (++p.nesting > kMaxNesting)
                p.fail(QStringLiteral("más de %1 niveles de anidación").arg(kMaxNesting));
        }
        ~Nest() { --p.nesting; }
    };

    [[noreturn]] void fail(const QString &why)
    {
        throw XlException(QStringLiteral("Fórmula no válida (%1 en la posición %2): %3").arg(why).arg(pos + 1).arg(s));
    }
    void skipWs()
    {
        while (pos < s.size() && (s[pos] == QLatin1Char(' ') || s[pos] == QLatin1Char('\n') || s[pos] == QLatin1Char('\r')))
            ++pos;
    }
    bool peek(QLatin1StringView op)
    {
        skipWs();
        // every operand passes six precedence levels asking for their operators: most answers
        // are no at the first character
        if (pos >= s.size() || s[pos] != QLatin1Char(op.front()))
            return false;
        return QStringView(s).mid(pos, op.size()) == op;
    }
    bool accept(QLatin1StringView op)
    {
        if (peek(op)) { pos += int(op.size()); return true; }
        return false;
    }
    // The operators' texts, shared by every node instead of one allocation each.
    static QString operatorText(QLatin1StringView op)
    {
        static const QString known[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                        QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                        QStringLiteral("&"),  QStringLiteral("+"),  QStringLiteral("-"),
                                        QStringLiteral("*"),  QStringLiteral("/"),  QStringLiteral("^")};
        for (const QString &k : known)
            if (k == op)
                return k;
        return QString(op);
    }
    static XlFNode binary(const QString &op, XlFNode &&l, XlFNode &&r)
    {
        XlFNode n;
        n.kind = FormulaKind::Binary;
        n.text = op;
        n.kids.reserve(2);
        n.kids.push_back(std::move(l));
        n.kids.push_back(std::move(r));
        return n;
    }

    // One precedence level, left to right: next (op next)*. Longer operators
    // come first in ops so that "<>" is not read as "<".
    XlFNode leftToRight(std::initializer_list<const char *> ops, XlFNode (Parser::*next)())
    {
        XlFNode l = (this->*next)();
        for (;;) {
            QString op;
            for (const char *c : ops)
                if (accept(QLatin1StringView(c))) { op = operatorText(QLatin1StringView(c)); break; }
            if (op.isEmpty()) return l;
            countOperator();
            l = binary(op, std::move(l), (this->*next)());
        }
    }
    XlFNode comparison() { return leftToRight({"<>", "<=", ">=", "=", "<", ">"}, &Parser::concat); }
    XlFNode concat() { return leftToRight({"&"}, &Parser::additive); }
    XlFNode additive() { return leftToRight({"+", "-"}, &Parser::multiplicative); }
    XlFNode multiplicative() { return leftToRight({"*", "/"}, &Parser::power); }
    XlFNode power() { return leftToRight({"^"}, &Parser::unary); }
    XlFNode unary()
    {
        if (accept(QLatin1StringView("-")) || accept(QLatin1StringView("+"))) {
            countOperator();
            XlFNode n;
            n.kind = FormulaKind::Unary;
            n.text = s[pos - 1];
            n.kids.push_back(unary());
            return n;
        }
        XlFNode p = primary();
        while (accept(QLatin1StringView("%"))) {
            countOperator();
            XlFNode n;
            n.kind = FormulaKind::Percent;
            n.kids.push_back(std::move(p));
            p = std::move(n);
        }
        return p;
    }

    XlFNode primary()
    {
        skipWs();
        if (pos >= s.size())
            fail(QStringLiteral("falta un operando"));
        const QChar ch = s[pos];
        if (ch == QLatin1Char('(')) {
            ++pos;
            const Nest level(*this);
            XlFNode n;
            n.kind = FormulaKind::Paren;
            n.kids.push_back(comparison());
            if (!accept(QLatin1StringView(")")))
                fail(QStringLiteral("falta \")\""));
            return n;
        }
        if (ch == QLatin1Char('"')) {
            XlFNode n;
            n.kind = FormulaKind::Text;
            ++pos;
            for (;;) {
                if (pos >= s.size()) fail(QStringLiteral("texto sin cerrar"));
                if (s[pos] == QLatin1Char('"')) {
                    if (pos + 1 < s.size() && s[pos + 1] == QLatin1Char('"')) { n.text += QLatin1Char('"'); pos += 2; continue; }
                    ++pos;
                    break;
                }
                n.text += s[pos++];
            }
            return n;
        }
        if (ch == QLatin1Char('#')) {
            static const QStringList errs = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
            for (int i = 0; i < errs.size(); ++i) {
                if (s.mid(pos, errs[i].size()).compare(errs[i], Qt::CaseInsensitive) == 0) {
                    pos += int(errs[i].size());
                    XlFNode n;
                    n.kind = FormulaKind::Error;
                    n.err = XlError(i);
                    if (n.err == XlError::Ref) n.refError = true;
                    return n;
                }
            }
            fail(QStringLiteral("error desconocido"));
        }
        if (ch == QLatin1Char('\'')) {
            // quoted sheet name
            QString name;
            ++pos;
            for (;;) {
                if (pos >= s.size()) fail(QStringLiteral("nombre de hoja sin cerrar"));
                if (s[pos] == QLatin1Char('\'')) {
                    if (pos + 1 < s.size() && s[pos + 1] == QLatin1Char('\'')) { name += QLatin1Char('\''); pos += 2; continue; }
                    ++pos;
                    break;
                }
                name += s[pos++];
            }
            if (pos >= s.size() || s[pos] != QLatin1Char('!'))
                fail(QStringLiteral("falta \"!\""));
            ++pos;
            return reference(name);
        }
        if (ch.isDigit() || ch == QLatin1Char('.')) {
            // whole rows in A1 form: 5:5
            if (!r1c1 && wholeRowsAhead())
                return reference(QString());
            return number();
        }
        if (ch == QLatin1Char('$') && !r1c1)
            return reference(QString());
        if (ch.isLetter() || ch == QLatin1Char('_') || ch == QLatin1Char('\\')) {
            // sheet!ref, function, reference, TRUE/FALSE or a name
            int j = pos;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('.')))
                ++j;
            const QString word = s.mid(pos, j - pos);
            if (j < s.size() && s[j] == QLatin1Char('!')) {
                pos = j + 1;
                return reference(word);
            }
            int k = j;
            while (k < s.size() && s[k] == QLatin1Char(' ')) ++k;
            if (k < s.size() && s[k] == QLatin1Char('(') && !isRefStart()) {
                pos = k + 1;
                return function(word.toUpper());
            }
            if (isRefStart())
                return reference(QString());
            if (word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || word.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                pos = j;
                XlFNode n;
                n.kind = FormulaKind::Bool;
                n.num = word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0;
                return n;
            }
            pos = j;
            XlFNode n;
            n.kind = FormulaKind::Name;
            n.text = word;
            return n;
        }
        fail(QStringLiteral("carácter inesperado"));
    }

    // Scanned by hand, as the patterns in the comments read them (ASCII digits only): a report
    // writes a formula of its own on every row, full of numbers.
    bool digitAt(int i) const { return i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); }

    // \$?\d+:\$?\d+ at pos: whole rows in A1 form (5:5)
    bool wholeRowsAhead() const
    {
        int j = pos;
        if (j < s.size() && s[j] == QLatin1Char('$')) ++j;
        if (!digitAt(j)) return false;
        while (digitAt(j)) ++j;
        if (j >= s.size() || s[j] != QLatin1Char(':')) return false;
        ++j;
        if (j < s.size() && s[j] == QLatin1Char('$')) ++j;
        return digitAt(j);
    }

    // (\d+\.?\d*|\.\d+)([eE][+-]?\d+)?
    XlFNode number()
    {
        int j = pos;
        if (digitAt(j)) {
            while (digitAt(j)) ++j;
            if (j < s.size() && s[j] == QLatin1Char('.')) ++j;
            while (digitAt(j)) ++j;
        } else if (j < s.size() && s[j] == QLatin1Char('.') && digitAt(j + 1)) {
            ++j;
            while (digitAt(j)) ++j;
        } else {
            fail(QStringLiteral("número no válido"));
        }
        if (j < s.size() && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
            int k = j + 1;
            if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
            if (digitAt(k)) {
                while (digitAt(k)) ++k;
                j = k;
            }
        }
        XlFNode n;
        n.kind = FormulaKind::Number;
        n.text = s.mid(pos, j - pos);
        n.num = n.text.toDouble();
        pos = j;
        return n;
    }

    XlFNode function(const QString &name)
    {
        const Nest level(*this);
        XlFNode n;
        n.kind = FormulaKind::Func;
        n.text = name;
        skipWs();
        if (accept(QLatin1StringView(")")))
            return n;
        for (;;) {
            skipWs();
            if (peek(QLatin1StringView(",")) || peek(QLatin1StringView(")"))) {
                XlFNode m;
                m.kind = FormulaKind::Missing;
                n.kids.push_back(std::move(m));
            } else {
                n.kids.push_back(comparison());
            }
            if (accept(QLatin1StringView(","))) continue;
            if (accept(QLatin1StringView(")"))) break;
            fail(QStringLiteral("falta \")\" en %1").arg(name));
        }
        return n;
    }

    // Does a reference start at pos (without a sheet prefix)?
    bool isRefStart()
    {
        return matchRefPart(pos, nullptr, nullptr) > 0;
    }

    // One side of a reference. kind: 0 cell, 1 column, 2 row. Returns its length or 0.
    // Scanned by hand: this runs for every reference of every formula a report writes.
    QChar ch(int i) const { return i < s.size() ? s[i] : QChar(); }
    static bool asciiLetter(QChar c) { const char16_t u = c.unicode(); return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'); }
    static bool digit(QChar c) { const char16_t u = c.unicode(); return u >= '0' && u <= '9'; }
    // What may not follow a reference: more of a name, a call, a sheet mark.
    bool nameGoesOn(int i) const
    {
        const QChar c = ch(i);
        return asciiLetter(c) || digit(c) || c == QLatin1Char('_') || c == QLatin1Char('(') || c == QLatin1Char('!') || c == QLatin1Char('.');
    }
    int skipSpaces(int i) const { while (ch(i) == QLatin1Char(' ')) ++i; return i; }
    int number(int from, int to) const { return to - from > 7 ? -1 : QStringView(s).mid(from, to - from).toInt(); }

    int matchRefPart(int at, XlRefPart *out, int *kindOut)
    {
        int i = at;
        if (!r1c1) {
            bool firstAbs = false;
            if (ch(i) == QLatin1Char('$')) { firstAbs = true; ++i; }
            const int ls = i;
            while (asciiLetter(ch(i))) ++i;
            const int letters = i - ls;
            if (letters > 3) return 0;
            if (letters > 0) {
                int j = i;
                bool rowAbs = false;
                if (ch(j) == QLatin1Char('$')) { rowAbs = true; ++j; }
                const int ds = j;
                while (digit(ch(j))) ++j;
                if (j > ds) {
                    if (nameGoesOn(j)) return 0;
                    const int c = xlColumnNumber(QStringView(s).mid(ls, letters));
                    const int r = number(ds, j);
                    if (c == 0 || r < 1 || r > Xl::MaxRows) return 0;
                    if (out) { out->col = c; out->row = r; out->colAbs = firstAbs; out->rowAbs = rowAbs; }
                    if (kindOut) *kindOut = 0;
                    return j - at;
                }
                if (rowAbs) return 0;
                const int c = xlColumnNumber(QStringView(s).mid(ls, letters));
                if (c == 0) return 0;
                bool column = false;
                if (kindOut && *kindOut == 1) {
                    column = !nameGoesOn(i);
                } else {
                    // a column only as the start of a column range: B:B
                    int k = skipSpaces(i);
                    if (ch(k) == QLatin1Char(':')) {
                        k = skipSpaces(k + 1);
                        if (ch(k) == QLatin1Char('$')) ++k;
                        const int l2 = k;
                        while (asciiLetter(ch(k))) ++k;
                        const QChar after = ch(k);
                        column = k - l2 >= 1 && k - l2 <= 3 && !digit(after) && !asciiLetter(after)
                                 && after != QLatin1Char('_') && after != QLatin1Char('(');
                    }
                }
                if (!column) return 0;
                if (out) { out->col = c; out->colAbs = firstAbs; }
                if (kindOut) *kindOut = 1;
                return i - at;
            }
            const int ds = i;
            while (digit(ch(i))) ++i;
            if (i == ds) return 0;
            const int r = number(ds, i);
            if (kindOut && *kindOut == 2) {
                if (ch(i) == QLatin1Char('.')) return 0;
            } else if (!kindOut || *kindOut != 0) {
                int k = skipSpaces(i);
                if (ch(k) != QLatin1Char(':')) return 0;
                k = skipSpaces(k + 1);
                if (ch(k) == QLatin1Char('$')) ++k;
                if (!digit(ch(k))) return 0;
                if (kindOut) *kindOut = 2;
            } else {
                return 0;
            }
            if (r < 1 || r > Xl::MaxRows) return 0;
            if (out) { out->row = r; out->rowAbs = firstAbs; }
            return i - at;
        }
        // R1C1: R, R5, R[-1], C, C2, C[1] and their pairs
        auto part = [&](int &k, int host, int &v, bool &abs) {
            if (ch(k) == QLatin1Char('[')) {
                int j = k + 1;
                const bool neg = ch(j) == QLatin1Char('-');
                if (neg) ++j;
                const int ds = j;
                while (digit(ch(j))) ++j;
                if (j == ds || ch(j) != QLatin1Char(']')) return false;
                const int off = number(ds, j);
                if (off < 0) return false;
                v = host + (neg ? -off : off);
                abs = false;
                k = j + 1;
                return true;
            }
            const int ds = k;
            while (digit(ch(k))) ++k;
            if (k == ds) { v = host; abs = false; return true; }
            v = number(ds, k);
            abs = true;
            return v >= 0;
        };
        const QChar first = ch(i).toUpper();
        if (first == QLatin1Char('R')) {
            ++i;
            XlRefPart p;
            if (!part(i, hostRow, p.row, p.rowAbs)) return 0;
            if (ch(i).toUpper() == QLatin1Char('C')) {
                int j = i + 1;
                if (!part(j, hostCol, p.col, p.colAbs) || nameGoesOn(j)) return 0;
                if (p.row < 1 || p.row > Xl::MaxRows || p.col < 1 || p.col > Xl::MaxCols) fail(QStringLiteral("referencia fuera de la hoja"));
                if (out) *out = p;
                if (kindOut) *kindOut = 0;
                return j - at;
            }
            if (nameGoesOn(i) || ch(i) == QLatin1Char('[')) return 0;
            if (out) *out = p;
            if (kindOut) *kindOut = 2;
            return i - at;
        }
        if (first == QLatin1Char('C')) {
            ++i;
            XlRefPart p;
            if (!part(i, hostCol, p.col, p.colAbs) || nameGoesOn(i) || ch(i) == QLatin1Char('[')) return 0;
            if (out) *out = p;
            if (kindOut) *kindOut = 1;
            return i - at;
        }
        return 0;
    }

    XlFNode reference(const QString &sheet)
    {
        skipWs();
        XlRefPart a, b;
        int kind = -1;
        const int len = matchRefPart(pos, &a, &kind);
        if (len == 0) fail(QStringLiteral("referencia no válida"));
        pos += len;
        XlFNode n;
        n.sheet = sheet;
        n.a = a;
        const int save = pos;
        skipWs();
        if (pos < s.size() && s[pos] == QLatin1Char(':')) {
            ++pos;
            skipWs();
            if (pos < s.size() && s[pos] == QLatin1Char('\'')) fail(QStringLiteral("rango entre hojas"));
            int kind2 = kind;
            const int len2 = matchRefPart(pos, &b, &kind2);
            if (len2 == 0 || kind2 != kind) fail(QStringLiteral("rango no válido"));
            pos += len2;
            n.kind = FormulaKind::Area;
            n.b = b;
        } else {
            pos = save;
            if (kind != 0) fail(QStringLiteral("referencia incompleta"));
            n.kind = FormulaKind::Ref;
            return n;
        }
        if (kind == 1) {
            n.wholeCols = true;
            n.a.row = 1; n.b.row = Xl::MaxRows;
        } else if (kind == 2) {
            n.wholeRows = true;
            n.a.col = 1; n.b.col = Xl::MaxCols;
        }
        if (n.a.row > n.b.row) { std::swap(n.a.row, n.b.row); std::swap(n.a.rowAbs, n.b.rowAbs); }
        if (n.a.col > n.b.col) { std::swap(n.a.col, n.b.col); std::swap(n.a.colAbs, n.b.colAbs); }
        return n;
    }
};

// ---------------------------------------------------------------- rendering

QString quoteSheet(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    static const QRegularExpression refLike(QStringLiteral("^([A-Za-z]{1,3}[0-9]+|[RrCc][0-9]*|[Rr][0-9]*[Cc][0-9]*|TRUE|FALSE)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (plain.match(name).hasMatch() && !refLike.match(name).hasMatch())
        return name + QLatin1Char('!');
    QString q = name;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QStringLiteral("'!");
}

QString numberLiteral(const XlFNode &n)
{
    return n.text.isEmpty() ? xlNumberToText(n.num) : n.text;
}

// A row number's digits, at most 21 characters. By hand: snprintf was a third of the time
// of saving a sheet of formulas.
void rowDigitsInto(char *&o, long long v)
{
    char digits[24];
    int at = sizeof digits;
    const bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[--at] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative) *o++ = '-';
    while (at < int(sizeof digits)) *o++ = digits[at++];
}

// dr, dc: how far a shared tree's relative references are moved. Written straight into out:
// saving renders every formula of a sheet.
void a1Part(QString &out, const XlRefPart &p, bool col, bool row, int dr, int dc)
{
    if (col) {
        if (p.colAbs) out += QLatin1Char('$');
        xlAppendColumnLetters(out, p.colAbs ? p.col : p.col + dc);
    }
    if (row) {
        if (p.rowAbs) out += QLatin1Char('$');
        char digits[24];
        char *o = digits;
        rowDigitsInto(o, p.rowAbs ? p.row : p.row + dr);
        out += QLatin1StringView(digits, o - digits);
    }
}

// One part into a buffer of at least 24 characters; false when its column is off the sheet.
bool a1PartInto(char *&o, const XlRefPart &p, bool col, bool row, int dr, int dc)
{
    if (col) {
        int column = p.colAbs ? p.col : p.col + dc;
        if (column < 1 || column > Xl::MaxCols) return false;
        if (p.colAbs) *o++ = '$';
        char letters[4];
        int n = 0;
        while (column > 0) {
            letters[n++] = char('A' + (column - 1) % 26);
            column = (column - 1) / 26;
        }
        while (n > 0) *o++ = letters[--n];
    }
    if (row) {
        if (p.rowAbs) *o++ = '$';
        rowDigitsInto(o, p.rowAbs ? p.row : p.row + dr);
    }
    return true;
}

void a1Ref(QString &out, const XlFNode &n, int dr, int dc)
{
    const bool col = !n.wholeRows, row = !n.wholeCols;
    // the whole reference put together first, then appended at once: saving renders every
    // reference of every formula
    char buffer[64];
    char *o = buffer;
    if (a1PartInto(o, n.a, col, row, dr, dc)) {
        if (n.kind != FormulaKind::Area) {
            out += QLatin1StringView(buffer, o - buffer);
            return;
        }
        *o++ = ':';
        if (a1PartInto(o, n.b, col, row, dr, dc)) {
            out += QLatin1StringView(buffer, o - buffer);
            return;
        }
    }
    // a column off the sheet: the checked path says so
    a1Part(out, n.a, col, row, dr, dc);
    if (n.kind == FormulaKind::Area) {
        out += QLatin1Char(':');
        a1Part(out, n.b, col, row, dr, dc);
    }
}

// Where a reference goes in A1 text rendered without them, and which.
using RefHoles = std::vector<std::pair<qsizetype, const XlFNode *>>;

QString rcPart(const XlRefPart &p, bool col, bool row, int hr, int hc)
{
    QString s;
    if (row) {
        s += QLatin1Char('R');
        if (p.rowAbs) s += QString::number(p.row);
        else if (p.row != hr) s += QLatin1Char('[') + QString::number(p.row - hr) + QLatin1Char(']');
    }
    if (col) {
        s += QLatin1Char('C');
        if (p.colAbs) s += QString::number(p.col);
        else if (p.col != hc) s += QLatin1Char('[') + QString::number(p.col - hc) + QLatin1Char(']');
    }
    return s;
}

// In R1C1 form hr, hc are the host cell; in A1 form, which needs no host, they are how far the
// relative references of a shared tree are moved. With holes (A1 only), references are left
// out of the text and their places noted instead.
void render(const XlFNode &n, QString &out, bool rc, int hr, int hc, RefHoles *holes = nullptr)
{
    switch (n.kind) {
    case FormulaKind::Number: out += numberLiteral(n); break;
    case FormulaKind::Text:
        out += QLatin1Char('"');
        if (n.text.contains(QLatin1Char('"'))) {
            QString t = n.text;
            t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out += t;
        } else {
            out += n.text;
        }
        out += QLatin1Char('"');
        break;
    case FormulaKind::Bool: out += n.num ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
    case FormulaKind::Error: out += xlErrorText(n.err); break;
    case FormulaKind::Missing: break;
    case FormulaKind::Name: out += n.text; break;
    case FormulaKind::Ref:
    case FormulaKind::Area: {
        if (!n.sheet.isEmpty()) out += quoteSheet(n.sheet);
        if (n.refError) { out += QStringLiteral("#REF!"); break; }
        const bool col = !n.wholeRows, row = !n.wholeCols;
        if (rc) {
            out += rcPart(n.a, col, row, hr, hc);
            if (n.kind == FormulaKind::Area) out += QLatin1Char(':') + rcPart(n.b, col, row, hr, hc);
        } else if (holes) {
            holes->emplace_back(out.size(), &n);
        } else {
            a1Ref(out, n, hr, hc);
        }
        break;
    }
    case FormulaKind::Unary: out += n.text; render(n.kids[0], out, rc, hr, hc, holes); break;
    case FormulaKind::Percent: render(n.kids[0], out, rc, hr, hc, holes); out += QLatin1Char('%'); break;
    case FormulaKind::Paren: out += QLatin1Char('('); render(n.kids[0], out, rc, hr, hc, holes); out += QLatin1Char(')'); break;
    case FormulaKind::Binary: render(n.kids[0], out, rc, hr, hc, holes); out += n.text; render(n.kids[1], out, rc, hr, hc, holes); break;
    case FormulaKind::Func:
        out += n.text;
        out += QLatin1Char('(');
        for (size_t i = 0; i < n.kids.size(); ++i) {
            if (i) out += QLatin1Char(',');
            render(n.kids[i], out, rc, hr, hc, holes);
        }
        out += QLatin1Char(')');
        break;
    }
}

// ---------------------------------------------------------------- adjusting

void shift(XlFNode &n, int dr, int dc)
{
    if (n.kind == FormulaKind::Ref || n.kind == FormulaKind::Area) {
        if (n.refError) return;
        auto mv = [&](XlRefPart &p) {
            if (!n.wholeCols && !p.rowAbs) p.row += dr;
            if (!n.wholeRows && !p.colAbs) p.col += dc;
            if ((!n.wholeCols && (p.row < 1 || p.row > Xl::MaxRows)) || (!n.wholeRows && (p.col < 1 || p.col > Xl::MaxCols)))
                n.refError = true;
        };
        mv(n.a);
        if (n.kind == FormulaKind::Area) mv(n.b);
        return;
    }
    for (auto &k : n.kids) shift(k, dr, dc);
}

// Would shift(n, dr, dc) keep every reference on the sheet, and (exact) every range in the order
// a parse would give it? Then a shared tree moved by dr, dc stands for the shifted copy.
bool movesCleanly(const XlFNode &n, int dr, int dc, bool exact)
{
    if (n.kind == FormulaKind::Ref || n.kind == FormulaKind::Area) {
        if (n.refError) return true;
        auto at = [&](const XlRefPart &p, int &r, int &c) {
            r = !n.wholeCols && !p.rowAbs ? p.row + dr : p.row;
            c = !n.wholeRows && !p.colAbs ? p.col + dc : p.col;
            return (n.wholeCols || (r >= 1 && r <= Xl::MaxRows)) && (n.wholeRows || (c >= 1 && c <= Xl::MaxCols));
        };
        int r1, c1, r2, c2;
        if (!at(n.a, r1, c1)) return false;
        if (n.kind == FormulaKind::Ref) return true;
        if (!at(n.b, r2, c2)) return false;
        return !exact || (r1 <= r2 && c1 <= c2);
    }
    for (const auto &k : n.kids)
        if (!movesCleanly(k, dr, dc, exact)) return false;
    return true;
}

// Does a row insert or delete at row at of the target sheet change a reference of n?
bool reachesRow(const XlFNode &n, const QString &host, const QString &target, int at, int dr)
{
    if (n.kind == FormulaKind::Ref || n.kind == FormulaKind::Area) {
        if (n.refError || n.wholeCols) return false;
        if ((n.sheet.isEmpty() ? host : n.sheet).compare(target, Qt::CaseInsensitive) != 0) return false;
        const int a = n.a.rowAbs ? n.a.row : n.a.row + dr;
        const int b = n.kind == FormulaKind::Ref ? a : (n.b.rowAbs ? n.b.row : n.b.row + dr);
        return std::max(a, b) >= at;
    }
    for (const auto &k : n.kids)
        if (reachesRow(k, host, target, at, dr)) return true;
    return false;
}

void adjust(XlFNode &n, bool affected(const XlFNode &, const void *), const void *ctx, int at, int count)
{
    if (n.kind == FormulaKind::Ref || n.kind == FormulaKind::Area) {
        if (n.refError || n.wholeCols || !affected(n, ctx)) return;
        if (count > 0) {
            auto mv = [&](XlRefPart &p) { if (p.row >= at) p.row += count; if (p.row > Xl::MaxRows) n.refError = true; };
            if (n.kind == FormulaKind::Ref) { mv(n.a); return; }
            mv(n.a);
            mv(n.b);
            return;
        }
        const int del = -count, last = at + del - 1;
        if (n.kind == FormulaKind::Ref) {
            if (n.a.row >= at && n.a.row <= last) n.refError = true;
            else if (n.a.row > last) n.a.row -= del;
            return;
        }
        if (n.a.row >= at && n.b.row <= last) { n.refError = true; return; }
        const int top = n.a.row < at ? n.a.row : (n.a.row > last ? n.a.row - del : at);
        const int bottom = n.b.row < at ? n.b.row : (n.b.row > last ? n.b.row - del : at - 1);
        n.a.row = top;
        n.b.row = bottom;
        return;
    }
    for (auto &k : n.kids) adjust(k, affected, ctx, at, count);
}

// ---------------------------------------------------------------- evaluating

// The functions the engine computes. A call's place in the list is found once per tree and
// kept in the node: reports evaluate the same few calls on every row.
enum class Fn : unsigned char { Unknown = 1, ABS, AND, AVERAGE, CONCATENATE, COUNT, COUNTA, COUNTIF, DATE, DAY, IF, IFERROR, INT, LEFT, LEN, LOWER, MAX, MID, MIN, MOD, MONTH, NOT, OR, REPT, RIGHT, ROUND, ROUNDDOWN, ROUNDUP, SUM, SUMIF, TEXT, TRIM, UPPER, VALUE, YEAR };
constexpr const char *kFnNames[] = {"ABS", "AND", "AVERAGE", "CONCATENATE", "COUNT", "COUNTA", "COUNTIF", "DATE", "DAY", "IF", "IFERROR", "INT", "LEFT", "LEN", "LOWER", "MAX", "MID", "MIN", "MOD", "MONTH", "NOT", "OR", "REPT", "RIGHT", "ROUND", "ROUNDDOWN", "ROUNDUP", "SUM", "SUMIF", "TEXT", "TRIM", "UPPER", "VALUE", "YEAR"};

Fn functionId(const XlFNode &f)
{
    if (!f.fn) {
        f.fn = static_cast<unsigned char>(Fn::Unknown);
        for (size_t i = 0; i < std::size(kFnNames); ++i)
            if (f.text == QLatin1String(kFnNames[i])) {
                f.fn = static_cast<unsigned char>(static_cast<unsigned char>(Fn::Unknown) + 1 + i);
                break;
            }
    }
    return static_cast<Fn>(f.fn);
}

struct EV
{
    EV() = default;
    EV(const XlValue &value) : v(value) {}
    XlValue v;
    bool isArea = false;
    QString sheet;
    XlArea area;
};

class Evaluator
{
public:
    Evaluator(XlEvalContext &ctx, int dRow, int dCol) : ctx(ctx), dRow(dRow), dCol(dCol) {}
    XlEvalContext &ctx;
    const int dRow, dCol;   // how far the shared tree's relative references are moved

    static XlValue err(XlError e) { return XlValue::error(e); }

    EV eval(const XlFNode &n)
    {
        switch (n.kind) {
        case FormulaKind::Number: return {XlValue(n.num)};
        case FormulaKind::Text: return {XlValue(n.text)};
        case FormulaKind::Bool: return {XlValue(n.num != 0)};
        case FormulaKind::Error: return {err(n.err)};
        case FormulaKind::Missing: return {XlValue()};
        case FormulaKind::Name:
            throw XlException(QStringLiteral("Nombre no soportado en la fórmula: %1").arg(n.text));
        case FormulaKind::Ref:
        case FormulaKind::Area: {
            if (n.refError) return {err(XlError::Ref)};
            if (!n.sheet.isEmpty() && !ctx.sheetExists(n.sheet)) return {err(XlError::Ref)};
            EV e;
            e.isArea = true;
            e.sheet = n.sheet;
            const XlRefPart &b = n.kind == FormulaKind::Ref ? n.a : n.b;
            auto row = [&](const XlRefPart &p) { return p.rowAbs || n.wholeCols ? p.row : p.row + dRow; };
            auto col = [&](const XlRefPart &p) { return p.colAbs || n.wholeRows ? p.col : p.col + dCol; };
            e.area = {row(n.a), col(n.a), row(b), col(b)};
            return e;
        }
        case FormulaKind::Paren: return eval(n.kids[0]);
        case FormulaKind::Unary: {
            XlValue v = number(scalar(eval(n.kids[0])));
            if (v.isError() || n.text == QLatin1String("+")) return {v};
            return {XlValue(-v.number())};
        }
        case FormulaKind::Percent: {
            XlValue v = number(scalar(eval(n.kids[0])));
            if (v.isError()) return {v};
            return {XlValue(v.number() / 100.0)};
        }
        case FormulaKind::Binary: return {binaryOp(n)};
        case FormulaKind::Func: return function(n);
        }
        return {XlValue()};
    }

    // A reference in a place that wants one value: one cell, or the cell of the host row/column
    // (implicit intersection).
    // A value just worked out is handed on, not copied.
    XlValue scalar(EV &&e)
    {
        if (!e.isArea) return std::move(e.v);
        return scalar(static_cast<const EV &>(e));
    }

    XlValue scalar(const EV &e)
    {
        if (!e.isArea) return e.v;
        const XlArea &a = e.area;
        if (a.r1 == a.r2 && a.c1 == a.c2) return ctx.cellValue(e.sheet, a.r1, a.c1);
        if (a.c1 == a.c2 && ctx.hostRow() >= a.r1 && ctx.hostRow() <= a.r2) return ctx.cellValue(e.sheet, ctx.hostRow(), a.c1);
        if (a.r1 == a.r2 && ctx.hostCol() >= a.c1 && ctx.hostCol() <= a.c2) return ctx.cellValue(e.sheet, a.r1, ctx.hostCol());
        return err(XlError::Value);
    }

    static bool textToNumber(const QString &t, double &d)
    {
        XlValue v;
        QString hint;
        if (!xlParseTypedEntry(t, v, hint) || !v.isNumber()) return false;
        d = v.number();
        return true;
    }

    static XlValue number(const XlValue &v)
    {
        switch (v.type()) {
        case XlValue::Type::Empty: return XlValue(0.0);
        case XlValue::Type::Number: case XlValue::Type::Date: return XlValue(v.number());
        case XlValue::Type::Bool: return XlValue(v.boolean() ? 1.0 : 0.0);
        case XlValue::Type::Error: return v;
        case XlValue::Type::Text: {
            double d;
            if (textToNumber(v.text(), d)) return XlValue(d);
            return err(XlError::Value);
        }
        }
        return v;
    }

    static XlValue text(XlValue v)
    {
        switch (v.type()) {
        case XlValue::Type::Empty: return XlValue(QString());
        case XlValue::Type::Number: case XlValue::Type::Date: return XlValue(xlNumberToText(v.number()));
        case XlValue::Type::Bool: return XlValue(v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        default: return v;
        }
    }

    static XlValue boolean(const XlValue &v)
    {
        switch (v.type()) {
        case XlValue::Type::Empty: return XlValue(false);
        case XlValue::Type::Number: case XlValue::Type::Date: case XlValue::Type::Bool: return XlValue(v.number() != 0);
        case XlValue::Type::Error: return v;
        case XlValue::Type::Text:
            if (v.text().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return XlValue(true);
            if (v.text().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return XlValue(false);
            return err(XlError::Value);
        }
        return v;
    }

    static double checkNum(double d, bool &bad)
    {
        if (!std::isfinite(d)) bad = true;
        return d;
    }

    // -1, 0, 1 as Excel orders values: numbers < text < booleans; text without case.
    static int compare(XlValue l, XlValue r)
    {
        auto rank = [](const XlValue &v) { return v.isBool() ? 2 : v.isText() ? 1 : 0; };
        if (l.isEmpty()) l = r.isText() ? XlValue(QString()) : r.isBool() ? XlValue(false) : XlValue(0.0);
        if (r.isEmpty()) r = l.isText() ? XlValue(QString()) : l.isBool() ? XlValue(false) : XlValue(0.0);
        const int rl = rank(l), rr = rank(r);
        if (rl != rr) return rl < rr ? -1 : 1;
        if (l.isText()) {
            const int c = QString::compare(l.text(), r.text(), Qt::CaseInsensitive);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        return l.number() < r.number() ? -1 : l.number() > r.number() ? 1 : 0;
    }

    XlValue binaryOp(const XlFNode &n)
    {
        XlValue l = scalar(eval(n.kids[0]));
        XlValue r = scalar(eval(n.kids[1]));
        const QString &op = n.text;
        if (op.size() == 1 && op[0] == QLatin1Char('&')) {
            const XlValue a = text(std::move(l)), b = text(std::move(r));
            if (a.isError()) return a;
            if (b.isError()) return b;
            return XlValue(a.text() + b.text());
        }
        if (op.size() <= 2 && (op[0] == QLatin1Char('=') || op[0] == QLatin1Char('<') || op[0] == QLatin1Char('>'))) {
            if (l.isError()) return l;
            if (r.isError()) return r;
            const int c = compare(l, r);
            if (op == QLatin1String("=")) return XlValue(c == 0);
            if (op == QLatin1String("<>")) return XlValue(c != 0);
            if (op == QLatin1String("<")) return XlValue(c < 0);
            if (op == QLatin1String(">")) return XlValue(c > 0);
            if (op == QLatin1String("<=")) return XlValue(c <= 0);
            return XlValue(c >= 0);
        }
        const XlValue a = number(l), b = number(r);
        if (a.isError()) return a;
        if (b.isError()) return b;
        double res = 0;
        switch (op[0].unicode()) {
        case '+': res = a.number() + b.number(); break;
        case '-': res = a.number() - b.number(); break;
        case '*': res = a.number() * b.number(); break;
        case '/':
            if (b.number() == 0) return err(XlError::Div0);
            res = a.number() / b.number();
            break;
        case '^':
            if (a.number() == 0 && b.number() <= 0) return b.number() == 0 ? err(XlError::Num) : err(XlError::Div0);
            res = std::pow(a.number(), b.number());
            break;
        }
        if (!std::isfinite(res)) return err(XlError::Num);
        return XlValue(res);
    }

    // Numbers of the arguments as SUM takes them: numbers in ranges only; direct arguments
    // coerced. Returns an error value when one is met.
    XlValue collectNumbers(const XlFNode &f, std::vector<double> &out, bool countTextAsError = true)
    {
        for (const auto &k : f.kids) {
            EV e = eval(k);
            if (e.isArea) {
                XlValue firstErr;
                bool hasErr = false;
                ctx.forEachCell(e.sheet, e.area, [&](int, int, const XlValue &v) {
                    if (hasErr) return;
                    if (v.isError()) { hasErr = true; firstErr = v; return; }
                    if (v.isNumber()) out.push_back(v.number());
                });
                if (hasErr) return firstErr;
                continue;
            }
            if (k.kind == FormulaKind::Missing) { out.push_back(0); continue; }
            XlValue n = number(e.v);
            if (n.isError()) {
                if (e.v.isText() && !countTextAsError) continue;
                return n;
            }
            out.push_back(n.number());
        }
        return XlValue();
    }

    XlValue arg(const XlFNode &f, size_t i, const XlValue &dflt = XlValue())
    {
        if (i >= f.kids.size() || f.kids[i].kind == FormulaKind::Missing) return dflt;
        return scalar(eval(f.kids[i]));
    }

    static void needArgs(const XlFNode &f, size_t min, size_t max)
    {
        if (f.kids.size() < min || f.kids.size() > max)
            throw XlException(QStringLiteral("Número de argumentos incorrecto en %1").arg(f.text));
    }

    // Digits of ROUND and its kin, truncated as Excel takes them; past a double's range they
    // change nothing (or leave 0), so they are held there.
    static int roundDigits(double d)
    {
        return int(std::clamp(std::trunc(d), -308.0, 308.0));
    }

    static double roundHalfAway(double v, int digits)
    {
        const double scale = std::pow(10.0, digits);
        if (!std::isfinite(v * scale)) return v;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v * scale);
        const double x = std::strtod(buf, nullptr);
        return std::round(x) / scale;
    }

    // SUMIF criteria: a number, or text with an optional comparison and wildcards.
    struct Criterion
    {
        QString op = QStringLiteral("=");
        bool numeric = false;
        double num = 0;
        QString text;
        QRegularExpression wild;
        bool useWild = false;
        bool matches(const XlValue &v) const
        {
            if (numeric) {
                if (!v.isNumber()) return op == QLatin1String("<>");
                const double d = v.number();
                if (op == QLatin1String("=")) return d == num;
                if (op == QLatin1String("<>")) return d != num;
                if (op == QLatin1String("<")) return d < num;
                if (op == QLatin1String(">")) return d > num;
                if (op == QLatin1String("<=")) return d <= num;
                return d >= num;
            }
            if (op == QLatin1String("=") || op == QLatin1String("<>")) {
                bool eq;
                if (text.isEmpty()) eq = v.isEmpty() || (v.isText() && v.text().isEmpty());
                else if (!v.isText()) eq = false;
                else if (useWild) eq = wild.match(v.text()).hasMatch();
                else eq = v.text().compare(text, Qt::CaseInsensitive) == 0;
                return op == QLatin1String("=") ? eq : !eq;
            }
            if (!v.isText()) return false;
            const int c = QString::compare(v.text(), text, Qt::CaseInsensitive);
            if (op == QLatin1String("<")) return c < 0;
            if (op == QLatin1String(">")) return c > 0;
            if (op == QLatin1String("<=")) return c <= 0;
            return c >= 0;
        }
    };

    static Criterion criterion(const XlValue &c)
    {
        Criterion k;
        if (c.isNumber() || c.isBool()) { k.numeric = true; k.num = c.number(); return k; }
        QString t = c.isText() ? c.text() : QString();
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (t.startsWith(QLatin1String(op))) { k.op = QString::fromLatin1(op); t = t.mid(int(qstrlen(op))); break; }
        }
        double d;
        if (!t.isEmpty() && textToNumber(t, d)) { k.numeric = true; k.num = d; return k; }
        k.text = t;
        if (t.contains(QLatin1Char('*')) || t.contains(QLatin1Char('?'))) {
            QString re;
            // One code point at a time: half a surrogate pair escaped alone is no valid pattern.
            auto codePoint = [&](int i) { return t.mid(i, t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate() ? 2 : 1); };
            for (int i = 0; i < t.size();) {
                if (t[i] == QLatin1Char('~') && i + 1 < t.size()) {
                    const QString c = codePoint(i + 1);
                    re += QRegularExpression::escape(c);
                    i += 1 + int(c.size());
                    continue;
                }
                if (t[i] == QLatin1Char('*')) { re += QStringLiteral(".*"); ++i; continue; }
                if (t[i] == QLatin1Char('?')) { re += QLatin1Char('.'); ++i; continue; }
                const QString c = codePoint(i);
                re += QRegularExpression::escape(c);
                i += int(c.size());
            }
            k.wild = QRegularExpression(QLatin1Char('^') + re + QLatin1Char('$'), QRegularExpression::CaseInsensitiveOption);
            k.useWild = true;
        }
        return k;
    }

    EV function(const XlFNode &f)
    {
        const QString &name = f.text;
        const Fn id = functionId(f);
        auto result = [](const XlValue &v) { return EV{v}; };
        if (id == Fn::SUM) {
            std::vector<double> nums;
            XlValue e = collectNumbers(f, nums);
            if (e.isError()) return result(e);
            double s = 0;
            for (double d : nums) s += d;
            return result(XlValue(s));
        }
        if (id == Fn::AVERAGE) {
            std::vector<double> nums;
            XlValue e = collectNumbers(f, nums);
            if (e.isError()) return result(e);
            if (nums.empty()) return result(err(XlError::Div0));
            double s = 0;
            for (double d : nums) s += d;
            return result(XlValue(s / double(nums.size())));
        }
        if (id == Fn::MAX || id == Fn::MIN) {
            std::vector<double> nums;
            XlValue e = collectNumbers(f, nums);
            if (e.isError()) return result(e);
            if (nums.empty()) return result(XlValue(0.0));
            double m = nums[0];
            for (double d : nums) m = id == Fn::MAX ? std::max(m, d) : std::min(m, d);
            return result(XlValue(m));
        }
        if (id == Fn::COUNT || id == Fn::COUNTA) {
            const bool all = id == Fn::COUNTA;
            double n = 0;
            for (const auto &k : f.kids) {
                EV e = eval(k);
                if (e.isArea) {
                    ctx.forEachCell(e.sheet, e.area, [&](int, int, const XlValue &v) {
                        if (all ? !v.isEmpty() : v.isNumber()) ++n;
                    });
                } else if (all) {
                    if (k.kind != FormulaKind::Missing) ++n;
                } else {
                    if (e.v.isNumber() || e.v.isBool() || (e.v.isText() && number(e.v).isNumber())) ++n;
                }
            }
            return result(XlValue(n));
        }
        if (id == Fn::IF) {
            needArgs(f, 1, 3);
            XlValue c = boolean(arg(f, 0));
            if (c.isError()) return result(c);
            if (c.boolean()) {
                if (f.kids.size() < 2) return result(XlValue(true));
                if (f.kids[1].kind == FormulaKind::Missing) return result(XlValue(0.0));
                return eval(f.kids[1]);
            }
            if (f.kids.size() < 3) return result(XlValue(false));
            if (f.kids[2].kind == FormulaKind::Missing) return result(XlValue(0.0));
            return eval(f.kids[2]);
        }
        if (id == Fn::IFERROR) {
            needArgs(f, 2, 2);
            XlValue v = arg(f, 0);
            return result(v.isError() ? arg(f, 1, XlValue(0.0)) : v);
        }
        if (id == Fn::AND || id == Fn::OR) {
            const bool isAnd = id == Fn::AND;
            bool any = false, acc = isAnd;
            for (const auto &k : f.kids) {
                EV e = eval(k);
                if (e.isArea) {
                    XlValue firstErr;
                    bool hasErr = false;
                    ctx.forEachCell(e.sheet, e.area, [&](int, int, const XlValue &v) {
                        if (v.isError()) { if (!hasErr) firstErr = v; hasErr = true; return; }
                        if (v.isNumber() || v.isBool()) {
                            any = true;
                            acc = isAnd ? (acc && v.number() != 0) : (acc || v.number() != 0);
                        }
                    });
                    if (hasErr) return result(firstErr);
                    continue;
                }
                XlValue b = boolean(e.v);
                if (b.isError()) return result(b);
                any = true;
                acc = isAnd ? (acc && b.boolean()) : (acc || b.boolean());
            }
            if (!any) return result(err(XlError::Value));
            return result(XlValue(acc));
        }
        if (id == Fn::NOT) {
            needArgs(f, 1, 1);
            XlValue b = boolean(arg(f, 0));
            return result(b.isError() ? b : XlValue(!b.boolean()));
        }
        if (id == Fn::ROUND || id == Fn::ROUNDUP || id == Fn::ROUNDDOWN) {
            needArgs(f, 2, 2);
            XlValue x = number(arg(f, 0)), d = number(arg(f, 1));
            if (x.isError()) return result(x);
            if (d.isError()) return result(d);
            const int digits = roundDigits(d.number());
            if (id == Fn::ROUND) return result(XlValue(roundHalfAway(x.number(), digits)));
            const double scale = std::pow(10.0, digits);
            if (!std::isfinite(x.number() * scale)) return result(x);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", std::fabs(x.number()) * scale);
            const double a = std::strtod(buf, nullptr);
            const double r = (id == Fn::ROUNDUP ? std::ceil(a) : std::floor(a)) / scale;
            return result(XlValue(x.number() < 0 ? -r : r));
        }
        if (id == Fn::INT || id == Fn::ABS) {
            needArgs(f, 1, 1);
            XlValue x = number(arg(f, 0));
            if (x.isError()) return result(x);
            return result(XlValue(id == Fn::INT ? std::floor(x.number()) : std::fabs(x.number())));
        }
        if (id == Fn::MOD) {
            needArgs(f, 2, 2);
            XlValue a = number(arg(f, 0)), b = number(arg(f, 1));
            if (a.isError()) return result(a);
            if (b.isError()) return result(b);
            if (b.number() == 0) return result(err(XlError::Div0));
            return result(XlValue(a.number() - b.number() * std::floor(a.number() / b.number())));
        }
        if (id == Fn::SUMIF) {
            needArgs(f, 2, 3);
            EV range = eval(f.kids[0]);
            if (!range.isArea) return result(err(XlError::Value));
            EV sumRange = f.kids.size() > 2 ? eval(f.kids[2]) : range;
            if (!sumRange.isArea) return result(err(XlError::Value));
            const Criterion crit = criterion(arg(f, 1));
            double s = 0;
            XlValue firstErr;
            bool hasErr = false;
            auto add = [&](int r, int c) {
                const XlValue v = ctx.cellValue(sumRange.sheet, sumRange.area.r1 + (r - range.area.r1), sumRange.area.c1 + (c - range.area.c1));
                if (v.isError()) { if (!hasErr) firstErr = v; hasErr = true; }
                else if (v.isNumber()) s += v.number();
            };
            if (crit.numeric || !crit.text.isEmpty() || crit.op != QLatin1String("=")) {
                ctx.forEachCell(range.sheet, range.area, [&](int r, int c, const XlValue &v) {
                    if (crit.matches(v)) add(r, c);
                });
            } else {
                // blank criterion: the empty cells count, so walk the cells that can hold a sum
                std::vector<std::pair<int, int>> cells;
                ctx.forEachCell(sumRange.sheet, sumRange.area, [&](int r, int c, const XlValue &) {
                    cells.emplace_back(r - sumRange.area.r1 + range.area.r1, c - sumRange.area.c1 + range.area.c1);
                });
                for (auto [r, c] : cells)
                    if (crit.matches(ctx.cellValue(range.sheet, r, c))) add(r, c);
            }
            return result(hasErr ? firstErr : XlValue(s));
        }
        if (id == Fn::COUNTIF) {
            needArgs(f, 2, 2);
            EV range = eval(f.kids[0]);
            if (!range.isArea) return result(err(XlError::Value));
            const Criterion crit = criterion(arg(f, 1));
            double n = 0;
            if (crit.numeric || !crit.text.isEmpty() || crit.op != QLatin1String("=")) {
                ctx.forEachCell(range.sheet, range.area, [&](int, int, const XlValue &v) { if (crit.matches(v)) ++n; });
                // "<>x" also counts the empty cells of the range
                if (crit.op == QLatin1String("<>")) {
                    double filled = 0;
                    ctx.forEachCell(range.sheet, range.area, [&](int, int, const XlValue &) { ++filled; });
                    n += double(range.area.rows()) * double(range.area.cols()) - filled;
                }
            } else {
                // blank criterion: the empty cells and empty texts count
                double filled = 0;
                ctx.forEachCell(range.sheet, range.area, [&](int, int, const XlValue &v) {
                    ++filled;
                    if (v.isText() && v.text().isEmpty()) ++n;
                });
                n += double(range.area.rows()) * double(range.area.cols()) - filled;
            }
            return result(XlValue(n));
        }
        if (id == Fn::CONCATENATE) {
            // the pieces first, then one text of their length
            QVarLengthArray<XlValue, 16> parts;
            qsizetype length = 0;
            for (size_t i = 0; i < f.kids.size(); ++i) {
                XlValue t = text(arg(f, i));
                if (t.isError()) return result(t);
                length += t.text().size();
                parts.push_back(std::move(t));
            }
            QString out;
            out.reserve(length);
            for (const XlValue &t : parts) out += t.text();
            return result(XlValue(out));
        }
        if (id == Fn::LEFT || id == Fn::RIGHT) {
            needArgs(f, 1, 2);
            XlValue t = text(arg(f, 0));
            XlValue n = number(arg(f, 1, XlValue(1.0)));
            if (t.isError()) return result(t);
            if (n.isError()) return result(n);
            if (n.number() < 0) return result(err(XlError::Value));
            const int k = int(std::min(n.number(), double(kMaxTextLength)));
            // cut in place when the text was just made (a concatenation, a padding)
            QString cut = t.text();
            t = XlValue();
            if (id == Fn::LEFT) {
                if (k < cut.size()) cut.truncate(k);
            } else if (k < cut.size()) {
                cut.remove(0, cut.size() - k);
            }
            return result(XlValue(cut));
        }
        if (id == Fn::MID) {
            needArgs(f, 3, 3);
            XlValue t = text(arg(f, 0)), st = number(arg(f, 1)), n = number(arg(f, 2));
            for (const XlValue &v : {t, st, n}) if (v.isError()) return result(v);
            if (st.number() < 1 || n.number() < 0) return result(err(XlError::Value));
            const int start = int(std::min(st.number(), double(kMaxTextLength) + 1));
            return result(XlValue(t.text().mid(start - 1, int(std::min(n.number(), double(kMaxTextLength))))));
        }
        if (id == Fn::LEN) {
            needArgs(f, 1, 1);
            XlValue t = text(arg(f, 0));
            return result(t.isError() ? t : XlValue(double(t.text().size())));
        }
        if (id == Fn::REPT) {
            needArgs(f, 2, 2);
            XlValue t = text(arg(f, 0)), n = number(arg(f, 1));
            if (t.isError()) return result(t);
            if (n.isError()) return result(n);
            const double times = std::trunc(n.number());
            if (times < 0 || times * t.text().size() > 32767) return result(err(XlError::Value));
            return result(XlValue(t.text().repeated(int(times))));
        }
        if (id == Fn::UPPER || id == Fn::LOWER || id == Fn::TRIM) {
            needArgs(f, 1, 1);
            XlValue t = text(arg(f, 0));
            if (t.isError()) return result(t);
            if (id == Fn::UPPER) return result(XlValue(t.text().toUpper()));
            if (id == Fn::LOWER) return result(XlValue(t.text().toLower()));
            // TRIM takes out leading and trailing spaces and leaves single spaces between words
            QString out;
            bool space = false;
            for (QChar ch : t.text()) {
                if (ch == QLatin1Char(' ')) { space = !out.isEmpty(); continue; }
                if (space) out += QLatin1Char(' ');
                space = false;
                out += ch;
            }
            return result(XlValue(out));
        }
        if (id == Fn::VALUE) {
            needArgs(f, 1, 1);
            XlValue v = arg(f, 0);
            if (v.isError() || v.isNumber()) return result(v.isNumber() ? XlValue(v.number()) : v);
            if (v.isEmpty()) return result(XlValue(0.0));
            if (v.isBool()) return result(err(XlError::Value));
            return result(number(v));
        }
        if (id == Fn::TEXT) {
            needArgs(f, 2, 2);
            XlValue v = arg(f, 0);
            XlValue fmt = text(arg(f, 1));
            if (v.isError()) return result(v);
            if (fmt.isError()) return result(fmt);
            if (v.isText()) {
                double d;
                if (textToNumber(v.text(), d)) v = XlValue(d);
            }
            if (v.isEmpty()) v = XlValue(0.0);
            if (v.isNumber() && (v.number() < 0 || v.number() >= kFirstSerialPastRange) && xlIsDateFormat(fmt.text()))
                return result(err(XlError::Value));
            return result(XlValue(xlFormatValue(v, fmt.text())));
        }
        if (id == Fn::DATE) {
            needArgs(f, 3, 3);
            XlValue y = number(arg(f, 0)), m = number(arg(f, 1)), d = number(arg(f, 2));
            for (const XlValue &v : {y, m, d}) if (v.isError()) return result(v);
            // Excel takes years 0 to 9999; months and days so far out cannot land in range
            if (y.number() < 0 || y.number() >= 10000 || std::fabs(m.number()) > 1e6 || std::fabs(d.number()) > 1e8)
                return result(err(XlError::Num));
            int year = int(y.number());
            if (year < 1900) year += 1900;
            QDate base(year, 1, 1);
            base = base.addMonths(int(m.number()) - 1).addDays(qint64(d.number()) - 1);
            if (!base.isValid() || base.year() > 9999) return result(err(XlError::Num));
            return result(XlValue(xlDateToSerial(QDateTime(base, QTime(0, 0)))));
        }
        if (id == Fn::YEAR || id == Fn::MONTH || id == Fn::DAY) {
            needArgs(f, 1, 1);
            XlValue v = number(arg(f, 0));
            if (v.isError()) return result(v);
            if (v.number() < 0 || v.number() >= kFirstSerialPastRange) return result(err(XlError::Num));
            const QDate d = xlSerialToDate(v.number()).date();
            return result(XlValue(double(id == Fn::YEAR ? d.year() : id == Fn::MONTH ? d.month() : d.day())));
        }
        throw XlException(QStringLiteral("Función no soportada: %1").arg(name));
    }
};

const QStringList &knownFunctions()
{
    static const QStringList k = {"SUM", "AVERAGE", "MAX", "MIN", "COUNT", "COUNTA", "IF", "IFERROR", "AND", "OR",
                                  "NOT", "ROUND", "ROUNDUP", "ROUNDDOWN", "INT", "ABS", "MOD", "SUMIF", "COUNTIF",
                                  "CONCATENATE", "LEFT", "RIGHT", "MID", "LEN", "REPT", "UPPER", "LOWER",
                                  "TRIM", "VALUE", "TEXT", "DATE", "YEAR", "MONTH", "DAY"};
    return k;
}

void collectFunctions(const XlFNode &n, QStringList &out)
{
    if (n.kind == FormulaKind::Func && !knownFunctions().contains(n.text) && !out.contains(n.text))
        out << n.text;
    if (n.kind == FormulaKind::Name && !out.contains(n.text))
        out << n.text;
    for (const auto &k : n.kids) collectFunctions(k, out);
}

} // namespace

std::unique_ptr<XlFormula> XlFormula::parseA1(const QString &text)
{
    // An A1 tree needs no host: the same text written again (a report's "=8+10" on
    // many rows) shares the tree read last time.
    thread_local QHash<QString, std::shared_ptr<XlFNode>> lastRead;
    auto f = std::make_unique<XlFormula>();
    if (const auto it = lastRead.constFind(text); it != lastRead.constEnd()) {
        f->m_root = *it;
        return f;
    }
    f->m_root = std::make_shared<XlFNode>(Parser(text, false, 1, 1).parse());
    if (lastRead.size() >= 256) lastRead.clear();
    lastRead.insert(text, f->m_root);
    return f;
}

std::unique_ptr<XlFormula> XlFormula::parseR1C1(const QString &text, int hostRow, int hostCol)
{
    // Reports write the same R1C1 text row after row: the tree read for one host, moved, is
    // what reading it for another gives, as long as the move keeps every reference on the sheet
    // and every range in order.
    struct Read { std::shared_ptr<XlFNode> root; int row, col; };
    thread_local QHash<QString, Read> lastRead;
    auto f = std::make_unique<XlFormula>();
    if (const auto it = lastRead.constFind(text); it != lastRead.constEnd()) {
        const int dr = hostRow - it->row, dc = hostCol - it->col;
        if (::movesCleanly(*it->root, dr, dc, true)) {
            f->m_root = it->root;
            f->m_dRow = dr;
            f->m_dCol = dc;
            return f;
        }
    }
    f->m_root = std::make_shared<XlFNode>(Parser(text, true, hostRow, hostCol).parse());
    if (lastRead.size() >= 64) lastRead.clear();
    lastRead.insert(text, {f->m_root, hostRow, hostCol});
    return f;
}

std::unique_ptr<XlFormula> XlFormula::unparsed(const QString &text, const XlValue &cached)
{
    auto f = std::make_unique<XlFormula>();
    f->m_parsed = false;
    f->m_root = std::make_shared<XlFNode>();
    f->m_root->text = text.startsWith(QLatin1Char('=')) ? text : QLatin1Char('=') + text;
    f->cachedValue = cached;
    return f;
}

namespace {

// Bumped whenever a tree may be changed in place, which makes the kept texts stale.
quint64 treeEdits = 0;

// The A1 text of a shared tree with its references left out. Saving renders every copy of a
// row template, which differ only in their references; the rest is made once.
struct A1Template
{
    std::weak_ptr<XlFNode> root;   // kept as owner, so the tree's memory is not reused while listed
    quint64 edits = 0;
    bool made = false;
    QString text;
    RefHoles holes;
};

} // namespace

QString XlFormula::toA1() const
{
    if (!m_parsed) return m_root->text;
    thread_local std::unordered_map<const XlFNode *, A1Template> kept;
    auto it = kept.find(m_root.get());
    const bool same = it != kept.end() && it->second.edits == treeEdits && !it->second.root.owner_before(m_root)
                      && !m_root.owner_before(it->second.root);
    if (!same) {
        // A tree seen once (a formula of its own) is rendered straight; a second sighting makes
        // it a template.
        if (kept.size() >= 256) kept.clear();
        A1Template &t = kept[m_root.get()];
        t = A1Template();
        t.root = m_root;
        t.edits = treeEdits;
        QString out = QStringLiteral("=");
        render(*m_root, out, false, m_dRow, m_dCol);
        return out;
    }
    A1Template &t = it->second;
    if (!t.made) {
        t.text = QStringLiteral("=");
        render(*m_root, t.text, false, 0, 0, &t.holes);
        t.made = true;
    }
    QString out;
    out.reserve(t.text.size() + qsizetype(t.holes.size()) * 8);
    qsizetype from = 0;
    for (const auto &[at, ref] : t.holes) {
        out += QStringView(t.text).sliced(from, at - from);
        a1Ref(out, *ref, m_dRow, m_dCol);
        from = at;
    }
    out += QStringView(t.text).sliced(from);
    return out;
}

QString XlFormula::toR1C1(int hostRow, int hostCol) const
{
    if (!m_parsed) return m_root->text;
    QString out = QStringLiteral("=");
    // a reference moved by d, seen from the host, is the unmoved one seen from host - d
    render(*m_root, out, true, hostRow - m_dRow, hostCol - m_dCol);
    return out;
}

std::unique_ptr<XlFormula> XlFormula::clone(int dRow, int dCol) const
{
    auto f = cloneClean(dRow, dCol);
    // a reference moved off the sheet becomes #REF! for good: that copy needs a tree of its own
    if (m_parsed && (dRow || dCol) && !::movesCleanly(*m_root, f->m_dRow, f->m_dCol, false)) f->own();
    return f;
}

bool XlFormula::movesCleanly(int dRow, int dCol) const
{
    return !m_parsed || ::movesCleanly(*m_root, m_dRow + dRow, m_dCol + dCol, false);
}

std::unique_ptr<XlFormula> XlFormula::cloneClean(int dRow, int dCol) const
{
    auto f = std::make_unique<XlFormula>();
    f->m_parsed = m_parsed;
    f->m_root = m_root;
    f->m_dRow = m_dRow + dRow;
    f->m_dCol = m_dCol + dCol;
    return f;
}

XlFNode &XlFormula::own()
{
    ++treeEdits;
    if (m_root.use_count() > 1 || m_dRow || m_dCol) {
        auto mine = std::make_shared<XlFNode>(*m_root);
        if (m_dRow || m_dCol) shift(*mine, m_dRow, m_dCol);
        m_root = std::move(mine);
        m_dRow = m_dCol = 0;
    }
    return *m_root;
}

void XlFormula::adjustRows(const QString &hostSheet, const QString &targetSheet, int atRow, int count)
{
    if (!m_parsed || count == 0) return;
    cacheGeneration = 0;
    if (!reachesRow(*m_root, hostSheet, targetSheet, atRow, m_dRow)) return;
    struct Ctx { const QString *host; const QString *target; } c{&hostSheet, &targetSheet};
    adjust(own(), [](const XlFNode &n, const void *p) {
        const auto *cx = static_cast<const Ctx *>(p);
        const QString &sheet = n.sheet.isEmpty() ? *cx->host : n.sheet;
        return sheet.compare(*cx->target, Qt::CaseInsensitive) == 0;
    }, &c, atRow, count);
}

XlValue XlFormula::evaluate(XlEvalContext &ctx) const
{
    if (!m_parsed)
        throw XlException(QStringLiteral("Fórmula que el motor no calcula: %1").arg(m_root->text));
    Evaluator ev(ctx, m_dRow, m_dCol);
    EV e = ev.eval(*m_root);
    XlValue v = ev.scalar(std::move(e));
    if (v.isEmpty()) v = XlValue(0.0);   // a formula that points at an empty cell shows 0
    if (v.isDate()) v = XlValue(v.number());
    // A cell's text is lent to the evaluation (no allocation): the result must own its text.
    if (v.isText() && v.text().capacity() == 0 && !v.text().isEmpty())
        v = XlValue(QString(v.text().constData(), v.text().size()));
    return v;
}

static void sheetsOf(const XlFNode &n, QStringList &out)
{
    if ((n.kind == FormulaKind::Ref || n.kind == FormulaKind::Area) && !n.sheet.isEmpty() && !out.contains(n.sheet, Qt::CaseInsensitive))
        out << n.sheet;
    for (const auto &k : n.kids) sheetsOf(k, out);
}

static void drop(XlFNode &n, const QString &sheet)
{
    if ((n.kind == FormulaKind::Ref || n.kind == FormulaKind::Area) && n.sheet.compare(sheet, Qt::CaseInsensitive) == 0) {
        n.refError = true;
        n.sheet.clear();
    }
    for (auto &k : n.kids) drop(k, sheet);
}

QStringList XlFormula::referencedSheets() const
{
    if (!m_parsed) return {};
    // The sheets depend on the tree only: saving asks for every copy of each row template, so
    // the lists of the trees asked about are kept until a tree changes.
    struct Kept
    {
        std::weak_ptr<XlFNode> root;   // kept as owner, so the tree's memory is not reused meanwhile
        quint64 edits = 0;
        QStringList sheets;
    };
    thread_local std::unordered_map<const XlFNode *, Kept> kept;
    const auto it = kept.find(m_root.get());
    if (it != kept.end() && it->second.edits == treeEdits && !it->second.root.owner_before(m_root)
        && !m_root.owner_before(it->second.root))
        return it->second.sheets;
    QStringList out;
    sheetsOf(*m_root, out);
    if (kept.size() >= 256) kept.clear();
    kept[m_root.get()] = Kept{m_root, treeEdits, out};
    return out;
}

void XlFormula::dropSheet(const QString &sheet)
{
    if (!m_parsed) return;
    cacheGeneration = 0;
    if (!referencedSheets().contains(sheet, Qt::CaseInsensitive)) return;
    drop(own(), sheet);
}

QStringList XlFormula::unknownFunctions() const
{
    QStringList out;
    if (m_parsed) collectFunctions(*m_root, out);
    return out;
}

bool xlParseTypedEntry(const QString &input, XlValue &out, QString &formatHint)
{
    formatHint.clear();
    // Most entries are names and words: nothing to read unless it starts like a number, a
    // date or TRUE/FALSE.
    if (input.isEmpty()) return false;
    const QChar first = input[0];
    if (first.isLetter() && first.toUpper() != QLatin1Char('T') && first.toUpper() != QLatin1Char('F')) return false;
    const QString t = input.trimmed();
    if (t.isEmpty()) return false;
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) { out = XlValue(true); return true; }
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) { out = XlValue(false); return true; }
    static const QRegularExpression numRe(QStringLiteral(
        "^([+-])?\\(?\\$?\\s*((?:\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.\\d*)?)(?:[eE]([+-]?\\d+))?\\)?\\s*(%?)$"));
    auto m = numRe.match(t);
    if (m.hasMatch()) {
        QString digits = m.captured(2);
        if (!digits.isEmpty() && digits != QLatin1String(".")) {
            const bool paren = t.contains(QLatin1Char('('));
            if (paren != t.contains(QLatin1Char(')'))) return false;
            digits.remove(QLatin1Char(','));
            bool ok = false;
            double d = digits.toDouble(&ok);
            if (!ok) return false;
            if (!m.captured(3).isEmpty()) d *= std::pow(10.0, m.captured(3).toInt());
            if (m.captured(1) == QLatin1String("-") || paren) d = -d;
            if (!m.captured(4).isEmpty()) d /= 100.0;
            out = XlValue(d);
            return true;
        }
    }
    static const QRegularExpression isoRe(QStringLiteral("^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})$"));
    static const QRegularExpression usRe(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    if (auto d = isoRe.match(t); d.hasMatch()) {
        const QDate date(d.captured(1).toInt(), d.captured(3).toInt(), d.captured(4).toInt());
        if (date.isValid() && date.year() >= 1900) {
            out = XlValue(date);
            formatHint = d.captured(2) == QLatin1String("-") ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy/mm/dd");
            return true;
        }
    }
    if (auto d = usRe.match(t); d.hasMatch()) {
        const QDate date(d.captured(3).toInt(), d.captured(1).toInt(), d.captured(2).toInt());
        if (date.isValid() && date.year() >= 1900) {
            out = XlValue(date);
            formatHint = QStringLiteral("m/d/yyyy");
            return true;
        }
    }
    return false;
}
