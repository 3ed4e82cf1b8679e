#include "CardHires.h"
#include "Settlements.h"
#include "TransferPayees.h"
#include "DemoGenerator.h"
#include "InstitutionPayroll.h"
#include "PensionPlan.h"
#include "Receipts11.h"
#include "Identifiers.h"
#include "SqliteFile.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

using namespace demo;

namespace {

qint64 count(SqliteFile &f, const QString &sql)
{
    return f.scalarInt(sql).value_or(-1);
}

QStringList column(SqliteFile &f, const QString &sql)
{
    QStringList out;
    Statement st = f.prepare(sql);
    while (st.next())
        out << st.columnText(0);
    return out;
}

} // namespace

// Reads the generated demo with plain SQLite and checks that it hangs together.
class TestDemoGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void writesTheInstance();
    void keysPointAtExistingRows_data();
    void keysPointAtExistingRows();
    void movementsFollowTheWorkingPeriod_data();
    void movementsFollowTheWorkingPeriod();
    void movementsOnlyWhileEmployed();
    void periodsTileTheirExercise();
    void monthFlagsInEveryExercise();
    void taxRangeHoldsOnlyTax();
    void accumulationsMatchTheirMovements();
    void netPayIsPerceptionsLessDeductions();
    void perPeriodDataForEveryType();
    void identifiersPassTheirChecks();
    void valueDomainsAreCovered_data();
    void valueDomainsAreCovered();
    void sharedServiceQueriesFindTheirRows();
    void numericTablesFoundByName_data();
    void numericTablesFoundByName();
    void receiptsAreInTheDocumentStore();
    void storedLayoutsNameExistingConcepts();
    void olderCompanyLacksOptionalColumns();
    void earlierExercisesKeepTheirProfitSharing();
    void laterConceptsLeaveStampedPeriodsAlone_data();
    void laterConceptsLeaveStampedPeriodsAlone();
    void sameSeedSameDataOtherSeedOther();
    void overtimeFollowsTheLaw();
    void conceptNumbersAreUnique();
    void umaCoversTheYearsOfThePeriods();

private:
    SqliteFile &main() { return *m_main; }
    QTemporaryDir m_dir;
    GeneratorReport m_report;
    std::unique_ptr<SqliteFile> m_main, m_old, m_hist, m_general;
};

void TestDemoGenerator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_report = generateDemo({.folder = m_dir.path(), .big = false, .seed = 1});
    m_main = std::make_unique<SqliteFile>(m_dir.filePath(QStringLiteral("%1.db").arg(demoinfo::kMainCompany)));
    m_old = std::make_unique<SqliteFile>(m_dir.filePath(QStringLiteral("%1.db").arg(demoinfo::kOldCompany)));
    m_hist = std::make_unique<SqliteFile>(m_dir.filePath(QStringLiteral("%1.db").arg(demoinfo::kHistoryCompany)));
    m_general = std::make_unique<SqliteFile>(m_dir.filePath(QStringLiteral("nomGenerales.db")));
}

void TestDemoGenerator::writesTheInstance()
{
    // Every company named in the general database has its file; one entry has none.
    const QStringList ruta = column(*m_general, "SELECT RutaEmpresa FROM NOM10000 ORDER BY IDEmpresa");
    QCOMPARE(ruta, QStringList({demoinfo::kMainCompany, demoinfo::kOldCompany, QString(), demoinfo::kHistoryCompany,
                              QLatin1String(demo::kReceipts11Company)}));
    for (const QString &r : ruta)
        if (!r.isEmpty())
            QVERIFY(QFile::exists(m_dir.filePath(r + ".db")));
    const QString guid = main().scalar("SELECT GUIDDSL FROM nom10000").toString();
    QCOMPARE(guid.size(), 36);
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("document_%1_content.db").arg(guid))));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("document_%1_metadata.db").arg(guid))));
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10001"), 300 + kCardRegistrationHires + kTransferPayees + kSettlementEmployees);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10000"), 1);
    // The report counts what the files hold.
    bool found = false;
    for (const auto &c : m_report.counts)
        if (c.file == QLatin1String(demoinfo::kMainCompany) && c.table == QLatin1String("nom10007")) {
            QCOMPARE(c.rows, count(main(), "SELECT COUNT(*) FROM nom10007"));
            found = true;
        }
    QVERIFY(found);
    QVERIFY(m_report.summary().contains(QLatin1String("nom10007")));
}

void TestDemoGenerator::keysPointAtExistingRows_data()
{
    QTest::addColumn<QString>("sql");
    auto orphans = [](const char *child, const char *key, const char *parent, const char *parentKey) {
        return QStringLiteral("SELECT COUNT(*) FROM %1 c LEFT JOIN %3 p ON p.%4=c.%2 WHERE p.%4 IS NULL").arg(child, key, parent, parentKey);
    };
    for (const char *mov : {"nom10007", "nom10008", "nom10009", "nom10010"}) {
        QTest::addRow("%s employee", mov) << orphans(mov, "idempleado", "nom10001", "idempleado");
        QTest::addRow("%s period", mov) << orphans(mov, "idperiodo", "nom10002", "idperiodo");
    }
    QTest::newRow("nom10007 concept") << orphans("nom10007", "idconcepto", "nom10004", "idconcepto");
    QTest::newRow("nom10008 concept") << orphans("nom10008", "idconcepto", "nom10004", "idconcepto");
    QTest::newRow("nom10009 type") << orphans("nom10009", "idtipoincidencia", "nom10022", "idtipoincidencia");
    QTest::newRow("nom10010 type") << orphans("nom10010", "idtipoincidencia", "nom10022", "idtipoincidencia");
    QTest::newRow("installment") << "SELECT COUNT(*) FROM nom10007 m LEFT JOIN nom10017 p ON p.idmovtopermanente=m.idmovtopermanente "
                                    "WHERE m.idmovtopermanente<>0 AND p.idmovtopermanente IS NULL";
    QTest::newRow("employee department") << orphans("nom10001", "iddepartamento", "nom10003", "iddepartamento");
    QTest::newRow("employee position") << orphans("nom10001", "idpuesto", "nom10006", "idpuesto");
    QTest::newRow("employee period type") << orphans("nom10001", "idtipoperiodo", "nom10023", "idtipoperiodo");
    QTest::newRow("employee shift") << orphans("nom10001", "idturno", "nom10032", "idturno");
    QTest::newRow("employee registration") << orphans("nom10001", "cidregistropatronal", "nom10035", "cidregistropatronal");
    QTest::newRow("employee benefits") << orphans("nom10001", "tipoprestacion", "nom10050", "IDTabla");
    QTest::newRow("period type") << orphans("nom10002", "idtipoperiodo", "nom10023", "idtipoperiodo");
    QTest::newRow("accumulation employee") << orphans("nom10011", "idempleado", "nom10001", "idempleado");
    QTest::newRow("accumulation type") << orphans("nom10011", "idtipoacumulado", "nom10021", "idtipoacumulado");
    QTest::newRow("membership concept") << orphans("nom10012", "idconcepto", "nom10004", "idconcepto");
    QTest::newRow("vacation employee") << orphans("nom10014", "idempleado", "nom10001", "idempleado");
    QTest::newRow("salary history") << orphans("nom10019", "idempleado", "nom10001", "idempleado");
    QTest::newRow("leave history") << orphans("nom10020", "idempleado", "nom10001", "idempleado");
    QTest::newRow("period data employee") << orphans("nom10034", "idempleado", "nom10001", "idempleado");
    QTest::newRow("period data period") << orphans("nom10034", "cidperiodo", "nom10002", "idperiodo");
    QTest::newRow("numeric cells") << orphans("nom10029", "numerotabla", "nom10027", "numerotabla");
    QTest::newRow("benefit rows") << orphans("nom10051", "IDTablaPrestacion", "nom10050", "IDTabla");
    QTest::newRow("document employee") << orphans("nom10043", "IdEmpleado", "nom10001", "idempleado");
    QTest::newRow("document period") << orphans("nom10043", "IdPeriodo", "nom10002", "idperiodo");
    QTest::newRow("document line") << orphans("nom10044", "IdDocumento", "nom10043", "IdDocumento");
}

