// The human-resources selection on stand-in companies: the RFC validation
// table, the chain of temporary tables and the catalogue rows of the
// assessment and concepts sheets.

#include "CoreFixture.h"
#include "Rep102Data.h"
#include "Schema.h"
#include "TempTables.h"

#include <QTest>

using namespace rep102;

namespace {

// Option set every test here starts from: only the order is set, to OrdCodigo. chain switches
// classification on, and filtersInSql overrides the order, the extra field and its range.
Options defaultOptions()
{
    Options o;
    o.order = OrdCodigo;
    return o;
}

// Field of #Temp_Emps for the employee with the given code.
QVariant tempField(const QString &code, const QString &field)
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps WHERE CodEmp='%1'").arg(code));
    // An employee with no row in #Temp_Emps gives an invalid QVariant instead of an error.
    if (rs.Eof())
        return QVariant();
    return rs.Fields(field).Value();
}

// Codes of every row of #Temp_Emps in ascending order, so filtersInSql can compare the employees
// the selection kept with an exact list.
QStringList codes()
{
    QStringList list;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT CodEmp FROM #Temp_Emps ORDER BY CodEmp"));
    // Column 0 is the only column selected, CodEmp.
    for (; !rs.Eof(); rs.MoveNext())
        list.append(rs.Fields(0).text());
    return list;
}

} // namespace

