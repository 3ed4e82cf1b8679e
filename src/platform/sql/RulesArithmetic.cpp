// The server's arithmetic: result types and values of + - * / %, the bitwise operators, '+' of texts
// and dates, divisors of zero, ROUND and SUM of exact numbers (STANDIN.md, "Arithmetic").

#include "TsqlRewriterClass.h"
#include "SqliteFunctionParts.h"
#include "Currency.h"

namespace sql::tsql {

// Rules of arithmetic that SQLite answers more leniently than the server:
//   a / b, a % b      -> a / vir_div0(b): a divisor of zero is error 8134 (SQLite gives
//                        NULL); a divisor that is a number literal other than 0 is left as it is.
// The comparisons of the same stretch follow (comparisonTypes, RulesComparison.cpp).
void Rewriter::arithmeticRules(Seq &s)
{
    typedArithmetic(s);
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
    comparisonTypes(s);
}

// One run of arithmetic: operands (each after any signs) joined by binary operators, read as
// the server reads it (* / % before + -, each left to right) into a tree of terms, children
// before parents; typed where its operands' types are known, and written back as nodes.
class Rewriter::ArithmeticRun
{
public:
    // The operator a node is ('+', '-', '*', '/', '%'), or 0.
    static char op(const Node &n);
    static bool isOperand(const Node &n);
    static bool isSign(const Node &n);
    // The end of the run that starts at s[from].
    static size_t end(const Seq &s, size_t from);
    // Whether s[from, end) has a binary operator.
    static bool binary(const Seq &s, size_t from, size_t end);

    // The run s[from, end) as a tree; its nodes are taken over by emit.
    ArithmeticRun(Seq &s, size_t from, size_t end);
    // Each part whose operands' types are known gets the server's type and its SQLite text.
    void type(const Rewriter &rw);
    // The run into out: each typed part as one node, the rest as it was written.
    void emit(Seq &out);

private:
    struct Term
    {
        char op = 0;        // 0: an operand; 'u' / 'p': unary minus / plus; else the operator
        int a = -1, b = -1;
        size_t at = 0;      // the node of an operand or operator, from the run's start
        SqlType type;       // Unknown: not typed
        bool known = false; // an int whose value the statement tells (literals and their arithmetic)
        qint64 value = 0;
        bool nonZeroLiteral = false;
        // Where typed, the SQLite text is pre, a's text, mid, b's text, post: written out only
        // for the part that stands alone (render), so that a long chain costs its length.
        QString pre, mid, post;
    };

    int push(Term &&x);
    int unary();
    int chain(bool multiplicative);
    void typeOperator(Term &x, const QString &statement);
    QString render(int root) const;
    void emitPart(Seq &out, int index);

