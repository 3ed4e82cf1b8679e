#pragma once

// A thin wrapper over one SQLite file, for writers of the stand-in format.
// Values are stored as the stand-in driver expects them: dates as
// 'YYYY-MM-DD HH:MM:SS' text, numbers with at most 4 decimals, bits as 0/1.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace demo {

class SqliteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString dateText(const QDate &d);          // 'YYYY-MM-DD 00:00:00'
QString dateTimeText(const QDateTime &dt); // 'YYYY-MM-DD HH:MM:SS'
double roundTo4(double v);

class Statement
{
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&o) noexcept;
    Statement &operator=(Statement &&o) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters are numbered from 1. A null QVariant or an invalid date binds NULL.
    void bind(int index, const QVariant &v);
    void bindNull(int index);
    void bindInt(int index, qint64 v);
    void bindDouble(int index, double v); // rounded to 4 decimals
    void bindText(int index, const QString &v);
    // UTF-8 bytes that outlive the statement's next step (no copy is made).
    void bindUtf8(int index, const QByteArray &v);
    void bindDate(int index, const QDate &d);

    template<typename... Args>
    void run(const Args &...args)
    {
        int i = 0;
        (bind(++i, QVariant::fromValue(args)), ...);
        exec();
    }

    void exec();      // steps to the end and resets
    bool next();      // steps one row; false at the end
    void reset();
    qint64 columnInt(int i) const;
    double columnDouble(int i) const;
    QString columnText(int i) const;
    bool columnIsNull(int i) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

class SqliteFile
{
public:
    // Opens (creating when missing) the file; throws SqliteError.
    explicit SqliteFile(const QString &path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    void exec(const QString &sql);
    Statement prepare(const QString &sql);
    qint64 lastInsertId() const;

    // One-shot queries, for checks and small lookups.
    std::optional<qint64> scalarInt(const QString &sql);
    QVariant scalar(const QString &sql);

    // Journal off and no syncing: the fastest way to fill a file nobody reads yet. Reads are
    // memory-mapped: the demo's later steps scan its movement table many times over.
    void setBulkMode();
    void begin();
    void commit();
    bool inTransaction() const { return m_inTransaction; }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_inTransaction = false;
};

} // namespace demo
