#pragma once

#include "Driver.h"
#include "TsqlRewriter.h"

#include <QElapsedTimer>
#include <QMap>

#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// The stand-in: a folder of SQLite files, one per database (see STANDIN.md).
// The connection itself is an in-memory database whose temp schema holds the
// #tables; each database file is attached on demand under its name.
class SqliteDriver : public Driver
{
public:
    // Folder is absolute, or relative to base; a missing folder throws.
    static QString resolveFolder(const QString &folder, const QString &base);

    explicit SqliteDriver(const QString &folder, const QString &initialDatabase = QString());
    ~SqliteDriver() override;

    qint64 execute(const QString &statement, int timeoutSeconds) override;
    std::shared_ptr<ResultData> query(const QString &statement, int timeoutSeconds) override;
    QString defaultDatabase() const override { return m_default; }
    void setDefaultDatabase(const QString &database) override;

    // Receives every statement SQLite finishes on connections opened afterwards, with
    // its bound values filled in and its run time (for the floor benchmark); an
    // empty function stops it.
    using StatementLog = std::function<void(const QString &sqlText, qint64 nanoseconds)>;
    static void setStatementLog(StatementLog log);

    // A seam for the tests (tests/platform/sql/TieOrder.h), which the program never sets: what
    // decides the order of a result's rows besides SQLite. With none set nothing of it runs: SQLite
    // gets each rewritten statement as it is, and its rows come as SQLite gives them.
    class ResultOrder
    {
    public:
        virtual ~ResultOrder() = default;
        // Whether connections opened now read unordered rows in another order than SQLite's own.
        virtual bool reversed() const = 0;
        // The rows of st, prepared from r.sql: read(st) reads a statement's rows (and finalizes it
        // only where it fails); the rest is this function's to finalize. It may refuse the result
        // with an Error that names statement, the one the program sent.
        using Read = std::function<std::shared_ptr<ResultData>(sqlite3_stmt *)>;
        virtual std::shared_ptr<ResultData> rows(sqlite3 *db, sqlite3_stmt *st, const Rewritten &r, const QString &statement,
                                                 const Read &read) = 0;
    };
    static void setResultOrder(ResultOrder *order);
    static ResultOrder *resultOrder();

    // Waits for a file another program held, begun by the connections of this program so far
    // (the tests tell one wait from two by it).
    static qint64 lockWaits();

    // Time spent in the rewriter since the connection opened (for the benchmark).
    qint64 rewriteNanoseconds() const { return m_rewriteNs; }
    QString folder() const { return m_folder; }

private:
    struct Outcome
    {
        qint64 affected = 0;
        std::shared_ptr<ResultData> rows;
    };
    Outcome runOne(const QString &statement, bool wantRows);
    Outcome runBatch(const QString &statement, bool wantRows, int timeoutSeconds);
    QString resolveDatabase(const QString &name);
    void rescan();
    void ensureAttached(const QSet<QString> &names);
    // ATTACH DATABASE path AS schemaSql (already quoted as a name).
    void attach(const QString &path, const QString &schemaSql);
    void refreshDatabaseList();
    void exec(const QString &sqlText);
    sqlite3_stmt *prepare(const QString &sqlText);
    [[noreturn]] void raise(const QString &statement);
    // textColumns: the columns the statement makes texts (Rewritten::textColumns), never read as dates.
    std::shared_ptr<ResultData> readRows(sqlite3_stmt *stmt, const QList<bool> &textColumns = {});
    qint64 selectInto(const Rewritten &r);
    QStringList probeTypes(const QStringList &columns, const QString &from);
    Outcome insertOutput(const Rewritten &r);
    void alterColumn(const Rewritten &r);
    void startTimer(int timeoutSeconds);
    void transaction(Rewritten::Kind kind);
    void lockForUpdate(const QString &schema, const QString &table, const QString &statement);

    sqlite3 *m_db = nullptr;
    QString m_folder;
    QString m_default;
    QMap<QString, QString> m_files;       // lower-case database name -> file name without .db
    QStringList m_attached;               // user databases, least recently used first
    bool m_globalAttached = false;
    bool m_inTransaction = false;         // BEGIN TRANSACTION ran and no COMMIT/ROLLBACK yet
    QSet<QString> m_globalTables;         // ## tables this connection created
    qint64 m_rewriteNs = 0;
    sqlite3_stmt *m_columnTypesStmt = nullptr;   // declared types of a table's columns, kept prepared
    struct ColumnTypes
    {
        std::vector<std::string> raw;     // the rows they were made from, as read
        QHash<QString, QString> types;    // lower-case name -> declared type
        QStringList names;                // the names in the table's order
    };
    QHash<QString, ColumnTypes> m_columnTypes;   // by schema and table
    QElapsedTimer m_timer;
    qint64 m_deadlineMs = 0;
    bool m_inBeat = false;   // the progress handler is running the work pulse
    bool m_stopped = false;  // a beat stopped the work: the statement was interrupted
    qint64 m_busySince = 0;  // when the wait for a file another program holds began
    // Throws workpulse::Stopped while the statement is stopped, so that nothing more runs.
    void throwIfStopped();
    // At the end of a statement's call: the stop, once, to the caller.
    void stopHere();
    friend int progressHandler(void *);
    friend int busyHandler(void *, int);
    friend void beatInsideSqlite(SqliteDriver &);
};

} // namespace sql
