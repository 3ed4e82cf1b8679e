#pragma once

// ADO-like access to the payroll system's SQL Server databases, or to the
// SQLite stand-in when the data source is "sqlite:FOLDER".

#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>

namespace sql {

// A failed open or statement. `description` is the driver's own message, followed
// by the statement in brackets where one was running; `number` is SQL Server's
// error number where there is one (the stand-in gives 208 for a missing table,
// 3701 for a DROP of one, 2714 for a table that already exists). `message` is the
// driver's message alone and `statement` the statement alone, as the program sent
// it: the clerk is shown the one, the diagnostic log gets the other.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, int number = -1, const QString &statement = QString());
    QString description() const;
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    int number() const { return m_number; }
    // For a driver that learns only on the way up which statement of a batch failed.
    void setStatement(const QString &statement);
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_statement;
    QByteArray m_what;
    int m_number;
};

enum class ObjectState { Closed = 0, Open = 1 };

struct ResultData;

// One column of the current row. Value() is a null QVariant for SQL NULL.
class Field
{
public:
    Field();
    // A field of its own, outside any result.
    Field(QString name, QVariant value);
    const QString &Name() const;
    const QVariant &Value() const { return *m_value; }
    bool isNull() const { return m_value->isNull(); }
    // Typed reads. NULL reads as "", 0, 0 money, an invalid date, false.
    QString text() const;
    qint64 toInt() const;
    double toDouble() const;
    Currency toCurrency() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    bool toBool() const;

private:
    friend class Recordset;
    Field(std::shared_ptr<const ResultData> data, int column, const QVariant *value)
        : m_data(std::move(data)), m_value(value), m_column(column)
    {
    }
    // The value and the name stay in the result, which the field keeps alive (a field
    // may outlive its recordset): reading a column copies neither.
    std::shared_ptr<const ResultData> m_data;
    const QVariant *m_value;
    int m_column = 0;
};

// A static, fully buffered cursor: the whole result is read when it opens.
class Recordset
{
public:
    Recordset();
    explicit Recordset(std::shared_ptr<const ResultData> data);

    // EOF and BOF are macros in the C library, hence the spelling.
    bool Eof() const;
    bool Bof() const;
    void MoveNext();
    void MoveFirst();
    int RecordCount() const;
    int FieldCount() const;
    // By name, without regard to case; an unknown name throws sql::Error.
    Field Fields(const QString &name) const;
    Field Fields(int index) const;
    // Fields(index).text() and .toInt() of the current row, for loops over many rows that
    // keep no field: read in place, without a field that keeps the result alive.
    QString text(int index) const;
    qint64 toInt(int index) const;
    // The column of a name, as Fields(name) finds it; an unknown name throws sql::Error.
    int FieldIndex(const QString &name) const;
    bool HasField(const QString &name) const;
    void Close();
    ObjectState State() const;

private:
    const QVariant &current(int index) const;

    std::shared_ptr<const ResultData> m_data;
    int m_pos = 0;
};

// For loops that read the same fields from every row: each name is looked up once and
// kept by the address of its literal, later reads go by column. Names must be string
// literals (or other text that outlives the reader).
class FieldReader
{
public:
    explicit FieldReader(const Recordset &rs) : m_rs(rs) {}
    Field operator()(const char *name);

private:
    const Recordset &m_rs;
    QHash<const char *, int> m_columns;
};

class Driver;

class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString ConnectionString;
    // Seconds a stand-in statement may run before it is stopped; 0 means no limit.
    // Over ODBC statements are never limited (the program sets 0 anyway).
    int CommandTimeout = 30;

    // Throws sql::Error with the driver's message when the open fails.
    void Open(const QString &connectionString = QString());
    void Close();
    ObjectState State() const;

    // Returns the rows affected (for SELECT ... INTO, the rows written). A batch
    // of statements separated by ';' runs in order; it returns the last one's count.
    qint64 Execute(const QString &statement);
    // The rows of the statement (of the last one that returns rows in a batch).
    Recordset OpenRecordset(const QString &statement);

    QString DefaultDatabase() const;
    void SetDefaultDatabase(const QString &database);

    // True from a BEGIN TRANSACTION that succeeded until its COMMIT, its ROLLBACK (which ends
    // it even when it fails) or Close. The statements are told by their first words, each sent
    // on its own as the program sends them (a batch that ends a transaction after other
    // statements is not seen).
    bool InTransaction() const { return m_inTransaction; }
    // Transactions open on the connections of the calling thread. While one holds its locks the
    // clerk is asked nothing: another clerk's locked read would wait on the answer.
    static int OpenTransactions();
    // Called on the calling thread right after a COMMIT or a ROLLBACK that succeeded has ended
    // the last transaction open on it (not after a failure, nor at Close); null removes it.
    using TransactionsEnded = void (*)();
    static void setWhenTransactionsEnd(TransactionsEnded call);

    // Folder that a relative stand-in folder ("sqlite:demo") is taken from;
    // the program folder unless set.
    static void SetBaseFolder(const QString &folder);
    static QString BaseFolder();
    // "sqlite:FOLDER": the stand-in, which needs no user and no password.
    static bool IsStandInSource(const QString &dataSource);

    // Receives the text of every statement any connection sends to its driver, as the program
    // wrote it (tests check with it what reaches the server); an empty function stops it.
    // Called on the thread that sends; set it while no statement runs.
    using SentLog = std::function<void(const QString &statement)>;
    static void setSentLog(SentLog log);

private:
    void setInTransaction(bool open);

    std::unique_ptr<Driver> m_driver;
    bool m_inTransaction = false;
};

} // namespace sql
