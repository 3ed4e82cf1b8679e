#include "SqliteDriver.h"

#include "SqliteFunctions.h"
#include "WorkPulse.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace sql {

namespace {

// SQLite allows this many attached databases (its compile-time default); master
// and the ## file take two of them.
constexpr int kMaxUserAttached = 8;
// The server's number for an error a user raised (RAISERROR with a text): the number of every
// failure that the stand-in gives no server number of its own.
constexpr int kUserRaised = 50000;
const char *const kGlobalFile = "_tempdb_global.sqlite";

QString q(const QString &name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// How a declared column type reads; Unknown when SQLite knows no declared type
// (a computed column).
enum class ReadKind { Unknown, Date, Exact, Bit, Other };

// The kind of a declared type, read where it lies: every column of every result asks. For
// money and decimals, `factor` is what a value read is rounded to: 10^scale (money 4
// decimals), so that the double reads as the server's number; 0 where there is none to round
// to (another type, or a scale past what a double holds).
ReadKind typeKind(const char *decl, double &factor)
{
    factor = 0;
    if (!decl)
        return ReadKind::Unknown;
    int scale = 0;
    switch (declaredKind(QByteArrayView(decl), scale)) {
    case SqlType::Date:
        return ReadKind::Date;
    case SqlType::Money:
    case SqlType::Decimal:
        factor = scale <= 15 ? std::pow(10.0, scale) : 0;
        return ReadKind::Exact;
    case SqlType::Bit:
        return ReadKind::Bit;
    default:
        return ReadKind::Other;
    }
}

bool looksLikeStoredDate(const char *p, int n)
{
    if (n != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        const char c = p[i];
        const bool digit = c >= '0' && c <= '9';
        switch (i) {
        case 4: case 7: if (c != '-') return false; break;
        case 10: if (c != ' ') return false; break;
        case 13: case 16: if (c != ':') return false; break;
        default: if (!digit) return false;
        }
    }
    return true;
}

int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD HH:MM:SS" read field by field; a text with a date but no readable
// time is that date at midnight, anything else invalid. Stored dates carry no
// zone, so the value is made in UTC: no time-zone lookup per cell, and the
// wall-clock date and time stay as stored.
QDateTime storedDateTime(const char *p, int n)
{
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return QDateTime();
    const QDate d(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
    if (!d.isValid())
        return QDateTime();
    QTime t;
    if (n >= 19 && p[10] == ' ' && p[13] == ':' && p[16] == ':')
        t = QTime(digits(p + 11, 2), digits(p + 14, 2), digits(p + 17, 2));
    return QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC);
}

SqliteDriver::StatementLog &statementLog()
{
    static SqliteDriver::StatementLog log;
    return log;
}

int traceStatement(unsigned type, void *, void *p, void *x)
{
    if (type != SQLITE_TRACE_PROFILE || !statementLog())
        return 0;
    auto *st = static_cast<sqlite3_stmt *>(p);
    char *expanded = sqlite3_expanded_sql(st);
    statementLog()(QString::fromUtf8(expanded ? expanded : sqlite3_sql(st)), qint64(*static_cast<sqlite3_int64 *>(x)));
    sqlite3_free(expanded);
    return 0;
}

// The texts of one result column already read, so that a text met again shares the value
// made the first time: bank names, payment forms, states, dates and empty texts repeat
// down a result, and each copy would cost an allocation, a conversion and a free when the
// result dies. A column whose texts keep missing (names, accounts) drops its table and
// only compares each text with the one just above it, which sorted results repeat.
class TextColumn
{
public:
    // The value made before for these bytes, or null (then add() takes the new one).
    const QVariant *find(const char *p, int len, const ResultData &data, int column)
    {
        if (!m_open) {
            if (m_lastRow >= 0 && m_lastBytes.size() == size_t(len) && std::memcmp(m_lastBytes.data(), p, size_t(len)) == 0)
                return &data.at(m_lastRow, column);
            return nullptr;
        }
        if (m_last >= 0 && same(m_entries[size_t(m_last)], p, len)) {
            ++m_hits;
            return &m_entries[size_t(m_last)].value;
        }
        m_hash = hashOf(p, len);
        for (size_t slot = m_hash & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
            const int at = int(m_slots[slot]) - 1;
            if (at < 0)
                break;
            if (m_entries[size_t(at)].hash == m_hash && same(m_entries[size_t(at)], p, len)) {
                m_last = at;
                ++m_hits;
                return &m_entries[size_t(at)].value;
            }
        }
        ++m_misses;
        return nullptr;
    }

    // After find() missed: the value made for these bytes, now in the given row.
    void add(const char *p, int len, const QVariant &value, int row)
    {
        if (m_open && m_misses > kTrial && m_misses > m_hits) {
            m_open = false;
            m_entries = std::vector<Entry>();
        }
        if (!m_open) {
            m_lastBytes.assign(p, size_t(len));
            m_lastRow = row;
            return;
        }
        if (m_entries.size() >= kMaxEntries) {
            m_last = -1;
            return;
        }
        size_t slot = m_hash & (kSlots - 1);
        while (m_slots[slot])
            slot = (slot + 1) & (kSlots - 1);
        m_slots[slot] = quint8(m_entries.size() + 1);
        m_last = int(m_entries.size());
        m_entries.push_back({m_hash, std::string(p, size_t(len)), value});
    }

private:
    struct Entry
    {
        size_t hash;
        std::string bytes;
        QVariant value;
    };
    // Up to this many texts a column; the index has twice as many slots, so probes stay short.
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kSlots = 128;
    // Misses a column may have before it must hit at least as often as it misses.
    static constexpr int kTrial = 24;

    static bool same(const Entry &e, const char *p, int len)
    {
        return e.bytes.size() == size_t(len) && std::memcmp(e.bytes.data(), p, size_t(len)) == 0;
    }
    static size_t hashOf(const char *p, int len)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(len);
        int i = 0;
        for (; i + 8 <= len; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        for (; i < len; ++i)
            h = (h ^ uchar(p[i])) * 0x100000001B3ull;
        h ^= h >> 29;
        return size_t(h);
    }

    bool m_open = true;
    int m_hits = 0;
    int m_misses = 0;
    int m_last = -1;
    size_t m_hash = 0;
    std::vector<Entry> m_entries;
    quint8 m_slots[kSlots] = {};
    // Once the table is dropped: the text of the row above and that row.
    std::string m_lastBytes;
    int m_lastRow = -1;
};

// The ASCII texts of one result written one after another into shared blocks: one
// allocation per block rather than one per text, and no free per text when the result
// dies. Each text is a QString of its own over its part of a block and holds a reference
// to the whole block, which goes with the last of them; a text alone with its block may
// grow in place like any unshared string. Blocks stay small (a text kept long after its
// result keeps at most one block), and other texts go through QString::fromUtf8.
class TextBlocks
{
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks &) = delete;
    TextBlocks &operator=(const TextBlocks &) = delete;
    ~TextBlocks() { release(); }

    QString text(const char *p, int len)
    {
        if (len == 0 || len > kLongest)
            return QString::fromUtf8(p, len);
        const qsizetype need = qsizetype(len) + 1;   // room for the terminating zero every QString has
        if (need > m_left)
            newBlock(need);
        char16_t *const out = m_next;
        const qsizetype units = decode(p, len, out);
        if (units < 0)
            return QString::fromUtf8(p, len);
        out[units] = 0;
        m_next += units + 1;
        m_left -= units + 1;
        m_block->ref();
        return QString(QString::DataPointer(m_block, out, units));
    }

private:
    using Block = QTypedArrayData<char16_t>;
    static constexpr int kLongest = 256;
    static constexpr qsizetype kLargestBlock = 2048;

    // UTF-8 of ASCII and two-byte sequences (every Spanish letter) into UTF-16, as
    // QString::fromUtf8 reads them; -1 for anything else, which fromUtf8 then reads.
    static qsizetype decode(const char *p, int len, char16_t *out)
    {
        qsizetype n = 0;
        int i = 0;
        while (i < len) {
            if (i + 8 <= len) {
                quint64 w;
                std::memcpy(&w, p + i, 8);
                if ((w & 0x8080808080808080ull) == 0) {
#if defined(__SSE2__)
                    const __m128i bytes = _mm_cvtsi64_si128(qint64(w));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + n), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
                    for (int k = 0; k < 8; ++k)
                        out[n + k] = char16_t(uchar(p[i + k]));
#endif
                    n += 8;
                    i += 8;
                    continue;
                }
            }
            const uchar b = uchar(p[i]);
            if (b < 0x80) {
                out[n++] = b;
                ++i;
            } else if (b >= 0xC2 && b <= 0xDF && i + 1 < len && (uchar(p[i + 1]) & 0xC0) == 0x80) {
                out[n++] = char16_t(((b & 0x1F) << 6) | (uchar(p[i + 1]) & 0x3F));
                i += 2;
            } else {
                return -1;
            }
        }
        return n;
    }
    void newBlock(qsizetype need)
    {
        release();
        const qsizetype size = std::max(need, m_size);
        m_size = std::min(m_size * 2, kLargestBlock);
        auto [block, data] = Block::allocate(size);
        if (!block)
            qBadAlloc();
        m_block = block;
        m_next = data;
        m_left = size;
    }
    void release()
    {
        if (m_block && !m_block->deref())
            Block::deallocate(m_block);
        m_block = nullptr;
        m_left = 0;
    }

