#pragma once

#include "Connection.h"

#include <QHash>

namespace sql {

// The whole result of a query, read before the next statement runs.
struct ResultData
{
    QStringList names;
    QHash<QString, int> index;   // lower-case name -> column, first of equal names wins
    QVector<QVector<QVariant>> rows;

    void setNames(const QStringList &columnNames);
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