void TestDemoGenerator::keysPointAtExistingRows()
{
    QFETCH(QString, sql);
    QCOMPARE(count(main(), sql), 0);
    if (!sql.contains(QLatin1String("nom10043")) && !sql.contains(QLatin1String("nom10044")))
        QCOMPARE(count(*m_old, sql), 0);
    QCOMPARE(count(*m_hist, sql), 0);
}

void TestDemoGenerator::movementsFollowTheWorkingPeriod_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("current");
    QTest::newRow("closed movements") << "nom10007" << false;
    QTest::newRow("current movements") << "nom10008" << true;
    QTest::newRow("closed incidences") << "nom10009" << false;
    QTest::newRow("current incidences") << "nom10010" << true;
}

void TestDemoGenerator::movementsFollowTheWorkingPeriod()
{
    QFETCH(QString, table);
    QFETCH(bool, current);
    const QString working = "(p.ejercicio=t.ejercicio AND p.numeroperiodo=t.periodotrabajo)";
    const QString closed = "(p.ejercicio<t.ejercicio OR (p.ejercicio=t.ejercicio AND p.numeroperiodo<t.periodotrabajo))";
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 m JOIN nom10002 p ON p.idperiodo=m.idperiodo "
                                       "JOIN nom10023 t ON t.idtipoperiodo=p.idtipoperiodo WHERE NOT %2")
                            .arg(table, current ? working : closed);
    QCOMPARE(count(main(), sql), 0);
    QCOMPARE(count(*m_old, sql), 0);
    QVERIFY(count(main(), "SELECT COUNT(*) FROM " + table) > 0);
    // Incidence days lie inside their period.
    if (table == QLatin1String("nom10009") || table == QLatin1String("nom10010"))
        QCOMPARE(count(main(), QStringLiteral("SELECT COUNT(*) FROM %1 m JOIN nom10002 p USING(idperiodo) "
                                              "WHERE m.fecha < p.fechainicio OR m.fecha > p.fechafin").arg(table)),
                 0);
}

void TestDemoGenerator::movementsOnlyWhileEmployed()
{
    // No pay after leaving unless re-entered, none before the hire date.
    const QString sql =
        "SELECT COUNT(*) FROM nom10007 m JOIN nom10002 p USING(idperiodo) JOIN nom10001 e USING(idempleado) "
        "WHERE p.fechafin < e.fechaalta OR (e.estadoempleado='B' AND p.fechainicio > e.fechabaja) "
        "OR (e.estadoempleado='R' AND p.fechainicio > e.fechabaja AND p.fechafin < e.fechareingreso)";
    QCOMPARE(count(main(), sql), 0);
    QCOMPARE(count(*m_old, sql), 0);
}

void TestDemoGenerator::periodsTileTheirExercise()
{
    for (SqliteFile *f : {m_main.get(), m_old.get(), m_hist.get()}) {
        // Ordinary types: consecutive numbers, each period starting the day after the last.
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM nom10002 a JOIN nom10023 t USING(idtipoperiodo) "
                           "JOIN nom10002 b ON b.idtipoperiodo=a.idtipoperiodo AND b.ejercicio=a.ejercicio AND b.numeroperiodo=a.numeroperiodo+1 "
                           "WHERE t.nombretipoperiodo NOT LIKE '%extraordinario%' AND julianday(b.fechainicio)-julianday(a.fechafin)<>1"),
                 0);
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM (SELECT p.idtipoperiodo, p.ejercicio y, MIN(p.fechainicio) s, MAX(p.fechafin) e, "
                           "COUNT(*) n, MAX(p.numeroperiodo) m FROM nom10002 p JOIN nom10023 t USING(idtipoperiodo) "
                           "WHERE t.nombretipoperiodo NOT LIKE '%extraordinario%' GROUP BY p.idtipoperiodo, p.ejercicio) "
                           "WHERE s <> y||'-01-01 00:00:00' OR e <> y||'-12-31 00:00:00' OR n <> m"),
                 0);
        // Each ordinary type covers both exercises (besides the fortnightly 2007 kept for its recalculation).
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM nom10023 t WHERE nombretipoperiodo NOT LIKE '%extraordinario%' AND "
                           "(SELECT COUNT(DISTINCT ejercicio) FROM nom10002 p WHERE p.idtipoperiodo=t.idtipoperiodo "
                           "AND p.ejercicio<>2007) <> 2"),
                 0);
    }
}

