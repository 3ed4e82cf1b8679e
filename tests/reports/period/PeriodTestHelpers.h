#pragma once

// What the period windows' tests share: typing into an editable combo and leaving it,
// the generated demo company opened on gCnn, and a Python reader's JSON answer.

#include "DemoGenerator.h"
#include "Globals.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// Types text into the combo of window w and leaves it with Tab (its check runs).
inline void typeInto(WindowHarness &h, QWidget *w, QComboBox *combo, const QString &text)
{
    QApplication::setActiveWindow(w);
    combo->setFocus();
    WindowHarness::pump();
    combo->setEditText(text);
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
}

// The small demo generated into dir and opened as the chosen company; gives the path of
// its company database file.
inline QString OpenDemoCompany(const QTemporaryDir &dir)
{
    demo::generateDemo({.folder = dir.path(), .big = false, .seed = 1});
    gAppPath = dir.path();
    gCnn.Open(QStringLiteral("sqlite:") + dir.path());
    gCompanyDb = QString::fromLatin1(demo::demoinfo::kMainCompany);
    gCnn.SetDefaultDatabase(gCompanyDb);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NombreEmpresa FROM nomGenerales.dbo.NOM10000 WHERE RutaEmpresa='")
                                           + gCompanyDb + QLatin1Char('\''));
    gCompanyName = rs.Fields(0).text();
    return dir.filePath(gCompanyDb + QStringLiteral(".db"));
}

// Runs a Python script (openpyxl, sqlite3) with args and reads the JSON it prints.
inline QJsonObject ReadBackWithPython(const char *script, const QStringList &args)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!py.waitForFinished(120000) || py.exitCode() != 0) {
        qWarning() << py.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}
