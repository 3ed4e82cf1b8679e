#pragma once

// gCnn opened as the program opens it (OpenConnection with provider 2, SQLNCLI10), through
// QODBC and FreeTDS to a loopback listener that answers from the stand-in folder: a window's
// whole run on the driver production uses. The listener records every batch of the run.

#include "Database.h"
#include "Globals.h"
#include "TdsListener.h"

struct DriverConnection
{
    TdsListener listener;

    // False in gConnected when the open failed (the box it showed is in the test's hooks).
    DriverConnection(const QString &folder, const QString &company) : listener(folder)
    {
        OpenConnection(listener.dataSource(), QStringLiteral("reportes"), QStringLiteral("s3creto"), 2);
        if (gConnected)
            gCnn.SetDefaultDatabase(company);
    }
    // Closed while the listener still answers.
    ~DriverConnection() { CloseConnection(); }
    DriverConnection(const DriverConnection &) = delete;
    DriverConnection &operator=(const DriverConnection &) = delete;
};
