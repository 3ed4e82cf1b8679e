#include "Connection.h"

#include "Driver.h"
#include "OdbcDriver.h"
#include "SqliteDriver.h"
#include "WorkPulse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace sql {

// ---------------------------------------------------------------- Error

namespace {
QString withStatement(const QString &message, const QString &statement)
{
    return statement.isEmpty() ? message : QStringLiteral("%1 [%2]").arg(message, statement);
}
} // namespace

Error::Error(const QString &message, int number, const QString &statement)
    : std::runtime_error(std::string()), m_message(message), m_statement(statement),
      m_what(withStatement(message, statement).toUtf8()), m_number(number)
{
}

void Error::setStatement(const QString &statement)
{
    m_statement = statement;
    m_what = withStatement(m_message, m_statement).toUtf8();
}

QString Error::description() const
{
    return withStatement(m_message, m_statement);
}

// ---------------------------------------------------------------- Field

static QDateTime parseDateTimeText(const QString &s)
{
    const QString t = s.trimmed();
    QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

static const QVariant &nullValue()
{
    static const QVariant none;
    return none;
}

Field::Field() : m_value(&nullValue()) {}

Field::Field(QString name, QVariant value)
{
    auto data = std::make_shared<ResultData>();
    data->setNames({std::move(name)});
    data->newRow().push_back(std::move(value));
    m_value = &data->at(0, 0);
    m_data = std::move(data);
}

const QString &Field::Name() const
{
    static const QString none;
    return m_data ? m_data->names[m_column] : none;
}

QString Field::text() const
{
    // A text first: it is never null, and it is the value read most.
    const int type = m_value->typeId();
    if (type == QMetaType::QString)
        return *static_cast<const QString *>(m_value->constData());
    if (m_value->isNull())
        return QString();
    switch (type) {
    case QMetaType::QDateTime: {
        const QDateTime dt = m_value->toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double: {
        const double d = m_value->toDouble();
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return m_value->toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return m_value->toString();
    }
}

qint64 Field::toInt() const
{
    if (m_value->isNull())
        return 0;
    switch (m_value->typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return static_cast<qint64>(std::nearbyint(m_value->toDouble()));
    case QMetaType::QString: {
        const QString s = m_value->toString().trimmed();
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (ok)
            return v;
        const double d = s.toDouble(&ok);
        return ok ? static_cast<qint64>(std::nearbyint(d)) : 0;
    }
    default:
        return m_value->toLongLong();
    }
}

double Field::toDouble() const
{
    if (m_value->isNull())
        return 0.0;
    if (m_value->typeId() == QMetaType::QString)
        return m_value->toString().trimmed().toDouble();
    return m_value->toDouble();
}

// A value past money's range raises MoneyOverflow, where the server's CONVERT to money
// would fail with its error 8115; a text that is no number reads as 0.
Currency Field::toCurrency() const
{
    if (m_value->isNull())
        return Currency();
    switch (m_value->typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Currency::parse(m_value->toString()).value_or(Currency());
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::fromDouble(m_value->toDouble());
    case QMetaType::Bool:
        return Currency::fromUnits(m_value->toBool() ? 1 : 0);
    default:
        return Currency::fromUnits(m_value->toLongLong());
    }
}

QDate Field::toDate() const
{
    // Straight from the stored value: no time-zone work per date a report reads.
    if (m_value->typeId() == QMetaType::QDateTime)
        return m_value->toDateTime().date();
    return toDateTime().date();
}

QDateTime Field::toDateTime() const
{
    if (m_value->isNull())
        return QDateTime();
    switch (m_value->typeId()) {
    case QMetaType::QDateTime: {
        // The stand-in keeps stored dates in UTC to skip zone lookups; callers get the
        // same wall-clock date and time as a local value, as from the server.
        const QDateTime dt = m_value->toDateTime();
        return dt.timeSpec() == Qt::UTC ? QDateTime(dt.date(), dt.time()) : dt;
    }
    case QMetaType::QDate:
        return QDateTime(m_value->toDate(), QTime(0, 0));
    case QMetaType::QString:
        return parseDateTimeText(m_value->toString());
    default:
        return QDateTime();
    }
}

bool Field::toBool() const
{
    if (m_value->isNull())
        return false;
    if (m_value->typeId() == QMetaType::QString) {
        const QString s = m_value->toString().trimmed();
        return s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || s.toDouble() != 0.0;
    }
    return m_value->toDouble() != 0.0;
}

// ---------------------------------------------------------------- Recordset

void ResultData::setNames(const QStringList &columnNames)
{
    names = columnNames;
    index.clear();
    exact.clear();
    indexed = false;
    blocks.clear();
    rows = 0;
    rowsPerBlock = qMax(1, 2048 / qMax(1, int(names.size())));
}

void ResultData::ensureIndex() const
{
    if (indexed)
        return;
    for (int i = 0; i < names.size(); ++i) {
        const QString key = names[i].toLower();
        if (!index.contains(key)) {
            index.insert(key, i);
            exact.insert(names[i], i);
        }
    }
    indexed = true;
}

std::vector<QVariant> &ResultData::newRow()
{
    if (rows % rowsPerBlock == 0) {
        blocks.emplace_back();
        // Most results are a few rows (one receipt's lines, one document): the first block
        // starts small and grows, rather than taking 64 KB for every statement.
        blocks.back().reserve(size_t(names.size()) * size_t(blocks.size() == 1 ? std::min(rowsPerBlock, 8) : rowsPerBlock));
    }
    ++rows;
    return blocks.back();
}

QVariant *ResultData::appendRow()
{
    const size_t n = size_t(names.size());
    if (n == 0)
        return nullptr;
    std::vector<QVariant> &block = newRow();
    block.resize(block.size() + n);
    return block.data() + block.size() - n;
}

Recordset::Recordset() = default;

Recordset::Recordset(std::shared_ptr<const ResultData> data) : m_data(std::move(data)) {}

static void requireOpen(const std::shared_ptr<const ResultData> &data)
{
    if (!data)
        throw Error(QStringLiteral("Operation is not allowed when the object is closed."));
}

bool Recordset::Eof() const
{
    requireOpen(m_data);
    return m_pos >= m_data->rowCount();
}

bool Recordset::Bof() const
{
    requireOpen(m_data);
    return m_data->rowCount() == 0 || m_pos < 0;
}

void Recordset::MoveNext()
{
    requireOpen(m_data);
    if (m_pos >= m_data->rowCount())
        throw Error(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    ++m_pos;
    // A report's loop over rows is long work between its own progress steps.
    workpulse::beat();
}

void Recordset::MoveFirst()
{
    requireOpen(m_data);
    m_pos = 0;
}

int Recordset::RecordCount() const
{
    requireOpen(m_data);
    return m_data->rowCount();
}

int Recordset::FieldCount() const
{
    requireOpen(m_data);
    return m_data->names.size();
}

Field Recordset::Fields(const QString &name) const
{
    return Fields(FieldIndex(name));
}

int Recordset::FieldIndex(const QString &name) const
{
    requireOpen(m_data);
    m_data->ensureIndex();
    const auto same = m_data->exact.constFind(name);
    if (same != m_data->exact.constEnd())
        return same.value();
    const auto it = m_data->index.constFind(name.toLower());
    if (it == m_data->index.constEnd())
        throw Error(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(name));
    return it.value();
}

Field FieldReader::operator()(const char *name)
{
    auto it = m_columns.constFind(name);
    if (it == m_columns.constEnd())
        it = m_columns.insert(name, m_rs.FieldIndex(QString::fromLatin1(name)));
    return m_rs.Fields(it.value());
}

const QVariant &Recordset::current(int index) const
{
    requireOpen(m_data);
    if (index < 0 || index >= m_data->names.size())
        throw Error(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(index));
    if (m_pos < 0 || m_pos >= m_data->rowCount())
        throw Error(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return m_data->at(m_pos, index);
}

Field Recordset::Fields(int index) const
{
    const QVariant &value = current(index);
    return Field(m_data, index, &value);
}

QString Recordset::text(int index) const { return Field({}, index, &current(index)).text(); }

qint64 Recordset::toInt(int index) const { return Field({}, index, &current(index)).toInt(); }

bool Recordset::HasField(const QString &name) const
{
    if (!m_data)
        return false;
    m_data->ensureIndex();
    return m_data->index.contains(name.toLower());
}

void Recordset::Close()
{
    m_data.reset();
    m_pos = 0;
}

ObjectState Recordset::State() const
{
    return m_data ? ObjectState::Open : ObjectState::Closed;
}

// ---------------------------------------------------------------- Connection

QHash<QString, QString> parseConnectionString(const QString &connectionString)
{
    QHash<QString, QString> out;
    const QString &cs = connectionString;
    qsizetype i = 0;
    while (i < cs.size()) {
        const qsizetype eq = cs.indexOf(u'=', i);
        const qsizetype semi = cs.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without '=' is skipped.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = cs.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < cs.size() && cs[i].isSpace())
            ++i;
        QString value;
        const QChar quote = i < cs.size() ? cs[i] : QChar();
        const qsizetype end = cs.indexOf(u';', i);
        if (quote == u'"' || quote == u'\'') {
            // Up to the closing quote; a doubled quote stands for one.
            qsizetype j = i + 1;
            bool closed = false;
            for (; j < cs.size(); ++j) {
                if (cs[j] != quote) {
                    value += cs[j];
                } else if (j + 1 < cs.size() && cs[j + 1] == quote) {
                    value += quote;
                    ++j;
                } else {
                    closed = true;
                    break;
                }
            }
            if (closed) {
                const qsizetype after = cs.indexOf(u';', j + 1);
                i = after < 0 ? cs.size() : after + 1;
            } else {
                // No closing quote: the value is the text up to ';', as written.
                value = cs.mid(i, (end < 0 ? cs.size() : end) - i).trimmed();
                i = end < 0 ? cs.size() : end + 1;
            }
        } else {
            value = cs.mid(i, (end < 0 ? cs.size() : end) - i).trimmed();
            i = end < 0 ? cs.size() : end + 1;
        }
        if (!key.isEmpty())
            out.insert(key, value);
    }
    return out;
}

QString connectionStringValue(const QString &value)
{
    const bool plain = !value.contains(u';') && !value.startsWith(u'"') && !value.startsWith(u'\'')
                       && value == value.trimmed();
    if (plain)
        return value;
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    if (!value.contains(u'\''))
        return u'\'' + value + u'\'';
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

static QString &baseFolderRef()
{
    static QString folder;
    return folder;
}

void Connection::SetBaseFolder(const QString &folder)
{
    baseFolderRef() = folder;
}

QString Connection::BaseFolder()
{
    if (!baseFolderRef().isEmpty())
        return baseFolderRef();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

bool Connection::IsStandInSource(const QString &dataSource)
{
    return dataSource.trimmed().startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive);
}

namespace {
// Per thread: a connection is used by the thread that opened it, and the clerk's questions
// belong to the thread of the windows. Trivially destructible, so a connection that closes
// as the program ends may still count itself out.
struct ThreadTransactions
{
    int open = 0;
    Connection::TransactionsEnded whenEnded = nullptr;
};

ThreadTransactions &threadTransactions()
{
    thread_local ThreadTransactions t;
    return t;
}

enum class TransactionWord { None, Begin, Commit, Rollback };

// BEGIN TRAN[SACTION], COMMIT [...] and ROLLBACK [...] by their first words. Read for every
// statement sent, so without a regular expression.
TransactionWord transactionWord(QStringView s)
{
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < s.size() && s[i].isSpace())
            ++i;
    };
    // True, and past it, when the text goes on with the whole word w.
    const auto word = [&](QLatin1String w) {
        if (s.size() - i < w.size() || s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = i + w.size();
        if (end < s.size() && (s[end].isLetterOrNumber() || s[end] == u'_'))
            return false;
        i = end;
        return true;
    };
    skipBlanks();
    if (word(QLatin1String("COMMIT")))
        return TransactionWord::Commit;
    if (word(QLatin1String("ROLLBACK")))
        return TransactionWord::Rollback;
    if (!word(QLatin1String("BEGIN")))
        return TransactionWord::None;
    skipBlanks();
    const bool tran = word(QLatin1String("TRAN")) || word(QLatin1String("TRANSACTION"));
    return tran ? TransactionWord::Begin : TransactionWord::None;
}
} // namespace

int Connection::OpenTransactions() { return threadTransactions().open; }

void Connection::setWhenTransactionsEnd(TransactionsEnded call) { threadTransactions().whenEnded = call; }

void Connection::setInTransaction(bool open)
{
    if (open == m_inTransaction)
        return;
    m_inTransaction = open;
    threadTransactions().open += open ? 1 : -1;
}

Connection::Connection() = default;

Connection::~Connection()
{
    // The driver rolls an open transaction back as it closes.
    setInTransaction(false);
}

void Connection::Open(const QString &connectionString)
{
    if (!connectionString.isEmpty())
        ConnectionString = connectionString;
    if (m_driver)
        throw Error(QStringLiteral("Operation is not allowed when the object is open."));
    const QString cs = ConnectionString.trimmed();
    QString standIn;
    QString catalog;
    if (IsStandInSource(cs)) {
        standIn = cs.mid(7);
    } else {
        const QHash<QString, QString> kv = parseConnectionString(cs);
        const QString source = kv.value(QStringLiteral("data source"), kv.value(QStringLiteral("server")));
        if (IsStandInSource(source))
            standIn = source.trimmed().mid(7);
        catalog = kv.value(QStringLiteral("initial catalog"));
    }
    if (!standIn.isNull())
        m_driver = std::make_unique<SqliteDriver>(SqliteDriver::resolveFolder(standIn, BaseFolder()), catalog);
    else
        m_driver = std::make_unique<OdbcDriver>(cs);
}

void Connection::Close()
{
    m_driver.reset();
    setInTransaction(false);
}

ObjectState Connection::State() const
{
    return m_driver ? ObjectState::Open : ObjectState::Closed;
}

static Driver &requireDriver(const std::unique_ptr<Driver> &driver)
{
    if (!driver)
        throw Error(QStringLiteral("Operation is not allowed when the object is closed."));
    return *driver;
}

namespace {
Connection::SentLog &sentLog()
{
    static Connection::SentLog log;
    return log;
}
} // namespace

void Connection::setSentLog(SentLog log) { sentLog() = std::move(log); }

qint64 Connection::Execute(const QString &statement)
{
    Driver &driver = requireDriver(m_driver);
    if (sentLog())
        sentLog()(statement);
    const TransactionWord word = transactionWord(statement);
    qint64 affected = 0;
    try {
        affected = driver.execute(statement, CommandTimeout);
    } catch (...) {
        // A failed COMMIT leaves the transaction open for the ROLLBACK; a failed ROLLBACK leaves
        // none (nothing to roll back, or a lost connection, which holds no locks).
        if (word == TransactionWord::Rollback)
            setInTransaction(false);
        throw;
    }
    if (word == TransactionWord::Begin) {
        setInTransaction(true);
    } else if ((word == TransactionWord::Commit || word == TransactionWord::Rollback) && m_inTransaction) {
        setInTransaction(false);
        if (threadTransactions().open == 0 && threadTransactions().whenEnded)
            threadTransactions().whenEnded();
    }
    return affected;
}

Recordset Connection::OpenRecordset(const QString &statement)
{
    Driver &driver = requireDriver(m_driver);
    if (sentLog())
        sentLog()(statement);
    return Recordset(driver.query(statement, CommandTimeout));
}

QString Connection::DefaultDatabase() const
{
    return requireDriver(m_driver).defaultDatabase();
}

void Connection::SetDefaultDatabase(const QString &database)
{
    requireDriver(m_driver).setDefaultDatabase(database);
}

} // namespace sql
