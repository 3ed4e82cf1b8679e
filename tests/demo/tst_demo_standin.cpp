// The demo read through the SQL layer and the shared services, as the program reads it.

#include "Catalogs.h"
#include "Connection.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "Schema.h" // the shared module's schema checks

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

using namespace demo;

namespace {
// Collects the text of every combo item in index order, so a whole fill can be checked with one
// QCOMPARE. An empty combo gives an empty list.
QStringList items(const QComboBox &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}
} // namespace

// Runs the generated demo through the SQL layer and the shared lookup functions. initTestCase
// builds the demo once and opens the global connection on it, so every test reads the same data.
// init points the connection back at the main company before each test, because several tests
// switch the default database and leave it switched.
class TestDemoStandIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void companiesAndTheirOptionalParts();
    void periodTypesAndExercises();
    void catalogueLists();
    void extraFieldNamesAndValues();
    void inKindConceptsFactorAndUma();
    void publishedMinimumWagesAndUma_data();
    void publishedMinimumWagesAndUma();
    void moneyAndDatesReadExactly();
    void satCataloguesJoinWithoutCaseOrAccents();
    void documentStoreByThreePartNames();

private:
    // A member, so the demo folder lasts for the whole run and is removed only with the test
    // object.
    QTemporaryDir m_dir;
};

void TestDemoStandIn::initTestCase()
{
    // Without a valid folder generateDemo has nowhere to write, so the run stops here.
    QVERIFY(m_dir.isValid());
    // The fixed seed makes the generated data repeat from run to run, and the exact names, counts
    // and amounts compared below depend on that.
    generateDemo({.folder = m_dir.path(), .seed = 1});
    gAppPath = m_dir.path();
    // The shared functions read these globals, so the connection is opened on the "sqlite:" data
    // source of the folder and marked connected before any test runs.
    gCnn.Open(QStringLiteral("sqlite:") + m_dir.path());
    gConnected = true;
}

void TestDemoStandIn::init()
{
    // companiesAndTheirOptionalParts, publishedMinimumWagesAndUma and
    // documentStoreByThreePartNames end on other databases. Resetting here keeps every test
    // starting from the main company.
    gCnn.SetDefaultDatabase(QLatin1String(demoinfo::kMainCompany));
}

void TestDemoStandIn::cleanupTestCase()
{
    // Runs before the test object, and with it m_dir, is destroyed, so the connection is closed
    // while its folder still exists. The flag is cleared so the globals match the closed state.
    gCnn.Close();
    gConnected = false;
}

void TestDemoStandIn::companiesAndTheirOptionalParts()
{
    // The company list lives in nomGenerales, so that database must be the default for an
    // unqualified dbo.NOM10000.
    gCnn.SetDefaultDatabase(QStringLiteral("nomGenerales"));
    sql::Recordset rs = gCnn.OpenRecordset("SELECT RutaEmpresa,NombreEmpresa FROM dbo.NOM10000 ORDER BY NombreEmpresa");
    QStringList listed;
    // Entries with a blank RutaEmpresa have no database behind them and are skipped. Ordering by
    // NombreEmpresa puts the 2022-2023 copy right after the company it copies.
    for (; !rs.Eof(); rs.MoveNext())
        if (!rs.Fields("RutaEmpresa").text().trimmed().isEmpty())
            listed << rs.Fields("NombreEmpresa").text().trimmed();
    QCOMPARE(listed, QStringList({"Comercial Laguna & Asociados, S.A.", "Metalúrgica del Bajío, S.A. de C.V.",
                                  "Metalúrgica del Bajío, S.A. de C.V. (2022-2023)", "Servicios Administrativos Tapatíos, S.C."}));

    gCnn.SetDefaultDatabase(QLatin1String(demoinfo::kMainCompany));
    QVERIFY(ColumnExists("dbo", "nom10000", "GUIDDSL"));
    QVERIFY(ColumnExists("dbo", "nom10001", "ClabeInterbancaria"));
    QVERIFY(TableExists("dbo", "nom10043"));
    QVERIFY(SchemaExists("qzt"));
    // DscCampExtN is expected to report a length of 80 through the schema checks.
    QCOMPARE(GetColumnLength("qzt", "ClasifCEN", "DscCampExtN"), qint16(80));
    QCOMPARE(GetCurrentEjercicio(), 2025);

    // The older company lacks the optional columns, the document table and the qzt schema.
    // ClaveAgrupadoraSAT in nom10004 is still there, so a table is not treated as all present or
    // all absent.
    gCnn.SetDefaultDatabase(QLatin1String(demoinfo::kOldCompany));
    QVERIFY(!ColumnExists("dbo", "nom10000", "GUIDDSL"));
    QVERIFY(!ColumnExists("dbo", "nom10000", "FactorNoDeducExento"));
    QVERIFY(!ColumnExists("dbo", "nom10051", "FechaInicioVigencia"));
    QVERIFY(ColumnExists("dbo", "nom10004", "ClaveAgrupadoraSAT"));
    QVERIFY(!TableExists("dbo", "nom10043"));
    QVERIFY(!SchemaExists("qzt"));
}

