// Reading types: what a statement tells of its values' types (SELECT ... INTO, UNION columns,
// texts of the result), CAST and CONVERT, and what INSERT and UPDATE store (STANDIN.md, "Types").

#include "TsqlRewriterClass.h"
#include "SqliteFunctionParts.h"

namespace sql::tsql {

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
            const SqlType t = c < size_t(member.size()) ? sqlType(member[qsizetype(c)]) : SqlType();
            if (!t.isText() || (t.length < 0 && !t.max)) {
                text = false;
                break;
            }
            max = max || t.max;
            widest = std::max(widest, t.length);
        }
        out << (text ? (max ? QStringLiteral("VARCHAR(MAX)") : QStringLiteral("VARCHAR(%1)").arg(widest)) : QString());
    }
    m_out.unionTypes = out;
}

// Rule: a column of the rows a statement returns that the statement makes a text (a CONVERT or
// CAST to varchar, a text function, a concatenation) reads as a text, even when it reads like a
// stored date (CONVERT(VARCHAR(19), d, 120)); the driver reads other computed columns that
// hold one as dates. Of a UNION, a column is such a text in every member.
void Rewriter::resultTexts(const Seq &s)
{
    QList<bool> texts;
    const auto [listFrom, listTo] = selectList(s);
    for (const auto &[a, b] : commaItems(s, listFrom, listTo)) {
        const bool plain = b == a + 1 || (b == a + 2 && s[a + 1].kind == Node::Raw) || (b == a + 3 && s[a + 1].isWord("AS"));
        if (b == a || s[a].isOp("*") || (s[a].kind == Node::Raw && s[a].text.endsWith(QLatin1String(".*"))))
            break;   // what follows a * is not known by its place
        // A column of a table reads by its declared type: its own type is not asked for.
        texts << (plain && !s[a].isColumn && textOperand(s[a]));
    }
    if (m_textMembers++ == 0) {
        m_out.textColumns = texts;
        return;
    }
    m_out.textColumns.resize(std::min(m_out.textColumns.size(), texts.size()));
    for (qsizetype c = 0; c < m_out.textColumns.size(); ++c)
        m_out.textColumns[c] = m_out.textColumns[c] && texts[c];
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

QString Rewriter::valueType(const Node &n) const
{
    switch (n.kind) {
    case Node::Str:
        return (n.national ? QStringLiteral("NVARCHAR(%1)") : QStringLiteral("VARCHAR(%1)")).arg(std::max<qsizetype>(n.text.size(), 1));
    case Node::Group:
        if (n.caseGroup)
            return caseType(n.kids);
        return n.kids.size() == 1 ? valueType(n.kids[0]) : QString();
    case Node::Raw: {
        if (QString type = nodeType(n); !type.isEmpty())
            return type;
        // A text function's result or a concatenation, of a length not told here.
        return n.isText ? QStringLiteral("VARCHAR(MAX)") : QString();
    }
    default:
        return nodeType(n);
    }
}

// The type of a CASE: the highest of its results' (THEN and ELSE values; NULL has none), where
// each is one node of a known type.
QString Rewriter::caseType(const Seq &kids) const
{
    SqlType type;
    for (size_t k = 0; k < kids.size(); ++k) {
        if (!kids[k].isWord("THEN") && !kids[k].isWord("ELSE"))
            continue;
        if (k + 2 < kids.size() && !kids[k + 2].isWord("WHEN") && !kids[k + 2].isWord("ELSE"))
            return QString();
        if (k + 1 >= kids.size() || kids[k + 1].isWord("NULL"))
            continue;
        const SqlType t = sqlType(valueType(kids[k + 1]));
        if (t.kind == SqlType::Unknown)
            return QString();
        type = type.kind == SqlType::Unknown ? t : higherType(type, t);
    }
    return type.kind == SqlType::Unknown ? QString() : type.text();
}

// Rule: the columns of a derived table have the types of its select list (a literal '1' is a
// varchar, 10 an int, a UNION's column the highest of its members'), which every rule reads as
// it reads a table's declared types (nodeType): x.a / 3 of a money column is money. The derived tables are rewritten before the rest of the SELECT, whose select list
// comes before them.
void Rewriter::derivedTables(Seq &s)
{
    const size_t scope = m_scopes.size() - 1;
    for (size_t i = 0; i < m_scopes[scope].tables.size(); ++i) {
        const size_t at = m_scopes[scope].tables[i].derivedAt;
        if (at == 0 || !s[at].isParen() || s[at].kids.empty() || !s[at].kids[0].isWord("SELECT"))
            continue;
        expr(s[at].kids);
        s[at] = Node::raw(renderNode(s[at]));   // done: the walk over the SELECT passes it by
        ScopeTable &t = m_scopes[scope].tables[i];
        if (!t.qualifier.isEmpty())
            for (const SelectColumn &c : m_selectColumns)
                if (!c.name.isEmpty())
                    t.derivedColumns.insert(c.name.toLower(), c.type);
    }
}

// The columns of a SELECT member just rewritten, read while its tables are in scope: their names
// and types, for the columns of a derived table and a subquery's one column, which comparisons
// convert a text beside (comparisonTypes). A * gives its tables' columns in no particular order;
// none when a table's are not known.
void Rewriter::noteSelectColumns(const Seq &s)
{
    m_selectColumns.clear();
    const auto [listFrom, listTo] = selectList(s);
    const auto nameOf = [](const Node &n) {
        if (n.kind == Node::Str)
            return n.text;
        if (!n.colParts.isEmpty())
            return n.colParts.last();
        // alias = expr, already written AS "alias"
        return n.text.size() >= 2 && n.text.startsWith(u'"') ? n.text.mid(1, n.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")) : QString();
    };
    for (const auto &[a, b] : commaItems(s, listFrom, listTo)) {
        if (b == a) {
            m_selectColumns.clear();
            return;
        }
        if (isStar(s[a])) {
            // The columns of the tables it takes (t.*: t's), where each table's are known.
            const QString qualifier = s[a].colParts.size() >= 2 ? s[a].colParts[s[a].colParts.size() - 2] : QString();
            for (const ScopeTable &t : m_scopes.back().tables) {
                if (!qualifier.isEmpty() && t.qualifier.compare(qualifier, Qt::CaseInsensitive) != 0)
                    continue;
                const QHash<QString, QString> &columns = t.derivedAt ? t.derivedColumns : columnsOf(t);
                if (columns.isEmpty()) {
                    m_selectColumns.clear();
                    return;
                }
                for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
                    m_selectColumns.push_back({it.key(), it.value()});
            }
            continue;
        }
        const bool as = b >= a + 3 && (s[b - 2].isWord("AS") || (s[b - 2].kind == Node::Raw && sameAscii(s[b - 2].text, "AS")));
        const bool bare = b == a + 2 && (s[a + 1].kind == Node::Raw || s[a + 1].kind == Node::Str);
        SelectColumn c;
        if (as || bare)
            c.name = nameOf(s[b - 1]);
        else if (b == a + 1 && s[a].isColumn)
            c.name = nameOf(s[a]);
        if (b == a + 1 || bare || (as && b == a + 3)) {
            c.type = valueType(s[a]);
            c.null = s[a].isWord("NULL");
            if (s[a].kind == Node::Str) {
                c.literal = true;
                c.storedDate = s[a].storedDate;
                c.national = s[a].national;
                c.literalText = s[a].text;
            }
        }
        m_selectColumns.push_back(std::move(c));
    }
}

// Rule: CAST(x AS type) and CONVERT(type, x [, style]) go through vir_convert,
// which applies SQL Server's conversions: VARCHAR(n)/CHAR(n) truncate (30 when no
// length is given), INT truncates toward zero, DATETIME reads 'yyyymmdd' and
// 'yyyy-mm-dd[ hh:mm:ss]' (style 112 and the default), MONEY and DECIMAL round.
Node Rewriter::castFunction(const Seq &a)
{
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
    refuseExplicitClash(value, t);
    Node n = Node::raw(convertCall(t, renderSeq(value), QStringLiteral("NULL"), castSource(value)), isTextType(t.name));
    n.sqlType = castType(t);
    return n;
}

// Rule: a number or a bit never becomes a date or datetime2, not even by CAST or CONVERT (the
// conversion table of "CAST and CONVERT"): CAST(0 AS DATE) is error 529 when the statement is
// read, where SQLite would answer 1900-01-01.
void Rewriter::refuseExplicitClash(const Seq &value, const TypeSpec &t) const
{
    if (t.name != QLatin1String("DATE") && t.name != QLatin1String("DATETIME2"))
        return;
    const SqlType signedType = signedNumberType(value);
    const QString from = signedType.isNumber() ? signedType.text() : exprType(value);
    if (from.isEmpty() || !clashes(sqlType(from), sqlType(typeText(t))))
        return;
    serverError(529, QStringLiteral("Explicit conversion from data type %1 to %2 is not allowed.")
                         .arg(sqlServerTypeName(from), sqlServerTypeName(typeText(t))),
                m_stmt);
}

// The type a CAST or CONVERT converts from, where the statement tells it: of an N'...' text an
// nvarchar, which its errors name.
QString Rewriter::castSource(const Seq &value) const
{
    return value.size() == 1 && value[0].kind == Node::Str && value[0].national ? valueType(value[0]) : exprType(value);
}

// CONVERT(type, x [, style]): see castFunction.
Node Rewriter::convertFunction(std::vector<Seq> &args)
{
    auto argText = [&](size_t a) {
        expr(args[a]);
        return renderSeq(args[a]);
    };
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
    refuseExplicitClash(args[1], t);
    const QString style = args.size() == 3 ? argText(2) : QStringLiteral("NULL");
    Node n = Node::raw(convertCall(t, v, style, castSource(args[1])), isTextType(t.name));
    n.sqlType = castType(t);
    return n;
}

// Rule: SUM and AVG of a text or bit column are error 8117, as on the server
// (SQLite would add the texts as numbers). AVG of an integer column is an integer
// on the server (the average truncated toward zero); SQLite's is a float. AVG(DISTINCT x) and
// AVG(ALL x) have the type AVG(x) has.
void Rewriter::sumAvgOperand(const QString &lname, Node &n, const std::vector<Seq> &args) const
{
    // Rewritten by function(); a leading DISTINCT or ALL is a word that the rules pass by.
    const Seq &all = args[0];
    const size_t at = !all.empty() && (all[0].isWord("DISTINCT") || all[0].isWord("ALL")) ? 1 : 0;
    // Any value whose type the statement tells: a column, of a derived table too, a CASE, a subquery.
    if (const QString type = all.size() == at + 1 ? nodeType(all[at]) : QString(); !type.isEmpty()) {
        if (isTextType(type) || eqi(type.section(u'(', 0, 0).trimmed(), "BIT"))
            serverError(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(sqlServerTypeName(type), lname), m_stmt);
        // Rule: AVG has the server's type: of an int type an int (of a bigint a bigint), its total
        // past that type's range error 8115; of a decimal(p, s) a decimal(38, max(s, 6)) cut at
        // that scale; of money money (avg(x, ...), RulesArithmetic.cpp). SQLite's is a double.
        if (lname == QLatin1String("avg")) {
            const SqlType t = sqlType(type);
            const QString x = renderNode(all[at]);
            // SQLite's aggregates over DISTINCT take one argument: the total and the count of the
            // distinct values divided as the type divides (vir_quot, vir_money) instead.
            const bool distinct = at == 1 && all[0].isWord("DISTINCT");
            if (t.kind == SqlType::Int) {
                n.text = !distinct ? QStringLiteral("avg(%1, %2)").arg(x).arg(t.rank) : QStringLiteral("CAST(%1 AS INTEGER)").arg(n.text);
                n.sqlType = t.rank < 4 ? QStringLiteral("INT") : QStringLiteral("BIGINT");
            } else if (t.kind == SqlType::Decimal) {
                const SqlType avg = SqlType::decimal(38, std::max(t.scale, 6));
                n.text = !distinct ? QStringLiteral("avg(%1, %2)").arg(x, quoteStr(avg.text()))
                                   : QStringLiteral("vir_quot(sum(DISTINCT %1), count(DISTINCT %1), %2, 'INT', %3, '/')")
                                         .arg(x, quoteStr(SqlType::decimal(38, t.scale).text()), quoteStr(avg.text()));
                n.sqlType = avg.text();
            } else if (t.kind == SqlType::Money) {
                n.text = !distinct ? QStringLiteral("avg(%1, 'MONEY')").arg(x)
                                   : QStringLiteral("vir_money(vir_summoney(DISTINCT %1), count(DISTINCT %1), '/', 2)").arg(x);
                n.sqlType = QStringLiteral("MONEY");
            }
        }
    }
}

} // namespace sql::tsql

// ---------------------------------------------------------------------- when the statement runs

namespace sql::sqlfn {

namespace {
// The name a conversion's error gives a text of type `from` (unknown: a varchar).
QLatin1StringView textTypeName(const SqlType &from)
{
    return from.isText() && from.name.startsWith(u'N') ? QLatin1StringView("nvarchar") : QLatin1StringView("varchar");
}
} // namespace

// A value as a bit: any number other than 0 is 1; a text as textAsBit reads it, else error 245
// naming the text's type (`from`: an nvarchar where the statement tells one).
void resultBit(sqlite3_context *ctx, sqlite3_value *v, const SqlType &from)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const int bit = textAsBit(argText(v));
        if (bit < 0)
            return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the %1 value '%2' to data type bit.")
                                                   .arg(textTypeName(from), argText(v)));
        return sqlite3_result_int(ctx, bit);
    }
    sqlite3_result_int(ctx, sqlite3_value_double(v) != 0.0 ? 1 : 0);
}