    Seq &m_s;
    size_t m_from, m_end, m_next;
    std::vector<Term> m_terms;
    int m_root = -1;
};

// Rule: &, ^ and | stand on one level with + and -, taken left to right (5 & 3 + 1 is
// (5 & 3) + 1 = 2), where SQLite binds + and - before & and | and has no ^ at all: what stands
// before a bitwise operator and the term after it are each made one value first, and the
// operation written in parentheses, a ^ b as vir_xor(a, b). Of two int types the result is the
// one of higher precedence.
void Rewriter::bitwiseOperators(Seq &s)
{
    const auto bitwise = [](const Node &n) { return n.isOp("&") || n.isOp("|") || n.isOp("^"); };
    if (std::none_of(s.begin(), s.end(), bitwise))
        return;
    const auto prefix = [](const Node &n) { return ArithmeticRun::isSign(n) || n.isOp("~"); };
    Seq out;
    out.reserve(s.size());
    size_t k = 0;
    while (k < s.size()) {
        // A run [k, end): operands after any prefixes, joined by binary operators.
        size_t end = k;
        bool any = false, pending = false, operandNext = true;
        for (size_t j = k; j < s.size(); ++j) {
            if (operandNext) {
                if (prefix(s[j]))
                    continue;
                if (!ArithmeticRun::isOperand(s[j]))
                    break;
                operandNext = false;
                end = j + 1;
                any = any || pending;
            } else {
                if (!ArithmeticRun::op(s[j]) && !bitwise(s[j]))
                    break;
                pending = bitwise(s[j]);
                operandNext = true;
            }
        }
        if (!any) {
            const size_t stop = std::max(end, k + 1);
            for (; k < stop; ++k)
                out.push_back(std::move(s[k]));
            continue;
        }
        // Its terms, between the operators of the level of + and -.
        std::vector<Seq> terms(1);
        Seq ops;
        for (; k < end; ++k) {
            const bool level = (ArithmeticRun::isSign(s[k]) || bitwise(s[k])) && !terms.back().empty()
                               && ArithmeticRun::isOperand(terms.back().back());
            if (level) {
                ops.push_back(std::move(s[k]));
                terms.emplace_back();
            } else {
                terms.back().push_back(std::move(s[k]));
            }
        }
        Seq done = std::move(terms[0]);
        for (size_t t = 1; t < terms.size(); ++t) {
            Node &o = ops[t - 1];
            if (!bitwise(o)) {
                done.push_back(std::move(o));
                done.insert(done.end(), std::make_move_iterator(terms[t].begin()), std::make_move_iterator(terms[t].end()));
                continue;
            }
            const Node a = oneValue(std::move(done)), b = oneValue(std::move(terms[t]));
            Node n = Node::raw(o.text == QLatin1String("^") ? QStringLiteral("vir_xor(%1, %2)").arg(renderNode(a), renderNode(b))
                                                           : QStringLiteral("(%1 %2 %3)").arg(renderNode(a), o.text, renderNode(b)));
            if (const SqlType x = numberOperand(a), y = numberOperand(b); x.kind == SqlType::Int && y.kind == SqlType::Int)
                n.sqlType = SqlType::integer(std::max(x.rank, y.rank)).text();
            done.clear();
            done.push_back(std::move(n));
        }
        out.insert(out.end(), std::make_move_iterator(done.begin()), std::make_move_iterator(done.end()));
    }
    s = std::move(out);
}

// The nodes of one operand as one node, their arithmetic rules applied.
Node Rewriter::oneValue(Seq s)
{
    arithmeticRules(s);
    foldPlus(s);
    return s.size() == 1 ? std::move(s[0]) : Node::raw(renderSeq(s));
}

// Rules of arithmetic whose operands' types the statement tells (columns, CASTs, number
// literals, aggregates of a column, and arithmetic of these however nested): the result has
// the server's type (arithmeticType) and the value the server gives it:
//   int types, + - *        -> vir_int: outside the result type's range is error 8115, where
//                              SQLite would go on in 64 bits; of two literals, when read;
//   money, any operator     -> vir_money: on the amounts' ten-thousandths, past money's range
//                              error 8115 (unary minus too), a quotient cut at 4 decimals;
//   decimal, + - *          -> vir_num: rounded to the result's scale, where binary floating
//                              point leaves 0.1 * 3 a hair off 0.3 and a product of two
//                              decimal(38,10) keeps 20 decimals instead of the server's 6;
//   decimal, / %            -> vir_quot, told the operands' types: a decimal quotient cut at
//                              its scale (1.0 / 3 is 0.333333, 80000000.00 / 9 is
//                              8888888.888888), a remainder exact
//                              (0.3 % 0.1 is 0, where the doubles' remainder is a hair under
//                              0.1); worked on the operands' digits, not on doubles (a whole
//                              amount is stored as an integer, which SQLite's '/' would divide
//                              as one);
//   int / int               -> as SQLite divides integers (truncated), the divisor through vir_div0;
//   float                   -> as SQLite computes it; float % anything is error 402.
// The result carries its type to what is around it (more arithmetic, CAST to text, ISNULL,
// SELECT ... INTO). A part whose operand types are not all known is left to the rules that
// follow (vir_div0, vir_add, vir_sub).
void Rewriter::typedArithmetic(Seq &s)
{
    using Run = ArithmeticRun;
    if (std::none_of(s.begin(), s.end(), [](const Node &n) { return Run::op(n) != 0; }))
        return;
    const auto bitwise = [](const Node &n) {
        return n.kind == Node::Op && (n.text == QLatin1String("&") || n.text == QLatin1String("|")
                                      || n.text == QLatin1String("^") || n.text == QLatin1String("~"));
    };
    Seq out;
    out.reserve(s.size());
    size_t k = 0;
    while (k < s.size()) {
        const bool unaryStart = Run::isSign(s[k]) && (out.empty() || !Run::isOperand(out.back()));
        if (!Run::isOperand(s[k]) && !unaryStart) {
            out.push_back(std::move(s[k++]));
            continue;
        }
        const size_t end = Run::end(s, k);
        // Rule: minus alone before money is checked against money's range too.
        if (unaryStart && end == k + 2 && s[k].isOp("-") && s[k + 1].kind != Node::Num && (out.empty() || !bitwise(out.back()))
            && (end == s.size() || !bitwise(s[end]))) {
            if (const SqlType t = sqlType(nodeType(s[k + 1])); t.kind == SqlType::Money) {
                Node n = Node::raw(QStringLiteral("vir_money(%1, 0, 'u', %2)").arg(renderNode(s[k + 1])).arg(t.rank));
                n.sqlType = t.text();
                out.push_back(std::move(n));
                k = end;
                continue;
            }
        }
        if (end <= k || !Run::binary(s, k, end) || (!out.empty() && bitwise(out.back())) || (end < s.size() && bitwise(s[end]))) {
            const size_t stop = std::max(end, k + 1);
            for (; k < stop; ++k)
                out.push_back(std::move(s[k]));
            continue;
        }
        Run run(s, k, end);
        run.type(*this);
        run.emit(out);
        k = end;
    }
    s = std::move(out);
}

char Rewriter::ArithmeticRun::op(const Node &n)
{
    if (n.kind != Node::Op || n.text.size() != 1)
        return char(0);
    const char16_t c = n.text[0].unicode();
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%' ? char(c) : char(0);
}

bool Rewriter::ArithmeticRun::isOperand(const Node &n)
{
    return n.kind == Node::Raw || n.kind == Node::Num || n.kind == Node::Str || n.kind == Node::Group || n.kind == Node::Name
           || n.isWord("NULL");
}

bool Rewriter::ArithmeticRun::isSign(const Node &n)
{
    return n.isOp("-") || n.isOp("+");
}

size_t Rewriter::ArithmeticRun::end(const Seq &s, size_t from)
{
    size_t j = from, end = from;
    for (;;) {
        while (j < s.size() && isSign(s[j]))
            ++j;
        if (j >= s.size() || !isOperand(s[j]))
            return end;
        end = ++j;
        if (j + 1 < s.size() && op(s[j]))
            ++j;
        else
            return end;
    }
}

bool Rewriter::ArithmeticRun::binary(const Seq &s, size_t from, size_t end)
{
    for (size_t j = from + 1; j + 1 < end; ++j)
        if (op(s[j]) && isOperand(s[j - 1]))
            return true;
    return false;
}

Rewriter::ArithmeticRun::ArithmeticRun(Seq &s, size_t from, size_t end) : m_s(s), m_from(from), m_end(end), m_next(from)
{
    m_root = chain(false);
}

int Rewriter::ArithmeticRun::push(Term &&x)
{
    m_terms.push_back(std::move(x));
    return int(m_terms.size()) - 1;
}

// An operand after its signs, each sign a term over what follows it (no recursion: a statement
// may hold any number of signs).
int Rewriter::ArithmeticRun::unary()
{
    const size_t signs = m_next;
    while (isSign(m_s[m_next]))
        ++m_next;
    Term operand;
    operand.at = m_next++ - m_from;
    int inner = push(std::move(operand));
    for (size_t j = m_next - 1; j-- > signs;) {
        Term x;
        x.op = m_s[j].isOp("-") ? 'u' : 'p';
        x.at = j - m_from;
        x.a = inner;
        inner = push(std::move(x));
    }
    return inner;
}

// Operators of one level, left to right: * / % over signed operands, + - over those.
int Rewriter::ArithmeticRun::chain(bool multiplicative)
{
    int left = multiplicative ? unary() : chain(true);
    while (m_next < m_end) {
        const char o = op(m_s[m_next]);
        if ((o == '*' || o == '/' || o == '%') != multiplicative)
            break;
        Term x;
        x.op = o;
        x.at = m_next++ - m_from;
        x.a = left;
        x.b = multiplicative ? unary() : chain(true);
        left = push(std::move(x));
    }
    return left;
}

void Rewriter::ArithmeticRun::type(const Rewriter &rw)
{
    for (Term &x : m_terms) {
        if (x.op == 0) {
            const Node &n = m_s[m_from + x.at];
            x.type = n.kind == Node::Num ? numberLiteralType(n.text) : sqlType(rw.nodeType(n));
            x.known = n.kind == Node::Num && x.type.kind == SqlType::Int;
            x.value = x.known ? n.text.toLongLong() : 0;
            x.pre = renderNode(n);
            x.nonZeroLiteral = n.kind == Node::Num && n.text.toDouble() != 0.0;
            continue;
        }
        const Term &a = m_terms[size_t(x.a)];
        if (x.op == 'u' || x.op == 'p') {
            x.type = a.type;
            x.known = a.known;
            x.value = x.op == 'u' ? -a.value : a.value;
            x.nonZeroLiteral = a.nonZeroLiteral;
            if (x.op == 'u' && x.type.kind == SqlType::Money) {
                // -(-922,337,203,685,477.5808) is past money's range.
                x.pre = QStringLiteral("vir_money(");
                x.post = QStringLiteral(", 0, 'u', %1)").arg(x.type.rank);
            } else if (x.op == 'u') {
                x.pre = QStringLiteral("-(");
                x.post = QStringLiteral(")");
            }
            continue;
        }
        typeOperator(x, rw.m_stmt);
    }
}

// a op b where both types are known: the server's type, and the SQLite text that gives its value.
void Rewriter::ArithmeticRun::typeOperator(Term &x, const QString &statement)
{
    const Term &a = m_terms[size_t(x.a)];
    const Term &b = m_terms[size_t(x.b)];
    x.type = arithmeticType(a.type, b.type, x.op);
    // Rule: modulo takes integer, money and decimal operands; a float or real is error 402 on the
    // server, where SQLite would answer fmod's remainder.
    if (x.op == '%' && (a.type.kind == SqlType::Float || b.type.kind == SqlType::Float))
        serverError(402, QStringLiteral("The data types %1 and %2 are incompatible in the modulo operator.")
                             .arg(a.type.name.toLower(), b.type.name.toLower()),
                    statement);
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
    switch (x.type.kind) {
    case SqlType::Float:
        plain();
        break;
    case SqlType::Int:
        if (x.op == '/' || x.op == '%') {
            plain();
            if (a.known && b.known && b.value != 0) {
                x.known = true;
                x.value = x.op == '/' ? a.value / b.value : a.value % b.value;
            }
        } else if (a.known && b.known) {
            // Two literals: the server stops on reading them.
            qint64 v = 0;
            const bool over = x.op == '+' ? qAddOverflow(a.value, b.value, &v)
                              : x.op == '-' ? qSubOverflow(a.value, b.value, &v)
                                            : qMulOverflow(a.value, b.value, &v);
            if (over || !intRange(3).holds(v))
                serverError(8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."), statement);
            x.known = true;
            x.value = v;
            plain();
        } else {
            x.pre = QStringLiteral("vir_int(");
            x.mid = u' ' + op + u' ';
            x.post = QStringLiteral(", %1)").arg(x.type.rank);
        }
        break;
    case SqlType::Money:
        // Money's range is checked in every operator, on the amounts' ten-thousandths.
        x.pre = QStringLiteral("vir_money(");
        x.mid = QStringLiteral(", ");
        x.post = QStringLiteral(", '%1', %2)").arg(op).arg(x.type.rank);
        break;
    case SqlType::Decimal:
        if (x.op == '/' || x.op == '%') {
            x.pre = QStringLiteral("vir_quot(");
            x.mid = QStringLiteral(", ");
            x.post = QStringLiteral(", %1, %2, %3, '%4')")
                         .arg(quoteStr(a.type.text()), quoteStr(b.type.text()), quoteStr(x.type.text()), op);
        } else {
            x.pre = QStringLiteral("vir_num(");
            x.mid = u' ' + op + u' ';
            x.post = QStringLiteral(", %1)").arg(quoteStr(x.type.text()));
        }
        break;
    default:
        break;
    }
}

// The SQLite text of a typed part: each term's pre, a's text, mid, b's text and post.
QString Rewriter::ArithmeticRun::render(int root) const
{
    QString text;
    std::vector<std::pair<int, int>> todo{{root, 0}};   // term, and how much of it is written
    while (!todo.empty()) {
        const auto [at, stage] = todo.back();
        const Term &x = m_terms[size_t(at)];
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
}

void Rewriter::ArithmeticRun::emit(Seq &out)
{
    emitPart(out, m_root);
}

// Typed parts become one node each; the rest stays as it was written. Down the left side
// without recursion (a chain may be as long as the statement); a right side is one term of
// the chain, at most a product of signed operands.
void Rewriter::ArithmeticRun::emitPart(Seq &out, int index)
{
    std::vector<int> spine;   // what is written around the part that stands alone
    int at = index;
    for (;;) {
        const Term &x = m_terms[size_t(at)];
        const bool signOfOperand = (x.op == 'u' || x.op == 'p') && m_terms[size_t(x.a)].op == 0
                                   && !(x.op == 'u' && x.type.kind == SqlType::Money);
        if (x.op == 0 || (!signOfOperand && x.type.kind != SqlType::Unknown))
            break;
        spine.push_back(at);
        at = x.a;
    }
    for (const int j : spine)
        if (m_terms[size_t(j)].op == 'u' || m_terms[size_t(j)].op == 'p')
            out.push_back(std::move(m_s[m_from + m_terms[size_t(j)].at]));
    const Term &whole = m_terms[size_t(at)];
    if (whole.op == 0) {
        out.push_back(std::move(m_s[m_from + whole.at]));
    } else {
        Node n = Node::raw(render(at));
        n.sqlType = whole.type.text();
        out.push_back(std::move(n));
    }
    for (auto j = spine.rbegin(); j != spine.rend(); ++j) {
        const Term &x = m_terms[size_t(*j)];
        if (x.op == 'u' || x.op == 'p')
            continue;
        out.push_back(std::move(m_s[m_from + x.at]));
        emitPart(out, x.b);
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
            if (!ok || !intRange(3).holds(v))
                return false;
            v = negated ? -v : v;
            return true;
        };
        auto overflowCheck = [this, &intLiteral](const Seq &a, const Seq &b, bool minus) {
            qint64 x = 0, y = 0;
            if (!intLiteral(a, x) || !intLiteral(b, y))
                return;
            const qint64 r = minus ? x - y : x + y;
            if (!intRange(3).holds(r))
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

// Rule: ROUND has the server's type for it (roundType: of a tinyint or smallint an int, of a
// decimal(p, s) that decimal). Of a known number type, round(x, places, function, 'type')
// rounds or cuts x's own digits and stops past the type's range (ROUND(748.58, -3) is error
// 8115: 748.58 is a decimal(5,2)); SQLite's round would answer 1000 and keep the tinyint.
void Rewriter::roundCall(Node &n, const std::vector<Seq> &args) const
{
    const SqlType t = sqlType(nodeType(args[0][0]));
    if (t.isNumber()) {
        n.sqlType = roundType(t).text();
        n.text = QStringLiteral("round(%1, %2, %3, %4)")
                     .arg(renderSeq(args[0]), renderSeq(args[1]), args.size() == 3 ? renderSeq(args[2]) : QStringLiteral("0"),
                          quoteStr(t.text()));
    }
}

} // namespace sql::tsql

// ---------------------------------------------------------------------- when the statement runs

namespace sql::sqlfn {

// A value a few dozen units in the last place above a double q: what a double made from a
// decimal (and a few operations on it) can fall short of the decimal by. A part in 10^12 was
// too much: a value of twelve digits or more at its scale (60.0024000960 at 10 decimals)
// moved by it to the next unit. Never more than an eighth: past 2^43 a few dozen units in the
// last place reach half a unit of q, and a whole amount (4,000,000,000.0000 in money) would
// round to the next one.
inline double nudgedUp(double q)
{
    return q + std::copysign(std::min(std::fabs(q) * 0x1p-46, 0.125), q);
}

// The digits of the decimal of `scale` decimals that the double d stands for: d * 10^scale, to
// the nearest whole number. False where a double no longer tells them (2^53 and past).
bool decimalUnits(double d, int scale, qint64 &units)
{
    if (scale < 0 || scale > 38)
        return false;
    const double x = d * kPow10[scale];
    if (!(std::fabs(x) < 0x1p53))
        return false;
    units = qint64(std::llround(x));
    return true;
}

// d at `places` decimals (negative: tens, hundreds, ...), rounded or cut as the server brings
// its exact numbers to a scale. Where d is known to be a decimal of `scale` decimals, that
// decimal's digits are rounded or cut, exactly. Otherwise d is read with a margin for what a
// double made from a decimal falls short of it by: rounding nudges it up (nudgedUp), so that a
// stored 1.005 does not round down; cutting allows a few units of the double's last place only,
// as the nudge would push 9999999999.9999 to the next whole number. Past the digits a double
// holds there is nothing to round or cut: d stays as it is, rather than moved by the
// multiplication and division back.
double atPlaces(double d, int places, Cut how, int scale)
{
    if (scale >= 0 && places >= scale)
        return d;
    qint64 units = 0;
    if (scale >= 0 && decimalUnits(d, scale, units)) {
        const int drop = scale - places;
        if (drop > 18)
            return 0.0;   // |units| < 2^53: nothing of it is left, nor rounds up
        qint64 f = 1;
        for (int i = 0; i < drop; ++i)
            f *= 10;
        qint64 q = units / f;
        const qint64 rest = units % f;
        if (how == Cut::Round && 2 * (rest < 0 ? -rest : rest) >= f)
            q += units < 0 ? -1 : 1;
        if (q == 0)
            return 0.0;
        return places >= 0 ? double(q) / kPow10[std::min(places, 38)] : double(q) * kPow10[std::min(-places, 38)];
    }
    const double p = kPow10[std::min(std::abs(places), 38)];
    const double q = places >= 0 ? d * p : d / p;
    if (!(std::fabs(q) < 0x1p52))
        return d;
    const double r = how == Cut::Round ? std::round(nudgedUp(q)) : std::trunc(q + std::copysign(std::fabs(q) * 0x1p-50, q));
    if (r == 0)
        return 0.0;
    return places >= 0 ? r / p : r * p;
}

// a / b of decimals of sa and sb decimals, cut toward zero at `scale` decimals: long division
// on their digits. False where they do not fit in 64 bits (the doubles are divided then).
bool cutQuotient(double a, int sa, double b, int sb, int scale, double &quotient)
{
    qint64 x = 0, y = 0;
    if (scale > 38 || !decimalUnits(a, sa, x) || !decimalUnits(b, sb, y) || y == 0)
        return false;
    // a / b = x / y * 10^(sb - sa); at `scale` decimals, x * 10^(sb - sa + scale) / y.
    int digits = sb - sa + scale;
    const bool negative = (x < 0) != (y < 0);
    quint64 n = quint64(x < 0 ? -x : x), d = quint64(y < 0 ? -y : y);   // both below 2^53
    for (; digits < 0; ++digits) {
        if (d > (quint64(1) << 59))
            return false;
        d *= 10;
    }
    quint64 whole = n / d, rest = n % d;
    for (; digits > 0; --digits) {
        if (whole > (quint64(1) << 59))
            return false;
        rest *= 10;   // below 2^53 * 10 (d was not made larger when digits are left)
        whole = whole * 10 + rest / d;
        rest %= d;
    }
    const double v = whole == 0 ? 0.0 : double(whole) / kPow10[scale];
    quotient = negative ? -v : v;
    return true;
}

// a % b of decimals of sa and sb decimals: what is left of a after the whole multiples of b,
// with a's sign, worked on their digits at the larger scale. False where they do not fit in 64
// bits.
bool exactRemainder(double a, int sa, double b, int sb, double &remainder)
{
    const int scale = std::max(sa, sb);
    qint64 x = 0, y = 0;
    if (!decimalUnits(a, sa, x) || !decimalUnits(b, sb, y) || y == 0)
        return false;
    for (int i = sa; i < scale; ++i)
        if (qMulOverflow(x, qint64(10), &x))
            return false;
    for (int i = sb; i < scale; ++i)
        if (qMulOverflow(y, qint64(10), &y))
            return false;
    const qint64 m = x % y;   // C++ keeps the dividend's sign, as the server does
    remainder = m == 0 ? 0.0 : double(m) / kPow10[scale];
    return true;
}

// d rounded half away from zero to `places` decimals (negative: tens, hundreds, ...), as the
// server rounds its exact numbers, where d's own scale is not known.
double roundHalfAway(double d, int places)
{
    return atPlaces(d, places, Cut::Round);
}

// vir_add(a, b): '+' of SQL Server when the operand types are known only at run time.
void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT)
        return resultText(ctx, argText(argv[0]) + argText(argv[1]));
    // A stored date plus a number adds days.
    if ((ta == SQLITE_TEXT) != (tb == SQLITE_TEXT)) {
        sqlite3_value *textV = ta == SQLITE_TEXT ? argv[0] : argv[1];
        sqlite3_value *numV = ta == SQLITE_TEXT ? argv[1] : argv[0];
        const QString t = argText(textV);
        if (t.size() == 19 && t[4] == u'-' && t[10] == u' ') {
            const QDateTime d = parseDate(t);
            if (d.isValid())
                return resultText(ctx, d.addSecs(static_cast<qint64>(std::llround(sqlite3_value_double(numV) * 86400.0))).toString(kStoredFormat));
        }
        bool ok = false;
        const double tv = t.trimmed().toDouble(&ok);
        if (!ok)
            return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(t));
        if (sqlite3_value_type(numV) == SQLITE_INTEGER && tv == std::trunc(tv))
            return sqlite3_result_int64(ctx, static_cast<qint64>(tv) + sqlite3_value_int64(numV));
        return sqlite3_result_double(ctx, tv + sqlite3_value_double(numV));
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
}

// vir_sub(a, b): '-' of SQL Server; a stored date minus a number takes days.
void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ta == SQLITE_TEXT && tb != SQLITE_TEXT) {
        const QString t = argText(argv[0]);
        if (t.size() == 19 && t[4] == u'-' && t[10] == u' ') {
            const QDateTime d = parseDate(t);
            if (d.isValid())
                return resultText(ctx, d.addSecs(-static_cast<qint64>(std::llround(sqlite3_value_double(argv[1]) * 86400.0))).toString(kStoredFormat));
        }
    }
    const int na = sqlite3_value_numeric_type(argv[0]);
    const int nb = sqlite3_value_numeric_type(argv[1]);
    if ((na != SQLITE_INTEGER && na != SQLITE_FLOAT) || (nb != SQLITE_INTEGER && nb != SQLITE_FLOAT))
        return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.")
                                    .arg(argText(na == SQLITE_INTEGER || na == SQLITE_FLOAT ? argv[1] : argv[0])));
    if (na == SQLITE_INTEGER && nb == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) - sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) - sqlite3_value_double(argv[1]));
}

