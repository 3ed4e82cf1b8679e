// Statements that define tables and indexes (CREATE TABLE, CREATE INDEX, DROP, ALTER TABLE) and
// that write rows (INSERT, UPDATE): their grammar as the server reads it, and the SQLite statements
// that do the same (STANDIN.md, "Definitions and writes").

#include "TsqlRewriterClass.h"

namespace sql::tsql {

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
    // ranges; see RulesTypes.cpp). An identity column takes no value: naming it is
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

// Rule: COL_LENGTH('table', 'column') gives the column's length in bytes as SQL
// Server reports it, or NULL when the table or the column does not exist. The
// table is read from the literal (any form of name the table rules accept).
Node Rewriter::colLengthCall(std::vector<Seq> &args)
{
    auto argText = [&](size_t a) {
        expr(args[a]);
        return renderSeq(args[a]);
    };
    if (args.size() != 2 || args[0].size() != 1 || args[0][0].kind != Node::Str)
        unsupported(QStringLiteral("COL_LENGTH without a literal table name"));
    const Seq nameSeq = nodesOf(args[0][0].text);
    if (nameSeq.size() != 1 || nameSeq[0].kind != Node::Name)
        unsupported(QStringLiteral("the COL_LENGTH table '%1'").arg(args[0][0].text));
    const TableRef r = tableName(nameSeq[0]);
    return Node::raw(QStringLiteral("(SELECT vir_collen(p.type) FROM pragma_table_info(%1, %2) p WHERE p.name = %3 COLLATE NOCASE)")
                         .arg(quoteStr(r.table), quoteStr(r.schema), argText(1)));
}

// Rule: OBJECT_ID('name') is 1 when the table exists and NULL otherwise, which
// is all that IS [NOT] NULL tests need.
Node Rewriter::objectIdCall(const std::vector<Seq> &args)
{
    if (args.empty() || args[0].size() != 1 || args[0][0].kind != Node::Str)
        unsupported(QStringLiteral("OBJECT_ID without a literal name"));
    const Seq nameSeq = nodesOf(args[0][0].text);
    if (nameSeq.size() != 1 || nameSeq[0].kind != Node::Name)
        unsupported(QStringLiteral("the OBJECT_ID name '%1'").arg(args[0][0].text));
    const TableRef r = tableName(nameSeq[0]);
    return Node::raw(QStringLiteral("(SELECT 1 FROM %1.sqlite_master WHERE type IN ('table','view') AND name = %2 COLLATE NOCASE)")
                         .arg(quoteId(r.schema), quoteStr(r.table)));
}

} // namespace sql::tsql