    Block *m_block = nullptr;
    char16_t *m_next = nullptr;
    qsizetype m_left = 0;
    qsizetype m_size = 64;   // the next block's size: small results take little
};

} // namespace

void SqliteDriver::setStatementLog(StatementLog log) { statementLog() = std::move(log); }

namespace {
std::atomic<SqliteDriver::ResultOrder *> &resultOrderSeam()
{
    static std::atomic<SqliteDriver::ResultOrder *> order{nullptr};
    return order;
}
} // namespace

void SqliteDriver::setResultOrder(ResultOrder *order) { resultOrderSeam() = order; }

SqliteDriver::ResultOrder *SqliteDriver::resultOrder() { return resultOrderSeam(); }

// The run's beat from inside a SQLite call: nothing may leave through SQLite's frames, and a
// statement sent from inside the beat is refused (prepare). A beat that stops the work is noted,
// for the caller to end the statement.
void beatInsideSqlite(SqliteDriver &d)
{
    d.m_inBeat = true;
    try {
        workpulse::beatNow();
    } catch (const workpulse::Stopped &) {
        d.m_stopped = true;
    } catch (...) {
    }
    d.m_inBeat = false;
}

int progressHandler(void *p)
{
    auto *d = static_cast<SqliteDriver *>(p);
    if (d->m_deadlineMs > 0 && d->m_timer.elapsed() > d->m_deadlineMs)
        return 1;
    // Interrupted once: what runs to clean up after the statement (a half-made table dropped,
    // a savepoint rolled back) runs whole, without beats.
    if (d->m_stopped)
        return 0;
    // A long statement or a long read keeps the run's window answering. A beat that stops the
    // work (an abort answered) interrupts the statement, and the stop leaves the driver once
    // SQLite has unwound it.
    beatInsideSqlite(*d);
    return d->m_stopped ? 1 : 0;
}

std::atomic<qint64> lockWaitCount{0};

// Another program holds a file of the instance: wait for it up to ten seconds, in short
// sleeps with the run's beat between them, so that the window answers meanwhile and an
// abort answered then ends the wait (the statement fails, and the stop goes on up).
int busyHandler(void *p, int count)
{
    auto *d = static_cast<SqliteDriver *>(p);
    const qint64 now = d->m_timer.elapsed();
    if (count == 0) {
        d->m_busySince = now;
        lockWaitCount.fetch_add(1, std::memory_order_relaxed);
    }
    if (d->m_stopped || now - d->m_busySince >= 10000 || (d->m_deadlineMs > 0 && now > d->m_deadlineMs))
        return 0;
    if (!d->m_inBeat) {
        beatInsideSqlite(*d);
        if (d->m_stopped)
            return 0;
    }
    sqlite3_sleep(20);
    return 1;
}