void TestDemoGenerator::monthFlagsInEveryExercise()
{
    // The monthly recalculations find a month by these flags: every ordinary
    // period of both exercises carries them.
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10002 p JOIN nom10023 t USING(idtipoperiodo) WHERE p.ejercicio IN (2024,2025) "
                           "AND t.nombretipoperiodo NOT LIKE '%extraordinario%' AND (iniciomes IS NULL OR finmes IS NULL "
                           "OR cfinbimestreimss IS NULL)"),
             0);
    // Every type opens and closes each month of each exercise once.
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM (SELECT idtipoperiodo, ejercicio, mes, SUM(iniciomes) i, SUM(finmes) f FROM nom10002 "
                           "WHERE ejercicio IN (2024,2025) AND iniciomes IS NOT NULL GROUP BY idtipoperiodo, ejercicio, mes) "
                           "WHERE i<>1 OR f<>1"),
             0);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM (SELECT idtipoperiodo, ejercicio FROM nom10002 WHERE iniciomes IS NOT NULL "
                           "GROUP BY idtipoperiodo, ejercicio HAVING SUM(iniciomes)<>12 OR SUM(finmes)<>12)"),
             0);
}

void TestDemoGenerator::taxRangeHoldsOnlyTax()
{
    // The tax reports take deductions 42 to 51 as income tax withheld by their
    // number: every company of the demo keeps there only deductions whose SAT key
    // is ISR (D-002), and the IMSS quota (D-001) and savings fund (D-004) elsewhere.
    for (SqliteFile *f : {m_main.get(), m_old.get(), m_hist.get()}) {
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='D' AND numeroconcepto BETWEEN 42 AND 51 "
                           "AND NOT (ClaveAgrupadoraSAT='002' AND TipoClaveSAT='D')"),
                 0);
    }
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='D' AND ClaveAgrupadoraSAT='001' "
                           "AND TipoClaveSAT='D' AND numeroconcepto NOT BETWEEN 42 AND 51"),
             1);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='D' AND ClaveAgrupadoraSAT='004' "
                           "AND TipoClaveSAT='D' AND descripcion LIKE 'Fondo de ahorro trabajador'"),
             1);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='D' AND numeroconcepto BETWEEN 42 AND 51"), 3);
}

void TestDemoGenerator::accumulationsMatchTheirMovements()
{
    // Recompute every accumulation from the closed movements of its member concepts.
    const QString recomputed =
        "SELECT m.idempleado e, a.idtipoacumulado t, p.ejercicio y, p.mes mes, ROUND(SUM(CASE a.tipo WHEN 'T' THEN m.importetotal "
        "WHEN '1' THEN m.importe1 WHEN '2' THEN m.importe2 WHEN '3' THEN m.importe3 ELSE m.importe4 END), 2) v "
        "FROM nom10007 m JOIN nom10002 p USING(idperiodo) JOIN nom10012 a ON a.idconcepto=m.idconcepto "
        "GROUP BY m.idempleado, a.idtipoacumulado, p.ejercicio, p.mes";
    // A literal month list: generate_series is not built into every SQLite.
    const QString months = "(SELECT 1 value UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL "
                           "SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9 UNION ALL SELECT 10 UNION ALL "
                           "SELECT 11 UNION ALL SELECT 12)";
    const QString storedRows =
        "SELECT idempleado e, idtipoacumulado t, ejercicio y, m.value mes, ROUND(CASE m.value WHEN 1 THEN importe1 WHEN 2 THEN importe2 "
        "WHEN 3 THEN importe3 WHEN 4 THEN importe4 WHEN 5 THEN importe5 WHEN 6 THEN importe6 WHEN 7 THEN importe7 WHEN 8 THEN importe8 "
        "WHEN 9 THEN importe9 WHEN 10 THEN importe10 WHEN 11 THEN importe11 ELSE importe12 END, 2) v FROM nom10011 CROSS JOIN "
        + months + " m";
    for (SqliteFile *f : {m_main.get(), m_old.get()}) {
        // Every computed month is stored with the same amount...
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM (" + recomputed + ") r LEFT JOIN (" + storedRows
                               + ") s ON s.e=r.e AND s.t=r.t AND s.y=r.y AND s.mes=r.mes WHERE s.v IS NULL OR abs(s.v - r.v) > 0.001"),
                 0);
        // ...and no stored amount lacks its movements.
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM (" + storedRows + ") s LEFT JOIN (" + recomputed
                               + ") r ON s.e=r.e AND s.t=r.t AND s.y=r.y AND s.mes=r.mes WHERE s.v <> 0 AND r.v IS NULL"),
                 0);
        QVERIFY(count(*f, "SELECT COUNT(*) FROM nom10011 WHERE idtipoacumulado=12 AND ejercicio=2024") > 0);
        QVERIFY(count(*f, "SELECT COUNT(*) FROM nom10011 WHERE idtipoacumulado=22 AND importe1+importe2+importe3+importe4+importe5+"
                          "importe6+importe7+importe8+importe9+importe10+importe11+importe12 > 0")
                > 0);
    }
}

void TestDemoGenerator::netPayIsPerceptionsLessDeductions()
{
    for (const char *table : {"nom10007", "nom10008"}) {
        const QString sql = QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT m.idempleado, m.idperiodo, "
            "SUM(CASE WHEN c.tipoconcepto='P' AND c.especie=0 THEN m.importetotal WHEN c.tipoconcepto='D' AND c.especie=0 "
            "THEN -m.importetotal ELSE 0 END) calc, SUM(CASE WHEN c.tipoconcepto='N' THEN m.importetotal ELSE 0 END) net, "
            "SUM(c.tipoconcepto='N') nets FROM %1 m JOIN nom10004 c USING(idconcepto) GROUP BY m.idempleado, m.idperiodo) "
            "WHERE nets<>1 OR abs(calc-net) > 0.005").arg(QLatin1String(table));
        QCOMPARE(count(main(), sql), 0);
        QCOMPARE(count(*m_old, sql), 0);
        QCOMPARE(count(*m_hist, sql), 0);
    }
    // Taxed plus exempt is the whole of every perception.
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10007 m JOIN nom10004 c USING(idconcepto) WHERE c.tipoconcepto='P' "
                           "AND abs(m.importe1+m.importe2-m.importetotal) > 0.005"),
             0);
}

