#include "OdbcDriver.h"

#include "SqlText.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

#ifndef Q_OS_WIN
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace sql {

namespace {

QString braced(const QString &v)
{
    // ODBC values in braces may hold ';' and '='; a '}' is doubled.
    QString s = v;
    s.replace(u'}', QStringLiteral("}}"));
    return u'{' + s + u'}';
}

// A value for FreeTDS. Its releases read braces differently: 1.3 ends a braced value at the
// first "};" and keeps a doubled '}' doubled, later ones take "}}" as one '}'. A value
// without ';' goes without braces, which every release reads up to the ';' as it is; one
// that needs braces must then hold no '}', or a part of it would be read as more options.
QString freeTdsValue(const QString &v, const char *whose)
{
    if (!v.contains(u';') && !v.startsWith(u'{'))
        return v;
    if (v.contains(u'}'))
        throw Error(QStringLiteral("%1 tiene una «}» y además un «;» o una «{» al principio: el controlador FreeTDS no "
                                   "puede recibir ese valor tal como está escrito.")
                        .arg(QString::fromUtf8(whose)));
    return u'{' + v + u'}';
}

QString freeTdsDriver()
{
    // Registered by the tdsodbc package as [FreeTDS]; else the library itself.
    QFile ini(QStringLiteral("/etc/odbcinst.ini"));
    if (ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[FreeTDS]"))
        return QStringLiteral("{FreeTDS}");
    for (const char *p : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
                          "/usr/lib/odbc/libtdsodbc.so", "/usr/local/lib/libtdsodbc.so"})
        if (QFile::exists(QString::fromLatin1(p)))
            return braced(QString::fromLatin1(p));
    return QStringLiteral("{FreeTDS}");
}

// ODBC's SQL_BIT (sqlext.h), the column type QODBC keeps for each field.
constexpr int kSqlBit = -7;

int errorNumber(const QSqlError &e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : -1;
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    return t;
}

} // namespace

OdbcDriver::Platform OdbcDriver::currentPlatform()
{
#ifdef Q_OS_WIN
    return Platform::Windows;
#else
    return Platform::Unix;
#endif
}

QString OdbcDriver::odbcConnectionString(const QString &oledb, Platform platform)
{
    const QHash<QString, QString> kv = parseConnectionString(oledb);
    const QString provider = kv.value(QStringLiteral("provider")).trimmed().toUpper();
    QString windowsDriver;
    if (provider == QLatin1String("SQLNCLI"))
        windowsDriver = QStringLiteral("SQL Native Client");
    else if (provider == QLatin1String("SQLNCLI10"))
        windowsDriver = QStringLiteral("SQL Server Native Client 10.0");
    else if (provider == QLatin1String("SQLNCLI11"))
        windowsDriver = QStringLiteral("SQL Server Native Client 11.0");
    else
        throw Error(QStringLiteral("Provider cannot be found. It may not be properly installed."), 3706);

    const QString source = kv.value(QStringLiteral("data source"), kv.value(QStringLiteral("server"))).trimmed();
    QStringList parts;
    if (platform == Platform::Windows) {
        parts << QStringLiteral("DRIVER=") + braced(windowsDriver) << QStringLiteral("SERVER=") + braced(source);
    } else {
        parts << QStringLiteral("DRIVER=") + freeTdsDriver();
        // "host,port" is a port; "host\instance" is found through the server's browser.
        const int comma = source.indexOf(u',');
        if (comma > 0) {
            parts << QStringLiteral("SERVER=") + braced(source.left(comma).trimmed())
                  << QStringLiteral("PORT=") + source.mid(comma + 1).trimmed();
        } else {
            parts << QStringLiteral("SERVER=") + braced(source);
        }
        parts << QStringLiteral("TDS_Version=7.3") << QStringLiteral("ClientCharset=UTF-8");
    }
    const auto value = [&kv, platform](const char *key, const char *whose) {
        const QString v = kv.value(QString::fromLatin1(key));
        return platform == Platform::Windows ? braced(v) : freeTdsValue(v, whose);
    };
    if (kv.contains(QStringLiteral("user id")))
        parts << QStringLiteral("UID=") + value("user id", "El usuario");
    if (kv.contains(QStringLiteral("password")))
        parts << QStringLiteral("PWD=") + value("password", "La contraseña");
    if (kv.contains(QStringLiteral("initial catalog")))
        parts << QStringLiteral("DATABASE=") + value("initial catalog", "La base de datos");
    return parts.join(u';') + u';';
}

int OdbcDriver::instancePort(const QString &host, const QString &instance, int timeoutSeconds)
{
#ifdef Q_OS_WIN
    Q_UNUSED(host);
    Q_UNUSED(instance);
    Q_UNUSED(timeoutSeconds);
    return 0;
#else
    const QString failure = QStringLiteral("SQL Server instance '%1' on '%2' did not answer (SQL Server Browser, UDP 1434)").arg(instance, host);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *res = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), "1434", &hints, &res) != 0 || !res)
        throw Error(QStringLiteral("Unknown server '%1'").arg(host));
    const int fd = socket(res->ai_family, res->ai_socktype, res->ai_protocol);
    if (fd < 0) {
        freeaddrinfo(res);
        throw Error(failure);
    }
    // A connected UDP socket reports a refused port at once instead of waiting.
    const bool connected = ::connect(fd, res->ai_addr, res->ai_addrlen) == 0;
    freeaddrinfo(res);
    QByteArray ask(1, '\x04');
    ask += instance.toLatin1();
    ask += '\0';
    QElapsedTimer t;
    t.start();
    QByteArray answer;
    const qint64 limitMs = qint64(std::max(1, timeoutSeconds)) * 1000;
    // Ask once a second until the time-out: UDP may lose the question.
    while (connected && answer.isEmpty() && t.elapsed() < limitMs) {
        if (send(fd, ask.constData(), ask.size(), 0) < 0)
            break;
        pollfd p{fd, POLLIN, 0};
        const int wait = static_cast<int>(std::min<qint64>(1000, limitMs - t.elapsed()));
        const int ready = poll(&p, 1, std::max(wait, 1));
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0)
            break;
        if (n > 3 && buf[0] == 0x05)
            answer = QByteArray(buf + 3, static_cast<int>(n - 3));
    }
    ::close(fd);
    // "ServerName;H;InstanceName;I;IsClustered;No;Version;v;tcp;1433;;"
    const QList<QByteArray> fields = answer.split(';');
    for (int i = 0; i + 1 < fields.size(); i += 2)
        if (fields[i].compare("tcp", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int port = fields[i + 1].toInt(&ok);
            if (ok && port > 0)
                return port;
        }
    throw Error(failure);
#endif
}