qint64 SqliteDriver::lockWaits() { return lockWaitCount.load(std::memory_order_relaxed); }

void SqliteDriver::throwIfStopped()
{
    // Left set until the statement's call ends (stopHere): the clean-up on the way runs unbeaten.
    if (m_stopped)
        throw workpulse::Stopped();
}

void SqliteDriver::stopHere()
{
    if (!m_stopped)
        return;
    m_stopped = false;
    throw workpulse::Stopped();
}

QString SqliteDriver::resolveFolder(const QString &folder, const QString &base)
{
    const QString f = folder.trimmed();
    if (f.isEmpty())
        throw Error(QStringLiteral("No se indicó la carpeta de la base de datos de prueba (sqlite:CARPETA)."));
    QString path = QDir::isAbsolutePath(f) ? f : QDir(base).filePath(f);
    path = QDir::cleanPath(path);
    if (QFileInfo(path).isDir())
        return path;
    // The instance name is kept in lower case by the settings; find the folder
    // whatever the case of its parts.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString cur = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        QDir dir(cur.isEmpty() ? QStringLiteral(".") : cur);
        QString match;
        if (QFileInfo(dir.filePath(part)).exists())
            match = part;
        else
            for (const QString &e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (e.compare(part, Qt::CaseInsensitive) == 0)
                    match = e;
        if (match.isEmpty())
            throw Error(QStringLiteral("No existe la carpeta de la base de datos de prueba: %1").arg(path));
        cur = cur.isEmpty() ? match : QDir(cur).filePath(match);
    }
    if (!QFileInfo(cur).isDir())
        throw Error(QStringLiteral("No existe la carpeta de la base de datos de prueba: %1").arg(path));
    return cur;
}

SqliteDriver::SqliteDriver(const QString &folder, const QString &initialDatabase)
    : m_folder(folder)
{
    // A connection is only ever used by the thread that opened it: without the
    // connection's own mutex, every column read and step skips a lock and an unlock.
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(msg);
    }
    // "x" is a name, never a text, as on the server: without this SQLite would read a
    // double-quoted word that names no column as a text literal.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (statementLog())
        sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, traceStatement, nullptr);
    sqlite3_busy_handler(m_db, busyHandler, this);
    sqlite3_extended_result_codes(m_db, 1);
    registerStandInFunctions(m_db);
    sqlite3_progress_handler(m_db, 10000, progressHandler, this);
    m_timer.start();
    // A run's # tables can reach gigabytes (envelopes over a year of weeks), and dropping one
    // reads every page of it: at the end of a run, or right after an abort, that took seconds
    // with the default 4 KB pages and a fifth of it with 64 KB ones. Set while temp is empty.
    exec(QStringLiteral("PRAGMA temp.page_size=65536"));
    // One setting of the connection: it covers the temp schema and every file attached later.
    if (const ResultOrder *order = resultOrder(); order && order->reversed())
        exec(QStringLiteral("PRAGMA reverse_unordered_selects=ON"));
    exec(QStringLiteral("ATTACH DATABASE ':memory:' AS %1").arg(QString::fromLatin1(kMasterSchema)));
    exec(QStringLiteral("CREATE TABLE %1.\"sys.databases\" (name TEXT COLLATE NOCASE, database_id INT)").arg(QString::fromLatin1(kMasterSchema)));
    rescan();
    m_default = QString::fromLatin1(kMasterSchema);
    if (!initialDatabase.isEmpty())
        setDefaultDatabase(initialDatabase);
}

SqliteDriver::~SqliteDriver()
{
    if (!m_db)
        return;
    // Closing the connection rolls back an open transaction, as the server does;
    // done first so that dropping the ## tables below is not undone with it.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Global temporary tables end with the connection that created them.
    sqlite3_finalize(m_columnTypesStmt);
    m_columnTypesStmt = nullptr;
    for (const QString &t : std::as_const(m_globalTables)) {
        const QByteArray s = QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(QString::fromLatin1(kGlobalSchema), q(t)).toUtf8();
        sqlite3_exec(m_db, s.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(m_db);
}

void SqliteDriver::rescan()
{
    m_files.clear();
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.db")}, QDir::Files);
    for (const QString &f : files) {
        const QString name = f.left(f.size() - 3);
        m_files.insert(name.toLower(), name);
    }
}

QString SqliteDriver::resolveDatabase(const QString &name)
{
    if (name.compare(QLatin1String(kGlobalSchema), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kGlobalSchema);
    if (name.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kMasterSchema);
    auto it = m_files.constFind(name.toLower());
    if (it == m_files.constEnd()) {
        rescan();
        it = m_files.constFind(name.toLower());
    }
    if (it == m_files.constEnd())
        throw Error(QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name), 911);
    return it.value();
}

void SqliteDriver::exec(const QString &sqlText)
{
    sqlite3_stmt *st = prepare(sqlText);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        raise(sqlText);
}

sqlite3_stmt *SqliteDriver::prepare(const QString &sqlText)
{
    // SQLite forbids using a connection from inside its own progress handler.
    if (m_inBeat)
        throw Error(QStringLiteral("La conexión está ocupada con otra instrucción."));
    // A stopped statement starts no other (its callers may have read on past its failure).
    throwIfStopped();
    const QByteArray u = sqlText.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, u.constData(), u.size(), &st, nullptr) != SQLITE_OK || !st) {
        if (st)
            sqlite3_finalize(st);
        raise(sqlText);
    }
    return st;
}