// vir_xor(a, b): a ^ b, the bitwise exclusive or, which SQLite has no operator for.
void fnXor(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) ^ sqlite3_value_int64(argv[1]));
}

// vir_div0(x): the divisor of '/' and '%'. Zero stops the statement, as on the server
// (ANSI_WARNINGS and ARITHABORT on); SQLite would answer NULL.
void fnDivisor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int t = sqlite3_value_type(v);
    bool zero = false;
    if (t == SQLITE_INTEGER)
        zero = sqlite3_value_int64(v) == 0;
    else if (t == SQLITE_FLOAT)
        zero = sqlite3_value_double(v) == 0.0;
    else if (t == SQLITE_TEXT) {
        bool ok = false;
        const double d = argText(v).trimmed().toDouble(&ok);
        zero = ok && d == 0.0;
    }
    if (zero)
        return resultServerError(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
    sqlite3_result_value(ctx, v);
}

// ------------------------------------------------------------------ typed arithmetic

// The rewriter knows the server's type of an arithmetic result where it knows its operands'
// (typedArithmetic, above) and hands it to these, once per row.

// r as a value of the exact type t: more whole digits than t holds (an int: outside its
// range) is error 8115; a scale of 0 is an integer.
void resultExact(sqlite3_context *ctx, double r, const SqlType &t)
{
    const auto overflow = [ctx](const QString &type) {
        resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type));
    };
    if (t.kind == SqlType::Money) {
        const double limit = t.rank == 2 ? 922337203685477.5807 : 214748.3647;
        if (std::fabs(r) > limit)
            return overflow(t.name.toLower());
    } else if (t.kind == SqlType::Int) {
        const IntRange &range = intRange(t.rank);
        if (!(r >= double(range.min) && r <= double(range.max)) || std::fabs(r) >= 9.2e18)
            return overflow(QLatin1String(range.name));
        return sqlite3_result_int64(ctx, qint64(r));
    } else if (!(std::fabs(r) < kPow10[std::clamp(t.precision - t.scale, 0, 38)])) {
        return overflow(QStringLiteral("numeric"));
    }
    if (t.scale == 0 && std::fabs(r) < 9e15)
        return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// ------------------------------------------------------------------ money

