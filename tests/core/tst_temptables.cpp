/*
 * Tests DropTempTables, CountTableRows and TempTableGuard on the database that CoreFixture opens
 * through gCnn. Each test creates temporary tables with make and checks them with exists, so the
 * fixture must be open before either helper runs. DropTempTables is called in two ways: with one
 * table name and an index name and the third argument false, or with a backslash-terminated list
 * of short names and the third argument true.
 */
#include "CoreFixture.h"
#include "TempTables.h"

class TstTempTables : public QObject
{
    Q_OBJECT

    static bool exists(const QString &table)
    {
        // Any sql::Error from the count counts as a missing table, so on a closed connection every
        // table looks gone.
        try {
            gCnn.OpenRecordset("SELECT COUNT(*) FROM " + table);
            return true;
        } catch (const sql::Error &) {
            return false;
        }
    }
    static void make(const QString &table)
    {
        // SELECT INTO creates the table and fails if it already exists, so a name can be made
        // again only after it has been dropped.
        gCnn.Execute("SELECT idempleado AS IdEmp INTO " + table + " FROM dbo.nom10001");
    }

private Q_SLOTS:
    void dropsAListInOrderAndAnIndexBeforeItsTable()
    {
        CoreFixture f;
        f.company.addEmployee({});
        f.open();
        make("#Temp_Periodos");
        make("#Temp_Emps");
        make("#Temp_Emps03");
        gCnn.Execute("CREATE INDEX Index_Tmp_idemp ON #Temp_Emps03(IdEmp)");
        // The name lacks the # the table was made with, and the index is passed together with its
        // table.
        DropTempTables("Temp_Emps03", "Index_Tmp_idemp", false, false);
        QVERIFY(!exists("#Temp_Emps03"));
        DropTempTables("Periodos\\Emps\\", QString(), true, false);
        QVERIFY(!exists("#Temp_Periodos"));
        QVERIFY(!exists("#Temp_Emps"));
        DropTempTables(QString(), QString(), true, false); // an empty list does nothing
    }

    void passesOverTablesAlreadyGone()
    {
        CoreFixture f;
        f.open();
        make("#Temp_B");
        // #Temp_A was never made, so the drop must pass over it and still remove #Temp_B.
        DropTempTables("A\\B\\", QString(), true, false);
        QVERIFY(!exists("#Temp_B"));
        DropTempTables("Temp_A", "Index_Tmp_IdEmp", false, false);
    }

    void otherFailuresStillReachTheCaller()
    {
        CoreFixture f;
        f.open();
        make("#Temp_C");
        // With the connection closed, the drop fails for a reason other than a missing table, and
        // that error must reach the caller.
        gCnn.Close();
        QVERIFY_THROWS_EXCEPTION(sql::Error, DropTempTables("C\\", QString(), true, false));
    }

    void countsRows()
    {
        CoreFixture f;
        f.company.addEmployee({});
        f.company.addEmployee({});
        f.open();
        // WHERE 1=0 creates the IdEmp column but copies no rows.
        gCnn.Execute("SELECT idempleado AS IdEmp INTO #Temp_None FROM dbo.nom10001 WHERE 1=0");
        QCOMPARE(CountTableRows("#Temp_None"), 0);
        make("#Temp_Two");
        QCOMPARE(CountTableRows("#Temp_Two"), 2);
    }

    void guardDropsWhatAFailedRunLeft()
    {
        CoreFixture f;
        f.company.addEmployee({});
        f.open();
        auto run = [](bool fail) {
            // When fail throws, the guard leaves scope still holding Emps and Movs and must drop
            // both, which the checks after the throw confirm.
            TempTableGuard tables;
            make("#Temp_Emps");
            tables.add("Emps");
            make("#Temp_Movs");
            tables.add("Movs");
            if (fail)
                throw std::runtime_error("half-way");
            QCOMPARE(tables.list(), QStringLiteral("Emps\\Movs\\"));
            tables.drop("Emps");
            QCOMPARE(tables.list(), QStringLiteral("Movs\\"));
            tables.dropAll();
            QCOMPARE(tables.list(), QString());
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(true));
        QVERIFY(!exists("#Temp_Emps"));
        QVERIFY(!exists("#Temp_Movs"));
        run(false); // the second run creates the same tables again
        QVERIFY(!exists("#Temp_Movs"));
    }
};

VIRELDO_TEST_MAIN(TstTempTables)
#include "tst_temptables.moc"
