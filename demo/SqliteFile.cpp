/*
 * Wraps one SQLite connection and its prepared statements, and turns every SQLite error into a
 * SqliteError that carries the message and the SQL. A Statement owns its handle and can only be
 * moved. Values are normalised as they are bound: dates become text, doubles are rounded to four
 * decimals and bools become 0/1. SqliteFile keeps one flat transaction through begin and commit.
 */
#include "SqliteFile.h"

#include <sqlite3.h>

#include <cmath>

namespace demo {

QString dateText(const QDate &d)
{
    // Dates get a midnight time so that they share dateTimeText's layout.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString dateTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double roundTo4(double v)
{
    // Rounds half away from zero at the fourth decimal: 1.23456 becomes 1.2346.
    return std::round(v * 10000.0) / 10000.0;
}

namespace {
[[noreturn]] void fail(sqlite3 *db, const QString &what)
{
    throw SqliteError((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}
} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    // The byte length is passed, so the SQL needs no terminating NUL. Only the first statement in
    // the text is prepared.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("prepare failed for [%1]").arg(sql));
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt)
{
    // The source gives up its handle so that only one object finalizes it.
    o.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        // The handle held before is finalized first, or it would leak.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        o.m_stmt = nullptr;
    }
    return *this;
}

void Statement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

void Statement::bindInt(int index, qint64 v)
{
    sqlite3_bind_int64(m_stmt, index, v);
}

void Statement::bindDouble(int index, double v)
{
    sqlite3_bind_double(m_stmt, index, roundTo4(v));
}

void Statement::bindText(int index, const QString &v)
{
    const QByteArray utf8 = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is destroyed on
    // return.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindUtf8(int index, const QByteArray &v)
{
    sqlite3_bind_text(m_stmt, index, v.constData(), int(v.size()), SQLITE_STATIC);
}

void Statement::bindDate(int index, const QDate &d)
{
    if (d.isValid())
        bindText(index, dateText(d));
    else
        bindNull(index);
}

void Statement::bind(int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        bindNull(index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: bindInt(index, v.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong: bindInt(index, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: bindDouble(index, v.toDouble()); return;
    case QMetaType::QDate: bindDate(index, v.toDate()); return;
    case QMetaType::QDateTime:
        if (v.toDateTime().isValid())
            bindText(index, dateTimeText(v.toDateTime()));
        else
            bindNull(index);
        return;
    case QMetaType::Char:
    case QMetaType::SChar:
    // Character types bind as one-character text, not as their code. Types not listed fall back to
    // toString().
    case QMetaType::UChar: bindText(index, QString(QChar::fromLatin1(char(v.toInt())))); return;
    case QMetaType::QChar: bindText(index, QString(v.toChar())); return;
    default: bindText(index, v.toString()); return;
    }
}

void Statement::exec()
{
    int rc;
    // Result rows are read and discarded.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // Resets before throwing so that the statement can be stepped again; sqlite3_sql still
        // returns its text after the reset.
        sqlite3_reset(m_stmt);
        fail(m_db, QStringLiteral("statement failed [%1]").arg(QString::fromUtf8(sqlite3_sql(m_stmt))));
    }
    // Success clears the bindings as well, so any parameter left unbound in the next run is NULL.
    reset();
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // next never resets, so a statement stepped to its end must be reset before it is reused.
    if (rc != SQLITE_DONE)
        fail(m_db, QStringLiteral("statement failed [%1]").arg(QString::fromUtf8(sqlite3_sql(m_stmt))));
    return false;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

qint64 Statement::columnInt(int i) const { return sqlite3_column_int64(m_stmt, i); }
double Statement::columnDouble(int i) const { return sqlite3_column_double(m_stmt, i); }
bool Statement::columnIsNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

QString Statement::columnText(int i) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    // The byte count is passed so the whole text is read. A NULL column gives a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

SqliteFile::SqliteFile(const QString &path) : m_path(path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // Open can return a connection handle even when it fails, so that handle is closed here. A
        // null handle means allocation failed.
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(QStringLiteral("cannot open %1: %2").arg(path, msg).toStdString());
    }
    // Waits up to 5000 ms on a locked file instead of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteFile::~SqliteFile()
{
    // A transaction still open is committed, not rolled back, and the result is not checked.
    if (m_inTransaction)
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
}

void SqliteFile::exec(const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        throw SqliteError(QStringLiteral("%1 [%2]").arg(msg, sql).toStdString());
    }
}

Statement SqliteFile::prepare(const QString &sql)
{
    return Statement(m_db, sql);
}

qint64 SqliteFile::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

std::optional<qint64> SqliteFile::scalarInt(const QString &sql)
{
    Statement st = prepare(sql);
    // No row and a NULL first column both give nullopt.
    if (!st.next() || st.columnIsNull(0))
        return std::nullopt;
    return st.columnInt(0);
}

QVariant SqliteFile::scalar(const QString &sql)
{
    Statement st = prepare(sql);
    if (!st.next() || st.columnIsNull(0))
        return {};
    // The value comes back as text, whatever its stored type.
    return st.columnText(0);
}

void SqliteFile::setBulkMode()
{
    exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536; PRAGMA mmap_size=2000000000"));
}

void SqliteFile::begin()
{
    // The flag makes a second begin a no-op; transactions never nest.
    if (!m_inTransaction) {
        exec(QStringLiteral("BEGIN"));
        m_inTransaction = true;
    }
}

void SqliteFile::commit()
{
    if (m_inTransaction) {
        exec(QStringLiteral("COMMIT"));
        m_inTransaction = false;
    }
}

} // namespace demo
