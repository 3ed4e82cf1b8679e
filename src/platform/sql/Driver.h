#pragma once

#include "Connection.h"

#include <QHash>

#include <vector>

namespace sql {

// The whole result of a query, read before the next statement runs.
struct ResultData
{
    QStringList names;
    // The declared SQL Server type of each column where the stand-in knows it ("MONEY",
    // "VARCHAR(40)"), else empty: what a test server needs to describe the result.
    QStringList types;
    // Made on the first lookup by name (most results of one row or none are never asked):
    mutable QHash<QString, int> index;   // lower-case name -> column, first of equal names wins
    mutable QHash<QString, int> exact;   // the same by the name as the result spells it: no lower-casing per lookup
    mutable bool indexed = false;
    void ensureIndex() const;
    // Rows in blocks of about 2,000 values: one allocation per block rather than per row,
    // and blocks small enough for the heap to reuse (one growing array would take fresh
    // pages from the system for every result).
    std::vector<std::vector<QVariant>> blocks;
    int rows = 0;
    int rowsPerBlock = 1;

    void setNames(const QStringList &columnNames);
    int rowCount() const { return rows; }
    const QVariant &at(int row, int column) const
    {
        return blocks[size_t(row / rowsPerBlock)][size_t(row % rowsPerBlock) * size_t(names.size()) + size_t(column)];
    }
    // Starts a new row at the end: the caller appends its values, one per column, in order,
    // to the block returned before the next row starts.
    std::vector<QVariant> &newRow();
    // A new row of null values at the end; valid until the next call.
    QVariant *appendRow();
};

class Driver
{
public:
    virtual ~Driver() = default;
    virtual qint64 execute(const QString &statement, int timeoutSeconds) = 0;
    virtual std::shared_ptr<ResultData> query(const QString &statement, int timeoutSeconds) = 0;
    virtual QString defaultDatabase() const = 0;
    virtual void setDefaultDatabase(const QString &database) = 0;
};

// Key/value pairs of an OLE DB or ODBC connection string, keys in lower case.
// A value in double or single quotes may hold ';' (the quote doubled inside).
QHash<QString, QString> parseConnectionString(const QString &connectionString);
// A value written so that parseConnectionString gives it back: as it is, or in
// quotes when it holds ';', starts with a quote or has surrounding blanks.
QString connectionStringValue(const QString &value);

} // namespace sql
