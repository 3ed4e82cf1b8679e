// The register's stored layouts: concept key lists, the duplicate-concept check,
// sheet names, and the statements on qzt.ReportesLR.

#include <QTest>

#include "CoreFixture.h"
#include "Globals.h"
#include "LayoutStore.h"
#include "RegisterFixture.h"
#include "RegisterLayouts.h"
#include "Schema.h"
#include "TwoClerks.h"

using namespace reglayout;

class TestRegisterLayouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conceptKeyLists();
    void duplicateConcepts();
    void sheetNames();
    void tableNumbersAndQuotes();
    void twoClerksTakeTwoNumbers_data();
    void twoClerksTakeTwoNumbers();
};

void TestRegisterLayouts::conceptKeyLists()
{
    // Four digits and a backslash per concept, in the working list's order.
    const struct { const char *working, *keys, *text; } cases[] = {
        {"1,25", "0001\\0025\\", "1, 25"},
        {"25,7", "0025\\0007\\", "25, 7"},
        {"9999", "9999\\", "9999"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        QCOMPARE(BuildConceptKeyList(QString::fromLatin1(c.working)), QString::fromLatin1(c.keys));
        QCOMPARE(ConceptKeyListText(QString::fromLatin1(c.keys)), QString::fromLatin1(c.text));
    }
}

void TestRegisterLayouts::duplicateConcepts()
{
    const QList<Column> columns = {
        {u'P', QStringLiteral("Sueldo"), QStringLiteral("0001\\0015\\")},
        {u'P', QStringLiteral("Extras"), QStringLiteral("0002\\")},
        {u'P', QStringLiteral("Bonos"), QStringLiteral("0007\\0015\\")},
        {u'D', QStringLiteral("ISR"), QStringLiteral("0001\\")},
    };
    Duplicate d = FindDuplicateConcept(columns);
    QVERIFY(d.found);
    QVERIFY(d.perceptions);
    QCOMPARE(d.conceptKey, QStringLiteral("0015"));
    QCOMPARE(d.firstTitle, QStringLiteral("Sueldo"));
    QCOMPARE(d.secondTitle, QStringLiteral("Bonos"));
    QCOMPARE(DuplicateMessage(d), QStringLiteral("\r\n") + QString(25, u' ') + QStringLiteral("En Percepciones\r\n\r\n\r\n")
                                      + QString(5, u' ') + QStringLiteral("Concepto 0015 está en Columnas:\r\n\r\n")
                                      + QString(15, u' ') + QStringLiteral("- Sueldo\r\n\r\n") + QString(15, u' ')
                                      + QStringLiteral("- Bonos"));
    // The same concept as a perception and as a deduction is no duplicate; nor is a
    // number that only appears inside another (0015 in 0150).
    QVERIFY(!FindDuplicateConcept({columns[0], columns[3]}).found);
    QVERIFY(!FindDuplicateConcept({{u'D', QStringLiteral("A"), QStringLiteral("0150\\")},
                                   {u'D', QStringLiteral("B"), QStringLiteral("0015\\")}})
                 .found);
    QVERIFY(FindDuplicateConcept({{u'D', QStringLiteral("A"), QStringLiteral("0150\\")},
                                  {u'D', QStringLiteral("B"), QStringLiteral("0150\\")}})
                .found);
    QVERIFY(!FindDuplicateConcept({{u'P', QStringLiteral("A"), QString()}, {u'P', QStringLiteral("B"), QString()}}).found);
}

void TestRegisterLayouts::sheetNames()
{
    // Excel refuses : \ / ? * [ ] in a sheet name and more than 31 characters.
    QCOMPARE(SheetName(QStringLiteral("0003  NOMINA SEMANAL")), QStringLiteral("0003  NOMINA SEMANAL"));
    QCOMPARE(SheetName(QStringLiteral("0004  A/B:C\\D?E*F[G]")), QStringLiteral("0004  A_B_C_D_E_F_G_"));
    QCOMPARE(SheetName(QStringLiteral("0005  NOMINA QUINCENAL DE CONFIANZA")).size(), 31);
}

void TestRegisterLayouts::tableNumbersAndQuotes()
{
    PeriodFixture f;
    f.open();
    EnsureTable();
    EnsureTable();   // a second call finds it
    QVERIFY(TableExists(QStringLiteral("qzt"), QStringLiteral("ReportesLR")));
    // Layouts 1, 2 and 4: the next one is 3, then 5.
    for (const char *name : {"UNO", "DOS", "TRES", "CUATRO"})
        AddLayout(QString::fromLatin1(name));
    DeleteLayout(3);
    RenameLayout(4, QStringLiteral("CUATRO'S"));
    QCOMPARE(AddLayout(QStringLiteral("NÓMINA D'ANA")), 3);
    QCOMPARE(AddLayout(QStringLiteral("CINCO")), 5);
    QStringList names;
    for (const Entry &e : ReadLayouts())
        names << QString::number(e.number) + QLatin1Char(' ') + e.text;
    QCOMPARE(names, QStringList({"1 UNO", "2 DOS", "3 NÓMINA D'ANA", "4 CUATRO'S", "5 CINCO"}));
    // Columns are numbered per type; titles and concepts with apostrophes are stored as typed.
    QCOMPARE(AddColumn(3, u'D', QStringLiteral("ISR")), 1);
    QCOMPARE(AddColumn(3, u'P', QStringLiteral("Sueldo")), 1);
    QCOMPARE(AddColumn(3, u'P', QStringLiteral("O'Higgins")), 2);
    RenameColumn(3, 1, u'P', QStringLiteral("Sueldo's"));
    WriteColumnConcepts(3, 2, u'P', QStringLiteral("0001\\0002\\"));
    QCOMPARE(ReadColumnConcepts(3, 2, u'P'), QStringLiteral("0001\\0002\\"));
    QStringList columns;
    for (const Column &c : ReadColumns(3))
        columns << QString(c.type) + QLatin1Char(' ') + c.title + QLatin1Char(' ') + c.concepts;
    QCOMPARE(columns, QStringList({"P Sueldo's ", "P O'Higgins 0001\\0002\\", "D ISR "}));
    DeleteColumn(3, 1, u'P');
    QCOMPARE(AddColumn(3, u'P', QStringLiteral("Otra")), 1);
    // The unique index refuses a second row of the same layout, column and type.
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.Execute(QStringLiteral(
                                             "INSERT INTO qzt.ReportesLR (NumRep,DscRepColum,NumColum,TipoConcep,CadeConceps)"
                                             " VALUES(3,'X',1,'P','')")));
    // Deleting a layout takes its columns.
    DeleteLayout(3);
    QVERIFY(ReadColumns(3).isEmpty());
    QVERIFY(ReadLayoutColumns(3).isEmpty());
}