// Money as the server holds it: a 64-bit count of ten-thousandths, which is exactly its range
// (smallmoney's is 32 bits). The stand-in computes it so, never on doubles: a double holds the
// ten-thousandths of an amount only below 2^50 of them (read back at 4 decimals with
// atPlaces' margin), and money reaches 2^63.
namespace {

constexpr __int128 kPastMoney = (__int128)1 << 70;   // any value read past every range

// Whether the double d holds an amount of `units` ten-thousandths so that reading it back
// gives them again.
bool doubleHoldsMoney(__int128 units)
{
    return units > -((__int128)1 << 50) && units < ((__int128)1 << 50);
}

} // namespace

bool moneyValue(sqlite3_value *v, __int128 &units)
{
    // A double as an exact number of 4 decimals, read with atPlaces' margin for its error.
    const auto fromDouble = [&units](double d) {
        const double x = atPlaces(d, 4, Cut::Round) * 10000.0;
        units = std::fabs(x) < 0x1p63 ? (__int128)std::llround(x) : (x < 0 ? -kPastMoney : kPastMoney);
    };
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        units = (__int128)sqlite3_value_int64(v) * 10000;
        return true;
    case SQLITE_FLOAT:
        fromDouble(sqlite3_value_double(v));
        return true;
    case SQLITE_TEXT: {
        // The server's whole syntax (a currency symbol, commas; an exponent is none of it). An
        // ASCII text, as every amount the stand-in writes, is read where SQLite holds it.
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        const bool ascii = std::all_of(p, p + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return ascii ? readMoneyText(QLatin1StringView(p, n), units) : readMoneyText(argText(v), units);
    }
    default:
        return false;
    }
}

