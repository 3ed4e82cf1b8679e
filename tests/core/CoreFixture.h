/*
 * Builds a temporary data folder that holds the SAT catalogues and one company, ctPrueba, then
 * points the global connection gCnn at it. Tests construct it, add any extra rows through fixture
 * or company, and then call open(). The destructor closes gCnn again, so the next test starts
 * closed. The static helpers run on gCnn, so they need open() first.
 */
#pragma once

// A stand-in company opened on gCnn, for tests of the shared module.

#include "Fixture.h"
#include "Globals.h"
#include "UiTestHooks.h"

#include <QTemporaryDir>
#include <QTest>

struct CoreFixture
{
    QTemporaryDir dir;
    // Declared after dir, so dir is built first and its path is valid here.
    demo::Fixture fixture{dir.path()};
    demo::Company company;

    explicit CoreFixture(const demo::CompanyOptions &options = {})
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        company = fixture.addCompany(QStringLiteral("ctPrueba"), options);
    }

    // Opens gCnn on the company database, after the rows are in.
    void open()
    {
        fixture.finish();
        // gCnn is global and may still be open from an earlier fixture.
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctPrueba"));
        gConnected = true;
    }

    ~CoreFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }

    // A temporary table the run should have dropped.
    static bool tableGone(const QString &table)
    {
        // Any sql::Error counts as gone; other exceptions pass through.
        try {
            gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        } catch (const sql::Error &) {
            return true;
        }
        return false;
    }

    // Every row of a query as "a|b|c", for before/after comparisons of tables.
    static QStringList rows(const QString &select)
    {
        sql::Recordset rs = gCnn.OpenRecordset(select);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.FieldCount(); ++i)
                cells << rs.Fields(i).text();
            // Two columns holding 3 and Ana give "3|Ana"; rows keep the order the query returns.
            out << cells.join(u'|');
        }
        return out;
    }

    static void createClasifCEN()
    {
        gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
        gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ClasifCEN (NumCampExtN TINYINT NOT NULL, "
                                    "ValCampExtN INT NOT NULL, DscCampExtN VARCHAR(80) NOT NULL)"));
    }
    static void classify(int field, int value, const QString &description)
    {
        // Quotes are doubled, so O'Neil is stored as 'O''Neil'.
        gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES (%1,%2,'%3')")
                         .arg(field)
                         .arg(value)
                         .arg(QString(description).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
};