void TestDemoGenerator::perPeriodDataForEveryType()
{
    for (SqliteFile *f : {m_main.get(), m_old.get()}) {
        // A payroll keeps the record for every period an employee was paid in, whatever
        // his period type.
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM (SELECT DISTINCT idempleado, idperiodo FROM nom10007 UNION "
                           "SELECT DISTINCT idempleado, idperiodo FROM nom10008) x LEFT JOIN nom10034 d ON "
                           "d.idempleado=x.idempleado AND d.cidperiodo=x.idperiodo WHERE d.idempleado IS NULL"),
                 0);
        QVERIFY(count(*f, "SELECT COUNT(*) FROM nom10034 d JOIN nom10002 p ON p.idperiodo=d.cidperiodo "
                          "WHERE p.idtipoperiodo=1") > 0);
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM (SELECT idempleado, cidperiodo FROM nom10034 GROUP BY 1, 2 HAVING COUNT(*)>1)"), 0);
    }
    QVERIFY(count(main(), "SELECT COUNT(*) FROM nom10034 WHERE cdiaspagados>0") > 1000);
}

void TestDemoGenerator::identifiersPassTheirChecks()
{
    for (SqliteFile *f : {m_main.get(), m_old.get()}) {
        Statement st = f->prepare(
            "SELECT rfc || substr(fechanacimiento,3,2) || substr(fechanacimiento,6,2) || substr(fechanacimiento,9,2) || homoclave, "
            "curpi || substr(fechanacimiento,3,2) || substr(fechanacimiento,6,2) || substr(fechanacimiento,9,2) || curpf, "
            "numerosegurosocial, codigopostal, bancopagoelectronico FROM nom10001");
        int rows = 0;
        while (st.next()) {
            ++rows;
            QVERIFY2(ids::isValidRfc(st.columnText(0)), qPrintable(st.columnText(0)));
            QVERIFY2(ids::isValidCurp(st.columnText(1)), qPrintable(st.columnText(1)));
            QVERIFY2(ids::isValidNss(st.columnText(2)), qPrintable(st.columnText(2)));
            QVERIFY(st.columnText(3).size() == 5 && st.columnText(3).toInt() > 0);
            bool digits = false;
            st.columnText(4).toInt(&digits);
            QVERIFY(digits);
        }
        QVERIFY(rows > 0);
        for (const QString &clabe : column(*f, "SELECT ClabeInterbancaria FROM nom10001"))
            QVERIFY2(ids::isValidClabe(clabe), qPrintable(clabe));
        // The CLABE carries the employee's bank, except for the one bank key missing from the catalogue.
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM nom10001 WHERE substr(ClabeInterbancaria,1,3)<>bancopagoelectronico "
                           "AND bancopagoelectronico<>'999'"),
                 0);
    }
    // A company's RFC is kept as the payroll keeps it: three letters, the constitution date
    // and the homoclave, 12 characters once joined.
    for (SqliteFile *f : {m_main.get(), m_old.get(), m_hist.get()}) {
        QCOMPARE(f->scalar("SELECT LENGTH(rfc) FROM nom10000").toInt(), 3);
        const QString rfc = f->scalar("SELECT rfc || substr(fechaconstitucion,3,2) || substr(fechaconstitucion,6,2) || "
                                      "substr(fechaconstitucion,9,2) || homoclave FROM nom10000").toString();
        QVERIFY2(ids::isValidRfc(rfc) && rfc.size() == 12, qPrintable(rfc));
    }
    // The legal representative: the name, and the RFC and CURP in the columns where the
    // annual return's certificates read them (the payroll's surname columns).
    QCOMPARE(main().scalar("SELECT nombrerepresentante FROM nom10000").toString(), QStringLiteral("Carlos Alberto Ruiz Téllez"));
    const QString repRfc = main().scalar("SELECT appaternorepresentante FROM nom10000").toString();
    QVERIFY2(ids::isValidRfc(repRfc) && repRfc.size() == 13, qPrintable(repRfc));
    const QString repCurp = main().scalar("SELECT apmaternorepresentante FROM nom10000").toString();
    QVERIFY2(ids::isValidCurp(repCurp), qPrintable(repCurp));
}

void TestDemoGenerator::valueDomainsAreCovered_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("status") << "SELECT DISTINCT estadoempleado FROM nom10001 ORDER BY 1" << QStringList{"A", "B", "R"};
    QTest::newRow("sex") << "SELECT DISTINCT sexo FROM nom10001 ORDER BY 1" << QStringList{"F", "M"};
    QTest::newRow("employee type") << "SELECT DISTINCT tipoempleado FROM nom10001 ORDER BY 1" << QStringList{"C", "S"};
    QTest::newRow("zone") << "SELECT DISTINCT zonasalario FROM nom10001 ORDER BY 1" << QStringList{"A", "B", "C"};
    QTest::newRow("base") << "SELECT DISTINCT basecotizacionimss FROM nom10001 ORDER BY 1" << QStringList{"F", "M", "V"};
    QTest::newRow("afore") << "SELECT DISTINCT numeroafore FROM nom10001 ORDER BY 1" << QStringList{"0", "1", "2"};
    QTest::newRow("ptu") << "SELECT DISTINCT calculoptu FROM nom10001 ORDER BY 1" << QStringList{"0", "1"};
    QTest::newRow("history") << "SELECT DISTINCT clavebajareingreso FROM nom10020 ORDER BY 1" << QStringList{"A", "B", "R"};
    QTest::newRow("concept kinds") << "SELECT DISTINCT tipoconcepto FROM nom10004 ORDER BY 1" << QStringList{"D", "N", "O", "P"};
    QTest::newRow("one net concept") << "SELECT numeroconcepto FROM nom10004 WHERE tipoconcepto='N'" << QStringList{"0"};
    QTest::newRow("one VAC type") << "SELECT COUNT(*) FROM nom10022 WHERE mnemonico='VAC'" << QStringList{"1"};
    QTest::newRow("incidence kinds") << "SELECT DISTINCT tipoincidencia FROM nom10022 ORDER BY 1" << QStringList{"D", "H"};
    QTest::newRow("salary kinds") << "SELECT DISTINCT tiposueldo FROM nom10019 ORDER BY 1" << QStringList{"I", "M", "V"};
    QTest::newRow("imss variable type") << "SELECT idtipoacumulado FROM nom10021 WHERE nombre LIKE '%imss percepcion variable%'"
                                        << QStringList{"22"};
    QTest::newRow("isn type") << "SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='O' AND numeroconcepto IN (90,91,99) "
                                 "AND descripcion LIKE '%impuesto estatal%'" << QStringList{"1"};
    QTest::newRow("subsidy credited") << "SELECT numeroconcepto FROM nom10004 WHERE descripcion='subs al empleo acreditado'"
                                      << QStringList{"32"};
    QTest::newRow("benefit rules") << "SELECT DISTINCT substr(FechaInicioVigencia,1,4) FROM nom10051 ORDER BY 1"
                                   << QStringList{"1970", "2023"};
    QTest::newRow("hours with minutes") << "SELECT COUNT(*)>0 FROM nom10009 WHERE valor-CAST(valor AS INT) BETWEEN 0.29 AND 0.31"
                                        << QStringList{"1"};
    QTest::newRow("zero movements") << "SELECT COUNT(*)>0 FROM nom10007 WHERE importetotal=0 AND valor=0 AND importe1=0" << QStringList{"1"};
    QTest::newRow("negative movements") << "SELECT COUNT(*)>0 FROM nom10007 WHERE importetotal<0" << QStringList{"1"};
    QTest::newRow("installments") << "SELECT COUNT(*)>0 FROM nom10007 WHERE idmovtopermanente>0" << QStringList{"1"};
    // Two loans of one concept paid in one period, closed and current (the settlement withholds two).
    for (const char *table : {"nom10007", "nom10008"})
        QTest::addRow("two loans in a period, %s", table)
            << QStringLiteral("SELECT COUNT(*)>0 FROM (SELECT idperiodo FROM %1 WHERE idmovtopermanente>0"
                              " GROUP BY idperiodo,idempleado,idconcepto HAVING COUNT(DISTINCT idmovtopermanente)>1)").arg(QLatin1String(table))
            << QStringList{"1"};
    QTest::newRow("reported totals") << "SELECT COUNT(*)>0 FROM nom10007 WHERE importetotalreportado<>0" << QStringList{"1"};
    QTest::newRow("linked employees") << "SELECT MIN(n) FROM (SELECT COUNT(*) n FROM nom10001 WHERE campoextra3<>'' GROUP BY campoextra3)"
                                      << QStringList{"2"};
    QTest::newRow("vacations before history") << "SELECT COUNT(*)>0 FROM nom10014 v, nom10000 c WHERE v.fechafin < c.fechainiciohistoria"
                                              << QStringList{"1"};
    QTest::newRow("mid-bimester raises") << "SELECT COUNT(*)>0 FROM nom10019 WHERE fecha > '2025-03-01' AND substr(fecha,9,2)<>'01'"
                                         << QStringList{"1"};
}

