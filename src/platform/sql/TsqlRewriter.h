#pragma once

// Turns the T-SQL that the program sends into SQLite for the stand-in.
// Works on tokens, never on raw text; each rule is written down next to the code
// that applies it (TsqlRewriter.cpp, and the Rules*.cpp files by family). A
// construct it does not know throws sql::Error quoting that construct.

#include "SqlTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace sql {

struct RewriteContext
{
    // Database that dbo.X and unqualified names mean.
    QString defaultDatabase;
    // Maps a database name as written to the name it is attached under
    // (its file's name); throws sql::Error for a database that does not exist.
    std::function<QString(const QString &)> resolveDatabase;
    // Declared types of a table's columns (lower-case name -> SQL Server type as
    // declared); empty when the table is unknown. Without it, rules that depend on
    // a column's type are left out.
    std::function<QHash<QString, QString>(const QString &schema, const QString &table)> columnTypes;
    // A table's column names in their order; empty when the table is unknown.
    std::function<QStringList(const QString &schema, const QString &table)> columnNames;
    // Called for each table (not a # table) that the statement reads WITH (UPDLOCK), XLOCK or
    // TABLOCKX, before anything else of the statement asks about the database.
    std::function<void(const QString &schema, const QString &table)> lockForUpdate;
    // For the tests (TestRowOrder::setReversedOrder, through SqliteDriver::setResultOrder): a
    // subquery whose rows SQLite orders itself (see Rewritten::ownOrder) is read in another
    // order, by its first column descending.
    bool disturbOwnOrder = false;
};

struct Rewritten
{
    enum class Kind {
        Plain,          // run sql as it is
        SelectInto,     // create target with the result's column types, then fill it from sql
        InsertOutput,   // sql returns the OUTPUT rows; they go into target (or to the caller)
        AlterColumn,    // rebuild target with column alterColumn of type alterType
        Use,            // switch the default database to useDatabase
        If,             // sql gives 1 or 0; when 1, thenStatement runs
        Begin,          // BEGIN TRAN[SACTION]
        Commit,         // COMMIT [TRAN[SACTION]]
        Rollback,       // ROLLBACK [TRAN[SACTION]]
    };
    Kind kind = Kind::Plain;
    QString sql;
    bool returnsRows = false;
    QString targetSchema;       // SelectInto / InsertOutput / AlterColumn
    QString targetTable;
    QStringList targetColumns;  // InsertOutput: OUTPUT ... INTO t(cols)
    QString alterColumn;
    QString alterType;
    QString useDatabase;
    QString thenStatement;
    QStringList columnTypes;    // SelectInto: declared type per leading result column where
                                // an expression fixes it (CAST / CONVERT), else empty
    QStringList trailingColumnTypes;  // the same for the columns after the last '*'
                                // An entry "@col" means: the declared type of column
                                // col in "SELECT col " + probeFrom (SUM(c), ISNULL(c, 0)).
    QString probeFrom;
    QStringList unionTypes;     // SelectInto of a UNION: per column, the widest text type of
                                // its members where every member's is known, else empty
    QList<bool> textColumns;    // per leading result column: a text the statement computes
                                // (CONVERT to varchar, a text function), never read as a date
    QSet<QString> databases;    // attached names the statement needs
    bool needsDatabaseList = false;
    // A SELECT returning rows, without ORDER BY, whose order SQLite makes itself whatever order
    // it reads the tables in (DISTINCT, GROUP BY, UNION, EXCEPT, INTERSECT): the order the
    // server would give is another, often.
    bool ownOrder = false;
};

// The schema that "##" tables live in, shared by every connection on a folder.
inline constexpr const char *kGlobalSchema = "vir_global";
// The schema of the derived master database.
inline constexpr const char *kMasterSchema = "master";

// Splits a batch at top-level semicolons.
QStringList splitBatch(const QString &batch);

Rewritten rewriteTsql(const QString &statement, const RewriteContext &context);

// Whether SQL Server reads the text by the login's language and date order where it meets
// a value of the date type named (DATETIME, SMALLDATETIME, DATE, DATETIME2): such a text is
// refused, in the words of languageDependentDate, which names the forms every login reads
// the same.
bool dateTextDependsOnLanguage(const QString &text, const QString &typeName);
QString languageDependentDate(const QString &text, const QString &typeName);

} // namespace sql