// Each slot builds its own CoreFixture and adds any company rows before calling open(), so the
// data exists before a table is built or queried.
class TestRep102Selection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Row true calls CoreFixture::createClasifCEN before the check, which the row names tie to the
    // qzt schema already existing. Row false starts with neither the schema nor the table.
    void validaRfcTable_data()
    {
        QTest::addColumn<bool>("schemaFirst");
        QTest::newRow("neither schema nor table") << false;
        QTest::newRow("schema already there") << true;
    }
    void validaRfcTable()
    {
        QFETCH(bool, schemaFirst);
        CoreFixture f;
        f.open();
        if (schemaFirst)
            CoreFixture::createClasifCEN();
        // In both rows the fixture starts without qzt.ValidaRFC, so the first EnsureValidaRFCTable
        // call is the one that creates it.
        QVERIFY(!TableExists(QStringLiteral("qzt"), QStringLiteral("ValidaRFC")));
        EnsureValidaRFCTable();
        QVERIFY(TableExists(QStringLiteral("qzt"), QStringLiteral("ValidaRFC")));
        // The inserted row lets the count below show that the second call neither recreates nor
        // empties the table.
        gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,Comment) VALUES (1,2,'mal')"));
        // A second opening leaves the table and its rows alone.
        EnsureValidaRFCTable();
        QCOMPARE(CountTableRows(QStringLiteral("qzt.ValidaRFC")), 1);
        // Creating ValidaRFC in a schema that already exists leaves the ClasifCEN table made
        // beforehand in place.
        if (schemaFirst)
            QVERIFY(TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN")));
    }

    void chain_data()
    {
        QTest::addColumn<bool>("classification");
        QTest::addColumn<QString>("list");
        // The employees, then one pass adding every description.
        QTest::newRow("without classification") << false << "EmpsBck0\\Emps\\";
        QTest::newRow("with classification") << true << "EmpsBck0\\Emps\\";
    }
    void chain()
    {
        QFETCH(bool, classification);
        QFETCH(QString, list);
        CoreFixture f;
        // The helpers return the id that the employee refers to. #Temp_Emps then shows the
        // catalogue's number and description (40, "Ventas", 21) rather than that id.
        const int dep = f.company.addDepartment({.id = 4, .numero = 40, .descripcion = QStringLiteral("Ventas")});
        const int pue = f.company.addPosition({.id = 2, .numero = 21, .descripcion = QStringLiteral("Vendedor")});
        const int reg = f.company.addRegistration({.id = 3, .registro = QStringLiteral("Y9999999109")});
        // Benefit table key 5 is what tipoPrestacion 5 of employee 001 refers to, giving
        // NomTipPrest "Confianza".
        f.company.addBenefitTable(5, QStringLiteral("Confianza"), {demo::BenefitRow{}});
        // Employee 001 fills every lookup. ccampoextranumerico2 = 3 matches the classification
        // rows below, and ccampoextranumerico4 = 0 is classified but must stay undescribed. Estado
        // "jal" and tipocontrato "01" resolve to catalogue texts, and the CLABE and e-mail are
        // copied unchanged.
        f.company.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = dep, .idPuesto = pue,
                               .idRegistroPatronal = reg, .tipoPrestacion = 5, .estado = QStringLiteral("jal"),
                               .extra = {{QStringLiteral("ccampoextranumerico2"), 3},
                                         {QStringLiteral("ccampoextranumerico4"), 0},
                                         {QStringLiteral("tipocontrato"), QStringLiteral("01")},
                                         {QStringLiteral("bancopagoelectronico"), QStringLiteral("002")},
                                         {QStringLiteral("TipoRegimen"), QStringLiteral("02")},
                                         {QStringLiteral("formapago"), QStringLiteral("99")},
                                         {QStringLiteral("ClabeInterbancaria"), QStringLiteral("002320701234567891")},
                                         {QStringLiteral("CorreoElectronico"), QStringLiteral("juan@ejemplo.mx")}}});
        // Keys that differ from the catalogue only in accents still find their description.
        f.company.addEmployee({.codigo = QStringLiteral("002"), .estado = QStringLiteral("Méx"),
                               .extra = {{QStringLiteral("tipocontrato"), QStringLiteral("77")}}});
        // Opened after both employees are added; the classification rows are created only
        // afterwards.
        f.open();
        if (classification) {
            CoreFixture::createClasifCEN();
            // Value 3 classified twice: one row per employee all the same, with the first
            // description in alphabetical order.
            CoreFixture::classify(2, 3, QStringLiteral("Sindicato"));
            CoreFixture::classify(2, 3, QStringLiteral("Sección"));
            // Field 4's value 0 gets a classification row too, yet DscCEN4 stays empty below: a
            // zero value receives no description.
            CoreFixture::classify(4, 0, QStringLiteral("never for 0"));
        }
        // The guard holds the temporary tables of this build. The second guard below is made while
        // this one is still alive.
        TempTableGuard tables;
        Options o = defaultOptions();
        o.classification = classification;
        // The count returned is the number of employees selected, here 001 and 002.
        QCOMPARE(BuildTempTables(tables, o), 2);
        // Both data rows expect the same list, so turning classification on adds no table to what
        // the guard records.
        QCOMPARE(tables.list(), list);
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("NumDepto")).toInt(), 40);
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("DscDepto")).toString(), QStringLiteral("Ventas"));
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("NumPue")).toInt(), 21);
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("RegIMSS")).toString(), QStringLiteral("Y9999999109"));
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("NomTipPrest")).toString(), QStringLiteral("Confianza"));
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("DscTipCont")).toString(),
                 QStringLiteral("Contrato de trabajo por tiempo indeterminado"));
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("DscEstado")).toString(), QStringLiteral("Jalisco"));
        // Only presence is checked for the bank, regime and payment-form descriptions, whose texts
        // come from catalogues this test does not fill.
        QVERIFY(!tempField(QStringLiteral("001"), QStringLiteral("DscBcoPagElec")).toString().isEmpty());
        QVERIFY(!tempField(QStringLiteral("001"), QStringLiteral("DscTipReg")).toString().isEmpty());
        QVERIFY(!tempField(QStringLiteral("001"), QStringLiteral("DscFormPag")).toString().isEmpty());
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("CLABE")).toString(), QStringLiteral("002320701234567891"));
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("Email")).toString(), QStringLiteral("juan@ejemplo.mx"));
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("DscCEN2")).toString(),
                 classification ? QStringLiteral("Sección") : QString());
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("DscCEN4")).toString(), QString());
        // ValCEN carries the selected field's value only under order 9 (see filtersInSql), so
        // OrdCodigo leaves it 0.
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("ValCEN")).toInt(), 0);
        QCOMPARE(tempField(QStringLiteral("002"), QStringLiteral("DscEstado")).toString(), QStringLiteral("Estado de México"));
        // Contract type "77" has no catalogue entry, so the description is empty rather than the
        // key.
        QCOMPARE(tempField(QStringLiteral("002"), QStringLiteral("DscTipCont")).toString(), QString());
        // Employee 002 has no department, so NumDepto reads 0.
        QCOMPARE(tempField(QStringLiteral("002"), QStringLiteral("NumDepto")).toInt(), 0);

        // The record the row reads.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ") + OrderByKey(1));
        const Record r = ReadRecord(rs);
        QCOMPARE(r.codEmp.toString(), QStringLiteral("001"));
        // This test sets neither the status nor the birth date, so "A" and 1990-05-17 come from
        // the fixture's employee defaults.
        QCOMPARE(r.edoEmp, QStringLiteral("A"));
        QCOMPARE(r.nacimiento, QDate(1990, 5, 17));
        QCOMPARE(r.baja, gRefDate); // NULL in the table
        // cen is indexed by extra-field number: cen[2] holds ccampoextranumerico2 = 3 whatever the
        // classification setting.
        QCOMPARE(r.cen[2], 3);
        QCOMPARE(r.numPue, 21);

        // A run that could not clean up does not break the next one.
        TempTableGuard again;
        // Building again while the first guard's tables still exist still selects both employees,
        // so leftover tables do not make the build fail.
        QCOMPARE(BuildTempTables(again, o), 2);
        again.dropAll();
        // After dropAll the temporary table is gone, so querying it raises sql::Error.
        QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps")));
    }

    void optionalColumnsMissing()
    {
        // The fixture leaves ClabeInterbancaria and CorreoElectronico out of nom10001, so the
        // selection must cope with a payroll that lacks both columns.
        CoreFixture f({.omit = {{QStringLiteral("nom10001.ClabeInterbancaria"), QStringLiteral("nom10001.CorreoElectronico")}}});
        f.company.addEmployee({.codigo = QStringLiteral("001")});
        f.open();
        TempTableGuard tables;
        QCOMPARE(BuildTempTables(tables, defaultOptions()), 1);
        // Missing source columns give an empty CLABE and Email instead of an error.
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("CLABE")).toString(), QString());
        QCOMPARE(tempField(QStringLiteral("001"), QStringLiteral("Email")).toString(), QString());
    }

    void filtersInSql_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("benefit");
        QTest::addColumn<QStringList>("expected");
        // Employees 001..005 have field 2 = NULL, -3, 0, 5, 1000000; 006 has 10. The
        // extra-field order keeps 0..999999 even without a range: NULL is out too.
        // 001-003 are on benefit table 1, the rest on 2.
        QTest::newRow("other order ignores the range") << 2 << "5" << "6" << 0
                                                       << QStringList{"001", "002", "003", "004", "005", "006"};
        // Of NULL, -3, 0, 5, 1000000 and 10, only 0 (003), 5 (004) and 10 (006) lie in 0..999999.
        QTest::newRow("order 9 without range") << 9 << "" << "" << 0 << QStringList{"003", "004", "006"};
        // An empty upper bound leaves only the lower bound: 5 and 10 pass, 0 does not.
        QTest::newRow("from 5, to empty") << 9 << "5" << "" << 0 << QStringList{"004", "006"};
        // An empty lower bound keeps the 0..8 part of the default band: 0 and 5.
        QTest::newRow("to 8") << 9 << "" << "8" << 0 << QStringList{"003", "004"};
        // Benefit key 2 alone keeps 004-006, including 005's 1000000, because order 1 applies no
        // band.
        QTest::newRow("benefit only") << 1 << "" << "" << 2 << QStringList{"004", "005", "006"};
        // Both filters combine: benefit 2 gives 004-006, and from 1 drops 005 because 1000000 is
        // above 999999.
        QTest::newRow("benefit and range") << 9 << "1" << "" << 2 << QStringList{"004", "006"};
    }
    void filtersInSql()
    {
        QFETCH(int, order);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, benefit);
        QFETCH(QStringList, expected);
        CoreFixture f;
        f.company.addBenefitTable(1, QStringLiteral("Sindicalizados"), {demo::BenefitRow{}});
        f.company.addBenefitTable(2, QStringLiteral("Confianza"), {demo::BenefitRow{}});
        // Value i goes to employee i + 1, padded to three digits, so index 0 (NULL) belongs to 001
        // and index 5 (10) to 006.
        const QList<QVariant> values = {QVariant(), -3, 0, 5, 1000000, 10};
        for (int i = 0; i < values.size(); ++i)
            f.company.addEmployee({.codigo = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                   .tipoPrestacion = i < 3 ? 1 : 2,
                                   .extra = {{QStringLiteral("ccampoextranumerico2"), values[i]}}});
        f.open();
        Options o = defaultOptions();
        o.order = order;
        o.cenField = 2;
        o.cenFromText = from;
        o.cenToText = to;
        o.benefitKey = benefit;
        TempTableGuard tables;
        // BuildTempTables returns the number of rows kept, which must equal the length of the
        // expected list.
        QCOMPARE(BuildTempTables(tables, o), expected.size());
        QCOMPARE(codes(), expected);
        // Every data row keeps employee 004 (field 2 = 5), but ValCEN holds that value only under
        // order 9.
        if (order == 9)
            QCOMPARE(tempField(QStringLiteral("004"), QStringLiteral("ValCEN")).toInt(), 5);
        else
            QCOMPARE(tempField(QStringLiteral("004"), QStringLiteral("ValCEN")).toInt(), 0);
    }

    void assessmentCatalogs()
    {
        CoreFixture f;
        // The description " Ventas " comes back trimmed, and the null description comes back as
        // "**Sin Nombre**".
        f.company.addDepartment({.id = 1, .numero = 20, .descripcion = QStringLiteral(" Ventas ")});
        f.company.addDepartment({.id = 2, .numero = 3, .descripcion = QString()});
        f.company.addPosition({.id = 1, .numero = 7, .descripcion = QStringLiteral("Chofer")});
        // The registration's id, not its register number, becomes the four-digit key "0012", and
        // the locality is trimmed.
        f.company.addRegistration({.id = 12, .registro = QStringLiteral("Y5412345109"), .localidad = QStringLiteral(" León ")});
        f.open();
        // Set after open(). Catalogue 6 is a single row of this name under key "0001".
        gCompanyName = QStringLiteral("Metalúrgica del Bajío");
        // Rows follow the department number, so 0003 comes before 0020 even though it was added
        // second. Numbers are zero-padded to four digits.
        QCOMPARE(AssessmentCatalog(3), (QList<QStringList>{{"0003", "**Sin Nombre**"}, {"0020", "Ventas"}}));
        QCOMPARE(AssessmentCatalog(4), (QList<QStringList>{{"0007", "Chofer"}}));
        QCOMPARE(AssessmentCatalog(5), (QList<QStringList>{{"0012", "Y5412345109", "León"}}));
        QCOMPARE(AssessmentCatalog(6), (QList<QStringList>{{"0001", "Metalúrgica del Bajío"}}));
    }

    void concepts_data()
    {
        QTest::addColumn<bool>("hasKey");
        QTest::newRow("with grouping key") << true;
        QTest::newRow("older payroll") << false;
    }
    void concepts()
    {
        QFETCH(bool, hasKey);
        demo::CompanyOptions options;
        // Without these two nom10004 columns, ConceptRows returns no rows at all.
        if (!hasKey)
            options.omit = {{QStringLiteral("nom10004.ClaveAgrupadoraSAT"), QStringLiteral("nom10004.TipoClaveSAT")}};
        CoreFixture f(options);
        // The SAT key is stored only when its columns exist, so the older-payroll row carries no
        // key data.
        const auto addConcept = [&](char tipo, int numero, const QString &dsc, const QString &key) {
            demo::Concept c;
            c.tipo = tipo;
            c.numero = numero;
            c.descripcion = dsc;
            if (hasKey)
                c.claveSat = key;
            f.company.addConcept(c);
        };
        // Of types D, P, O and N, only P and D come back, P first and each ordered by number. O
        // and N are left out.
        addConcept('D', 52, QStringLiteral("ISR"), QStringLiteral("002"));
        addConcept('P', 1, QStringLiteral("Sueldo "), QStringLiteral("001"));
        addConcept('P', 20, QStringLiteral("Prima vacacional"), QString());
        addConcept('O', 1, QStringLiteral("Obligación"), QStringLiteral("003"));
        addConcept('N', 1, QStringLiteral("Neto"), QString());
        f.open();
        const QList<QStringList> rows = ConceptRows();
        if (!hasKey) {
            QVERIFY(rows.isEmpty());
            return;
        }
        // "Sueldo " is trimmed, the key gets two leading spaces ("  001"), and an empty key leaves
        // just the two spaces.
        QCOMPARE(rows, (QList<QStringList>{{"P0001", "Sueldo", "  001"}, {"P0020", "Prima vacacional", "  "},
                                            {"D0052", "ISR", "  002"}}));
    }
};

VIRELDO_TEST_GUILESS_MAIN(TestRep102Selection)
#include "tst_rep102_selection.moc"