void TestDemoGenerator::valueDomainsAreCovered()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    QCOMPARE(column(main(), sql), values);
}

void TestDemoGenerator::sharedServiceQueriesFindTheirRows()
{
    // Period types without the extraordinary ones, their exercises, departments, in-kind concepts.
    QCOMPARE(column(main(), "SELECT nombretipoperiodo FROM nom10023 WHERE nombretipoperiodo NOT LIKE '%extraordinario%' ORDER BY idtipoperiodo"),
             QStringList({"Periodo Quincenal", "Periodo Semanal", "Periodo Mensual"}));
    QCOMPARE(column(main(), "SELECT nombretipoperiodo FROM nom10023 WHERE nombretipoperiodo LIKE '%extraordinario%'"),
             QStringList({"Periodo Extraordinario"}));
    QCOMPARE(column(main(), "SELECT DISTINCT ejercicio FROM nom10002 WHERE idtipoperiodo=2 ORDER BY 1"), QStringList({"2024", "2025"}));
    QCOMPARE(column(main(), "SELECT ejercicio||'/'||periodotrabajo FROM nom10023 WHERE idtipoperiodo=2"), QStringList({"2025/47"}));
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10003 WHERE iddepartamento>0 AND descripcion<>''"), 10);
    QCOMPARE(column(main(), "SELECT descripcion FROM nom10004 WHERE tipoconcepto='P' AND especie=1"), QStringList({"Despensa en vales"}));
    // Field 4 is the plant: the staff and the newest hires each work in one of the three.
    QCOMPARE(column(main(), "SELECT COUNT(*) FROM nom10001 WHERE ccampoextranumerico4 BETWEEN 1 AND 3"),
             QStringList({QString::number(300 + kCardRegistrationHires)}));
    // SAT joins: one key in lower case still matches without regard to case, one bank key is missing.
    main().exec(QStringLiteral("ATTACH '%1' AS gen").arg(m_dir.filePath("nomGenerales.db")));
    QVERIFY(count(main(), "SELECT COUNT(*) FROM nom10001 WHERE estado<>upper(estado) COLLATE BINARY") > 0);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10001 e LEFT JOIN gen.SATCatEntidadFederativa s ON s.ClaveEstado=e.estado "
                           "WHERE s.ClaveEstado IS NULL"),
             0);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10001 e LEFT JOIN gen.SATCatBancos s ON s.ClaveBanco=e.bancopagoelectronico "
                           "WHERE s.ClaveBanco IS NULL"),
             1);
    for (const char *join : {"SATCatTipoContrato s ON s.ClaveTipoContrato=e.tipocontrato", "SATCatFormasPago s ON s.ClaveFormaPago=e.formapago",
                             "SATCatTipoRegimen s ON s.ClaveTipoRegimen=e.TipoRegimen"})
        QCOMPARE(count(main(), QStringLiteral("SELECT COUNT(*) FROM nom10001 e LEFT JOIN gen.%1 WHERE s.Descripcion IS NULL").arg(QLatin1String(join))), 0);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10000 c JOIN gen.SATCatRegimenFiscal s ON s.ClaveRegimenFiscal=c.RegimenFiscal"), 1);
    main().exec(QStringLiteral("DETACH gen"));
}

void TestDemoGenerator::numericTablesFoundByName_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("tables");
    QTest::newRow("UMA") << "descripcion='uma'" << 1;
    QTest::newRow("minimum wages") << "UPPER(descripcion)='SALARIOSMINIMOS' AND numerotabla=2" << 1;
    QTest::newRow("seniority") << "numerotabla=1" << 1;
    QTest::newRow("annual ISR") << "descripcion LIKE '%ISRAnual%'" << 2;
    QTest::newRow("daily ISR") << "descripcion LIKE '%ISRDia'" << 2;
    QTest::newRow("daily subsidy") << "descripcion LIKE '%SubEmpDia'" << 3;
    QTest::newRow("monthly ISR") << "descripcion LIKE '%F____LocalISRMe%'" << 2;
    QTest::newRow("monthly subsidy") << "descripcion LIKE '%F____LocalSubEmpMe%'" << 3;
    QTest::newRow("proration") << "UPPER(LTRIM(RTRIM(descripcion)))='PRORRATEOPOLIZA'" << 1;
    QTest::newRow("account digits") << "descripcion IN ('P','O','N','D')" << 4;
}