void TestDemoStandIn::periodTypesAndExercises()
{
    QComboBox combo;
    TextGrid types;
    int last = -1;
    // Called with true,false the combo gets the three ordinary types in this order; called with
    // false,true it gets only the extraordinary one. The grid and last are filled by the call.
    FillTipPerCombo(&combo, types, last, true, false);
    QCOMPARE(items(combo), QStringList({"Quincenal", "Semanal", "Mensual"}));
    QCOMPARE(types(3, 2), QStringLiteral("47"));   // working period of the weekly type
    QCOMPARE(types(4, 2), QStringLiteral("2025")); // its exercise
    FillTipPerCombo(&combo, types, last, false, true);
    QCOMPARE(items(combo), QStringList({"Extraordinario"}));

    QDate start, end;
    // Periods 47 through 47 of type 2 in 2025 must give a range that holds 20 November 2025.
    GetPeriodDates(2, 47, 47, start, end, 2025);
    QVERIFY(start <= QDate(2025, 11, 20) && QDate(2025, 11, 20) <= end);
    // For type 1, periods 1 through 24 of 2024 must run from the first start, 1 January, to the
    // last end, 31 December.
    GetPeriodDates(1, 1, 24, start, end, 2024);
    QCOMPARE(start, QDate(2024, 1, 1));
    QCOMPARE(end, QDate(2024, 12, 31));

    sql::Recordset years = gCnn.OpenRecordset("SELECT DISTINCT ejercicio FROM dbo.nom10002 ORDER BY ejercicio");
    // 2024 and 2025, and the fortnights of 2007 kept for the recalculation under that year's rules.
    QCOMPARE(years.RecordCount(), 3);
}

void TestDemoStandIn::catalogueLists()
{
    QComboBox a, b;
    TextGrid grid;
    // Both combos are filled in one call. The first is expected to hold ten departments, and its
    // first item shows only the number "10".
    FillDeptoCombos(&a, grid, &b);
    QCOMPARE(a.count(), 10);
    QCOMPARE(a.itemText(0), QStringLiteral("10"));
    FillCatalogCombo(&a, grid, 2); // after "*  TODOS"
    QCOMPARE(items(a).mid(1), QStringList({"1  Matutino", "2  Vespertino", "3  Nocturno", "4  Mixto"}));
    // Catalogue 3 gives 16 items, the leading one plus fifteen, and the first real one shows
    // number and description separated by two spaces.
    FillCatalogCombo(&a, grid, 3);
    QCOMPARE(a.count(), 16);
    QCOMPARE(a.itemText(1), QStringLiteral("100  Director general"));
    FillTipPrestCombo(&a);
    QCOMPARE(items(a).mid(1), QStringList({"1  Prestaciones de ley", "2  Prestaciones superiores (confianza)"}));
    // This combo has no leading "all" item, so the whole list is compared.
    FillRegPatCombo(&a, grid);
    QCOMPARE(items(a), QStringList({"A0287654102", "E6212345104"}));
    qint32 number = 0;
    QString description;
    // Department id 8 is expected to come back through the out-parameters as number 80, "Ventas".
    GetDeptoById(8, number, description);
    QCOMPARE(number, 80);
    QCOMPARE(description, QStringLiteral("Ventas"));
}

