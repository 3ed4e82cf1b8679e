#include "Database.h"

#include "Driver.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ProgramLog.h"

#include <initializer_list>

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

namespace {
// What the clerk should check for a failed connection, from the driver's text.
QString connectionAdvice(const QString &description, const QString &instance)
{
    // The driver's words (FreeTDS, the Native Client, the stand-in) tell the kind of failure;
    // the clerk is told what to check in Spanish.
    struct Kind
    {
        std::initializer_list<const char *> words;
        const char *advice;
    };
    static const Kind kinds[] = {
        {{"did not answer (SQL Server Browser"},
         "La instancia indicada no respondió en ese servidor. Revise el nombre de la instancia (lo que va "
         "después de la diagonal inversa) y que el servicio SQL Server Browser esté activo en el servidor."},
        {{"Unknown server", "Unknown host", "Name or service not known", "Temporary failure in name resolution"},
         "No se encontró el servidor indicado. Revise el nombre del servidor (lo que va antes de la diagonal inversa)."},
        {{"does not exist. Make sure that the name", "Cannot open database"}, nullptr},
        {{"Login failed", "Login incorrect", "Error de inicio de sesión"},
         "El servidor rechazó el acceso. Revise el usuario y la contraseña."},
        {{"No existe la carpeta", "No se indicó la carpeta"},
         "No se encontró la carpeta de la base de datos de prueba. Revise la carpeta indicada como instancia."},
        {{"Unable to connect", "is unavailable or does not exist", "timeout expired", "Connection refused",
          "Server does not exist"},
         "El servidor no respondió. Revise el nombre del servidor y de la instancia, y que SQL Server esté en "
         "marcha y acepte conexiones por la red."},
    };
    for (const Kind &kind : kinds) {
        bool matches = false;
        for (const char *word : kind.words)
            matches = matches || description.contains(QLatin1String(word), Qt::CaseInsensitive);
        if (!matches)
            continue;
        if (kind.advice)
            return QString::fromUtf8(kind.advice);
        // A missing database: on the stand-in the folder lacks the payroll's files.
        if (instance.trimmed().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
            return QStringLiteral("La carpeta indicada no tiene las bases de datos de la nómina (nomGenerales). "
                                  "Revise la carpeta indicada como instancia.");
        return QStringLiteral("El servidor no tiene la base de datos general de la nómina (nomGenerales). "
                              "Revise que la instancia sea la de la nómina.");
    }
    return QStringLiteral("No fue posible conectar con el servidor. Revise el servidor, la instancia, el usuario "
                          "y la contraseña.");
}
} // namespace

QString ConnectionErrorText(const QString &description, const QString &instance, const QString &user)
{
    // Only a password given as a connection-string value is masked: replacing every
    // occurrence would spoil words holding a short one.
    const QString text = programlog::maskPasswords(description);
    const QString crlf = QStringLiteral("\r\n");
    return connectionAdvice(description, instance) + crlf + crlf + text + crlf + crlf
           + QStringLiteral("Instacia: '") + instance + QStringLiteral("'") + crlf
           + QStringLiteral("Usuario: '") + user + QStringLiteral("'");
}

void ShowConnectionError(const QString &description, const QString &instance, const QString &user)
{
    const QString text = ConnectionErrorText(description, instance, user);
    const QString title = QStringLiteral("Error de Conexión");
    MsgBox(text + programlog::noteFailure(title, text), vbCritical | vbOKOnly, title);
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
        ShowConnectionError(e.description(), useInstance, useUser);
    }
}

void CloseConnection()
{
    gConnected = false;
    gCnn.Close();
}