void TestDemoGenerator::numericTablesFoundByName()
{
    QFETCH(QString, where);
    QFETCH(int, tables);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10027 WHERE " + where), tables);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM nom10027 t WHERE " + where
                               + " AND NOT EXISTS (SELECT 1 FROM nom10029 c WHERE c.numerotabla=t.numerotabla)"),
             0);
    // Published values: the 2025 UMA and the lowest ISR bracket.
    QCOMPARE(main().scalar("SELECT c1.valor FROM nom10029 c0 JOIN nom10029 c1 ON c1.numerotabla=c0.numerotabla AND "
                           "c1.numerorenglon=c0.numerorenglon AND c1.numerocolumna=1 JOIN nom10027 t ON t.numerotabla=c0.numerotabla "
                           "WHERE t.descripcion='UMA' AND c0.numerocolumna=0 AND c0.fecha='2025-02-01 00:00:00'").toString(),
             QStringLiteral("113.14"));
    QCOMPARE(main().scalar("SELECT c.valor FROM nom10029 c JOIN nom10027 t USING(numerotabla) WHERE t.descripcion='F2025LocalISRMe' "
                           "AND numerorenglon=1 AND numerocolumna=0").toString(),
             QStringLiteral("746.05"));
}

void TestDemoGenerator::receiptsAreInTheDocumentStore()
{
    const QString guid = main().scalar("SELECT GUIDDSL FROM nom10000").toString();
    SqliteFile content(m_dir.filePath(QStringLiteral("document_%1_content.db").arg(guid)));
    content.exec(QStringLiteral("ATTACH '%1' AS co").arg(m_dir.filePath(QStringLiteral("%1.db").arg(demoinfo::kMainCompany))));
    content.exec(QStringLiteral("ATTACH '%1' AS meta").arg(m_dir.filePath(QStringLiteral("document_%1_metadata.db").arg(guid))));
    // Every stamped document has exactly one content row and one metadata row under its upper-case key.
    QCOMPARE(count(content, "SELECT COUNT(*) FROM co.nom10043 d WHERE d.UUID<>'' AND "
                            "(SELECT COUNT(*) FROM DocumentContent c WHERE c.GuidDocument=UPPER(d.GUIDDocumentoDSL) COLLATE BINARY)<>1"),
             0);
    QCOMPARE(count(content, "SELECT COUNT(*) FROM co.nom10043 d WHERE d.UUID<>'' AND "
                            "(SELECT COUNT(*) FROM meta.Documento m WHERE m.GuidDocument=UPPER(d.GUIDDocumentoDSL))<>1"),
             0);
    QCOMPARE(count(content, "SELECT COUNT(*) FROM co.nom10043 WHERE UUID=''"), 1);
    // One employee has a later, cancelled document for the same period.
    QCOMPARE(count(content, "SELECT COUNT(*) FROM (SELECT IdEmpleado, IdPeriodo, MAX(IdDocumento) m FROM co.nom10043 "
                            "GROUP BY 1, 2 HAVING COUNT(*)>1) x JOIN co.nom10043 d ON d.IdDocumento=x.m WHERE d.Estado=4"),
             1);
    // The receipt's net equals the net movement of its period.
    QCOMPARE(count(content, "SELECT COUNT(*) FROM co.nom10044 l JOIN co.nom10043 d USING(IdDocumento) JOIN co.nom10007 m "
                            "ON m.idempleado=d.IdEmpleado AND m.idperiodo=d.IdPeriodo AND m.idconcepto=l.idconcepto "
                            "WHERE abs(m.importetotal-l.importetotal) > 0.005"),
             0);
    QCOMPARE(count(content, "SELECT COUNT(*) FROM co.nom10044 l JOIN co.nom10004 c USING(idconcepto) WHERE c.tipoconcepto<>'N'"), 0);
    // The XML is a payroll 1.2 receipt carrying the document's UUID.
    Statement st = content.prepare("SELECT c.Content, d.UUID, d.IdEmpleado FROM DocumentContent c JOIN co.nom10043 d "
                                   "ON c.GuidDocument=UPPER(d.GUIDDocumentoDSL) LIMIT 20");
    int checked = 0;
    while (st.next()) {
        QXmlStreamReader xml(st.columnText(0));
        QString version, uuid, curp;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.qualifiedName() == QLatin1String("nomina12:Nomina"))
                version = xml.attributes().value("Version").toString();
            else if (xml.qualifiedName() == QLatin1String("tfd:TimbreFiscalDigital"))
                uuid = xml.attributes().value("UUID").toString();
            else if (xml.qualifiedName() == QLatin1String("nomina12:Receptor"))
                curp = xml.attributes().value("Curp").toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(version, QStringLiteral("1.2"));
        QCOMPARE(uuid, st.columnText(1));
        QVERIFY(ids::isValidCurp(curp));
        ++checked;
    }
    QCOMPARE(checked, 20);
}

void TestDemoGenerator::storedLayoutsNameExistingConcepts()
{
    for (const char *table : {"qzt.ReportesLR", "qzt.Combinaciones"}) {
        Statement st = main().prepare(QStringLiteral("SELECT TipoConcep, CadeConceps FROM \"%1\" WHERE NumColum>0").arg(QLatin1String(table)));
        int columns = 0;
        while (st.next()) {
            ++columns;
            const QString kind = st.columnText(0);
            const QStringList numbers = st.columnText(1).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            QVERIFY(!numbers.isEmpty());
            QVERIFY2(st.columnText(1).endsWith(QLatin1Char('\\')), qPrintable(st.columnText(1)));
            for (const QString &n : numbers) {
                QCOMPARE(n.size(), 4);
                QCOMPARE(count(main(), QStringLiteral("SELECT COUNT(*) FROM nom10004 WHERE tipoconcepto='%1' AND numeroconcepto=%2")
                                           .arg(kind).arg(n.toInt())),
                         1);
            }
        }
        QVERIFY(columns > 0);
    }
    // One name per field, and value descriptions only for values employees can carry.
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM (SELECT NumCampExtN FROM \"qzt.ClasifCEN\" WHERE ValCampExtN=0 GROUP BY 1 HAVING COUNT(*)>1)"), 0);
    QCOMPARE(count(main(), "SELECT COUNT(*) FROM \"qzt.ClasifCEN\" WHERE ValCampExtN=0"), 8);
}