void TestDemoStandIn::extraFieldNamesAndValues()
{
    QStringList num, tex;
    // The flag selects text names (true) or numeric names (false). The first entry of each list is
    // dropped by mid(1) before the comparison.
    LoadCENFieldNames(num, false);
    LoadCENFieldNames(tex, true);
    QCOMPARE(num.mid(1), QStringList({"Escolaridad", "Talla de uniforme", "Número de hijos", "Planta", "Grupo de bono"}));
    QCOMPARE(tex.mid(1), QStringList({"Tarjeta de vales", "Centro de costos", "Vínculo"}));
    QString description;
    // The lookup fills description through its out-parameter, and it is expected to read
    // "Licenciatura".
    GetCENDescription(1, 4, description, true);
    QCOMPARE(description, QStringLiteral("Licenciatura"));
    // The stored register layout, read as the layout editor reads it.
    QVERIFY(TableExists("qzt", "ReportesLR"));
    QVERIFY(TableExists("qzt", "Combinaciones"));
    // Only the real columns (NumColum>0) of report 1 are read, perceptions order first by
    // TipoConcep descending. The first row is the Sueldo column, whose concept string lists codes
    // 0001 and 0002, each ended by a backslash.
    sql::Recordset lr = gCnn.OpenRecordset("SELECT DscRepColum,TipoConcep,NumColum,CadeConceps FROM qzt.ReportesLR WHERE NumRep=1 "
                                           "AND NumColum>0 ORDER BY TipoConcep DESC,NumColum");
    QCOMPARE(lr.RecordCount(), 8);
    QCOMPARE(lr.Fields("DscRepColum").text(), QStringLiteral("Sueldo"));
    QCOMPARE(lr.Fields("CadeConceps").text(), QStringLiteral("0001\\0002\\"));
    // Every numeric value an employee carries in fields 1, 2 and 4 has its description.
    sql::Recordset rs = gCnn.OpenRecordset(
        "SELECT COUNT(*) AS n FROM dbo.nom10001 e LEFT JOIN qzt.ClasifCEN c ON c.NumCampExtN=4 AND c.ValCampExtN=e.ccampoextranumerico4 "
        "WHERE c.ValCampExtN IS NULL");
    // The LEFT JOIN leaves c.ValCampExtN NULL only for an employee value with no row in
    // qzt.ClasifCEN, so a count of zero means every value found one.
    QCOMPARE(rs.Fields("n").toInt(), 0);
}

void TestDemoStandIn::inKindConceptsFactorAndUma()
{
    // A header line, then one line per in-kind concept with its number and description, each line
    // ended by CRLF.
    QCOMPARE(GetEspecieConcepts(), QStringLiteral("__Especie__\r\n32  Despensa en vales\r\n"));
    QCOMPARE(GetFactorNoDeducExento(), Currency::fromUnits(47));
    UMATable uma;
    // If the table fails to load, the test stops here, before dates[1] and values[1] are indexed.
    QVERIFY(LoadUMATable(uma));
    QCOMPARE(uma.dates[1], QDate(2026, 2, 1));
    QCOMPARE(uma.values[1], Currency::parse(u"117.31").value());
    // ValueForDate takes the row in force on the date. 31 January 2026 is one day before the 1
    // February 2026 row, so it gets 113.14 from the row before. A date in June 2024 falls after 1
    // February 2024 and gets 108.57.
    QCOMPARE(ValueForDate(QDate(2026, 1, 31), uma), Currency::parse(u"113.14").value());
    QCOMPARE(ValueForDate(QDate(2024, 6, 1), uma), Currency::parse(u"108.57").value());
}

