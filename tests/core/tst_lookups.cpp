#include "Catalogs.h"
#include "CoreFixture.h"
#include "Linked.h"
#include "Schema.h"
#include "TempTables.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace {
QStringList items(const QComboBox &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}
QStringList items(const QListWidget &l)
{
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << l.item(i)->text();
    return out;
}
bool tempExists(const QString &table)
{
    try {
        gCnn.OpenRecordset("SELECT COUNT(*) FROM " + table);
        return true;
    } catch (const sql::Error &) {
        return false;
    }
}
} // namespace

class TstLookups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void schemaChecks()
    {
        CoreFixture f({.omit = {{"nom10000.GUIDDSL"}}});
        f.open();
        QVERIFY(TableExists("dbo", "nom10001"));
        QVERIFY(!TableExists("dbo", "nom99999"));
        QVERIFY(ColumnExists("dbo", "nom10000", "FactorNoDeducExento"));
        QVERIFY(!ColumnExists("dbo", "nom10000", "GUIDDSL"));
        QVERIFY(!SchemaExists("qzt"));
        QVERIFY(!TableExists("qzt", "ClasifCEN"));
        QCOMPARE(GetColumnLength("qzt", "ClasifCEN", "DscCampExtN"), qint16(0));
        CoreFixture::createClasifCEN();
        QVERIFY(SchemaExists("qzt"));
        QVERIFY(TableExists("qzt", "ClasifCEN"));
        QCOMPARE(GetColumnLength("qzt", "ClasifCEN", "DscCampExtN"), qint16(80));
        QCOMPARE(GetColumnLength("qzt", "ClasifCEN", "Nothing"), qint16(0));
        // A name with an apostrophe is a literal, not SQL.
        QVERIFY(!TableExists("dbo", "x' OR '1'='1"));
    }

    void fieldNames()
    {
        CoreFixture f;
        f.open();
        QStringList num, tex;
        LoadCENFieldNames(num, false);
        LoadCENFieldNames(tex, true);
        QCOMPARE(num.mid(1), (QStringList{"Extra Num1", "Extra Num2", "Extra Num3", "Extra Num4", "Extra Num5"}));
        QCOMPARE(tex.mid(1), (QStringList{"Extra Tex1", "Extra Tex2", "Extra Tex3"}));

        CoreFixture::createClasifCEN();
        CoreFixture::classify(12, 0, "  Sindicato  ");
        CoreFixture::classify(2, 0, "Zona");
        CoreFixture::classify(3, 0, "   ");
        CoreFixture::classify(4, 5, "value rows never name a field");
        CoreFixture::classify(7, 0, "out of range");
        CoreFixture::classify(2, 0, "Zona final");
        LoadCENFieldNames(num, false);
        LoadCENFieldNames(tex, true);
        QCOMPARE(num.mid(1), (QStringList{"Extra Num1", "Zona final", "Extra Num3", "Extra Num4", "Extra Num5"}));
        QCOMPARE(tex.mid(1), (QStringList{"Extra Tex1", "Sindicato", "Extra Tex3"}));

        QComboBox numCombo, texCombo;
        numCombo.addItem("old");
        texCombo.addItem("untouched");
        QStringList names;
        FillCENCombo(&numCombo, names);
        QCOMPARE(items(numCombo), (QStringList{" 1", " 2", " 3", " 4", " 5"}));
        QCOMPARE(numCombo.currentIndex(), -1);
        QCOMPARE(items(texCombo), QStringList{"untouched"});
        QStringList texNames;
        FillCENCombo(&numCombo, names, &texCombo, &texNames);
        QCOMPARE(items(texCombo), (QStringList{" 1", " 2", " 3"}));
        QCOMPARE(texCombo.currentIndex(), -1);
        QCOMPARE(texNames[2], QStringLiteral("Sindicato"));
    }

    void especieAndFactor()
    {
        CoreFixture f({.omit = {{"nom10000.FactorNoDeducExento"}}});
        f.company.addConcept({.tipo = 'P', .numero = 40, .descripcion = " Vales de despensa ", .especie = true});
        f.company.addConcept({.tipo = 'P', .numero = 12, .descripcion = "Comedor", .especie = true});
        f.company.addConcept({.tipo = 'P', .numero = 1, .descripcion = "Sueldo"});
        f.company.addConcept({.tipo = 'D', .numero = 50, .descripcion = "Despensa", .especie = true});
        f.open();
        QCOMPARE(GetEspecieConcepts(), QStringLiteral("__Especie__\r\n12  Comedor\r\n40  Vales de despensa\r\n"));
        QCOMPARE(GetFactorNoDeducExento(), Currency());

        CoreFixture g;
        g.open();
        QCOMPARE(GetEspecieConcepts(), QStringLiteral("__Especie__\r\n* Ninguno *"));
        QCOMPARE(GetFactorNoDeducExento(), Currency::fromUnits(47)); // stored 0.47
    }

    void lookupsById()
    {
        CoreFixture f;
        const int d = f.company.addDepartment({.numero = 30, .descripcion = "Ventas"});
        const int p = f.company.addPosition({.numero = 7, .descripcion = "Cajero"});
        f.open();
        qint32 number = -1;
        QString description;
        GetDeptoById(d, number, description);
        QCOMPARE(number, 30);
        QCOMPARE(description, QStringLiteral("Ventas"));
        GetDeptoById(999, number, description);
        QCOMPARE(number, 0);
        QCOMPARE(description, QStringLiteral("? ? ?"));
        GetPuestoById(p, number, description);
        QCOMPARE(number, 7);
        QCOMPARE(description, QStringLiteral("Cajero"));
    }

    void extraFieldDescription_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("tableExists");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero never queries") << 0 << true << " ** Sin  Clasificar ** ";
        QTest::newRow("described") << 7 << true << "Planta";
        QTest::newRow("no row") << 8 << true << " ** Sin  Descripción ** ";
        QTest::newRow("negative") << -3 << true << " ** Sin  Descripción ** ";
        QTest::newRow("caller says no table") << 7 << false << " ** Sin  Descripción ** ";
    }
    void extraFieldDescription()
    {
        QFETCH(int, value);
        QFETCH(bool, tableExists);
        QFETCH(QString, expected);
        CoreFixture f;
        f.open();
        CoreFixture::createClasifCEN();
        CoreFixture::classify(2, 7, "Planta");
        CoreFixture::classify(2, 0, "the field's own name");
        QString description;
        GetCENDescription(2, value, description, tableExists);
        QCOMPARE(description, expected);
    }

    void periodTypes_data()
    {
        QTest::addColumn<bool>("without");
        QTest::addColumn<bool>("only");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all") << false << false << QStringList{"SEMANAL", "Quincenal  Especial", "EXTRAORDINARIO", "Mensual"};
        QTest::newRow("without extraordinary") << true << false << QStringList{"SEMANAL", "Quincenal  Especial", "Mensual"};
        QTest::newRow("only extraordinary") << false << true << QStringList{"EXTRAORDINARIO"};
        QTest::newRow("both: only wins") << true << true << QStringList{"EXTRAORDINARIO"};
    }
    void periodTypes()
    {
        QFETCH(bool, without);
        QFETCH(bool, only);
        QFETCH(QStringList, names);
        CoreFixture f;
        f.company.addPeriodType({.nombre = "PERIODO SEMANAL", .dias = 7, .ejercicio = 2025, .periodoTrabajo = 12, .exercises = {}});
        f.company.addPeriodType({.nombre = " Quincenal Periodo Especial ", .dias = 15, .exercises = {}});
        f.company.addPeriodType({.nombre = "Periodo EXTRAORDINARIO", .dias = 1, .exercises = {}});
        f.company.insert("nom10023", {{"idtipoperiodo", 9}, {"nombretipoperiodo", "Mensual"}, {"periodotrabajo", 5},
                                      {"ejercicio", 0}, {"diasdelperiodo", 30}});
        f.open();
        QComboBox combo;
        TextGrid table;
        int last = -1;
        FillTipPerCombo(&combo, table, last, without, only);
        QCOMPARE(items(combo), names);
        QCOMPARE(last, names.size() - 1);
        QCOMPARE(table.lastEntry(), names.size());
        QCOMPARE(combo.currentIndex(), -1);
        if (!without && !only) {
            QCOMPARE(table(1, 1), QStringLiteral("1"));
            QCOMPARE(table(3, 1), QStringLiteral("12"));
            QCOMPARE(table(4, 1), QStringLiteral("2025"));
            QCOMPARE(table(5, 1), QStringLiteral("7"));
            QCOMPARE(table(3, 4), QStringLiteral("0")); // exercise 0: no working period
        }
    }

    void yearsAndTheirIndex()
    {
        QComboBox years;
        int position = 0;
        FillYearCombo(&years, 2023, position, 6, 3);
        QCOMPARE(years.count(), 10);
        QCOMPARE(years.itemText(0), QStringLiteral("2017"));
        QCOMPARE(years.itemText(9), QStringLiteral("2026"));
        QCOMPARE(position, 7);
        FillYearCombo(&years, 5, position, 0, 0);
        QCOMPARE(years.itemText(0), QStringLiteral("0005"));

        FillYearCombo(&years, 2023, position, 6, 3);
        TextGrid types(5, 2);
        types(4, 1) = "2020";
        types(4, 2) = "1999";
        IntGrid index;
        IndexTipPerYears(types, index, &years);
        QCOMPARE(index(1, 1), 2020);
        QCOMPARE(index(2, 1), 4);
        QCOMPARE(index(2, 2), 1); // not listed
    }

    void catalogueCombos()
    {
        CoreFixture f;
        f.company.addDepartment({.numero = 20, .descripcion = " Ventas "});
        f.company.addDepartment({.numero = 10, .descripcion = "Almacén"});
        f.company.addShift({.numero = 1, .descripcion = "Matutino"});
        f.company.insert("nom10050", {{"IDTabla", 2}, {"Nombre", " Ley 2023 "}});
        f.company.insert("nom10050", {{"IDTabla", 1}, {"Nombre", "Ley 1970"}});
        f.company.addRegistration({.registro = "Y5412345109"});
        f.company.addRegistration({.registro = "A0000000000"});
        f.open();

        QComboBox a, b;
        TextGrid departments;
        FillDeptoCombos(&a, departments, &b);
        QCOMPARE(items(a), (QStringList{"10", "20"}));
        QCOMPARE(items(b), (QStringList{"10", "20"}));
        QCOMPARE(departments(3, 2), QStringLiteral("Ventas"));

        QComboBox prest;
        FillTipPrestCombo(&prest);
        QCOMPARE(items(prest), (QStringList{"*  TODOS", "1  Ley 1970", "2  Ley 2023"}));
        QCOMPARE(prest.currentIndex(), 0);

        QComboBox cat;
        TextGrid catalog;
        FillCatalogCombo(&cat, catalog, 1);
        QCOMPARE(items(cat), (QStringList{"*  TODOS", "10  Almacén", "20  Ventas"}));
        QCOMPARE(catalog(1, 1), QStringLiteral("-99"));
        QCOMPARE(catalog(3, 1), QStringLiteral("* TODOS"));
        QCOMPARE(catalog.lastEntry(), 3);
        FillCatalogCombo(&cat, catalog, 2);
        QCOMPARE(items(cat), (QStringList{"*  TODOS", "1  Matutino"}));
        FillCatalogCombo(&cat, catalog, 3); // no positions
        QCOMPARE(items(cat), QStringList{"*  TODOS"});
        QCOMPARE(catalog.lastEntry(), 1);
        QCOMPARE(cat.currentIndex(), 0);

        QComboBox reg;
        TextGrid regs;
        FillRegPatCombo(&reg, regs);
        QCOMPARE(items(reg), (QStringList{"A0000000000", "Y5412345109"}));
        QCOMPARE(regs(2, 1), QStringLiteral("A0000000000"));
        QCOMPARE(reg.currentIndex(), -1);
    }

    void fillingRunsNoHandlerButChoosingDoes()
    {
        CoreFixture f;
        f.company.addDepartment({.numero = 10});
        f.company.addPeriodType({.exercises = {}});
        f.open();
        QComboBox types, prest, cat;
        int typeChanges = 0, prestChanges = 0, catChanges = 0;
        connect(&types, &QComboBox::currentIndexChanged, [&] { ++typeChanges; });
        connect(&prest, &QComboBox::currentIndexChanged, [&] { ++prestChanges; });
        connect(&cat, &QComboBox::currentIndexChanged, [&] { ++catChanges; });
        TextGrid table, catalog;
        int last = 0;
        FillTipPerCombo(&types, table, last, false, false);
        FillTipPrestCombo(&prest);
        FillCatalogCombo(&cat, catalog, 1);
        QCOMPARE(typeChanges, 0);
        QCOMPARE(types.currentIndex(), -1);
        QCOMPARE(prestChanges, 1);
        QCOMPARE(catChanges, 1);
    }

    void periodDatesAndExercise()
    {
        CoreFixture f({.ejercicio = 2024});
        const int t = f.company.addPeriodType({.dias = 7, .ejercicio = 2024, .exercises = {}});
        f.company.addPeriod({.idTipoPeriodo = t, .ejercicio = 2024, .numero = 4, .inicio = QDate(2024, 1, 22), .fin = QDate(2024, 1, 28)});
        f.company.addPeriod({.idTipoPeriodo = t, .ejercicio = 2024, .numero = 5, .inicio = QDate(2024, 1, 29), .fin = QDate(2024, 2, 4)});
        f.open();
        QDate start(2000, 1, 1), end(2000, 1, 1);
        GetPeriodDates(t, 4, 5, start, end, 2024);
        QCOMPARE(start, QDate(2024, 1, 22));
        QCOMPARE(end, QDate(2024, 2, 4));
        GetPeriodDates(t, 3, 5, start, end, 2024); // period 3 is missing
        QCOMPARE(start, QDate(2024, 1, 29));
        QCOMPARE(end, QDate(2024, 2, 4));
        start = end = QDate(2000, 1, 1);
        GetPeriodDates(t, 8, 9, start, end, 2024);
        QCOMPARE(start, QDate(2000, 1, 1));
        QCOMPARE(end, QDate(2000, 1, 1));
        QCOMPARE(GetCurrentEjercicio(), 2024);
        gCnn.Execute("DELETE FROM dbo.nom10000");
        QCOMPARE(GetCurrentEjercicio(), QDate::currentDate().year());
    }

    void umaValues()
    {
        CoreFixture f;
        f.company.addNumericTable(3, "UMA", {{QDate(2022, 2, 1), 96.22}, {QDate(2023, 2, 1), 103.745}});
        f.open();
        UMATable uma;
        QVERIFY(LoadUMATable(uma));
        QCOMPARE(uma.lastEntry(), 2);
        QCOMPARE(uma.dates[1], QDate(2023, 2, 1));
        QCOMPARE(uma.values[1], Currency::parse(u"103.74").value()); // half to even
        QCOMPARE(ValueForDate(QDate(2023, 1, 31), uma), Currency::parse(u"96.22").value());
        QCOMPARE(ValueForDate(QDate(2023, 2, 1), uma), Currency::parse(u"103.74").value());
        QCOMPARE(ValueForDate(QDate(2021, 12, 31), uma), Currency());
        // A year's UMA is in force from February 1st to January 31st of the next year: a
        // date past the table's last year is not given the last value as if it were its own.
        const struct { QDate date; int missing; } years[] = {
            {QDate(2023, 2, 1), 0}, {QDate(2024, 1, 31), 0}, {QDate(2024, 2, 1), 2024},
            {QDate(2026, 12, 14), 2026}, {QDate(2022, 1, 31), 2021}, {QDate(2022, 2, 1), 0}};
        for (const auto &y : years)
            QVERIFY2(MissingUMAYear(y.date, uma) == y.missing, qPrintable(y.date.toString(Qt::ISODate)));

        CoreFixture g;
        g.open();
        UMATable none;
        QVERIFY(!LoadUMATable(none)); // reported to the caller
        QCOMPARE(none.lastEntry(), 0);
        QCOMPARE(ValueForDate(QDate(2023, 1, 1), none), Currency());
        QCOMPARE(MissingUMAYear(QDate(2023, 1, 1), none), 2022);
    }

    // Two tables named UMA: the lowest number's values, whatever order the server reads them in.
    void umaTableOfTheLowestNumber()
    {
        CoreFixture f;
        f.company.addNumericTable(9, "UMA", {{QDate(2023, 2, 1), 500.0}});
        f.company.addNumericTable(3, "UMA", {{QDate(2023, 2, 1), 103.74}});
        f.open();
        UMATable uma;
        QVERIFY(LoadUMATable(uma));
        QCOMPARE(uma.lastEntry(), 1);
        QCOMPARE(ValueForDate(QDate(2023, 3, 1), uma), Currency::parse(u"103.74").value());
    }

    void linkedEmployees()
    {
        CoreFixture f;
        auto num2 = [](int v) { return demo::Values{{"ccampoextranumerico2", v}}; };
        const int b2015 = f.company.addEmployee({.codigo = "1", .status = 'B', .fechaAlta = QDate(2015, 1, 1), .extra = num2(7)});
        const int a2010 = f.company.addEmployee({.codigo = "3", .status = 'A', .fechaAlta = QDate(2010, 1, 1), .extra = num2(7)});
        const int a2018 = f.company.addEmployee({.codigo = "5", .status = 'A', .fechaAlta = QDate(2018, 1, 1), .extra = num2(7)});
        f.company.addEmployee({.codigo = "2", .extra = num2(9)});
        f.company.addEmployee({.codigo = "4", .extra = num2(9)});
        const int alone = f.company.addEmployee({.codigo = "6", .extra = num2(11)});
        f.company.addEmployee({.codigo = "7", .extra = num2(0)});
        f.company.addEmployee({.codigo = "8", .extra = demo::Values{{"campoextra1", "X1"}}});
        f.company.addEmployee({.codigo = "9", .extra = demo::Values{{"campoextra1", "X1"}}});
        f.open();
        CoreFixture::createClasifCEN();
        CoreFixture::classify(2, 7, "Grupo siete");

        QComboBox link;
        FillLinkCombo(&link, {"", "T1", "T2", "T3"}, {"", "N1", "N2", "N3", "N4", "N5"});
        QCOMPARE(link.count(), 9);
        QCOMPARE(link.itemText(0), QStringLiteral("* NO VINCULAR *"));
        QCOMPARE(link.currentIndex(), 0);

        link.setCurrentIndex(5); // numeric field 2
        {
            TempTableGuard tables;
            bool any = false;
            BuildLinkedEmpsTemp(&link, tables, any);
            QVERIFY(any);
            QCOMPARE(tables.list(), QStringLiteral("EmpsVincu00\\EmpsVincu01\\EmpsVincu\\"));
            QCOMPARE(CountTableRows("#Temp_EmpsVincu"), 5);
            QVector<qint32> ids;
            GetLinkedEmployees(b2015, ids);
            QCOMPARE(ids, (QVector<qint32>{0, a2018, a2010}));
            GetLinkedEmployees(alone, ids);
            QCOMPARE(ids, QVector<qint32>{0});
            gAbort = true;
            GetLinkedEmployees(b2015, ids);
            gAbort = false;
            QCOMPARE(ids, (QVector<qint32>{0, 0, 0}));
        }
        QVERIFY(!tempExists("#Temp_EmpsVincu"));

        QListWidget list;
        QLabel status;
        ReviewLinkedEmployees(&link, &list, &status);
        // By employee code; a value's heading again before each run of its employees.
        QCOMPARE(items(list), (QStringList{"Grupo siete", "          1     PÉREZ LÓPEZ JUAN", "9", "          2     PÉREZ LÓPEZ JUAN",
                                           "Grupo siete", "          3     PÉREZ LÓPEZ JUAN", "9",
                                           "          4     PÉREZ LÓPEZ JUAN", "Grupo siete", "          5     PÉREZ LÓPEZ JUAN"}));
        QVERIFY(list.isEnabled());
        QVERIFY(!status.isVisible());
        QVERIFY(!tempExists("#Temp_EmpsVincu00"));

        link.setCurrentIndex(1); // text field 1: no descriptions
        ReviewLinkedEmployees(&link, &list, &status);
        QCOMPARE(items(list), (QStringList{"X1", "          8     PÉREZ LÓPEZ JUAN", "          9     PÉREZ LÓPEZ JUAN"}));
    }
};

VIRELDO_TEST_MAIN(TstLookups)
#include "tst_lookups.moc"
