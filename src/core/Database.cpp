#include "Database.h"

#include "Globals.h"
#include "MsgBox.h"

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
    return QStringLiteral("provider=") + providerName(provider) + QStringLiteral(";data source=") + instance
           + QStringLiteral("; persist security info=True; user id=") + user + QStringLiteral("; password=")
           + password + QStringLiteral(";");
}

QString ConnectionErrorText(const QString &description, const QString &instance, const QString &user,
                            const QString &password)
{
    QString text = description;
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("********"));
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
        MsgBox(ConnectionErrorText(e.description(), useInstance, useUser, usePassword), vbCritical | vbOKOnly,
               QStringLiteral("Error de Conexión"));
    }
}

void CloseConnection()
{
    gConnected = false;
    gCnn.Close();
}