void TestDemoGenerator::olderCompanyLacksOptionalColumns()
{
    const QStringList cols = column(*m_old, "SELECT name FROM pragma_table_info('nom10000')");
    QVERIFY(!cols.contains("GUIDDSL"));
    QVERIFY(!cols.contains("FactorNoDeducExento"));
    QVERIFY(!column(*m_old, "SELECT name FROM pragma_table_info('nom10051')").contains("FechaInicioVigencia"));
    QCOMPARE(count(*m_old, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('nom10043', 'nom10044')"), 0);
    QCOMPARE(column(*m_old, "SELECT nombretipoperiodo FROM nom10023 ORDER BY 1"), QStringList({"Periodo Catorcenal", "Periodo Quincenal"}));
    QVERIFY(column(main(), "SELECT name FROM pragma_table_info('nom10001')").contains("CorreoElectronico"));
}

void TestDemoGenerator::earlierExercisesKeepTheirProfitSharing()
{
    // PTU paid in May 2022 and 2023 under the SAT key 003/P, in the database of those years.
    QCOMPARE(column(*m_hist, "SELECT p.ejercicio||'-'||p.mes FROM nom10007 m JOIN nom10002 p USING(idperiodo) JOIN nom10004 c "
                             "USING(idconcepto) WHERE c.tipoconcepto='P' AND c.ClaveAgrupadoraSAT='003' AND c.TipoClaveSAT='P' "
                             "GROUP BY 1 ORDER BY 1"),
             QStringList({"2022-5", "2023-5"}));
    QCOMPARE(column(*m_hist, "SELECT ejercicio FROM nom10000"), QStringList({"2023"}));
    QCOMPARE(column(*m_hist, "SELECT DISTINCT ejercicio FROM nom10002 ORDER BY 1"), QStringList({"2022", "2023"}));
    // Its employees are the main company's, matched by id, with the same RFC.
    m_hist->exec(QStringLiteral("ATTACH '%1' AS cur").arg(m_dir.filePath(QStringLiteral("%1.db").arg(demoinfo::kMainCompany))));
    QCOMPARE(count(*m_hist, "SELECT COUNT(*) FROM nom10001 h LEFT JOIN cur.nom10001 c ON c.idempleado=h.idempleado "
                            "WHERE c.idempleado IS NULL OR c.rfc||c.homoclave <> h.rfc||h.homoclave"),
             0);
    QVERIFY(count(*m_hist, "SELECT COUNT(*) FROM nom10001") > 100);
    m_hist->exec(QStringLiteral("DETACH cur"));
    // The main company itself holds the PTU paid in 2024 (for 2023) and in 2025 (for 2024).
    QCOMPARE(column(main(), "SELECT DISTINCT p.ejercicio FROM nom10007 m JOIN nom10002 p USING(idperiodo) JOIN nom10004 c "
                            "USING(idconcepto) WHERE c.ClaveAgrupadoraSAT='003' ORDER BY 1"),
             QStringList({"2024", "2025"}));
}

void TestDemoGenerator::laterConceptsLeaveStampedPeriodsAlone_data()
{
    QTest::addColumn<QString>("concepts"); // (tipoconcepto, numeroconcepto) pairs added after the stamping
    const QString pension = QStringLiteral("('O',%1),('O',%2),('D',%3)").arg(kPensionCompany).arg(kPensionExtra).arg(kPensionWorker);
    const QString institution = QStringLiteral("('P',%1),('P',%2),('D',%3),('D',%4)")
                                    .arg(kMaterialDidactico).arg(kPrimaAntiguedad).arg(kGuarderia).arg(kFondoPrestamos);
    QTest::newRow("pension plan") << pension;
    QTest::newRow("institution concepts") << institution;
}

void TestDemoGenerator::laterConceptsLeaveStampedPeriodsAlone()
{
    // A stamped receipt is what was paid: concepts added to the payroll afterwards
    // reach the same employees' other periods, never a period with a receipt.
    QFETCH(QString, concepts);
    // Stamped receipts are of closed periods: their movements are the historic ones.
    auto added = [&](const char *inStamped) {
        return count(main(), QStringLiteral("SELECT COUNT(*) FROM nom10007 m JOIN nom10004 c USING(idconcepto)"
                                            " WHERE (c.tipoconcepto, c.numeroconcepto) IN (VALUES %1) AND m.idempleado IN"
                                            " (SELECT IdEmpleado FROM nom10043) AND %2 EXISTS (SELECT 1 FROM nom10043 d"
                                            " WHERE d.IdEmpleado=m.idempleado AND d.IdPeriodo=m.idperiodo)")
                                 .arg(concepts, QLatin1String(inStamped)));
    };
    QCOMPARE(added(""), 0);
    QVERIFY(added("NOT") > 0);
}

void TestDemoGenerator::sameSeedSameDataOtherSeedOther()
{
    const QString fingerprint = "SELECT group_concat(nombrelargo || sueldodiario || fechaalta, '|') FROM nom10001";
    const QString totals = "SELECT ROUND(SUM(importetotal), 2) FROM nom10007";
    QTemporaryDir again, other;
    generateDemo({.folder = again.path(), .seed = 1});
    generateDemo({.folder = other.path(), .seed = 2});
    SqliteFile a(QDir(again.path()).filePath(QStringLiteral("%1.db").arg(demoinfo::kMainCompany)));
    SqliteFile b(QDir(other.path()).filePath(QStringLiteral("%1.db").arg(demoinfo::kMainCompany)));
    QCOMPARE(a.scalar(fingerprint), main().scalar(fingerprint));
    QCOMPARE(a.scalar(totals), main().scalar(totals));
    QVERIFY(b.scalar(fingerprint) != main().scalar(fingerprint));
    // Generating into a folder that already has a demo replaces it.
    generateDemo({.folder = again.path(), .seed = 1});
    SqliteFile a2(QDir(again.path()).filePath(QStringLiteral("%1.db").arg(demoinfo::kMainCompany)));
    QCOMPARE(a2.scalar("SELECT COUNT(*) FROM nom10001").toString(), QString::number(300 + kCardRegistrationHires + kTransferPayees + kSettlementEmployees));
}

// Overtime as the Federal Labour Law pays it and the IMSS counts it: double up to nine
// hours a week, triple only past them (LFT arts. 67, 68); the double hours within three a
// day on three days a week are left out of the contribution base (LSS art. 27 fr. IX), so
// the IMSS-taxable part of concept 4 (importe3) is its amount less theirs.
void TestDemoGenerator::overtimeFollowsTheLaw()
{
    struct Day { qint64 employee, period; QDate date; int dbl = 0, tpl = 0; };
    QList<Day> days;
    Statement st = main().prepare(QStringLiteral(
        "SELECT i.idempleado, i.idperiodo, substr(i.fecha,1,10), t.mnemonico, i.valor FROM "
        "(SELECT idempleado, idperiodo, idtipoincidencia, fecha, valor FROM nom10009 UNION ALL "
        "SELECT idempleado, idperiodo, idtipoincidencia, fecha, valor FROM nom10010) i "
        "JOIN nom10022 t USING(idtipoincidencia) WHERE t.mnemonico IN ('HE2','HE3') ORDER BY 1, 3, 4"));
    while (st.next()) {
        const QDate date = QDate::fromString(st.columnText(2), Qt::ISODate);
        if (days.isEmpty() || days.last().employee != st.columnInt(0) || days.last().date != date)
            days.append({st.columnInt(0), st.columnInt(1), date});
        // Hours and minutes as hundredths: 2.30 is two hours and a half.
        const double v = st.columnDouble(4);
        const int minutes = int(v) * 60 + int(std::lround((v - int(v)) * 100));
        (st.columnText(3) == QLatin1String("HE2") ? days.last().dbl : days.last().tpl) += minutes;
    }
    QVERIFY(days.size() > 100);
    QHash<QPair<qint64, qint64>, QPair<int, int>> perPeriod;   // (employee, period): double minutes, exempt minutes
    qint64 employee = -1;
    QDate week;
    int weekDouble = 0, weekDays = 0, tripleDays = 0;
    for (const Day &d : days) {
        const QDate monday = d.date.addDays(1 - d.date.dayOfWeek());
        if (d.employee != employee || monday != week) {
            employee = d.employee;
            week = monday;
            weekDouble = weekDays = 0;
        }
        weekDouble += d.dbl;
        ++weekDays;
        const QByteArray where = QStringLiteral("%1 %2").arg(d.employee).arg(d.date.toString(Qt::ISODate)).toUtf8();
        QVERIFY2(weekDouble <= 9 * 60, where.constData());
        if (d.tpl) {
            QVERIFY2(weekDouble == 9 * 60, where.constData());
            ++tripleDays;
        }
        QPair<int, int> &p = perPeriod[{d.employee, d.period}];
        p.first += d.dbl;
        if (weekDays <= 3)
            p.second += qMin(d.dbl, 3 * 60);
    }
    QVERIFY(tripleDays > 0);
    Statement mov = main().prepare(QStringLiteral(
        "SELECT m.idempleado, m.idperiodo, m.importetotal, m.importe3, m.valor FROM "
        "(SELECT idempleado, idperiodo, idconcepto, importetotal, importe3, valor FROM nom10007 UNION ALL "
        "SELECT idempleado, idperiodo, idconcepto, importetotal, importe3, valor FROM nom10008) m "
        "JOIN nom10004 c USING(idconcepto) WHERE c.tipoconcepto='P' AND c.numeroconcepto=4"));
    int movements = 0, partlyTaxed = 0;
    double exemptTotal = 0;
    while (mov.next()) {
        ++movements;
        const QPair<int, int> p = perPeriod.value({mov.columnInt(0), mov.columnInt(1)});
        QVERIFY(p.first > 0);
        QCOMPARE(qRound(mov.columnDouble(4) * 60), p.first);
        const double total = mov.columnDouble(2), exempt = total - mov.columnDouble(3);
        QVERIFY2(std::abs(exempt - total * p.second / p.first) <= 0.02,
                 qPrintable(QStringLiteral("%1/%2: %3 of %4").arg(mov.columnInt(0)).arg(mov.columnInt(1)).arg(exempt).arg(total)));
        exemptTotal += exempt;
        partlyTaxed += exempt > 0 && exempt < total;
    }
    QCOMPARE(movements, int(std::count_if(perPeriod.cbegin(), perPeriod.cend(), [](const QPair<int, int> &p) { return p.first > 0; })));
    QVERIFY(exemptTotal > 0);
    QVERIFY(partlyTaxed > 0);
}

// A concept is found by its type and number (sheets, defaults files, the DIM's lists).
void TestDemoGenerator::conceptNumbersAreUnique()
{
    for (SqliteFile *f : {m_main.get(), m_old.get(), m_hist.get()})
        QCOMPARE(count(*f, "SELECT COUNT(*) FROM (SELECT tipoconcepto, numeroconcepto FROM nom10004 GROUP BY 1, 2 HAVING COUNT(*)>1)"), 0);
}

// Every period's dates have the UMA of their year (in force from February 1st, so January
// takes the year before's), up to the published 2026 value of 117.31.
void TestDemoGenerator::umaCoversTheYearsOfThePeriods()
{
    const QString uma = QStringLiteral(
        "SELECT substr(c0.fecha,1,10), c1.valor FROM nom10029 c0 JOIN nom10029 c1 ON c1.numerotabla=c0.numerotabla AND "
        "c1.numerorenglon=c0.numerorenglon AND c1.numerocolumna=1 JOIN nom10027 t ON t.numerotabla=c0.numerotabla "
        "WHERE t.descripcion='UMA' AND c0.numerocolumna=0");
    for (SqliteFile *f : {m_main.get(), m_old.get(), m_hist.get()}) {
        QSet<int> years;
        for (Statement st = f->prepare(uma); st.next();)
            years.insert(QDate::fromString(st.columnText(0), Qt::ISODate).year());
        QVERIFY(years.contains(2026));
        // The UMA began on 28 January 2016; the 2007 fortnights had minimum wages instead.
        for (const QString &end : column(*f, "SELECT DISTINCT substr(fechafin,1,10) FROM nom10002 WHERE fechafin>='2016-02-01'")) {
            const QDate d = QDate::fromString(end, Qt::ISODate);
            const int needed = d.month() == 1 ? d.year() - 1 : d.year();
            QVERIFY2(years.contains(needed), qPrintable(end));
        }
    }
    Statement st = main().prepare(uma + QStringLiteral(" AND c0.fecha='2026-02-01 00:00:00'"));
    QVERIFY(st.next());
    QCOMPARE(st.columnText(1), QStringLiteral("117.31"));
}

VIRELDO_TEST_GUILESS_MAIN(TestDemoGenerator)
#include "tst_demo_generator.moc"
