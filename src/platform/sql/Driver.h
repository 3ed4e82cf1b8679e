#pragma once

#include "Connection.h"

#include <QHash>

#include <vector>

namespace sql {

// The whole result of a query, read before the next statement runs.
struct ResultData
{
    QStringList names;
    QHash<QString, int> index;   // lower-case name -> column, first of equal names wins
    QHash<QString, int> exact;   // the same by the name as the result spells it: no lower-casing per lookup
    // Row after row, names.size() values each: one allocation, not one per row (a std::vector,
    // which moves its values when it grows, where a QList copies them).
    std::vector<QVariant> values;

    void setNames(const QStringList &columnNames);
    int rowCount() const { return names.isEmpty() ? 0 : int(values.size() / names.size()); }
    const QVariant &at(int row, int column) const { return values[size_t(row) * size_t(names.size()) + size_t(column)]; }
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
QHash<QString, QString> parseConnectionString(const QString &connectionString);

} // namespace sql