bool moneyInRange(__int128 units, int rank)
{
    return rank == 1 ? units >= INT32_MIN && units <= INT32_MAX : units >= INT64_MIN && units <= INT64_MAX;
}

void moneyOverflow(sqlite3_context *ctx, int rank, const char *source)
{
    resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting %1 to data type %2.")
                                     .arg(QLatin1String(source), rank == 1 ? QLatin1String("smallmoney") : QLatin1String("money")));
}

bool resultMoney(sqlite3_context *ctx, __int128 units, int rank, const char *source, bool stored)
{
    if (!moneyInRange(units, rank)) {
        moneyOverflow(ctx, rank, source);
        return false;
    }
    // A double where it holds the amount (what every reader has always had); past that a whole
    // amount as an integer and any other as its exact text, which the functions here and the
    // program's Field::toCurrency read exactly.
    if (doubleHoldsMoney(units))
        sqlite3_result_double(ctx, double(qint64(units)) / 10000.0);
    else if (units % 10000 == 0)
        sqlite3_result_int64(ctx, qint64(units / 10000));
    else if (stored)
        resultError(ctx, QStringLiteral("The stand-in database cannot store the money amount %1 exactly: a stored amount with "
                                        "decimals is kept as a double, which holds its ten-thousandths up to "
                                        "112,589,990,684.2624")
                             .arg(Currency::fromTenThousandths(qint64(units)).toString(4)));
    else
        resultText(ctx, Currency::fromTenThousandths(qint64(units)).toString(4));
    return true;
}

