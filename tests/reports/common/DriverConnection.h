#pragma once

// gCnn opened as the program opens it (OpenConnection with provider 2, SQLNCLI10), through
// QODBC and FreeTDS to a loopback listener that answers from the stand-in folder: a window's
// whole run on the driver production uses. The listener records every batch of the run.

#include "Database.h"
#include "Globals.h"
#include "TdsListener.h"
#include "WindowHarness.h"

#include <QRegularExpression>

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

// The texts of the message boxes shown, for a failing test's message.
inline QString BoxesShown(const UiHookScope &hooks)
{
    QStringList texts;
    for (const auto &box : hooks.boxes())
        texts << box.text;
    return texts.join(QStringLiteral(" / "));
}

// Every row of a query as "a|b|c", read straight from the stand-in folder the listener answers
// from (not through the driver): what the server holds after a run.
inline QStringList StandInRows(const QString &dataSource, const QString &database, const QString &select)
{
    sql::Connection cn;
    cn.Open(dataSource);
    cn.SetDefaultDatabase(database);
    QStringList out;
    for (sql::Recordset rs = cn.OpenRecordset(select); !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i)
            cells << rs.Fields(i).text();
        out << cells.join(u'|');
    }
    return out;
}

// What the batches sent of dates: every quoted text that starts like a date, and those of them
// (with their batch) whose reading depends on the login's language or DATEFORMAT. An ODBC
// escape that reached the server as it was written counts among the latter.
struct DatesSent
{
    QStringList all, dependent;

    explicit DatesSent(const QStringList &batches)
    {
        static const QRegularExpression dateText(
            QStringLiteral(R"('(\d{4}-\d{1,2}-\d{1,2}[^']*|\d{1,2}/\d{1,2}/\d{2,4}[^']*|\d{8}[^']*)')"));
        // The forms SQL Server reads the same under every login language and DATEFORMAT.
        static const QRegularExpression neutral(QStringLiteral(R"(^(\d{8}|\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,3})?)$)"));
        static const QRegularExpression escape(QStringLiteral(R"(\{\s*(d|ts|t)\s*')"), QRegularExpression::CaseInsensitiveOption);
        for (const QString &batch : batches) {
            if (escape.match(batch).hasMatch())
                dependent << QStringLiteral("an escape in ") + batch;
            for (auto it = dateText.globalMatch(batch); it.hasNext();) {
                const QString date = it.next().captured(1);
                all << date;
                if (!neutral.match(date).hasMatch())
                    dependent << date + QStringLiteral(" in ") + batch;
            }
        }
    }
};
