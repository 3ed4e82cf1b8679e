#pragma once

// A SQL Server 2008 R2 on 127.0.0.1 for tests of the driver path production uses
// (sql::Connection, QODBC, unixODBC, FreeTDS): it speaks enough TDS 7.3 for FreeTDS,
// records what arrives (the login, every batch exactly as received, RPC calls,
// attentions), runs each statement on a stand-in connection to a fixture folder and
// answers with what the stand-in gives, as TDS result sets, row counts and errors.
//
// Each client connection is served on a thread of its own with a stand-in connection
// of its own, so the test's event loop stays on the main thread. Every read has a
// time-out; whatever the listener did not expect is recorded in problems() and the
// connection is closed, so the driver fails instead of waiting.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class QTcpServer;

class TdsListener
{
public:
    struct Login
    {
        QString host, user, password, application, server, library, language, database;
        quint32 tdsVersion = 0;   // as the client wrote it (little-endian DWORD)
        quint32 packetSize = 0;
    };
    struct Request
    {
        enum Kind { Batch, Rpc, Attention };
        Kind kind = Batch;
        int session = 0;
        QString text;             // a batch's text; an RPC's procedure and parameters
    };

    // Listens on an ephemeral port of 127.0.0.1; the statements run on the stand-in folder.
    explicit TdsListener(const QString &standInFolder);
    ~TdsListener();
    TdsListener(const TdsListener &) = delete;
    TdsListener &operator=(const TdsListener &) = delete;

    // 0 when it could not listen (see problems()).
    quint16 port() const { return m_port; }
    // "127.0.0.1,<port>", a data source of the connection string.
    QString dataSource() const;

    // The only login the server knows; any other user or password is refused as the
    // server refuses it (error 18456). Without one every login is taken.
    void setAccount(const QString &user, const QString &password);
    // The login's default language, which a language named at login replaces.
    void setLoginLanguage(const QString &language);

    QList<Login> logins() const;
    QList<Request> requests() const;
    // The text of every SQL batch, in the order received.
    QStringList batches() const;
    // The batches that name the table (bare, bracketed, or as the last part of a
    // qualified name), without regard to case.
    QStringList batchesNaming(const QString &table) const;
    // What the listener did not expect, or could not answer.
    QStringList problems() const;
    // Everything received and every problem, for a failing test's message.
    QString transcript() const;
    void clear();

    // Why the driver path cannot run on this machine (no QODBC plugin, no FreeTDS
    // driver), or empty.
    static QString missingDriver();

private:
    class Session;
    void acceptLoop();
    void record(const Request &request);
    void recordLogin(const Login &login);
    void problem(const QString &what);

    QString m_folder;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    mutable QMutex m_mutex;
    std::vector<std::thread> m_sessions;   // guarded by m_mutex
    QString m_user, m_password, m_language = QStringLiteral("Español");
    bool m_checkAccount = false;
    QList<Login> m_logins;
    QList<Request> m_requests;
    QStringList m_problems;
};

// Skips the calling test where the driver path cannot be built (no QODBC or no FreeTDS).
#define VIRELDO_SKIP_WITHOUT_DRIVER_PATH()                                                          \
    do {                                                                                             \
        const QString missingDriverPath = TdsListener::missingDriver();                              \
        if (!missingDriverPath.isEmpty())                                                            \
            QSKIP(qPrintable(QStringLiteral("no driver path on this machine: ") + missingDriverPath)); \
    } while (false)