namespace {

// One published row: the date its figures apply from, and the figures as two-decimal strings, one
// per table column.
struct PublishedRow
{
    QDate from;
    QStringList values;
};

// The general daily minimum wages as CONASAMI set them (Diario Oficial de la Federación), a row
// per year with those in force on 1 January, and the unification of 1 October 2015: columns A,
// B and C are the geographic areas until then (from 27 November 2012 two: A, and B for the
// former C), the one wage from October 2015, and from 2019 A the northern border free zone, B
// and C the rest of the country. (The 88.36 of 2018 came in on 1 December 2017.)
const QList<PublishedRow> &publishedMinimumWages()
{
    // Built on the first call and shared after that. The figures stay strings, so the company's
    // values are compared in the same two-decimal form, "70.10" rather than "70.1".
    static const QList<PublishedRow> rows = {
        {QDate(2012, 1, 1), {"62.33", "60.57", "59.08"}},    {QDate(2013, 1, 1), {"64.76", "61.38", "61.38"}},
        {QDate(2014, 1, 1), {"67.29", "63.77", "63.77"}},    {QDate(2015, 1, 1), {"70.10", "66.45", "66.45"}},
        {QDate(2015, 10, 1), {"70.10", "70.10", "70.10"}},   {QDate(2016, 1, 1), {"73.04", "73.04", "73.04"}},
        {QDate(2017, 1, 1), {"80.04", "80.04", "80.04"}},    {QDate(2018, 1, 1), {"88.36", "88.36", "88.36"}},
        {QDate(2019, 1, 1), {"176.72", "102.68", "102.68"}}, {QDate(2020, 1, 1), {"185.56", "123.22", "123.22"}},
        {QDate(2021, 1, 1), {"213.39", "141.70", "141.70"}}, {QDate(2022, 1, 1), {"260.34", "172.87", "172.87"}},
        {QDate(2023, 1, 1), {"312.41", "207.44", "207.44"}}, {QDate(2024, 1, 1), {"374.89", "248.93", "248.93"}},
        {QDate(2025, 1, 1), {"419.88", "278.80", "278.80"}}, {QDate(2026, 1, 1), {"440.87", "315.04", "315.04"}}};
    return rows;
}

// The daily UMA as INEGI published it: from 28 January 2016, then from 1 February of each year.
const QList<PublishedRow> &publishedUma()
{
    static const QList<PublishedRow> rows = {
        {QDate(2016, 1, 28), {"73.04"}}, {QDate(2017, 2, 1), {"75.49"}},  {QDate(2018, 2, 1), {"80.60"}},
        {QDate(2019, 2, 1), {"84.49"}},  {QDate(2020, 2, 1), {"86.88"}},  {QDate(2021, 2, 1), {"89.62"}},
        {QDate(2022, 2, 1), {"96.22"}},  {QDate(2023, 2, 1), {"103.74"}}, {QDate(2024, 2, 1), {"108.57"}},
        {QDate(2025, 2, 1), {"113.14"}}, {QDate(2026, 2, 1), {"117.31"}}};
    return rows;
}

// A numeric table of the company as the program finds it (by its name), a row per date.
QList<PublishedRow> companyTable(const QString &name)
{
    QList<PublishedRow> rows;
    // Finds the table by its description in upper case. Cells of column 0 give each row's date,
    // and the cells of the same row in columns above 0 give its values. Ordering by date, then
    // column, keeps each row's values in column order.
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT F.fecha,V.valor FROM dbo.nom10027 T INNER JOIN dbo.nom10029 F ON F.numerotabla=T.numerotabla"
                       " AND F.numerocolumna=0 INNER JOIN dbo.nom10029 V ON V.numerotabla=T.numerotabla"
                       " AND V.numerorenglon=F.numerorenglon AND V.numerocolumna>0 WHERE UPPER(T.descripcion)='")
        + name.toUpper() + QStringLiteral("' ORDER BY F.fecha,V.numerocolumna"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate from = rs.Fields(0).toDate();
        // A new date opens a new row. Further cells with the same date are added to the row just
        // opened.
        if (rows.isEmpty() || rows.last().from != from)
            rows.append({from, {}});
        // Rounded and printed with two decimals, so a stored 70.1 compares as "70.10".
        rows.last().values << rs.Fields(1).toCurrency().rounded(2).toString(2);
    }
    return rows;
}

} // namespace