// The server's text of a float (style 0): at most 6 significant digits, an exponent of
// at least 3 digits ('1.23457e+008').
QString floatText(double d)
{
    QString s = QString::number(d, 'g', 6);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0 && s.size() - e - 2 < 3)
        s.insert(e + 2, QString(3 - (s.size() - e - 2), u'0'));
    return s;
}

// The server's text of a money value (ten-thousandths) in CONVERT style 0 (2 decimals, rounded
// half away from zero), 1 (2 decimals and a comma every three digits) or 2 and 126 (4
// decimals); empty for any other style.
QString moneyText(__int128 units, int style)
{
    if (style != 0 && style != 1 && style != 2 && style != 126)
        return QString();
    const int places = style == 0 || style == 1 ? 2 : 4;
    if (places == 2) {
        const __int128 rest = units % 100;
        units += (2 * (rest < 0 ? -rest : rest) >= 100 ? (units < 0 ? -100 : 100) : 0) - rest;
    }
    const unsigned __int128 a = units < 0 ? -units : units;
    QString s = QString::number(quint64(a / 10000)) + u'.'
                + QString::number(quint64(a % 10000)).rightJustified(4, u'0').left(places);
    if (units < 0)
        s.prepend(u'-');
    if (style == 1) {
        const qsizetype first = s.startsWith(u'-') ? 1 : 0;
        for (qsizetype at = s.indexOf(u'.') - 3; at > first; at -= 3)
            s.insert(at, u',');
    }
    return s;
}

