#pragma once

// The generated demo company for the report tests that run on it, and the
// independent read-back of what they wrote: a Python script (openpyxl,
// sqlite3) that prints one JSON object.

#include "Connection.h"
#include "DemoGenerator.h"
#include "Globals.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// Generates the demo into folder and opens its main company on gCnn, as the
// company chooser would; returns the path of the company's database file.
inline QString OpenDemoCompany(const QString &folder)
{
    demo::generateDemo({.folder = folder, .big = false, .seed = 1});
    gAppPath = folder;
    gCnn.Open(QStringLiteral("sqlite:") + folder);
    gCompanyDb = QString::fromLatin1(demo::demoinfo::kMainCompany);
    gCnn.SetDefaultDatabase(gCompanyDb);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NombreEmpresa FROM nomGenerales.dbo.NOM10000 WHERE RutaEmpresa='")
                                           + gCompanyDb + QLatin1Char('\''));
    gCompanyName = rs.Fields(0).text();
    return folder + QLatin1Char('/') + gCompanyDb + QStringLiteral(".db");
}

// The JSON object the script prints; empty (with its errors as a warning) when it failed.
// The wait is long: reading back every QR picture takes minutes on a loaded machine.
inline QJsonObject RunPythonJson(const char *script, const QStringList &args)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        qWarning() << py.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}
