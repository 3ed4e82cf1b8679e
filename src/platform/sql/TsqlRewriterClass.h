#pragma once

// The T-SQL rewriter: the Rewriter class, whose walk over a statement is in TsqlRewriter.cpp and
// whose rules of the server that SQLite would answer otherwise lie by family in the Rules*.cpp
// files (STANDIN.md lists them). Internal to the SQL library.

#include "Connection.h"
#include "SqlTypes.h"
#include "TsqlHelpers.h"
#include "TsqlRewriter.h"
#include "TsqlTree.h"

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
        // (lower-case name -> type, "" unknown), read as a table's declared types are; none where
        // they cannot be told.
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
    // column its expression's type.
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
        const auto columns = [&](const ScopeTable &t) -> const QHash<QString, QString> & {
            return t.derivedAt ? t.derivedColumns : columnsOf(t);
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
    static void inListCollation(Seq &s);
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
    // A value among values of a type of higher precedence (a CASE's results, COALESCE's values,
    // ISNULL's second, a UNION's column) converted to that type: a literal when the statement is
    // read where it converts, else when a row reaches it (RulesComparison.cpp, RulesDates.cpp);
    // what never converts is refused first (refuseClash).
    void valueToType(Node &n, const SqlType &target, SqlType from = SqlType()) const;
    void refuseClash(std::span<const SqlType> types) const;
    // Signs before one operand of a number type (-1, -k) in s[from, to) made one value of that
    // type, as the rules above read a value; false (s as it was) for anything else.
    bool signedNumber(Seq &s, size_t from, size_t to) const;
    SqlType signedNumberType(View s) const;
    void signedSelectItems(Seq &s) const;
    void literalToNumber(Node &n, const SqlType &target) const;
    void textToBit(Node &n, const QString &from) const;
    void textToDate(Node &n, const SqlType &target) const;
    void numberToDate(Node &n, const SqlType &target, const SqlType &from) const;
    static void dateAtRunTime(Node &n, const SqlType &target, const QString &from);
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
    void selectListGrammar(const Seq &s, size_t listStart, size_t listEnd) const;
    void selectListCollation(Seq &s) const;
    void resultTexts(const Seq &s);
    int m_textMembers = 0;   // the members of the statement's own SELECT read by resultTexts
    // The columns of the SELECT just rewritten, in order (those of a * in none): name ("" none) and
    // type ("" not known); none where they cannot be told.
    struct SelectColumn
    {
        QString name, type;
        // A text literal alone (a UNION's member may convert it to the column's type): the
        // literal as read, before the select list's collation made it a raw text.
        bool literal = false, storedDate = false, national = false;
        QString literalText;
        // NULL alone: of no type, it takes the other members' in a UNION.
        bool null = false;
    };
    std::vector<SelectColumn> m_selectColumns;
    void noteSelectColumns(const Seq &s);
    // A member of a UNION as its SELECT left it: where its nodes lie, its columns.
    struct UnionMember
    {
        size_t from, to;
        std::vector<SelectColumn> columns;
    };
    void unionTextsToTypes(Seq &s, const std::vector<UnionMember> &members, const std::vector<SelectColumn> &columns) const;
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
    // The SQL Server type of a rewritten expression where it is plain: a column (of a table or a
    // derived table), a CAST, an aggregate or ISNULL of a column, a number literal, GETDATE(),
    // arithmetic of typed operands (typedArithmetic), a CASE, a COALESCE, a subquery's one
    // column, any of these in parentheses; empty otherwise. Every operator, aggregate and
    // function reads it, so that such a value is worked as its type wherever it stands.
    QString exprType(const Seq &e) const { return e.size() == 1 ? nodeType(e[0]) : QString(); }
    QString nodeType(const Node &n) const
    {
        if (n.kind == Node::Num)
            return numberLiteralType(n.text).text();
        // (x) has the type of x.
        if (n.isParen() && n.kids.size() == 1)
            return nodeType(n.kids[0]);
        if (n.kind == Node::Group && n.caseGroup)
            return caseType(n.kids);
        if (n.kind != Node::Raw)
            return QString();
        if (!n.sqlType.isEmpty())
            return n.sqlType;
        if (n.colScope >= 0)
            if (QString type = columnType(n); !type.isEmpty())
                return type;
        if (sameAscii(n.text, "getdate()"))
            return QStringLiteral("DATETIME");
        return n.valueType;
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
    void selectMember(Seq &s, bool topLevel, bool last, bool orderAllowed, const SqlType &columnTarget, bool unionMember);
    void orderByCollation(Seq &s, size_t from);
    void selectListTypes(const Seq &s);

    Seq nodesOf(const QString &text) const;
    QString rewrittenArgs(std::vector<Seq> &args, size_t from);
    // The server's rules of some functions and clauses, by family (Rules*.cpp).
    Node castFunction(const Seq &a);
    QString castSource(const Seq &value) const;
    void refuseExplicitClash(const Seq &value, const TypeSpec &t) const;
    Node convertFunction(std::vector<Seq> &args);
    Node datePartCall(const QString &lname, std::vector<Seq> &args);
    Node colLengthCall(std::vector<Seq> &args);
    Node objectIdCall(const std::vector<Seq> &args);
    void roundCall(Node &n, const std::vector<Seq> &args) const;
    void sumAvgOperand(const QString &lname, Node &n, const std::vector<Seq> &args) const;
    void orderInSubquery(const Seq &s, size_t listEnd) const;
    void orderByInSelectList(const Seq &s, size_t listStart, size_t listEnd, bool unionMember) const;
    void unionOrder(const Seq &s) const;
    void createTable(Seq &s);
    void createIndex(Seq &s, size_t k);
    void insertStatement(Seq &s);
    void updateStatement(Seq &s);
    void alterTable(Seq &s);
    void dropStatement(Seq &s);
};

} // namespace sql::tsql
