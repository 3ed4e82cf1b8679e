// Comparison and data-type precedence: a text meeting a number, the values of CASE and of a UNION
// column, the case-insensitive collation of texts that are no column, LIKE (STANDIN.md,
// "Comparison and precedence").

#include "TsqlRewriterClass.h"
#include "SqliteFunctionParts.h"

namespace sql::tsql {

// Rules of comparison that SQLite answers more leniently than the server:
//   text = 5          -> vir_tonum(text, 'INT') = 5: a text (a column, a literal, a CAST, a
//                        function's result, a CASE or COALESCE of texts, a subquery's one column)
//                        compared with a number (a literal, a number column, a CAST, typed
//                        arithmetic, a CASE or COALESCE of numbers, a subquery's one column of a
//                        number type) is converted to the number's type (error 245 for a text that
//                        is no int, 8114 no decimal or float, 235 no money), where SQLite would
//                        compare them as they are ('00001' = 1 and CAST(7 AS VARCHAR(3)) = 7 hold
//                        on the server); also for <, >, ...; a literal when the statement is read;
//   x BETWEEN a AND b,
//   x IN (a, b, ...)   -> the value tested and every bound or item are of one type on the server
//                        (test_expression "must be the same data type" as the others): where one
//                        of them is a number, the highest by data-type precedence is a number
//                        (float above decimal, money, bigint, int, smallint, tinyint), and each
//                        text among them is converted to it. SQLite would compare a text with a
//                        number as unequal, or a text column with a number as texts ('001'
//                        BETWEEN 1 AND 2 would not hold);
//   x IN (SELECT c ...) -> c's type and x's meet as in x = c: a text x is converted to a number c's
//                        type here, a text c to a number x's type in the subquery (expr).
void Rewriter::comparisonTypes(Seq &s)
{
    auto boundary = [&s](size_t k) {
        return k >= s.size() || s[k].kind == Node::Word || s[k].isOp(",");
    };
    // A text operand converted to a number type: a literal now, another text when it runs.
    const auto convert = [this](Node &n, const SqlType &target) {
        if (n.kind == Node::Str) {
            Node num;
            num.kind = Node::Num;
            num.text = literalAsNumber(n.text, target, m_stmt, n.national);
            n = std::move(num);
        } else if (textOperand(n)) {
            toNumber(n, target);
        }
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
            if (const SqlType number = numberOperand(s[r]); number.isNumber())
                convert(s[k - 1], number);
            else if (const SqlType number = numberOperand(s[k - 1]); r == k + 1 && number.isNumber())
                convert(s[r], number);
            continue;
        }
        const bool between = s[k].isWord("BETWEEN");
        if (!between && !(s[k].isWord("IN") && s[k + 1].isParen()))
            continue;
        // The value tested: one node before [NOT] BETWEEN / IN.
        const size_t left = s[k - 1].isWord("NOT") ? k - 2 : k - 1;
        if (left >= k || s[left].kind == Node::Word || !(left == 0 || boundary(left - 1)))
            continue;
        std::vector<Node *> values{&s[left]};
        const Node *subquery = nullptr;   // IN (SELECT ...): its column is converted inside it
        if (between) {
            // One node each (a sign before a number literal aside), AND between them.
            const auto operand = [&s](size_t j) -> size_t {
                return j + 1 < s.size() && (s[j].isOp("-") || s[j].isOp("+")) && s[j + 1].kind == Node::Num ? j + 1 : j;
            };
            const size_t low = operand(k + 1);
            if (low + 2 >= s.size() || !s[low + 1].isWord("AND"))
                continue;
            const size_t high = operand(low + 2);
            if (high >= s.size() || !boundary(high + 1))
                continue;
            values.push_back(&s[low]);
            values.push_back(&s[high]);
        } else {
            Seq &list = s[k + 1].kids;
            if (list.size() == 1 && list[0].kind == Node::Raw && list[0].text.startsWith(QLatin1String("SELECT ")))
                subquery = &list[0];
            for (const auto &[a, b] : commaItems(list, 0, list.size()))
                if (b == a + 1 || (b == a + 2 && (list[a].isOp("-") || list[a].isOp("+")) && list[a + 1].kind == Node::Num))
                    values.push_back(&list[b - 1]);
        }
        const SqlType target = highestNumber(values);
        if (!target.isNumber())
            continue;
        for (Node *v : values)
            if (v != subquery)
                convert(*v, target);
    }
}