// vir_money(a, b, op, rank): a op b (+ - * / %) of money (rank 2) or smallmoney (rank 1), of
// money and an int (whose stored integers are whole amounts as money's are), -a for op 'u' and
// ABS(a) for op 'a' (an integer stays one, as SQLite's minus and abs left it): worked on ten-thousandths, outside the type's range error 8115 (money's range
// ends at 922,337,203,685,477.5807, where a double is 0.125 off). A product is rounded to 4
// decimals, a quotient cut at 4 (1 / 18.4172 is 0.0542), a remainder exact with the dividend's
// sign; a divisor of 0 is error 8134.
void fnMoney(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int rank = sqlite3_value_int(argv[3]);
    __int128 a = 0, b = 0;
    if (!moneyValue(argv[0], a) || !moneyValue(argv[1], b))
        return resultServerError(ctx, 235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
    // An operand past money's range (an int type's value past it) stops as its conversion would.
    if (!moneyInRange(a, 2) || !moneyInRange(b, 2))
        return moneyOverflow(ctx, rank, "expression");
    const char op = char(sqlite3_value_text(argv[2])[0]);
    __int128 r = 0;
    switch (op) {
    case 'u':
    case 'a':
        r = op == 'u' || a < 0 ? -a : a;
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && moneyInRange(r, rank))
            return sqlite3_result_int64(ctx, qint64(r / 10000));
        break;
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': {
        const __int128 p = a * b;   // both below 2^63: the product fits
        r = p / 10000;
        const __int128 rest = p % 10000;
        if (2 * (rest < 0 ? -rest : rest) >= 10000)
            r += p < 0 ? -1 : 1;
        break;
    }
    default:
        if (b == 0)
            return resultServerError(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
        r = op == '%' ? a % b : a * 10000 / b;   // C++ cuts toward zero and keeps the dividend's sign
        break;
    }
    resultMoney(ctx, r, rank, "expression", false);
}