// vir_convert(type, length, scale, value, style, from): SQL Server's CAST and CONVERT;
// `from` is the SQL Server type of the value where the statement tells it (NULL otherwise),
// for the conversions that depend on it: money to text has 2 decimals (or the CONVERT
// style's) and to int rounds, a decimal keeps its scale, a float shows 6 significant
// digits, a datetime reads 'Jan 31 2024 10:05AM'; and for the error a value too large
// for its target gives (an int too long for a varchar is '*').
void fnConvert(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SqlType parsedTarget;
    const SqlType &target = typeArgument(ctx, argv, 0, parsedTarget);
    const QString &type = target.name;
    const QString lenText = sqlite3_value_type(argv[1]) == SQLITE_NULL ? QString() : argText(argv[1]).toUpper();
    const int scale = sqlite3_value_type(argv[2]) == SQLITE_NULL ? 0 : sqlite3_value_int(argv[2]);
    sqlite3_value *v = argv[3];
    const int style = sqlite3_value_type(argv[4]) == SQLITE_NULL ? 0 : sqlite3_value_int(argv[4]);
    const int vt = sqlite3_value_type(v);
    if (vt == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    SqlType parsed;
    const SqlType &from = sqlite3_value_type(argv[5]) == SQLITE_NULL ? parsed : typeArgument(ctx, argv, 5, parsed);

    if (target.kind == SqlType::Text || target.kind == SqlType::FixedText || target.kind == SqlType::LongText) {
        QString s;
        __int128 units = 0;
        if (from.kind == SqlType::Money && moneyValue(v, units)) {
            s = moneyText(units, style);
            if (s.isEmpty())
                return resultServerError(ctx, 281, QStringLiteral("%1 is not a valid style number when converting from money to a character string.").arg(style));
        } else if (vt == SQLITE_TEXT) {
            s = argText(v);
            if (style != 0) {
                const QDateTime d = parseDate(s);
                if (d.isValid()) {
                    s = dateStyleText(d, style, from);
                    if (s.isEmpty() && from.kind == SqlType::Date && !isDocumentedDateStyle(style))
                        return resultServerError(ctx, 281, QStringLiteral("%1 is not a valid style number when converting from %2 to a character string.")
                                                               .arg(style)
                                                               .arg(from.name.toLower()));
                    if (s.isEmpty())
                        return resultError(ctx, QStringLiteral("CONVERT style %1 of a %2 is not supported by the stand-in.")
                                                    .arg(style)
                                                    .arg(from.kind == SqlType::Date ? from.name.toLower() : QStringLiteral("date")));
                }
            } else if (from.kind == SqlType::Date) {
                // Without a style: a datetime or smalldatetime as style 0 writes it, a date or
                // datetime2 as style 121, their default ('yyyy-mm-dd', the fraction of a datetime2).
                const QDateTime d = parseDate(s);
                if (d.isValid())
                    s = from.name == QLatin1String("DATETIME2") || from.name == QLatin1String("DATE") ? dateStyleText(d, 121, from)
                                                                                                      : dateTimeText(d);
            }
        } else if (from.kind == SqlType::Decimal) {
            // A decimal shows its own scale (a style is for money and float).
            s = QString::number(roundHalfAway(sqlite3_value_double(v), from.scale), 'f', from.scale);
        } else if (vt == SQLITE_INTEGER) {
            s = QString::number(sqlite3_value_int64(v));
        } else if (vt == SQLITE_FLOAT) {
            s = from.kind == SqlType::Float ? floatText(sqlite3_value_double(v)) : QString::number(sqlite3_value_double(v), 'g', 15);
        } else {
            s = argText(v);
        }
        const bool fixed = target.kind == SqlType::FixedText;
        if (lenText != QLatin1String("MAX") && target.kind != SqlType::LongText) {
            const int len = lenText.isEmpty() ? 30 : lenText.toInt();
            // A number too long for the text: an int is '*' in char and varchar (an error in
            // nchar and nvarchar); money, a decimal and a float are errors. A text is cut.
            if ((vt != SQLITE_TEXT || from.kind == SqlType::Money) && s.size() > len) {
                const QString target = type.toLower();
                if (from.kind == SqlType::Money)
                    return resultServerError(ctx, 234, QStringLiteral("There is insufficient result space to convert a money value to %1.").arg(target));
                if (from.kind == SqlType::Float)
                    return resultServerError(ctx, 232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.")
                                                           .arg(target, QString::number(sqlite3_value_double(v), 'f', 6)));
                if (from.kind == SqlType::Decimal)
                    return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting numeric to data type %1.").arg(target));
                // A value of unknown type with a fraction is a decimal, money or float there,
                // whose decimals depend on the type: an error at least when its whole part is
                // too long (otherwise SQLite's digits are cut, as before).
                if (vt == SQLITE_FLOAT) {
                    const double d = sqlite3_value_double(v);
                    const qsizetype whole = (d < 0 ? 1 : 0) + QString::number(std::fabs(std::trunc(d)), 'f', 0).size();
                    if (whole > len)
                        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting numeric to data type %1.").arg(target));
                }
                if (vt == SQLITE_INTEGER && type.startsWith(u'N'))
                    return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(target));
                if (vt == SQLITE_INTEGER)
                    return resultText(ctx, fixed ? QString(len, u'*') : QStringLiteral("*"));
            }
            s = s.left(len);
            if (fixed)
                s = s.leftJustified(len, u' ');
        }
        return resultText(ctx, s);
    }
    if (target.kind == SqlType::Int) {
        const IntRange &range = intRange(target.rank);
        const auto name = [&range]() { return QString::fromLatin1(range.name); };
        const bool small = target.rank <= 2;   // tinyint, smallint
        if (vt == SQLITE_TEXT) {
            // An empty text is 0.
            const QString t = argText(v).trimmed();
            bool ok = t.isEmpty();
            const qint64 n = ok ? 0 : t.toLongLong(&ok);
            if (!ok)
                return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the %1 value '%2' to data type int.")
                                                       .arg(textTypeName(from), argText(v)));
            if (!range.holds(n)) {
                if (small)
                    return resultServerError(ctx, 244, QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column. Use a larger integer column.")
                                                           .arg(argText(v), target.rank == 1 ? QLatin1String("INT1") : QLatin1String("INT2")));
                if (target.rank == 3)
                    return resultServerError(ctx, 248, QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(argText(v)));
                return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(name()));
            }
            return sqlite3_result_int64(ctx, n);
        }
        // Money rounds to a whole number; decimal and float are truncated. Out of the type's
        // range each source has the server's own error.
        const bool money = from.kind == SqlType::Money;
        const double d = sqlite3_value_double(v);
        qint64 n = 0;
        bool out = false;
        if (vt == SQLITE_INTEGER) {
            n = sqlite3_value_int64(v);
            out = !range.holds(n);
        } else {
            // A float is cut as the binary number it is; a decimal on its own digits.
            const double whole = money              ? atPlaces(d, 0, Cut::Round, 4)
                                 : from.kind == SqlType::Float ? std::trunc(d)
                                                       : atPlaces(d, 0, Cut::Truncate, from.kind == SqlType::Decimal ? from.scale : -1);
            out = !(whole >= double(range.min) && whole <= double(range.max)) || std::fabs(whole) >= 9.2e18;
            n = out ? 0 : static_cast<qint64>(whole);
        }
        if (!out)
            return sqlite3_result_int64(ctx, n);
        if (money && target.rank == 1)
            return resultServerError(ctx, 232, QStringLiteral("Arithmetic overflow error for type tinyint, value = %1.").arg(QString::number(d, 'f', 6)));
        if (money)
            return resultServerError(ctx, 237, QStringLiteral("There is insufficient result space to convert a money value to %1.").arg(name()));
        if (from.kind == SqlType::Float)
            return resultServerError(ctx, 232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.").arg(name(), QString::number(d, 'f', 6)));
        if (small && vt == SQLITE_INTEGER && !hasScale(from) && from.name != QLatin1String("BIGINT"))
            return resultServerError(ctx, 220, QStringLiteral("Arithmetic overflow error for data type %1, value = %2.").arg(name()).arg(n));
        return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(name()));
    }
    if (target.kind == SqlType::Bit)
        return resultBit(ctx, v, from);
    auto number = [&](double &out) {
        if (vt == SQLITE_TEXT) {
            // An empty text is 0 as money or float (not as a decimal).
            const QString t = argText(v).trimmed();
            bool ok = t.isEmpty() && target.kind != SqlType::Decimal;
            out = 0;
            if (!ok)
                out = t.toDouble(&ok);
            if (!ok) {
                resultServerError(ctx, 8114, QStringLiteral("Error converting data type varchar to numeric: '%1'.").arg(argText(v)));
                return false;
            }
            return true;
        }
        out = sqlite3_value_double(v);
        return true;
    };
    if (target.kind == SqlType::Float) {
        double d = 0;
        if (number(d))
            sqlite3_result_double(ctx, d);
        return;
    }
    if (target.kind == SqlType::Money) {
        // Exactly, on ten-thousandths: past money's range (smallmoney's) error 8115.
        __int128 units = 0;
        if (vt == SQLITE_TEXT && argText(v).trimmed().isEmpty())
            return sqlite3_result_double(ctx, 0.0);
        if (!moneyValue(v, units))
            return resultServerError(ctx, 235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
        resultMoney(ctx, units, target.rank,
                    from.kind == SqlType::Decimal ? "numeric" : from.kind == SqlType::Float ? "float" : "expression", false);
        return;
    }
    if (hasScale(target)) {
        double d = 0;
        if (!number(d))
            return;
        const int places = target.kind == SqlType::Money ? 4 : scale;
        const double r = roundHalfAway(d, places);
        if (places == 0 && std::fabs(r) < 9e15)
            return sqlite3_result_int64(ctx, static_cast<qint64>(r));
        return sqlite3_result_double(ctx, r);
    }
    if (target.kind == SqlType::Date) {
        // Without a style a text is read by the login's language, unless it is written in a
        // form every language reads the same (or is a stored date: dates are stored as text).
        if (vt == SQLITE_TEXT && style == 0 && !isStoredDate(v) && dateTextDependsOnLanguage(argText(v), type))
            return refuseDate(ctx, argText(v), type);
        if (vt != SQLITE_TEXT && !daysInRange(sqlite3_value_double(v), target))
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type.toLower()));
        // An empty text is the day zero of every date type, 1900-01-01 00:00.
        const bool empty = vt == SQLITE_TEXT && argText(v).trimmed().isEmpty();
        QDateTime d = empty ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : vt == SQLITE_TEXT ? parseDate(argText(v), style) : valueDate(v);
        if (!d.isValid())
            return resultServerError(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string: '%1'.").arg(argText(v)));
        if (vt == SQLITE_TEXT && !isStoredDate(v)) {
            SqlType withLength = target;
            withLength.length = lenText.isEmpty() ? -1 : lenText.toInt();
            const QString text = argText(v);
            if (!fractionReadable(fractionDigits(text), withLength))
                return resultServerError(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
            if (!wholeSecond(d, fractionDigits(text), withLength))
                return refuseFraction(ctx, text, withLength.text());
        }
        if (type == QLatin1String("DATE"))
            d.setTime(QTime(0, 0));
        return resultText(ctx, d.toString(kStoredFormat));
    }
    if (target.kind == SqlType::Guid)
        return resultText(ctx, argText(v));
    resultError(ctx, QStringLiteral("CAST to %1 is not supported by the stand-in.").arg(type));
}