// Rule: IN (list) compares with the left side's collation; a literal list gets NOCASE.
void Rewriter::inListCollation(Seq &s)
{
    for (size_t k = 0; k + 1 < s.size(); ++k) {
        if (s[k].isWord("IN") && s[k + 1].isParen()) {
            for (Node &item : s[k + 1].kids)
                if (item.kind == Node::Str)
                    item = Node::raw(enclosed(item.text, u'\'', u'\'', QLatin1StringView(" COLLATE NOCASE")), true);
        }
    }
}

SqlType Rewriter::highestNumber(const std::vector<Node *> &values) const
{
    SqlType best;
    for (const Node *v : values)
        if (const SqlType t = numberOperand(*v); t.isNumber())
            best = best.isNumber() ? higherType(best, t) : t;
    return best;
}

SqlType Rewriter::numberOperand(const Node &n) const
{
    if (n.kind == Node::Num)
        return numberLiteralType(n.text);
    if (n.kind == Node::Str)
        return SqlType();
    return sqlType(valueType(n));
}

// A text literal is no text operand: it is converted when the statement is read.
bool Rewriter::textOperand(const Node &n) const
{
    if (n.kind == Node::Raw && n.isText)
        return true;
    return n.kind != Node::Str && n.kind != Node::Num && isTextType(valueType(n));
}

// A text operand as the number it is converted to, checked when it runs; an N'...' text names
// itself an nvarchar when it is none.
void Rewriter::toNumber(Node &n, const SqlType &target)
{
    const QString type = target.text();
    n = Node::raw(n.kind == Node::Str && n.national ? QStringLiteral("vir_tonum(%1, %2, 'NVARCHAR')").arg(renderNode(n), quoteStr(type))
                                                    : QStringLiteral("vir_tonum(%1, %2)").arg(renderNode(n), quoteStr(type)));
    n.valueType = type;
}

// A text literal among values of a number type (a CASE's results, COALESCE's values, a UNION's
// column, a simple CASE's WHEN beside a number value) is the number when the statement is read;
// one that is no number is converted when a row reaches it (vir_tonum: 245, 8114, 235 then), as
// the server converts it only on the rows that reach it: CASE WHEN k > 0 THEN k ELSE 'a' END is
// 5 where k = 5.
void Rewriter::literalToNumber(Node &n, const SqlType &target) const
{
    int error = 0;
    QString message;
    QString number = textAsNumber(n.text, target, error, message, n.national);
    if (error)
        return toNumber(n, target);
    n.kind = Node::Num;
    n.text = std::move(number);
}

// A text among values of a bit (bit ranks above every text): a literal that reads as one
// ('true', 'FALSE', '1', '0') is that bit when the statement is read, keeping the bit's type;
// another text (of type `from`), and a literal that is no bit, when a row reaches it (245 then,
// as CAST).
void Rewriter::textToBit(Node &n, const QString &from) const
{
    static const SqlType bit = sqlType(QStringLiteral("BIT"));
    if (n.kind == Node::Str) {
        if (const int b = textAsBit(n.text); b >= 0) {
            n = Node::raw(b ? QStringLiteral("1") : QStringLiteral("0"));
            n.valueType = bit.text();
            return;
        }
    }
    n = Node::raw(convertCall(bit, renderNode(n), QStringLiteral("NULL"), n.kind == Node::Str ? valueType(n) : from));
    n.valueType = bit.text();
}