// SQLite's messages for a missing table or index are given SQL Server's text and
// number (208, and 3701 for a DROP), so that callers can tell "already gone" apart
// on either driver. SQLite's own codes are no server numbers (a trigger's abort is 1811, a
// real and unrelated server error): any failure given no server number here goes out as
// 50000, the number of an error a user raised.
void SqliteDriver::raise(const QString &statement)
{
    // An interrupted statement of a stopped run is no failure: the stop goes on up.
    throwIfStopped();
    int code = sqlite3_extended_errcode(m_db);
    QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    const bool isDrop = statement.trimmed().startsWith(QLatin1String("DROP "), Qt::CaseInsensitive);
    auto objectName = [&msg, this](int prefix) {
        QString name = msg.mid(prefix).trimmed();
        QStringList schemas = m_attached;
        schemas << QStringLiteral("temp") << QString::fromLatin1(kGlobalSchema) << QStringLiteral("main")
                << QString::fromLatin1(kMasterSchema);
        for (const QString &schema : std::as_const(schemas))
            if (name.startsWith(schema + u'.', Qt::CaseInsensitive))
                return name.mid(schema.size() + 1);
        return name;
    };
    static const QRegularExpression numbered(QStringLiteral(R"(^\[(\d+)\] )"));
    if (const auto m = numbered.match(msg); m.hasMatch()) {
        // A registered function stopped the statement with the server's error number.
        code = m.captured(1).toInt();
        msg = msg.mid(m.capturedLength(0));
    } else if (code == SQLITE_INTERRUPT) {
        code = kUserRaised;
        msg = QStringLiteral("Query timeout expired");
    } else if (msg.startsWith(QLatin1String("no such table: "))) {
        const QString name = objectName(15);
        if (isDrop) {
            code = 3701;
            msg = QStringLiteral("Cannot drop the table '%1', because it does not exist or you do not have permission.").arg(name);
        } else {
            code = 208;
            msg = QStringLiteral("Invalid object name '%1'.").arg(name);
        }
    } else if (msg.startsWith(QLatin1String("table ")) && msg.endsWith(QLatin1String(" already exists"))) {
        QString name = msg.mid(6, msg.size() - 6 - 15).trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        code = 2714;
        msg = QStringLiteral("There is already an object named '%1' in the database.").arg(name);
    } else if (msg.startsWith(QLatin1String("no such index: "))) {
        QString name = objectName(15);
        const int dot = name.indexOf(u'.');   // stored as "table.index"
        code = 3701;
        msg = QStringLiteral("Cannot drop the index '%1', because it does not exist or you do not have permission.")
                  .arg(dot > 0 ? name.mid(0, dot) + u'.' + name.mid(dot + 1) : name);
    } else {
        code = kUserRaised;
    }
    throw Error(msg, code, statement.simplified());
}

void SqliteDriver::ensureAttached(const QSet<QString> &names)
{
    for (const QString &name : names) {
        if (name == QLatin1String(kGlobalSchema)) {
            if (!m_globalAttached) {
                attach(QDir(m_folder).filePath(QString::fromLatin1(kGlobalFile)), QString::fromLatin1(kGlobalSchema));
                m_globalAttached = true;
            }
            continue;
        }
        if (name == QLatin1String(kMasterSchema))
            continue;
        const int at = m_attached.indexOf(name);
        if (at >= 0) {
            m_attached.move(at, m_attached.size() - 1);
            continue;
        }
        // Over SQLite's limit, the least recently used database that this statement
        // does not need is detached (never the default one).
        while (m_attached.size() >= kMaxUserAttached) {
            // SQLite cannot detach a file the open transaction has touched, and a
            // detached one would leave the transaction; so none is detached until
            // COMMIT or ROLLBACK.
            if (m_inTransaction)
                throw Error(QStringLiteral("Inside a transaction the stand-in database can use at most %1 databases; "
                                           "'%2' is one too many until COMMIT or ROLLBACK.")
                                .arg(kMaxUserAttached)
                                .arg(name));
            int victim = -1;
            for (int i = 0; i < m_attached.size(); ++i)
                if (!names.contains(m_attached[i]) && m_attached[i] != m_default) {
                    victim = i;
                    break;
                }
            if (victim < 0)
                throw Error(QStringLiteral("A statement of the stand-in may use at most %1 databases.").arg(kMaxUserAttached));
            exec(QStringLiteral("DETACH DATABASE %1").arg(q(m_attached[victim])));
            m_attached.removeAt(victim);
        }
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".db"));
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name), 911);
        attach(path, q(name));
        m_attached.append(name);
    }
}

// The file's path goes in as a bound value, so no path can change the statement.
void SqliteDriver::attach(const QString &path, const QString &schemaSql)
{
    sqlite3_stmt *st = prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(schemaSql));
    const QByteArray p = path.toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), p.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        raise(QStringLiteral("ATTACH ") + path);
}

void SqliteDriver::refreshDatabaseList()
{
    rescan();
    const QString m = QString::fromLatin1(kMasterSchema);
    exec(QStringLiteral("DELETE FROM %1.\"sys.databases\"").arg(m));
    QStringList values = {QStringLiteral("('master',1)"), QStringLiteral("('tempdb',2)"), QStringLiteral("('model',3)"),
                          QStringLiteral("('msdb',4)")};
    int id = 5;
    for (const QString &name : std::as_const(m_files)) {
        QString v = name;
        v.replace(u'\'', QStringLiteral("''"));
        values << QStringLiteral("('%1',%2)").arg(v).arg(id++);
    }
    exec(QStringLiteral("INSERT INTO %1.\"sys.databases\" (name, database_id) VALUES %2").arg(m, values.join(u',')));
}

void SqliteDriver::setDefaultDatabase(const QString &database)
{
    const QString name = resolveDatabase(database);
    ensureAttached({name});
    m_default = name;
}

void SqliteDriver::startTimer(int timeoutSeconds)
{
    m_deadlineMs = timeoutSeconds > 0 ? m_timer.elapsed() + qint64(timeoutSeconds) * 1000 : 0;
}