void TestDemoStandIn::publishedMinimumWagesAndUma_data()
{
    // Three companies with different first years; each must hold the published figures from its
    // own first row onward.
    QTest::addColumn<QString>("company");
    QTest::newRow("main") << QString::fromLatin1(demoinfo::kMainCompany);
    QTest::newRow("older company") << QString::fromLatin1(demoinfo::kOldCompany);
    QTest::newRow("main of 2022-2023") << QString::fromLatin1(demoinfo::kHistoryCompany);
}

// Every year a company of the demo holds has the figures in force that year, from its first
// year through 2026 without a gap, so that a date of 2026 (today's year) finds its own.
void TestDemoStandIn::publishedMinimumWagesAndUma()
{
    QFETCH(QString, company);
    gCnn.SetDefaultDatabase(company);
    // Both tables go through the same check, each paired by name with its published list.
    for (const auto &[name, published] : {std::pair{QStringLiteral("SalariosMinimos"), &publishedMinimumWages()},
                                          std::pair{QStringLiteral("UMA"), &publishedUma()}}) {
        const QList<PublishedRow> held = companyTable(name);
        // An empty table fails with its name here rather than reaching held.first().
        QVERIFY2(!held.isEmpty(), qPrintable(name));
        qsizetype first = 0;
        // Looks for the published row whose date equals the company's first date. If there is
        // none, first ends at size() and the next check fails, naming the table and the date.
        while (first < published->size() && published->at(first).from != held.first().from)
            ++first;
        QVERIFY2(first < published->size(), qPrintable(name + " " + held.first().from.toString(Qt::ISODate)));
        // From that row on, every later published row must be held, with no gap and nothing extra.
        // A minimum-wage table starting on 1 January 2019 finds first = 8, so 16 − 8 = 8 rows are
        // expected.
        QCOMPARE(held.size(), published->size() - first);
        for (qsizetype i = 0; i < held.size(); ++i) {
            const PublishedRow &want = published->at(first + i);
            QCOMPARE(held[i].from, want.from);
            // The message shows the table, the date, the held values and the published ones, so a
            // mismatch is found without a debugger.
            QVERIFY2(held[i].values == want.values,
                     qPrintable(QStringLiteral("%1 %2: %3, publicado %4").arg(name, want.from.toString(Qt::ISODate),
                                                                            held[i].values.join(' '), want.values.join(' '))));
        }
    }
}

void TestDemoStandIn::moneyAndDatesReadExactly()
{
    // Whole amounts are kept as integers by the MONEY column's affinity; they read the same.
    sql::Recordset rs = gCnn.OpenRecordset(
        "SELECT TOP 1 m.importetotal, p.fechafin FROM dbo.nom10007 m JOIN dbo.nom10002 p ON p.idperiodo=m.idperiodo "
        "WHERE m.importetotal=CAST(m.importetotal AS INT) AND m.importetotal>0");
    QVERIFY(!rs.Eof());
    // A whole amount read back has no fraction in ten-thousandths. For example, 3500 reads as
    // 35000000, and 35000000 % 10000 is 0.
    QCOMPARE(rs.Fields("importetotal").toCurrency().tenThousandths() % 10000, 0);
    QVERIFY(rs.Fields("fechafin").toDate().isValid());
    // Net pay of one period adds up to the cent through the layer.
    sql::Recordset sums = gCnn.OpenRecordset(
        "SELECT SUM(CASE WHEN c.tipoconcepto='P' AND c.especie=0 THEN m.importetotal WHEN c.tipoconcepto='D' AND c.especie=0 "
        "THEN -m.importetotal ELSE 0 END) AS calc, SUM(CASE WHEN c.tipoconcepto='N' THEN m.importetotal ELSE 0 END) AS net "
        "FROM dbo.nom10007 m JOIN dbo.nom10004 c ON c.idconcepto=m.idconcepto WHERE m.idperiodo=60");
    QCOMPARE(sums.Fields("calc").toCurrency().rounded(2), sums.Fields("net").toCurrency().rounded(2));
    QVERIFY(sums.Fields("net").toCurrency() > Currency());
    // A date bound includes the whole last day.
    sql::Recordset inc = gCnn.OpenRecordset("SELECT COUNT(*) AS n FROM dbo.nom10002 WHERE fechafin<='20250131' AND ejercicio=2025 AND idtipoperiodo=3");
    QCOMPARE(inc.Fields("n").toInt(), 1);
}