// vir_num(x, type): the sum, difference or product x of exact numbers as a value of its type
// (decimal(p, s), money or smallmoney): rounded to its scale, where SQLite would keep every
// digit of the double.
void fnExactNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    SqlType parsed;
    const SqlType &t = typeArgument(ctx, argv, 1, parsed);
    resultExact(ctx, atPlaces(sqlite3_value_double(argv[0]), t.scale, Cut::Round), t);
}

// vir_quot(a, b, type of a, type of b, type, op): a / b or a % b of exact numbers, as a value
// of its type. A quotient is cut at its scale (a money quotient at 4 decimals), a remainder
// exact; both on the operands' digits where they fit in 64 bits. A
// divisor of 0 is error 8134. Money and decimals holding a whole amount are stored as SQLite
// integers, which '/' would divide as integers.
void fnExactQuotient(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0.0)
        return resultServerError(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
    const double a = sqlite3_value_double(argv[0]);
    SqlType parsedA, parsedB, parsed;
    const SqlType &ta = typeArgument(ctx, argv, 2, parsedA);
    const SqlType &tb = typeArgument(ctx, argv, 3, parsedB);
    const SqlType &t = typeArgument(ctx, argv, 4, parsed);
    double r = 0;
    if (sqlite3_value_text(argv[5])[0] == '%') {
        if (!exactRemainder(a, ta.scale, b, tb.scale, r))
            r = atPlaces(std::fmod(a, b), t.scale, Cut::Round);
    } else {
        // A quotient is cut at its scale, a decimal's as money's (1 / 18.4172 is 0.0542 in money).
        if (!cutQuotient(a, ta.scale, b, tb.scale, t.scale, r))
            r = atPlaces(a / b, t.scale, Cut::Truncate);
    }
    resultExact(ctx, r, t);
}

// x rounded or cut to `places` (negative: tens, hundreds, ...; others leave an int as it is):
// false past 64 bits.
bool roundInteger(qint64 x, int places, Cut how, qint64 &out)
{
    out = places >= 0 ? x : 0;
    if (places >= 0 || -places > 18)
        return true;
    qint64 f = 1;
    for (int i = 0; i < -places; ++i)
        f *= 10;
    qint64 q = x / f;
    const qint64 rest = x % f;
    if (how == Cut::Round && 2 * (rest < 0 ? -rest : rest) >= f)
        q += x < 0 ? -1 : 1;
    return !qMulOverflow(q, f, &out);
}

// ROUND(x, places[, function[, type of x]]) as the server's: negative places round to tens,
// hundreds, ...; a function other than 0 truncates instead. Of a known type, x's own digits
// are rounded or cut and the result keeps ROUND's type (a tinyint or smallint gives an int, a
// decimal(p, s) stays one, so that 999.5 of a decimal(4,1) rounded to 1000.0 is error 8115).
// Of an unknown type an int stays an int.
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(std::min(argc, 3), argv))
        return sqlite3_result_null(ctx);
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const Cut how = argc > 2 && sqlite3_value_int(argv[2]) != 0 ? Cut::Truncate : Cut::Round;
    sqlite3_value *v = argv[0];
    if (argc > 3) {
        SqlType parsed;
        const SqlType &t = typeArgument(ctx, argv, 3, parsed);
        if (t.kind == SqlType::Int && sqlite3_value_type(v) == SQLITE_INTEGER) {
            const IntRange &range = intRange(roundType(t).rank);
            qint64 r = 0;
            if (!roundInteger(sqlite3_value_int64(v), places, how, r) || !range.holds(r))
                return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                                        .arg(QLatin1String(range.name)));
            return sqlite3_result_int64(ctx, r);
        }
        if (t.kind == SqlType::Float)
            return sqlite3_result_double(ctx, atPlaces(sqlite3_value_double(v), places, how));
        if (t.isExact())
            return resultExact(ctx, atPlaces(sqlite3_value_double(v), places, how, t.scale), t.kind == SqlType::Int ? roundType(t) : t);
    }
    const double r = atPlaces(sqlite3_value_double(v), places, how);
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER && std::fabs(r) < 9e18)
        return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// vir_int(x, rank): the sum, difference or product x of integers, as a value of its type
// (rank 1 tinyint, 2 smallint, 3 int, 4 bigint): outside the type's range is error 8115, as
// on the server; SQLite would go on in 64 bits (and past them in floating point).
void fnIntResult(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int rank = std::clamp(sqlite3_value_int(argv[1]), 1, 4);
    const IntRange &range = intRange(rank);
    bool inRange;
    if (t == SQLITE_INTEGER) {
        inRange = range.holds(sqlite3_value_int64(v));
    } else {
        // SQLite goes on in floating point past 64 bits; a bigint is then out of range.
        const double d = sqlite3_value_double(v);
        inRange = rank < 4 && d >= double(range.min) && d <= double(range.max);
    }
    if (!inRange)
        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                                .arg(QLatin1String(range.name)));
    sqlite3_result_value(ctx, v);
}

// ------------------------------------------------------------------ SUM