OdbcDriver::OdbcDriver(const QString &oledb)
{
    static QAtomicInt counter;
    QString source = oledb;
#ifndef Q_OS_WIN
    // FreeTDS asks the browser for a named instance itself, but keeps asking for
    // about 16 seconds whatever the login time-out; ask it here, within the time-out.
    {
        const QHash<QString, QString> kv = parseConnectionString(oledb);
        const QString ds = kv.value(QStringLiteral("data source")).trimmed();
        const int slash = ds.indexOf(u'\\');
        if (slash > 0 && !ds.contains(u',')) {
            odbcConnectionString(oledb, currentPlatform());   // the provider is checked first
            const int port = instancePort(ds.left(slash), ds.mid(slash + 1), kLoginTimeoutSeconds);
            QString replaced = oledb;
            const int at = replaced.indexOf(ds, replaced.indexOf(QLatin1String("data source"), 0, Qt::CaseInsensitive));
            replaced.replace(at, ds.size(), ds.left(slash) + u',' + QString::number(port));
            source = replaced;
        }
    }
#endif
    const QString odbc = odbcConnectionString(source, currentPlatform());
    m_name = QStringLiteral("vireldo_odbc_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw Error(QStringLiteral("The ODBC driver of Qt (QODBC) is not installed."));
        }
        db.setDatabaseName(odbc);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(kLoginTimeoutSeconds));
        if (!db.open()) {
            const QString msg = errorText(db.lastError());
            const int number = errorNumber(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw Error(msg.isEmpty() ? QStringLiteral("The connection to the server failed.") : msg, number);
        }
        // A plain batch like every other statement: a scrollable query goes to the server as a cursor.
        QSqlQuery qy(db);
        qy.setForwardOnly(true);
        if (qy.exec(QStringLiteral("SELECT DB_NAME()")) && qy.next())
            m_default = qy.value(0).toString();
    }
}

OdbcDriver::~OdbcDriver()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

namespace {

void throwIfFailed(const QSqlQuery &qy, const QString &statement)
{
    if (qy.lastError().isValid())
        throw Error(errorText(qy.lastError()), errorNumber(qy.lastError()), statement);
}

// The rows of the query's current result.
std::shared_ptr<ResultData> readRows(QSqlQuery &qy, const QString &statement)
{
    auto data = std::make_shared<ResultData>();
    const QSqlRecord rec = qy.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    data->setNames(names);
    // QODBC reads a bit as the number 0 or 1; the program reads it as a boolean, as from the stand-in.
    QVector<bool> bits(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        bits[i] = rec.field(i).typeID() == kSqlBit;
    while (qy.next()) {
        QVariant *row = data->appendRow();
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = qy.value(i);
            if (!v.isNull())
                row[i] = bits[i] ? QVariant(v.toInt() != 0) : v;
        }
    }
    throwIfFailed(qy, statement);
    return data;
}

} // namespace

// Each statement of a batch answers on its own, and every answer is read: a result left
// unread makes FreeTDS cancel the batch, so that a statement that had not run yet never
// runs and a later statement's error is lost.
qint64 OdbcDriver::execute(const QString &statement, int)
{
    QSqlQuery qy(QSqlDatabase::database(m_name, false));
    qy.setForwardOnly(true);
    // exec(text) runs SQLExecDirect: a plain batch, never a parameterised call.
    // BEGIN TRANSACTION / COMMIT / ROLLBACK go to the server as they are: inside
    // sp_executesql a transaction would fail its scope's count check (error 266).
    if (!qy.exec(statement))
        throw Error(errorText(qy.lastError()), errorNumber(qy.lastError()), statement);
    // The last statement's count, as the stand-in gives it.
    qint64 affected = qy.numRowsAffected();
    while (qy.nextResult())
        affected = qy.numRowsAffected();
    throwIfFailed(qy, statement);
    return affected;
}

std::shared_ptr<ResultData> OdbcDriver::query(const QString &statement, int)
{
    QSqlQuery qy(QSqlDatabase::database(m_name, false));
    qy.setForwardOnly(true);
    if (!qy.exec(statement))
        throw Error(errorText(qy.lastError()), errorNumber(qy.lastError()), statement);
    // The rows of the batch's last statement that returns rows, as on the stand-in.
    auto data = std::make_shared<ResultData>();
    do {
        if (qy.isSelect())
            data = readRows(qy, statement);
    } while (qy.nextResult());
    throwIfFailed(qy, statement);
    return data;
}

void OdbcDriver::setDefaultDatabase(const QString &database)
{
    execute(QStringLiteral("USE ") + bracketName(database), 0);
    m_default = database;
}

} // namespace sql
