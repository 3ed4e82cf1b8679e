#pragma once

#include "Driver.h"

namespace sql {

// SQL Server through Qt's ODBC driver. The program keeps building the OLE DB
// connection string; it is turned into an ODBC one here.
class OdbcDriver : public Driver
{
public:
    enum class Platform { Windows, Unix };
    // The ODBC connection string for an OLE DB one. The provider names the client
    // (SQLNCLI, SQLNCLI10, SQLNCLI11); on Unix every provider maps to FreeTDS.
    // An unknown or missing provider throws as the OLE DB client would.
    static QString odbcConnectionString(const QString &oledb, Platform platform);
    static Platform currentPlatform();
    // Seconds an open may take before it fails (also for an unreachable server).
    static constexpr int kLoginTimeoutSeconds = 8;

    // The TCP port of a named instance, asked of the server's SQL Server Browser
    // (UDP 1434) within the login time-out; throws when it does not answer.
    static int instancePort(const QString &host, const QString &instance, int timeoutSeconds);

    explicit OdbcDriver(const QString &oledb);
    ~OdbcDriver() override;

    qint64 execute(const QString &statement, int timeoutSeconds) override;
    std::shared_ptr<ResultData> query(const QString &statement, int timeoutSeconds) override;
    QString defaultDatabase() const override { return m_default; }
    void setDefaultDatabase(const QString &database) override;

private:
    QString m_name;
    QString m_default;
};

} // namespace sql
