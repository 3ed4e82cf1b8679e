#include "Database.h"

#include "Driver.h"
#include "Globals.h"
#include "MsgBox.h"

#include <QRegularExpression>

namespace {
QString providerName(int provider)
{
    switch (provider) {
    case 1: return QStringLiteral("SQLNCLI");
    case 2: return QStringLiteral("SQLNCLI10");
    case 3: return QStringLiteral("SQLNCLI11");
    default: return QString();
    }
}
} // namespace

QString BuildConnectionString(const QString &instance, const QString &user, const QString &password,
                              int provider)
{
    // A value holding ';' is quoted, so that it reaches the driver whole.
    return QStringLiteral("provider=") + providerName(provider) + QStringLiteral(";data source=")
           + sql::connectionStringValue(instance) + QStringLiteral("; persist security info=True; user id=")
           + sql::connectionStringValue(user) + QStringLiteral("; password=") + sql::connectionStringValue(password)
           + QStringLiteral(";");
}

QString ConnectionErrorText(const QString &description, const QString &instance, const QString &user)
{
    // Only a password given as a connection-string value is masked: braced, quoted or
    // plain up to ';'. Replacing every occurrence would spoil words holding a short one.
    static const QRegularExpression passwordValue(
        QStringLiteral(R"((\b(?:password|pwd)\s*=\s*)(\{(?:[^}]|\}\})*\}|"(?:[^"]|"")*"|'(?:[^']|'')*'|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = description;
    text.replace(passwordValue, QStringLiteral("\\1********"));
    const QString crlf = QStringLiteral("\r\n");
    return text + crlf + crlf + QStringLiteral("Instacia: '") + instance + QStringLiteral("'") + crlf
           + QStringLiteral("Usuario: '") + user + QStringLiteral("'");
}

void OpenConnection(const QString &instance, const QString &user, const QString &password, int provider)
{
    if (gConnected)
        CloseConnection();
    gConnected = false;

    const QString star = QStringLiteral("*");
    const QString useInstance = instance == star ? gSqlInstance : instance;
    const QString useUser = user == star ? gSqlUser : user;
    const QString usePassword = password == star ? gSqlPassword : password;
    const int useProvider = provider == 0 ? gSqlProvider : provider;

    gCnn.ConnectionString = BuildConnectionString(useInstance, useUser, usePassword, useProvider);
    try {
        gCnn.Open();
        gCnn.CommandTimeout = 0;
        gConnected = true;
    } catch (const sql::Error &e) {
        gCnn.Close();
        MsgBox(ConnectionErrorText(e.description(), useInstance, useUser), vbCritical | vbOKOnly,
               QStringLiteral("Error de Conexión"));
    }
}

void CloseConnection()
{
    gConnected = false;
    gCnn.Close();
}