std::shared_ptr<ResultData> SqliteDriver::readRows(sqlite3_stmt *st, const QList<bool> &textColumns)
{
    auto data = std::make_shared<ResultData>();
    const int n = sqlite3_column_count(st);
    QStringList names;
    QStringList types;
    QVector<ReadKind> kinds(n);
    QVector<double> factors(n);
    for (int c = 0; c < n; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(st, c));
        const char *declared = sqlite3_column_decltype(st, c);
        types << QString::fromUtf8(declared);
        kinds[c] = typeKind(declared, factors[c]);
        // A text the statement computes is a text, whatever it reads like.
        if (kinds[c] == ReadKind::Unknown && c < textColumns.size() && textColumns[c])
            kinds[c] = ReadKind::Other;
    }
    data->setNames(names);
    data->types = types;
    std::vector<TextColumn> texts(static_cast<size_t>(n));
    TextBlocks made;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (n == 0)
            continue;
        std::vector<QVariant> &row = data->newRow();
        for (int c = 0; c < n; ++c) {
            const int t = sqlite3_column_type(st, c);
            const ReadKind kind = kinds[c];
            switch (t) {
            case SQLITE_NULL:
                row.emplace_back();
                break;
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(st, c);
                if (kind == ReadKind::Bit)
                    row.emplace_back(v != 0);
                else if (kind == ReadKind::Exact)
                    row.emplace_back(static_cast<double>(v));
                else
                    row.emplace_back(v);
                break;
            }
            case SQLITE_FLOAT: {
                double v = sqlite3_column_double(st, c);
                if (const double f = factors[c]; f > 0)
                    v = std::round(v * f) / f;
                row.emplace_back(v);
                break;
            }
            case SQLITE_TEXT: {
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int len = sqlite3_column_bytes(st, c);
                TextColumn &seen = texts[size_t(c)];
                if (const QVariant *same = seen.find(p, len, *data, c)) {
                    row.push_back(*same);
                    break;
                }
                // A date column, or a computed column holding a stored date, reads as a date.
                if (kind == ReadKind::Date || (kind == ReadKind::Unknown && looksLikeStoredDate(p, len))) {
                    const QDateTime dt = storedDateTime(p, len);
                    row.push_back(dt.isValid() ? QVariant(dt) : QVariant(made.text(p, len)));
                } else {
                    row.emplace_back(made.text(p, len));
                }
                seen.add(p, len, row.back(), data->rowCount() - 1);
                break;
            }
            default:
                row.emplace_back(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
            }
        }
    }
    if (rc != SQLITE_DONE) {
        const QString text = QString::fromUtf8(sqlite3_sql(st));
        sqlite3_finalize(st);
        raise(text);
    }
    return data;
}

// The declared types of columns as the FROM clause of a statement sees them; empty
// where SQLite cannot tell. All are asked in one statement (preparing a FROM of many
// joins costs more than the rest of a small SELECT ... INTO); when that one cannot be
// prepared, each column is asked on its own, so that one bad column leaves only its
// own type unknown.
QStringList SqliteDriver::probeTypes(const QStringList &columns, const QString &from)
{
    QStringList types(columns.size());
    if (from.isEmpty() || columns.isEmpty())
        return types;
    const auto prepared = [this, &from](const QString &list) -> sqlite3_stmt * {
        const QByteArray u = (QStringLiteral("SELECT ") + list + u' ' + from).toUtf8();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, u.constData(), int(u.size()), &st, nullptr) == SQLITE_OK)
            return st;
        sqlite3_finalize(st);
        return nullptr;
    };
    const auto declared = [](sqlite3_stmt *st, int c) {
        const char *d = sqlite3_column_decltype(st, c);
        return d ? QString::fromUtf8(d) : QString();
    };
    if (columns.size() > 1) {
        if (sqlite3_stmt *st = prepared(columns.join(QStringLiteral(", ")))) {
            const bool whole = sqlite3_column_count(st) == columns.size();
            for (int c = 0; whole && c < int(columns.size()); ++c)
                types[c] = declared(st, c);
            sqlite3_finalize(st);
            if (whole)
                return types;
        }
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (sqlite3_stmt *st = prepared(columns[i])) {
            types[i] = declared(st, 0);
            sqlite3_finalize(st);
        }
    return types;
}

// SELECT ... INTO: SQLite's CREATE TABLE ... AS keeps only affinities, so the
// target is created from the declared types of the result columns (DATETIME,
// MONEY, VARCHAR(n) survive), then filled with INSERT ... SELECT.
qint64 SqliteDriver::selectInto(const Rewritten &r)
{
    sqlite3_stmt *st = prepare(r.sql);
    const int n = sqlite3_column_count(st);
    QStringList names, types, probed;
    QList<int> probedAt;
    for (int c = 0; c < n; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(st, c));
        const char *decl = sqlite3_column_decltype(st, c);
        QString type = decl ? QString::fromUtf8(decl) : QString();
        if (c < r.unionTypes.size() && !r.unionTypes[c].isEmpty())
            type = r.unionTypes[c];
        const int fromEnd = n - r.trailingColumnTypes.size();
        if (type.isEmpty() && c < r.columnTypes.size())
            type = r.columnTypes[c];
        else if (type.isEmpty() && c >= fromEnd && fromEnd >= r.columnTypes.size())
            type = r.trailingColumnTypes[c - fromEnd];
        if (type.startsWith(u'@')) {
            probed << type.mid(1);
            probedAt << c;
        }
        types << type;
    }
    sqlite3_finalize(st);
    const QStringList found = probeTypes(probed, r.probeFrom);
    for (qsizetype i = 0; i < probedAt.size(); ++i)
        types[probedAt[i]] = found[i];
    QStringList cols;
    for (int c = 0; c < n; ++c) {
        QString def = q(names[c]);
        if (!types[c].isEmpty())
            def += u' ' + types[c];
        if (types[c].isEmpty() || isTextType(types[c]))
            def += QStringLiteral(" COLLATE NOCASE");
        cols << def;
    }
    exec(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(q(r.targetSchema), q(r.targetTable), cols.join(QStringLiteral(", "))));
    if (r.targetSchema == QLatin1String(kGlobalSchema))
        m_globalTables.insert(r.targetTable);
    try {
        exec(QStringLiteral("INSERT INTO %1.%2 %3").arg(q(r.targetSchema), q(r.targetTable), r.sql));
    } catch (...) {
        // A failed fill leaves no half-made table behind.
        sqlite3_exec(m_db, QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(q(r.targetSchema), q(r.targetTable)).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        throw;
    }
    return sqlite3_changes64(m_db);
}