// SUM of money: values stored as REAL of at most 4 decimals are summed as whole
// ten-thousandths, so the total is exact; anything finer (FLOAT data) falls back to
// a compensated double sum. Integers alone sum as integers. Also usable with OVER.
// sum(x, rank): x is of an int type (the rank as vir_int's): the total is an int (a bigint
// for rank 4) and past its range error 8115, as on the server.
// sum(x, 'MONEY'): x is money or smallmoney: the total is money, summed exactly as
// ten-thousandths whatever their size (moneyValue), past money's range error 8115; so is
// vir_summoney(x), its one-argument form (SQLite's aggregates over DISTINCT take one).
struct SumState
{
    // The aggregate context starts zeroed, so every flag reads false at first.
    qint64 count;
    qint64 intSum;
    qint64 tenThousandths;
    unsigned char units[sizeof(__int128)];   // money's total; in bytes, as the context is aligned for 8 only
    double kahan, comp;
    bool real, overflow, inexact, money, decimal;
    int rank, scale;
};

void sumAdd(sqlite3_context *ctx, sqlite3_value *v, int sign)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    if (s->money) {
        __int128 units = 0;
        if (moneyValue(v, units)) {   // NULL is no value
            s->count += sign;
            __int128 total;
            std::memcpy(&total, s->units, sizeof total);
            total += sign * units;
            std::memcpy(s->units, &total, sizeof total);
            s->real = s->real || sqlite3_value_type(v) != SQLITE_INTEGER;
        }
        return;
    }
    const int t = sqlite3_value_numeric_type(v);
    if (t == SQLITE_NULL)
        return;
    s->count += sign;
    if (t == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v) * sign;
        if (qAddOverflow(s->intSum, i, &s->intSum))
            s->overflow = true;
        qint64 scaled;
        if (qMulOverflow(i, qint64(10000), &scaled) || qAddOverflow(s->tenThousandths, scaled, &s->tenThousandths))
            s->inexact = true;
    } else {
        s->real = true;
        const double scaled = sqlite3_value_double(v) * 10000.0 * sign;
        const double r = std::round(scaled);
        if (std::fabs(scaled - r) > 1e-6 * std::max(1.0, std::fabs(scaled)) || std::fabs(r) > 9e17
            || qAddOverflow(s->tenThousandths, static_cast<qint64>(r), &s->tenThousandths))
            s->inexact = true;
    }
    const double y = sqlite3_value_double(v) * sign - s->comp;
    const double tt = s->kahan + y;
    s->comp = (tt - s->kahan) - y;
    s->kahan = tt;
}

void sumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // vir_summoney(x): sum(x, 'MONEY') of one argument, for SUM over DISTINCT.
    if (argc == 1 && sqlite3_user_data(ctx))
        if (auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState))))
            s->money = true;
    if (argc == 2)
        if (auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)))) {
            // 'MONEY', an int type's rank, or (of AVG) 'DECIMAL(38,s)'.
            const bool text = sqlite3_value_type(argv[1]) == SQLITE_TEXT;
            const auto *type = text ? reinterpret_cast<const char *>(sqlite3_value_text(argv[1])) : nullptr;
            s->money = text && type[0] == 'M';
            s->decimal = text && type[0] == 'D';
            s->rank = text ? 0 : sqlite3_value_int(argv[1]);
            if (s->decimal)
                if (const char *comma = std::strchr(type, ','))
                    s->scale = std::atoi(comma + 1);
        }
    sumAdd(ctx, argv[0], 1);
}
void sumInverse(sqlite3_context *ctx, int, sqlite3_value **argv) { sumAdd(ctx, argv[0], -1); }

void sumValue(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (s->money) {
        // Whole amounts stored as integers sum to an integer, as SQLite's sum gave them.
        __int128 total;
        std::memcpy(&total, s->units, sizeof total);
        if (!s->real && moneyInRange(total, 2))
            return sqlite3_result_int64(ctx, qint64(total / 10000));
        resultMoney(ctx, total, 2, "expression", false);
        return;
    }
    if (!s->real) {
        const bool intTotal = s->rank >= 1 && s->rank <= 3;
        if (s->overflow || (intTotal && !intRange(3).holds(s->intSum)))
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                                    .arg(s->rank == 4 ? QLatin1String("bigint") : QLatin1String("int")));
        return sqlite3_result_int64(ctx, s->intSum);
    }
    if (!s->inexact)
        return sqlite3_result_double(ctx, static_cast<double>(s->tenThousandths) / 10000.0);
    sqlite3_result_double(ctx, s->kahan);
}

// AVG as the server makes it, the total over the count in the total's type (STANDIN.md):
// avg(x, 'MONEY'): of money or smallmoney, the exact money total (past money's range error
// 8115) over the count as money divides, cut at 4 decimals (0.04 / 3 is 0.0133);
// avg(x, rank): of an int type (rank as sum's), an int (of a bigint a bigint): the total past
// its range is error 8115, the quotient cut toward zero;
// avg(x, 'DECIMAL(38,s)'): of a decimal, that decimal, cut at its scale.
void avgValue(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (s->money) {
        __int128 total;
        std::memcpy(&total, s->units, sizeof total);
        if (!moneyInRange(total, 2))
            return moneyOverflow(ctx, 2, "expression");
        resultMoney(ctx, total / s->count, 2, "expression", false);
        return;
    }
    if (s->decimal) {
        const double total = !s->real ? double(s->intSum)
                             : !s->inexact ? static_cast<double>(s->tenThousandths) / 10000.0 : s->kahan;
        return resultExact(ctx, atPlaces(total / double(s->count), s->scale, Cut::Truncate), SqlType::decimal(38, s->scale));
    }
    if (s->real)   // a fraction in an int column, which no client of ours stores
        return sqlite3_result_int64(ctx, qint64(std::trunc(s->kahan / double(s->count))));
    if (s->overflow || (s->rank < 4 && !intRange(3).holds(s->intSum)))
        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                                .arg(s->rank == 4 ? QLatin1String("bigint") : QLatin1String("int")));
    sqlite3_result_int64(ctx, s->intSum / s->count);
}

} // namespace sql::sqlfn