// A value among values of a type of higher precedence (a CASE's results, COALESCE's values,
// ISNULL's second, a UNION's column), made that type as the server makes it: a text a number,
// a date or a bit (a literal when the statement is read where it converts, another text when it
// runs), a number a datetime or smalldatetime (numberToDate). What clashes was refused before
// (refuseClash). `from` is the value's type where the caller knows it (a UNION's member, whose
// tables are out of scope by then); else it is asked of the value.
void Rewriter::valueToType(Node &n, const SqlType &target, SqlType from) const
{
    if (n.kind == Node::Str) {
        if (target.kind == SqlType::Date)
            textToDate(n, target);
        else if (target.kind == SqlType::Bit)
            textToBit(n, QString());
        else if (target.isNumber())
            literalToNumber(n, target);
        return;
    }
    if (from.kind == SqlType::Unknown)
        from = sqlType(valueType(n));
    if (n.kind != Node::Num && from.isText()) {
        if (target.kind == SqlType::Date)
            dateAtRunTime(n, target, from.text());
        else if (target.kind == SqlType::Bit)
            textToBit(n, from.text());
        else if (target.isNumber())
            toNumber(n, target);
    } else if (target.kind == SqlType::Date && from.isNumber() && !clashes(from, target)) {
        numberToDate(n, target, from);
    }
}

// A value written with a sign before it (-1, -k, - (k + 1)) is one value of its operand's number
// type to the server, which converts it as any number: beside a datetime -1 is 1899-12-31 (CAST(-1
// AS DATETIME)), beside a date it is error 206 as 1 is. The reader leaves the sign a node of its
// own: an int literal takes it in, another operand is written in parentheses with its type.
SqlType Rewriter::signedNumberType(View s) const
{
    if (s.size() < 2)
        return SqlType();
    for (size_t k = 0; k + 1 < s.size(); ++k)
        if (!s[k].isOp("-") && !s[k].isOp("+"))
            return SqlType();
    const SqlType type = numberOperand(s.back());
    return type.isNumber() ? type : SqlType();
}

bool Rewriter::signedNumber(Seq &s, size_t from, size_t to) const
{
    if (to > s.size() || to < from + 2)
        return false;
    const View value = View(s).subspan(from, to - from);
    const SqlType type = signedNumberType(value);
    if (!type.isNumber())
        return false;
    bool negative = false;
    for (size_t k = 0; k + 1 < value.size(); ++k)
        negative = negative != value[k].isOp("-");
    const Node &operand = value.back();
    Node n;
    if (operand.kind == Node::Num) {
        // The literal's digits as written (money reads them as they are): an int stays a literal.
        n.kind = type.kind == SqlType::Int ? Node::Num : Node::Raw;
        n.text = negative ? u'-' + operand.text : operand.text;
    } else {
        n = Node::raw(u'(' + renderSeq(value) + u')');
    }
    if (n.kind == Node::Raw)
        n.sqlType = type.text();
    s[from] = std::move(n);
    s.erase(s.begin() + from + 1, s.begin() + to);
    return true;
}

// The items of a UNION member's select list that are signed numbers (signedNumber), each made one
// value, so that the UNION's column types and conversions read them.
void Rewriter::signedSelectItems(Seq &s) const
{
    const auto [listFrom, listTo] = selectList(s);
    const auto items = commaItems(s, listFrom, listTo);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto [a, b] = *it;
        // The expression before an alias: "x AS a", "x a".
        if (b >= a + 3 && (s[b - 2].isWord("AS") || (s[b - 2].kind == Node::Raw && sameAscii(s[b - 2].text, "AS"))))
            signedNumber(s, a, b - 2);
        else if (!signedNumber(s, a, b) && b >= a + 3 && (s[b - 1].kind == Node::Raw || s[b - 1].kind == Node::Str))
            signedNumber(s, a, b - 1);
    }
}

// Rule: values that meet in a CASE, COALESCE, ISNULL or a UNION's column where one never becomes
// the type of another (a number or a bit beside a date or datetime2: clashes) are error 206 when
// the statement is read: the server types the expression before it reads a row, whichever value
// a row would take. SQLite would answer each row's own value.
void Rewriter::refuseClash(std::span<const SqlType> types) const
{
    for (const SqlType &to : types)
        if (to.kind == SqlType::Date)
            for (const SqlType &from : types)
                if (clashes(from, to))
                    serverError(206,
                                QStringLiteral("Operand type clash: %1 is incompatible with %2")
                                    .arg(sqlServerTypeName(from.text()), sqlServerTypeName(to.text())),
                                m_stmt);
}