SqliteDriver::Outcome SqliteDriver::insertOutput(const Rewritten &r)
{
    Outcome o;
    exec(QStringLiteral("SAVEPOINT vir_output"));
    try {
        sqlite3_stmt *st = prepare(r.sql);
        o.rows = readRows(st);
        sqlite3_finalize(st);
        o.affected = o.rows->rowCount();
        if (!r.targetTable.isEmpty()) {
            QStringList ph;
            for (int i = 0; i < o.rows->names.size(); ++i)
                ph << QStringLiteral("?%1").arg(i + 1);
            QString colList;
            if (!r.targetColumns.isEmpty()) {
                QStringList c;
                for (const QString &name : r.targetColumns)
                    c << q(name);
                colList = QStringLiteral(" (") + c.join(QStringLiteral(", ")) + u')';
            }
            sqlite3_stmt *ins = prepare(QStringLiteral("INSERT INTO %1.%2%3 VALUES (%4)")
                                            .arg(q(r.targetSchema), q(r.targetTable), colList, ph.join(QStringLiteral(", "))));
            const int columns = int(o.rows->names.size());
            for (int row = 0; row < o.rows->rowCount(); ++row) {
                sqlite3_reset(ins);
                for (int i = 0; i < columns; ++i) {
                    const QVariant &v = o.rows->at(row, i);
                    if (v.isNull())
                        sqlite3_bind_null(ins, i + 1);
                    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
                        sqlite3_bind_int64(ins, i + 1, v.toLongLong());
                    else if (v.typeId() == QMetaType::Double)
                        sqlite3_bind_double(ins, i + 1, v.toDouble());
                    else {
                        const QByteArray t = v.typeId() == QMetaType::QDateTime
                                                 ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                                                 : v.toString().toUtf8();
                        sqlite3_bind_text(ins, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT);
                    }
                }
                if (sqlite3_step(ins) != SQLITE_DONE) {
                    sqlite3_finalize(ins);
                    raise(r.sql);
                }
            }
            sqlite3_finalize(ins);
            o.rows.reset();
        }
        exec(QStringLiteral("RELEASE vir_output"));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO vir_output; RELEASE vir_output", nullptr, nullptr, nullptr);
        throw;
    }
    return o;
}