void TestRegisterLayouts::twoClerksTakeTwoNumbers_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("stored");
    QTest::newRow("layouts") << false << "SELECT DISTINCT NumRep FROM qzt.ReportesLR WITH (UPDLOCK, HOLDLOCK)"
                             << "1 0 NOMINA;2 0 UNO;3 0 DOS";
    QTest::newRow("columns of a layout")
        << true << "SELECT NumColum FROM qzt.ReportesLR WITH (UPDLOCK, HOLDLOCK) WHERE NumRep=1 And NumColum>0 And TipoConcep='P'"
        << "1 0 NOMINA;1 1 UNO;1 2 DOS";
}

// Two clerks add a layout (a column) at the same moment: the second one's read of the numbers
// in use waits for the first one's transaction, so they get 1 and 2 (without the lock SQL Server
// gives both the same number, and the unique index refuses the second with error 2601). What the
// first sends: the read locked (UPDLOCK, HOLDLOCK) inside the transaction that writes.
void TestRegisterLayouts::twoClerksTakeTwoNumbers()
{
    QFETCH(bool, column);
    QFETCH(QString, read);
    QFETCH(QString, stored);
    PeriodFixture f;
    f.open();
    EnsureTable();
    QCOMPARE(AddLayout(QStringLiteral("NOMINA")), 1);
    int clerk = 0;
    TwoClerks two;
    two.isWrite = [](const QString &statement) { return statement.startsWith(QLatin1String("INSERT INTO qzt.ReportesLR")); };
    two.run([column, &clerk](sql::Connection &cn) {
        const QString title = ++clerk == 1 ? QStringLiteral("UNO") : QStringLiteral("DOS");
        const LayoutStore store = Store().on(cn);
        return column ? store.addColumn(1, QStringLiteral("P"), title) : store.addLayout(title);
    });
    const int first = column ? 1 : 2;
    QCOMPARE(two.first, QString::number(first));
    QCOMPARE(two.second, QString::number(first + 1));
    QStringList rows;
    for (sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NumRep,NumColum,DscRepColum FROM qzt.ReportesLR"
                                                               " ORDER BY NumRep,NumColum"));
         !rs.Eof(); rs.MoveNext())
        rows << rs.text(0) + u' ' + rs.text(1) + u' ' + rs.text(2).trimmed();
    QCOMPARE(rows.join(u';'), stored);
    QCOMPARE(two.firstSent.size(), 4);
    QCOMPARE(two.firstSent[0], QStringLiteral("BEGIN TRANSACTION"));
    QCOMPARE(two.firstSent[1], read);
    QVERIFY(two.isWrite(two.firstSent[2]));
    QCOMPARE(two.firstSent[3], QStringLiteral("COMMIT TRANSACTION"));
}

VIRELDO_TEST_MAIN(TestRegisterLayouts)
#include "tst_registerlayouts.moc"