// Rule: the one column of the SELECT of x IN (SELECT c ...), a text where x is a number, is
// converted to x's type as the server converts it (SQLite would compare the texts with the
// number as unequal).
void Rewriter::columnToNumber(Seq &s, const SqlType &target)
{
    const auto [listFrom, listTo] = selectList(s);
    const auto items = commaItems(s, listFrom, listTo);
    if (items.size() != 1)
        return;
    const auto [a, b] = items[0];
    const bool alone = b == a + 1 || (b == a + 2 && s[a + 1].kind == Node::Raw)
                       || (b == a + 3 && (s[a + 1].isWord("AS") || (s[a + 1].kind == Node::Raw && sameAscii(s[a + 1].text, "AS"))));
    if (alone && (s[a].kind == Node::Str || textOperand(s[a])))
        toNumber(s[a], target);
}

// Rule: the value of a simple CASE is compared with each WHEN value as = compares them (see
// arithmeticRules): a text value beside number WHENs is converted to the number (error 245
// when it is none), a text literal WHEN beside a number value to that number when the
// statement is read. SQLite would compare them as they are and take none.
void Rewriter::caseValueType(Seq &kids) const
{
    if (kids.size() < 2 || !kids[1].isWord("WHEN"))
        return;
    std::vector<size_t> whens;   // the WHEN values of one node
    for (size_t k = 1; k + 2 < kids.size(); ++k)
        if (kids[k].isWord("WHEN") && kids[k + 2].isWord("THEN"))
            whens.push_back(k + 1);
    if (textOperand(kids[0])) {
        std::vector<Node *> values;
        for (const size_t w : whens)
            values.push_back(&kids[w]);
        if (const SqlType target = highestNumber(values); target.isNumber())
            toNumber(kids[0], target);
        return;
    }
    const SqlType value = numberOperand(kids[0]);
    if (!value.isNumber())
        return;
    for (const size_t w : whens)
        if (kids[w].kind == Node::Str)
            literalToNumber(kids[w], value);
}

// Rule: the results of a CASE take the highest type among them: a text literal beside a
// number (a literal or a number column) is converted to it when the statement is read, and
// when a row reaches it where it is no number (245, 8114 for a decimal: literalToNumber);
// another text (a varchar column, a function's result) when it runs, where every result's type
// is known: CASE WHEN d = 1 THEN id ELSE codigo END is an int, and sorts and compares as one.
// Beside a date (a date column, a CAST to a date type) a text becomes that date type as
// textToDate converts it, and beside a datetime or smalldatetime a number too; beside a bit a
// text becomes the bit (valueToType). A number or bit beside a date or datetime2 is error 206
// (refuseClash). SQLite would answer the value as it is. A searched CASE's WHEN is a condition
// (see bareConditions).
void Rewriter::caseResults(Seq &kids) const
{
    // Each result's first and past-the-end node.
    const auto resultRanges = [&kids] {
        std::vector<std::pair<size_t, size_t>> ranges;
        for (size_t k = 0; k < kids.size(); ++k) {
            if (!kids[k].isWord("THEN") && !kids[k].isWord("ELSE"))
                continue;
            size_t j = k + 1;
            while (j < kids.size() && !kids[j].isWord("WHEN") && !kids[j].isWord("ELSE"))
                ++j;
            ranges.emplace_back(k + 1, j);
            k = j - 1;
        }
        return ranges;
    };
    // A signed number becomes one node: from the last result back, so the earlier ranges hold.
    const std::vector<std::pair<size_t, size_t>> beforeSigns = resultRanges();
    for (auto r = beforeSigns.rbegin(); r != beforeSigns.rend(); ++r)
        signedNumber(kids, r->first, r->second);
    const std::vector<std::pair<size_t, size_t>> results = resultRanges();
    std::vector<SqlType> types;
    for (const auto &[first, end] : results)
        if (end == first + 1 && !kids[first].isWord("NULL"))
            if (SqlType t = sqlType(valueType(kids[first])); t.kind != SqlType::Unknown)
                types.push_back(std::move(t));
    refuseClash(types);
    SqlType target;
    for (const auto &[from, to] : results)
        if (const SqlType t = to == from + 1 ? numberOperand(kids[from]) : SqlType(); t.isNumber())
            target = target.isNumber() ? higherType(target, t) : t;
    if (target.isNumber())
        for (const auto &[from, to] : results)
            if (to == from + 1 && kids[from].kind == Node::Str)
                literalToNumber(kids[from], target);
    if (const SqlType type = sqlType(caseType(kids)); type.isNumber() || type.kind == SqlType::Date || type.kind == SqlType::Bit)
        for (const auto &[from, to] : results)
            if (to == from + 1)
                valueToType(kids[from], type);
    if (!kids.empty() && kids[0].isWord("WHEN"))
        bareConditions(kids, true);
}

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