// ALTER TABLE ... ALTER COLUMN: the table is rebuilt with the new declared type,
// its rows copied and its indexes made again.
void SqliteDriver::alterColumn(const Rewritten &r)
{
    const QString schema = q(r.targetSchema);
    sqlite3_stmt *st = prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1, ?2)"));
    const QByteArray t = r.targetTable.toUtf8(), s = r.targetSchema.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, s.constData(), s.size(), SQLITE_TRANSIENT);
    const auto info = readRows(st);
    sqlite3_finalize(st);
    if (info->rowCount() == 0)
        throw Error(QStringLiteral("Cannot find the object \"%1\" because it does not exist.").arg(r.targetTable));
    QStringList defs, names, pk;
    bool found = false;
    for (int i = 0; i < info->rowCount(); ++i) {
        auto row = [&info, i](int column) { return info->at(i, column); };
        const QString name = row(0).toString();
        QString def = q(name);
        if (name.compare(r.alterColumn, Qt::CaseInsensitive) == 0) {
            def += u' ' + r.alterType;
            found = true;
        } else {
            const QString type = row(1).toString();
            def += u' ' + type;
            if (row(2).toLongLong() != 0)
                def += QStringLiteral(" NOT NULL");
            if (!row(3).isNull())
                def += QStringLiteral(" DEFAULT ") + row(3).toString();
            if (isTextType(type))
                def += QStringLiteral(" COLLATE NOCASE");
        }
        if (row(4).toLongLong() > 0)
            pk << q(name);
        defs << def;
        names << q(name);
    }
    if (!found)
        throw Error(QStringLiteral("Invalid column name '%1'.").arg(r.alterColumn));
    if (!pk.isEmpty())
        defs << QStringLiteral("PRIMARY KEY (") + pk.join(QStringLiteral(", ")) + u')';
    sqlite3_stmt *ix = prepare(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL").arg(schema));
    sqlite3_bind_text(ix, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
    const auto indexes = readRows(ix);
    sqlite3_finalize(ix);
    const QString tmp = q(r.targetTable + QStringLiteral("__vir_alter"));
    exec(QStringLiteral("SAVEPOINT vir_alter"));
    try {
        exec(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(schema, tmp, defs.join(QStringLiteral(", "))));
        exec(QStringLiteral("INSERT INTO %1.%2 SELECT %3 FROM %1.%4").arg(schema, tmp, names.join(QStringLiteral(", ")), q(r.targetTable)));
        exec(QStringLiteral("DROP TABLE %1.%2").arg(schema, q(r.targetTable)));
        exec(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(schema, tmp, q(r.targetTable)));
        for (int i = 0; i < indexes->rowCount(); ++i) {
            // CREATE INDEX "x" ON "t" (...) -> CREATE INDEX schema."x" ON "t" (...)
            QString sqlText = indexes->at(i, 0).toString();
            const int idx = sqlText.indexOf(QLatin1String("INDEX "), 0, Qt::CaseInsensitive);
            sqlText.insert(idx + 6, schema + u'.');
            exec(sqlText);
        }
        exec(QStringLiteral("RELEASE vir_alter"));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO vir_alter; RELEASE vir_alter", nullptr, nullptr, nullptr);
        throw;
    }
}

// Rule: BEGIN TRANSACTION starts one SQLite transaction over every attached file,
// the temp schema (#tables) and the ## file; COMMIT keeps and ROLLBACK undoes the
// work in all of them.
// - Transactions do not nest: a BEGIN while one is open is refused and leaves the
//   open one as it was (the program never nests them).
// - COMMIT or ROLLBACK with none open fails with the server's error numbers.
// - A statement that fails inside the transaction leaves it open; the caller
//   decides with ROLLBACK (or COMMIT of what did succeed).
// - When SQLite itself ended the transaction after a failure (an interrupted
//   statement, a full disk), ROLLBACK is accepted and COMMIT fails, since
//   nothing is left to commit.
// - Files are attached inside the transaction as needed, but none is detached
//   until it ends (see ensureAttached).
// - With the connection in memory, SQLite keeps a COMMIT atomic per file only: a
//   crash during COMMIT may leave some files committed.
// - A ## table created inside the transaction holds the shared file's write lock
//   until COMMIT or ROLLBACK.
// - Closing the connection rolls back (see the destructor).
void SqliteDriver::transaction(Rewritten::Kind kind)
{
    const bool open = !sqlite3_get_autocommit(m_db);
    switch (kind) {
    case Rewritten::Kind::Begin:
        if (m_inTransaction && open)
            throw Error(QStringLiteral("The stand-in database does not nest transactions: BEGIN TRANSACTION while one is "
                                       "open. COMMIT or ROLLBACK it first."));
        exec(QStringLiteral("BEGIN"));
        m_inTransaction = true;
        return;
    case Rewritten::Kind::Commit:
        if (!m_inTransaction)
            throw Error(QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."), 3902);
        if (!open) {
            m_inTransaction = false;
            throw Error(QStringLiteral("The transaction was rolled back after an earlier error; nothing was committed."), 3902);
        }
        exec(QStringLiteral("COMMIT"));   // on failure the transaction stays open for ROLLBACK
        m_inTransaction = false;
        return;
    case Rewritten::Kind::Rollback:
        if (!m_inTransaction)
            throw Error(QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."), 3903);
        m_inTransaction = false;
        if (open)
            exec(QStringLiteral("ROLLBACK"));
        return;
    default:
        return;
    }
}

// Rule: inside a transaction, a read WITH (UPDLOCK) (XLOCK, TABLOCKX) takes the write lock of the
// table's file before the statement reads anything, as BEGIN IMMEDIATE would at that point: a
// second connection's same read waits (up to the busy handler's ten seconds) until the first
// commits or rolls back, as the server's update locks make it wait; plain reads go on, as shared
// locks go on beside an update lock. A file this transaction has read already cannot wait for the
// lock without a deadlock (SQLite refuses at once with "database is locked"), so the hinted read
// comes first. Outside a transaction the hint holds nothing past its own statement, as on the
// server. NOLOCK and the other hints change nothing here: a reader never sees another
// connection's uncommitted rows.
void SqliteDriver::lockForUpdate(const QString &schema, const QString &table, const QString &statement)
{
    if (!m_inTransaction || sqlite3_get_autocommit(m_db))
        return;
    ensureAttached({schema});
    // A write that changes nothing still takes the file's RESERVED lock, until COMMIT or ROLLBACK.
    sqlite3_stmt *st = prepare(QStringLiteral("DELETE FROM %1.%2 WHERE 0").arg(q(schema), q(table)));
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // A failure is the hinted statement's (the lock another clerk holds past the wait).
    if (rc != SQLITE_DONE)
        raise(statement);
}

SqliteDriver::Outcome SqliteDriver::runOne(const QString &statement, bool wantRows)
{
    RewriteContext ctx;
    ctx.defaultDatabase = m_default;
    ctx.resolveDatabase = [this](const QString &n) { return resolveDatabase(n); };
    ctx.lockForUpdate = [this, &statement](const QString &schema, const QString &table) {
        lockForUpdate(schema, table, statement);
    };
    ResultOrder *const order = resultOrder();
    ctx.disturbOwnOrder = order && order->reversed();
    // Declared column types, read once per table and statement, for the rules that
    // depend on them (a text column compared with a number, SUM of a text).
    QHash<QString, ColumnTypes> typeCache;
    // A look-up that failed (a file another program holds, past the wait) is the statement's
    // failure: the statement would only wait for the same file once more. Nothing more is
    // looked up after it.
    std::optional<Error> lookupFailure;
    const auto describe = [this, &typeCache, &lookupFailure, &statement](const QString &schema,
                                                                         const QString &table) -> ColumnTypes {
        const QString key = schema + u'\x1f' + table;
        if (const auto it = typeCache.constFind(key); it != typeCache.constEnd())
            return it.value();
        if (lookupFailure || m_stopped)
            return ColumnTypes();
        ColumnTypes types;
        try {
            if (schema != QLatin1String("temp") && schema != QLatin1String(kMasterSchema))
                ensureAttached({schema});
            // One statement for the connection's life, bound anew for each table: the
            // same statement runs, without compiling it every time.
            if (!m_columnTypesStmt) {
                static const char kSql[] = "SELECT name, type FROM pragma_table_info(?1, ?2)";
                if (sqlite3_prepare_v2(m_db, kSql, int(sizeof kSql - 1), &m_columnTypesStmt, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(m_columnTypesStmt);
                    m_columnTypesStmt = nullptr;
                }
            }
            if (sqlite3_stmt *st = m_columnTypesStmt) {
                const QByteArray t = table.toUtf8(), sc = schema.toUtf8();
                sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, sc.constData(), sc.size(), SQLITE_TRANSIENT);
                // The rows are read as they come; when they are the very rows this table gave
                // last time, the names and types made from them then are used again.
                std::vector<std::string> raw;   // name, type, name, type, ...
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                    for (int c = 0; c < 2; ++c) {
                        const auto *v = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                        raw.emplace_back(v ? v : "");
                    }
                // Reset before anything leaves: a statement left stepping would hold its file.
                sqlite3_reset(st);
                if (rc != SQLITE_DONE) {
                    // A stop that interrupted the look-up goes on up from the statement itself.
                    if (m_stopped)
                        return ColumnTypes();
                    raise(statement);
                }
                ColumnTypes &known = m_columnTypes[key];
                if (known.raw != raw) {
                    QHash<QString, QString> made;
                    QStringList names;
                    for (size_t at = 0; at + 1 < raw.size(); at += 2) {
                        names << QString::fromStdString(raw[at]);
                        made.insert(names.last().toLower(), QString::fromStdString(raw[at + 1]));
                    }
                    known.raw = std::move(raw);
                    known.types = std::move(made);
                    known.names = std::move(names);
                }
                types.types = known.types;
                types.names = known.names;
                if (m_columnTypes.size() > 1024)   // bounded, for a program that makes tables without end
                    m_columnTypes.clear();
            }
        } catch (const Error &e) {
            // Thrown once the statement is read: the rewriter takes a failed look-up for a table
            // it cannot know.
            lookupFailure = e;
            return ColumnTypes();
        }
        typeCache.insert(key, types);
        return types;
    };
    ctx.columnTypes = [&describe](const QString &schema, const QString &table) { return describe(schema, table).types; };
    ctx.columnNames = [&describe](const QString &schema, const QString &table) { return describe(schema, table).names; };
    QElapsedTimer rt;
    rt.start();
    const Rewritten r = rewriteTsql(statement, ctx);
    m_rewriteNs += rt.nsecsElapsed();
    if (lookupFailure)
        throw *lookupFailure;
    // The rewritten statement nearly always names the default database itself: the set is
    // copied only when something must be added to it.
    const bool addDefault = !m_default.isEmpty() && m_default != QLatin1String(kMasterSchema) && !r.databases.contains(m_default);
    const bool addTarget = !r.targetSchema.isEmpty() && r.targetSchema != QLatin1String("temp") && !r.databases.contains(r.targetSchema);
    if (addDefault || addTarget) {
        QSet<QString> needed = r.databases;
        if (addDefault)
            needed.insert(m_default);
        if (addTarget)
            needed.insert(r.targetSchema);
        ensureAttached(needed);
    } else {
        ensureAttached(r.databases);
    }
    if (r.needsDatabaseList)
        refreshDatabaseList();
    Outcome o;
    switch (r.kind) {
    case Rewritten::Kind::Use:
        setDefaultDatabase(r.useDatabase);
        return o;
    case Rewritten::Kind::If: {
        sqlite3_stmt *st = prepare(r.sql);
        const auto cond = readRows(st);
        sqlite3_finalize(st);
        if (cond->rowCount() > 0 && cond->at(0, 0).toLongLong() == 1)
            return runOne(r.thenStatement, wantRows);
        return o;
    }
    case Rewritten::Kind::SelectInto:
        o.affected = selectInto(r);
        return o;
    case Rewritten::Kind::InsertOutput:
        return insertOutput(r);
    case Rewritten::Kind::AlterColumn:
        alterColumn(r);
        return o;
    case Rewritten::Kind::Begin:
    case Rewritten::Kind::Commit:
    case Rewritten::Kind::Rollback:
        transaction(r.kind);
        return o;
    case Rewritten::Kind::Plain:
        break;
    }
    sqlite3_stmt *st = prepare(r.sql);
    if (r.returnsRows || (wantRows && sqlite3_column_count(st) > 0)) {
        // Tests only (setResultOrder): the rows as the seam orders or refuses them.
        if (order) {
            o.rows = order->rows(m_db, st, r, statement, [this, &r](sqlite3_stmt *s) { return readRows(s, r.textColumns); });
        } else {
            o.rows = readRows(st, r.textColumns);
            sqlite3_finalize(st);
        }
        return o;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        raise(statement);
    const QString head = r.sql.left(12).toUpper();
    if (head.startsWith(QLatin1String("CREATE TABLE")) && r.sql.startsWith(QStringLiteral("CREATE TABLE \"") + QString::fromLatin1(kGlobalSchema))) {
        const int a = r.sql.indexOf(QLatin1String("\"##"));
        const int b = r.sql.indexOf(u'"', a + 1);
        if (a > 0 && b > a)
            m_globalTables.insert(r.sql.mid(a + 1, b - a - 1));
    }
    const bool dml = head.startsWith(QLatin1String("INSERT")) || head.startsWith(QLatin1String("UPDATE"))
                     || head.startsWith(QLatin1String("DELETE"));
    o.affected = dml ? sqlite3_changes64(m_db) : 0;
    return o;
}

// The statements of a batch one after the other: what the last changed, and the rows of the
// last that returned any. A stop noted on the way leaves once the batch is done with.
SqliteDriver::Outcome SqliteDriver::runBatch(const QString &statement, bool wantRows, int timeoutSeconds)
{
    m_stopped = false;
    startTimer(timeoutSeconds);
    Outcome batch;
    try {
        for (const QString &one : splitBatch(statement)) {
            Outcome o;
            try {
                o = runOne(one, wantRows);
            } catch (Error &e) {
                // The log gets the statement as the program wrote it, not its SQLite rewriting.
                e.setStatement(one.simplified());
                throw;
            }
            batch.affected = o.affected;
            if (o.rows)
                batch.rows = std::move(o.rows);
        }
    } catch (...) {
        stopHere();
        throw;
    }
    // A stop that came in a step whose failure was not looked at (a look-up of column types).
    stopHere();
    return batch;
}

qint64 SqliteDriver::execute(const QString &statement, int timeoutSeconds)
{
    return runBatch(statement, false, timeoutSeconds).affected;
}

std::shared_ptr<ResultData> SqliteDriver::query(const QString &statement, int timeoutSeconds)
{
    std::shared_ptr<ResultData> last = runBatch(statement, true, timeoutSeconds).rows;
    // A statement that returns no rows opens an empty recordset.
    return last ? last : std::make_shared<ResultData>();
}

} // namespace sql