// vir_assign(value, declared type): the value that an INSERT or UPDATE stores in a column
// of that type, converted as the server converts on assignment (ANSI_WARNINGS on):
//   varchar(n) / char(n): a text longer than n is error 8152 unless only blanks are cut;
//                         char(n) is padded with blanks to n;
//   int types:            a decimal is truncated toward zero; a text must be an integer
//                         (245; '' is 0); out of the type's range: 220 (tinyint, smallint),
//                         8115 (int, bigint), 248 for a text;
//   bit:                  any number other than 0 is 1; 'true' / 'false';
//   money:                rounded to 4 decimals, exactly; past money's range: 8115; a text
//                         that is no number: 235;
//   decimal(p,s):         rounded to s decimals; more whole digits than p - s: 8115; a text
//                         that is no number: 8114;
//   datetime:             a text the server reads as a date is stored as one, else 241.
void fnAssign(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int vt = sqlite3_value_type(v);
    if (vt == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    SqlType parsed;
    const SqlType &k = typeArgument(ctx, argv, 1, parsed);
    switch (k.kind) {
    case SqlType::Text:
    case SqlType::FixedText: {
        const int length = k.characters();
        if (vt == SQLITE_TEXT && k.kind == SqlType::Text && (length < 0 || sqlite3_value_bytes(v) <= length))   // UTF-8 bytes >= characters
            return sqlite3_result_value(ctx, v);
        QString s = vt == SQLITE_FLOAT ? QString::number(sqlite3_value_double(v), 'g', 15) : argText(v);
        if (length >= 0 && s.size() > length) {
            for (qsizetype i = length; i < s.size(); ++i)
                if (s[i] != u' ')
                    return resultServerError(ctx, 8152, QStringLiteral("String or binary data would be truncated."));
            s.truncate(length);
        }
        if (k.kind == SqlType::FixedText && length > 0)
            s = s.leftJustified(length, u' ');
        return resultText(ctx, s);
    }
    case SqlType::Int: {
        const IntRange &range = intRange(k.rank);
        qint64 n = 0;
        if (vt == SQLITE_INTEGER) {
            n = sqlite3_value_int64(v);
        } else if (vt == SQLITE_FLOAT) {
            const double d = std::trunc(sqlite3_value_double(v));
            if (d < double(range.min) || d > double(range.max))
                n = d < 0 ? INT64_MIN : INT64_MAX;
            else
                n = qint64(d);
        } else {
            const QString t = argText(v).trimmed();
            bool ok = t.isEmpty();
            if (!ok)
                n = t.toLongLong(&ok);
            if (!ok)
                return resultServerError(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                                                       .arg(argText(v), QLatin1String(range.name)));
            if (!range.holds(n))
                return resultServerError(ctx, 248, QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column.")
                                                       .arg(argText(v), QLatin1String(range.name)));
        }
        if (!range.holds(n)) {
            if (k.rank <= 2)
                return resultServerError(ctx, 220, QStringLiteral("Arithmetic overflow error for data type %1, value = %2.")
                                                       .arg(QLatin1String(range.name), vt == SQLITE_INTEGER ? QString::number(n) : argText(v)));
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(QLatin1String(range.name)));
        }
        return sqlite3_result_int64(ctx, n);
    }
    case SqlType::Bit:
        return resultBit(ctx, v, SqlType());
    case SqlType::Money: {
        // Exactly, on ten-thousandths (moneyValue), within money's range to the last one; an
        // amount a stored double cannot hold is refused (resultMoney).
        __int128 units = 0;
        if (vt == SQLITE_TEXT && argText(v).trimmed().isEmpty())
            return sqlite3_result_double(ctx, 0.0);
        if (!moneyValue(v, units))
            return resultServerError(ctx, 235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
        resultMoney(ctx, units, k.rank, vt == SQLITE_FLOAT ? "float" : "expression", true);
        return;
    }
    case SqlType::Decimal: {
        if (vt == SQLITE_INTEGER && k.scale == 0 && k.precision >= 19)
            return sqlite3_result_value(ctx, v);
        double d = 0;
        if (vt == SQLITE_TEXT) {
            bool ok = false;
            d = argText(v).trimmed().toDouble(&ok);
            if (!ok)
                return resultServerError(ctx, 8114, QStringLiteral("Error converting data type varchar to numeric."));
        } else {
            d = sqlite3_value_double(v);
        }
        const double r = roundHalfAway(d, k.scale);
        if (std::fabs(r) >= std::pow(10.0, k.precision - k.scale))
            return resultServerError(ctx, 8115, QStringLiteral("Arithmetic overflow error converting %1 to data type %2.")
                                                    .arg(vt == SQLITE_FLOAT ? QStringLiteral("float") : QStringLiteral("expression"), k.name.toLower()));
        if (k.scale == 0 && std::fabs(r) < 9e15)
            return sqlite3_result_int64(ctx, qint64(r));
        return sqlite3_result_double(ctx, r);
    }
    case SqlType::Float:
        if (vt == SQLITE_TEXT) {
            bool ok = false;
            const double d = argText(v).trimmed().toDouble(&ok);
            if (!ok)
                return resultServerError(ctx, 8114, QStringLiteral("Error converting data type varchar to float."));
            return sqlite3_result_double(ctx, d);
        }
        return sqlite3_result_double(ctx, sqlite3_value_double(v));
    case SqlType::Date: {
        if (vt == SQLITE_TEXT) {
            if (isStoredDate(v) && k.name != QLatin1String("DATE"))
                return sqlite3_result_value(ctx, v);
            if (!isStoredDate(v) && dateTextDependsOnLanguage(argText(v), k.name))
                return refuseDate(ctx, argText(v), k.name);
        }
        // An empty text is the server's day zero, 1900-01-01, in every date type (valueDate).
        QDateTime d = valueDate(v);
        if (!d.isValid())
            return resultServerError(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        if (vt == SQLITE_TEXT && !fractionReadable(fractionDigits(argText(v)), k))
            return resultServerError(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        if (vt == SQLITE_TEXT && !wholeSecond(d, fractionDigits(argText(v)), k))
            return refuseFraction(ctx, argText(v), k.text());
        if (k.name == QLatin1String("DATE"))
            d.setTime(QTime(0, 0));
        return resultText(ctx, d.toString(kStoredFormat));
    }
    default:
        break;
    }
    sqlite3_result_value(ctx, v);
}

// ------------------------------------------------------------------ type answers

void fnTypename(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, sqlServerTypeName(argText(argv[0])));
}

void fnCharlen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString t = argText(argv[0]);
    const int n = sqlServerCharacterLength(t);
    if (!isTextType(t))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, n);   // -1 for (MAX), as the server reports it
}

void fnCollen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, sqlServerColumnLength(argText(argv[0])));
}

void fnNumprec(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SqlType t = sqlType(argText(argv[0]));
    if (!t.isNumber())
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, t.precision);
}

void fnNumscale(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SqlType t = sqlType(argText(argv[0]));
    if (!t.isExact())
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, t.scale);
}

} // namespace sql::sqlfn