// Rule: a column of a UNION has the highest type of its members' (a column, a CAST, a literal, ...;
// a NULL takes the others'), where every member's is known: where that is a number, a text member
// becomes it, a literal when the statement is read where it is a number (245, 8114 when a row of
// its member is read where it is none: literalToNumber), another text (a varchar column, a
// function's result) as its rows are read; where it is a date type, a text member becomes that
// date (textToDate: a literal in a neutral form when the statement is read, 241 for a text that is
// no date when a row of its member is read), and beside a datetime or smalldatetime a number
// member too (numberToDate); beside a bit a text becomes the bit. A number or bit member beside a
// date or datetime2 is error 206 (refuseClash). Where a member's type is not known, a text
// literal beside number literals still becomes their highest type, unless a member is a date.
// SQLite would keep each row's own value, so that 1 and '1' would be two rows of a UNION and would
// sort apart, MAX of a datetime and 'abc' would be 'abc' and MIN of a date and 1 would be 1. A
// column converted keeps its name (the first member's names the UNION's columns).
void Rewriter::unionTextsToTypes(Seq &s, const std::vector<UnionMember> &members, const std::vector<SelectColumn> &columns) const
{
    // Each member's lone items, where its columns were noted one to one with them (a * aside).
    struct Item
    {
        size_t at = 0;                  // the node in s
        const SelectColumn *column = nullptr;   // none: no value alone here
        QString name;                   // a column converted keeps its name
    };
    std::vector<std::vector<Item>> items;   // by member, by column
    size_t width = 0;
    for (const UnionMember &m : members) {
        const View member = View(s).subspan(m.from, m.to - m.from);
        const auto [listFrom, listTo] = selectList(member);
        const auto list = commaItems(member, listFrom, listTo);
        std::vector<Item> &row = items.emplace_back();
        if (list.size() != m.columns.size())
            continue;
        row.resize(list.size());
        width = std::max(width, list.size());
        for (size_t c = 0; c < list.size(); ++c) {
            const auto [a, b] = list[c];
            const bool alone = b == a + 1 || (b == a + 2 && member[a + 1].kind == Node::Raw)
                               || (b == a + 3 && (member[a + 1].isWord("AS") || (member[a + 1].kind == Node::Raw && sameAscii(member[a + 1].text, "AS"))));
            if (!alone || isStar(member[a]))
                continue;
            const Node &n = member[a];
            row[c] = {m.from + a, &m.columns[c], b == a + 1 && !n.colParts.isEmpty() ? n.colParts.last() : QString()};
        }
    }
    std::vector<SqlType> types;
    for (size_t c = 0; c < width; ++c) {
        types.clear();
        bool date = false;
        SqlType literals;   // the highest type of the number literals among the members
        for (const std::vector<Item> &row : items) {
            if (c >= row.size() || !row[c].column || row[c].column->null)
                continue;
            SqlType t = sqlType(row[c].column->type);
            date = date || t.kind == SqlType::Date;
            if (s[row[c].at].kind == Node::Num)
                literals = literals.isNumber() ? higherType(literals, t) : t;
            if (t.kind != SqlType::Unknown)
                types.push_back(std::move(t));
        }
        refuseClash(types);
        SqlType target = c < columns.size() ? sqlType(columns[c].type) : SqlType();
        if (target.kind == SqlType::Unknown && !date)
            target = literals;
        if (!target.isNumber() && target.kind != SqlType::Date && target.kind != SqlType::Bit)
            continue;
        for (const std::vector<Item> &row : items) {
            if (c >= row.size() || !row[c].column)
                continue;
            const SelectColumn &column = *row[c].column;
            Node &n = s[row[c].at];
            const SqlType from = sqlType(column.type);
            if (!from.isText() && !(target.kind == SqlType::Date && from.isNumber()))
                continue;
            if (column.literal) {
                // The select list's collation made the literal a raw text: it is read as written.
                Node literal;
                literal.kind = Node::Str;
                literal.text = column.literalText;
                literal.storedDate = column.storedDate;
                literal.national = column.national;
                n = std::move(literal);
            }
            valueToType(n, target, from);
            if (!row[c].name.isEmpty())
                n.text += QLatin1String(" AS ") + quoteId(row[c].name);
        }
    }
}

