#include "OdbcDriver.h"

#include "SqlText.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sql {

namespace {

QString braced(const QString &v)
{
    // ODBC values in braces may hold ';' and '='; a '}' is doubled.
    QString s = v;
    s.replace(u'}', QStringLiteral("}}"));
    return u'{' + s + u'}';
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
    if (kv.contains(QStringLiteral("user id")))
        parts << QStringLiteral("UID=") + braced(kv.value(QStringLiteral("user id")));
    if (kv.contains(QStringLiteral("password")))
        parts << QStringLiteral("PWD=") + braced(kv.value(QStringLiteral("password")));
    if (kv.contains(QStringLiteral("initial catalog")))
        parts << QStringLiteral("DATABASE=") + braced(kv.value(QStringLiteral("initial catalog")));
    return parts.join(u';') + u';';
}

OdbcDriver::OdbcDriver(const QString &oledb)
{
    static QAtomicInt counter;
    const QString odbc = odbcConnectionString(oledb, currentPlatform());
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
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw Error(msg.isEmpty() ? QStringLiteral("The connection to the server failed.") : msg);
        }
        QSqlQuery qy(db);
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

qint64 OdbcDriver::execute(const QString &statement, int)
{
    QSqlQuery qy(QSqlDatabase::database(m_name, false));
    qy.setForwardOnly(true);
    // exec(text) runs SQLExecDirect: a plain batch, never a parameterised call.
    if (!qy.exec(statement))
        throw Error(errorText(qy.lastError()));
    return qy.numRowsAffected();
}

std::shared_ptr<ResultData> OdbcDriver::query(const QString &statement, int)
{
    QSqlQuery qy(QSqlDatabase::database(m_name, false));
    qy.setForwardOnly(true);
    if (!qy.exec(statement))
        throw Error(errorText(qy.lastError()));
    auto data = std::make_shared<ResultData>();
    const QSqlRecord rec = qy.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    data->setNames(names);
    while (qy.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = qy.value(i);
            if (!v.isNull())
                row[i] = v;
        }
        data->rows.append(std::move(row));
    }
    if (qy.lastError().isValid())
        throw Error(errorText(qy.lastError()));
    return data;
}

void OdbcDriver::setDefaultDatabase(const QString &database)
{
    execute(QStringLiteral("USE ") + bracketName(database), 0);
    m_default = database;
}

} // namespace sql