void TestDemoStandIn::satCataloguesJoinWithoutCaseOrAccents()
{
    // Collation CI_AI ignores case and accents on both sides. The LEFT JOIN leaves s.ClaveEstado
    // NULL only for an employee state with no catalogue key, so zero means all matched.
    sql::Recordset rs = gCnn.OpenRecordset(
        "SELECT COUNT(*) AS n FROM dbo.nom10001 e LEFT JOIN nomGenerales.dbo.SATCatEntidadFederativa s "
        "ON s.ClaveEstado COLLATE SQL_Latin1_General_CP1_CI_AI = e.estado COLLATE SQL_Latin1_General_CP1_CI_AI "
        "WHERE s.ClaveEstado IS NULL");
    QCOMPARE(rs.Fields("n").toInt(), 0);
    sql::Recordset banks = gCnn.OpenRecordset(
        "SELECT COUNT(*) AS n FROM dbo.nom10001 e WHERE CAST(e.bancopagoelectronico AS INT)=72");
    QVERIFY(banks.Fields("n").toInt() > 0);
}

void TestDemoStandIn::documentStoreByThreePartNames()
{
    // ISNULL turns a missing GUIDDSL into empty text. The main company has one, and the store
    // names below are built from it.
    sql::Recordset co = gCnn.OpenRecordset("SELECT TOP 1 ISNULL(GUIDDSL,'') AS g FROM dbo.nom10000");
    const QString guid = co.Fields("g").text();
    // The database list is read from master, so that database becomes the default first.
    gCnn.SetDefaultDatabase(QStringLiteral("master"));
    // The content store is named DOCUMENT_<guid>_CONTENT, compared in upper case without regard to
    // case or accents, and exactly one must exist.
    sql::Recordset db = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM SYS.DATABASES WHERE UPPER(name) COLLATE "
                                                          "SQL_Latin1_General_CP1_CI_AI='DOCUMENT_%1_CONTENT' COLLATE SQL_Latin1_General_CP1_CI_AI")
                                               .arg(guid.toUpper()));
    QCOMPARE(db.Fields("n").toInt(), 1);
    gCnn.SetDefaultDatabase(QLatin1String(demoinfo::kMainCompany));
    sql::Recordset doc = gCnn.OpenRecordset("SELECT TOP 1 GUIDDocumentoDSL AS k FROM dbo.nom10043 WHERE UUID<>'' AND Estado=3");
    // The key is upper-cased because the store keeps its document keys in upper case.
    const QString key = doc.Fields("k").text().toUpper();
    sql::Recordset content = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(Content,'') AS x FROM [document_%1_content].dbo.DocumentContent WHERE GuidDocument='%2'").arg(guid, key));
    QCOMPARE(content.RecordCount(), 1);
    QVERIFY(content.Fields("x").text().contains(QLatin1String("nomina12:Nomina")));
    // The metadata database is reached the same way, with the same GUID and key. The document must
    // have a positive TotalPayRoll there.
    sql::Recordset meta = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(Period,0) AS p, ISNULL(TotalPayRoll,0) AS t FROM [document_%1_metadata].dbo.Documento WHERE GuidDocument='%2'")
            .arg(guid, key));
    QCOMPARE(meta.RecordCount(), 1);
    QVERIFY(meta.Fields("t").toCurrency() > Currency());
}

VIRELDO_TEST_MAIN(TestDemoStandIn)
#include "tst_demo_standin.moc"