// Rule: a text that is no column (a literal, a function's or a CAST's result, a CASE of texts) compares,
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
        else if (n.caseGroup && isTextType(caseType(n.kids))) {
            // A CASE of texts carries no collation in SQLite, whatever its results' (an ordinal
            // ORDER BY and DISTINCT of it would tell 'ANA' from 'ana ').
            Node text = Node::raw(u'(' + renderNode(n) + QLatin1String(") COLLATE NOCASE"), true);
            text.valueType = caseType(n.kids);
            n = std::move(text);
        }
    }
}

} // namespace sql::tsql

// ---------------------------------------------------------------------- when the statement runs

namespace sql::sqlfn {

// ------------------------------------------------------------------ collations

int trimmedLength(int n, const void *p)
{
    const auto *c = static_cast<const unsigned char *>(p);
    while (n > 0 && c[n - 1] == ' ')
        --n;
    return n;
}

QString primaryKey(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

// Trailing blanks are ignored, as SQL Server pads the shorter text. Case is ignored;
// accents are ignored for ordering first and, under NOCASE (SQL Server's CI_AS), then
// break ties, so that 'Núñez' sorts beside 'Nunez' but does not equal it.
int compareText(int n1, const void *p1, int n2, const void *p2, bool accentSensitive)
{
    n1 = trimmedLength(n1, p1);
    n2 = trimmedLength(n2, p2);
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    int i = 0;
    const int n = std::min(n1, n2);
    for (; i < n; ++i) {
        const unsigned char x = a[i], y = b[i];
        if (x >= 0x80 || y >= 0x80)
            break;
        const int lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const int ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (lx != ly)
            return lx < ly ? -1 : 1;
    }
    if (i == n && (i >= n1 || a[i] < 0x80) && (i >= n2 || b[i] < 0x80))
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    const QString s1 = QString::fromUtf8(reinterpret_cast<const char *>(a), n1);
    const QString s2 = QString::fromUtf8(reinterpret_cast<const char *>(b), n2);
    const int primary = primaryKey(s1).compare(primaryKey(s2));
    if (primary != 0 || !accentSensitive)
        return primary < 0 ? -1 : (primary > 0 ? 1 : 0);
    const int secondary = s1.toCaseFolded().compare(s2.toCaseFolded());
    return secondary < 0 ? -1 : (secondary > 0 ? 1 : 0);
}

int nocaseCollation(void *, int n1, const void *p1, int n2, const void *p2)
{
    return compareText(n1, p1, n2, p2, true);
}

int ciAiCollation(void *, int n1, const void *p1, int n2, const void *p2)
{
    return compareText(n1, p1, n2, p2, false);
}

// ------------------------------------------------------------------ LIKE

// The class [...] of a LIKE pattern opening at pat[open]: whether c is in it; `end` is set
// past its ']'. False with end = -1 when no unescaped ']' closes it (the '[' is then an
// ordinary character). With an ESCAPE character, an escaped ^, -, ] or any other character
// inside the brackets stands for itself.
bool inLikeClass(const QString &pat, int open, QChar esc, QChar c, int &end)
{
    end = -1;
    QString items;      // the class's characters
    QList<bool> plain;  // per character of items: written escaped (no range, no negation)
    int k = open + 1;
    for (; k < pat.size() && pat[k] != u']'; ++k) {
        const bool escaped = !esc.isNull() && pat[k] == esc && k + 1 < pat.size();
        if (escaped)
            ++k;
        items += pat[k];
        plain += escaped;
    }
    if (k >= pat.size() || items.isEmpty())
        return false;
    end = k + 1;
    const bool negate = items[0] == u'^' && !plain[0];
    const QChar folded = c.toCaseFolded();
    bool hit = false;
    for (qsizetype i = negate ? 1 : 0; i < items.size(); ++i) {
        if (i + 2 < items.size() && items[i + 1] == u'-' && !plain[i + 1]) {
            if (folded >= items[i].toCaseFolded() && folded <= items[i + 2].toCaseFolded())
                hit = true;
            i += 2;
        } else if (items[i].toCaseFolded() == folded) {
            hit = true;
        }
    }
    return hit != negate;
}

// SQL Server's LIKE: % any run, _ one character, [abc] / [a-z] / [^abc] a class,
// case ignored (the CI collation), trailing blanks of the value ignored. With ESCAPE, the
// escape character makes the next character a plain one (%, _, [ and the escape itself
// included); an escape with nothing after it makes the pattern match nothing.
bool likeMatch(const QString &pat, int pi, const QString &str, int si, QChar esc)
{
    while (pi < pat.size()) {
        const QChar p = pat[pi];
        if (!esc.isNull() && p == esc) {
            if (pi + 1 >= pat.size() || si >= str.size() || str[si].toCaseFolded() != pat[pi + 1].toCaseFolded())
                return false;
            pi += 2;
            ++si;
            continue;
        }
        if (p == u'%') {
            while (pi < pat.size() && pat[pi] == u'%')
                ++pi;
            if (pi == pat.size())
                return true;
            for (int k = si; k <= str.size(); ++k)
                if (likeMatch(pat, pi, str, k, esc))
                    return true;
            return false;
        }
        if (si >= str.size())
            return false;
        if (p == u'_') {
            ++pi;
            ++si;
            continue;
        }
        if (p == u'[') {
            int end = -1;
            const bool hit = inLikeClass(pat, pi, esc, str[si], end);
            if (end >= 0) {
                if (!hit)
                    return false;
                pi = end;
                ++si;
                continue;
            }
        }
        if (p.toCaseFolded() != str[si].toCaseFolded())
            return false;
        ++pi;
        ++si;
    }
    return si == str.size();
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value[, escape])
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString pat = argText(argv[0]);
    QString str = argText(argv[1]);
    while (str.endsWith(u' ') && !pat.endsWith(u' '))
        str.chop(1);
    QChar esc;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1)
            return resultError(ctx, QStringLiteral("The escape of LIKE must be one character."));
        esc = e[0];
    }
    sqlite3_result_int(ctx, likeMatch(pat, 0, str, 0, esc) ? 1 : 0);
}

// vir_tonum(x, type): a text value compared with a number is converted to the number's type,
// as the server's type precedence does (every number type ranks above varchar); a text that is
// no such number stops the statement.
// vir_tonum(x, type, 'NVARCHAR') names x an nvarchar in its error.
void fnToNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v);
    SqlType parsed;
    const SqlType &target = typeArgument(ctx, argv, 1, parsed);
    int error = 0;
    QString message;
    const QString number = textAsNumber(argText(v), target, error, message, argc > 2);
    if (error)
        return resultServerError(ctx, error, message);
    if (target.kind == SqlType::Int)
        return sqlite3_result_int64(ctx, number.toLongLong());
    sqlite3_result_double(ctx, number.toDouble());
}

} // namespace sql::sqlfn
