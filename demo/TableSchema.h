#pragma once

// The payroll system's tables as the program sees them, with SQL Server column
// types. One definition serves the fixture builder, the demo generator and the
// checks, so that every stand-in file has the same shape.

#include <QString>
#include <QStringList>

#include <vector>

namespace demo {

enum class DatabaseKind { General, Company, DocumentContent, DocumentMetadata };

struct ColumnDef
{
    enum Flag : unsigned {
        None = 0,
        Optional = 1, // the program checks it with ColumnExists: may be left out
        Key = 2,      // single-column primary key
        Identity = 4, // assigned by the database, grows with insertion order
    };
    QString name;
    QString type; // SQL Server declared type: INT, VARCHAR(30), MONEY, DATETIME...
    unsigned flags = None;

    bool isOptional() const { return flags & Optional; }
    bool isText() const;
};

struct TableDef
{
    QString name;
    DatabaseKind database;
    std::vector<ColumnDef> columns;
    bool optional = false;            // the program checks it with TableExists
    std::vector<QStringList> indexes; // column lists; created after bulk loads

    const ColumnDef *column(const QString &name) const; // without regard to case
};

// What to leave out of one database: "table.column" for optional columns, "table"
// for optional tables, both matched without regard to case.
struct Omissions
{
    QStringList items;
    bool omitsTable(const QString &table) const;
    bool omitsColumn(const QString &table, const QString &column) const;
};

const std::vector<TableDef> &tables(DatabaseKind kind);
// The program's own tables of schema qzt, created on demand in a company database
// (stored as "qzt.<name>"); not part of a new company.
const std::vector<TableDef> &qztTables();
const TableDef *findTable(DatabaseKind kind, const QString &name);

// Throws std::invalid_argument when an omission names something unknown or not optional.
void validateOmissions(DatabaseKind kind, const Omissions &omit);

// CREATE TABLE statement in the stand-in format: SQL Server types, text columns
// COLLATE NOCASE, identity keys as SQLite rowid aliases.
QString createTableSql(const TableDef &table, const Omissions &omit = {});
QStringList createIndexSql(const TableDef &table, const Omissions &omit = {});

} // namespace demo
