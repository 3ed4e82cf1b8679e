#pragma once

#include <QString>

// The OLE DB connection string the program opens: exactly these separators.
QString BuildConnectionString(const QString &instance, const QString &user, const QString &password,
                              int provider);

// The text of the "Error de Conexión" box. The password is never shown: should
// the driver's message repeat a connection string, its password value is masked.
QString ConnectionErrorText(const QString &description, const QString &instance, const QString &user);

// Shows ConnectionErrorText's text in the "Error de Conexión" box, written into the log file
// too, and says where that file is.
void ShowConnectionError(const QString &description, const QString &instance, const QString &user);

// "*" for instance, user or password and 0 for the provider mean the saved
// settings. The outcome is gConnected; a failure is shown in a message box.
void OpenConnection(const QString &instance, const QString &user, const QString &password, int provider);
void CloseConnection();
