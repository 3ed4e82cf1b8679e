// The human-resources sheet without a database: columns, title, the employee
// test, the cells of a row and their shading.

#include "Globals.h"
#include "Rep102Data.h"

#include <QTest>

using namespace rep102;

namespace {

const QStringList kText = {QString(), QStringLiteral("Talla"), QStringLiteral("Tipo|Sangre"), QStringLiteral("Licencia")};
const QStringList kNum = {QString(), QStringLiteral("Núm 1"), QStringLiteral("Núm 2"), QStringLiteral("Núm 3"),
                          QStringLiteral("Núm 4"), QStringLiteral("Núm 5")};
const QDate kToday(2025, 11, 20);

std::array<QDate, 7> openRanges()
{
    std::array<QDate, 7> r;
    for (int i = 1; i <= 5; i += 2) {
        r[i] = QDate(1900, 1, 1);
        r[i + 1] = QDate(3000, 12, 31);
    }
    return r;
}

Record sampleRecord()
{
    Record r;
    r.codEmp = QStringLiteral("00001");
    r.nomLargEmp = QStringLiteral("PÉREZ LÓPEZ JUAN");
    r.edoEmp = QStringLiteral("A");
    r.alta = QDate(2020, 1, 6);
    r.baja = gRefDate;
    r.reingreso = gRefDate;
    r.nacimiento = QDate(1990, 5, 17);
    r.numSegSoc = QStringLiteral("12345678901");
    r.rfc = QStringLiteral("PELJ");
    r.homCve = QStringLiteral("AB1");
    r.curpi = QStringLiteral("PELJ");
    r.curpf = QStringLiteral("HJCRPN01");
    r.tipReg = QStringLiteral("02");
    r.dscTipReg = QStringLiteral("Sueldos");
    r.clabe = QStringLiteral("012345678901234567");
    r.codPos = QStringLiteral("44100");
    r.sDia = Currency::fromTenThousandths(5001250); // 500.125
    r.sdi = Currency::fromUnits(520);
    r.sVble = Currency::fromUnits(10);
    r.numDepto = 7;
    r.numPue = 12;
    return r;
}

const Cell *cellAt(const QList<Cell> &cells, int position)
{
    for (const Cell &c : cells)
        if (c.position == position)
            return &c;
    return nullptr;
}

} // namespace

class TestRep102Data : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columns_data()
    {
        QTest::addColumn<bool>("datos");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("absent");
        QTest::addColumn<int>("probePosition");
        QTest::addColumn<int>("probeColumn");
        QTest::newRow("RH Código") << false << 1 << 27 << QList<int>{} << 33 << 3;
        QTest::newRow("RH Código last") << false << 1 << 27 << QList<int>{} << 57 << 27;
        QTest::newRow("RH Tipo Prestación") << false << 8 << 26 << QList<int>{33} << 34 << 3;
        QTest::newRow("RH Depto keeps all") << false << 2 << 27 << QList<int>{} << 57 << 27;
        QTest::newRow("Datos Código") << true << 1 << 62 << QList<int>{} << 62 << 62;
        QTest::newRow("Datos Depto") << true << 2 << 61 << QList<int>{29} << 30 << 29;
        QTest::newRow("Datos Puesto") << true << 3 << 61 << QList<int>{30} << 31 << 30;
        QTest::newRow("Datos Periodo Depto") << true << 4 << 60 << QList<int>{29, 32} << 33 << 31;
        QTest::newRow("Datos Depto Turno") << true << 5 << 60 << QList<int>{29, 31} << 32 << 30;
        QTest::newRow("Datos Sexo") << true << 6 << 62 << QList<int>{} << 40 << 40;
        QTest::newRow("Datos Reg Patronal") << true << 7 << 61 << QList<int>{27} << 28 << 27;
        QTest::newRow("Datos Tipo Prestación") << true << 8 << 61 << QList<int>{33} << 34 << 33;
        QTest::newRow("Datos CampoExt") << true << 9 << 62 << QList<int>{} << 57 << 57;
    }
    void columns()
    {
        QFETCH(bool, datos);
        QFETCH(int, order);
        QFETCH(int, count);
        QFETCH(QList<int>, absent);
        QFETCH(int, probePosition);
        QFETCH(int, probeColumn);
        const QList<Column> cols = SheetColumns(datos, order, kText, kNum);
        QCOMPARE(cols.size(), count);
        int previous = 0;
        for (int i = 0; i < cols.size(); ++i) {
            QVERIFY(cols[i].position > previous);
            previous = cols[i].position;
            QVERIFY(!absent.contains(cols[i].position));
            if (cols[i].position == probePosition)
                QCOMPARE(i + 1, probeColumn);
        }
        // The row writes exactly the header's columns, in the same places.
        RowContext cx;
        cx.datos = datos;
        cx.order = order;
        cx.today = kToday;
        const QList<Cell> cells = BuildRow(sampleRecord(), cx);
        QCOMPARE(cells.size(), cols.size());
        for (int i = 0; i < cells.size(); ++i) {
            QCOMPARE(cells[i].position, cols[i].position);
            QCOMPARE(cells[i].column, i + 1);
        }
    }

    void columnFormats_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QString>("format");
        QTest::newRow("Cod") << 1 << "Cod" << 7 << true << false << "";
        QTest::newRow("Fec Edo") << 4 << "Fec Edo" << 12 << false << true << "yyyy-mm-dd;@";
        QTest::newRow("UMF") << 7 << "UMF" << 6 << false << true << "###0_ ;-###0 ;\\ ";
        QTest::newRow("SDI Mixto") << 14 << "SDI Mixto" << 12 << false << false << "#,##0.00_ ;-#,##0.00 ;\\ ";
        QTest::newRow("Cuenta Contab") << 25 << "Cuenta Contab" << 12 << true << false << "";
        QTest::newRow("CP") << 38 << "CP" << 8 << true << true << "";
        QTest::newRow("Fec Nac") << 39 << "Fec Nac" << 12 << false << true << "yyyy-mm-dd;@";
        QTest::newRow("text field with bar") << 48 << "Tipo Sangre" << 12 << true << false << "";
        QTest::newRow("Antigüedad") << 51 << "Antigüedad" << 12 << true << true << "";
        QTest::newRow("numeric field 5") << 56 << "Núm 5" << 12 << true << false << "";
        QTest::newRow("#Pue") << 62 << "#Pue" << 6 << true << true << "";
    }
    void columnFormats()
    {
        QFETCH(int, position);
        QFETCH(QString, title);
        QFETCH(int, width);
        QFETCH(bool, text);
        QFETCH(bool, centred);
        QFETCH(QString, format);
        const QList<Column> cols = SheetColumns(true, 1, kText, kNum);
        const Column &c = cols.at(position - 1);
        QCOMPARE(c.position, position);
        QCOMPARE(c.title, title);
        QCOMPARE(c.width, width);
        QCOMPARE(c.text, text);
        QCOMPARE(c.centred, centred);
        QCOMPARE(c.numberFormat, format);
    }

    void title_data()
    {
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<QDate>("aFrom");
        QTest::addColumn<QDate>("aTo");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QDate>("rFrom");
        QTest::addColumn<QString>("expected");
        const QDate none;
        QTest::newRow("all, A from 2020") << "A/B/R/" << QDate(2020, 1, 1) << none << true << none
                                          << "Recursos Humanos  [Ord: Depto -- Código] (Activos y Bajas) A_(2020-01-01 - )";
        QTest::newRow("only B") << "B/" << none << none << true << none
                                << "Recursos Humanos  [Ord: Depto -- Código] (Bajas)";
        QTest::newRow("only R") << "R/" << none << none << false << none
                                << "Recursos Humanos  [Ord: Depto -- Código] (Reingresos)";
        QTest::newRow("R and B") << "B/R/" << none << none << false << none
                                 << "Recursos Humanos  [Ord: Depto -- Código] (Reingresos y Bajas)";
        QTest::newRow("A to only") << "A/R/" << none << QDate(2024, 12, 31) << true << none
                                   << "Recursos Humanos  [Ord: Depto -- Código] (Activos) A_( - 2024-12-31)";
        QTest::newRow("R own range") << "A/R/" << none << none << false << QDate(2024, 1, 1)
                                     << "Recursos Humanos  [Ord: Depto -- Código] (Activos) R_(2024-01-01 - )";
    }
    void title()
    {
        QFETCH(QString, statuses);
        QFETCH(QDate, aFrom);
        QFETCH(QDate, aTo);
        QFETCH(bool, shared);
        QFETCH(QDate, rFrom);
        QFETCH(QString, expected);
        Options o;
        o.order = 2;
        o.orderCaption = OrderCaptions().at(1);
        o.statuses = statuses;
        o.ranges = openRanges();
        if (aFrom.isValid())
            o.ranges[1] = aFrom;
        if (aTo.isValid())
            o.ranges[2] = aTo;
        if (rFrom.isValid())
            o.ranges[5] = rFrom;
        o.reingresoSharesActivo = shared;
        if (shared) {
            o.ranges[5] = o.ranges[1];
            o.ranges[6] = o.ranges[2];
        }
        QCOMPARE(SheetTitle(o), expected);
    }

    void titleVariants()
    {
        Options o;
        o.datos = true;
        o.birthday = true;
        o.monthName = QStringLiteral("Marzo");
        o.order = OrdCampoExt;
        o.cenName = QStringLiteral(" Bono ");
        o.cenFromText = QStringLiteral("5");
        o.statuses = QStringLiteral("A/");
        o.ranges = openRanges();
        QCOMPARE(SheetTitle(o), QStringLiteral("Datos Empleados \"CUMPLEAÑOS Marzo\"  [Ord: Bono: 5-999999] (Activos)"));
        o.cenFromText.clear();
        QCOMPARE(SheetTitle(o), QStringLiteral("Datos Empleados \"CUMPLEAÑOS Marzo\"  [Ord: Bono] (Activos)"));
        o.periodTypeNames = QStringLiteral("Semanal, Quincenal");
        o.benefitText = QStringLiteral("*  TODOS");
        QCOMPARE(SheetSubtitle(o), QStringLiteral("Pers_(Semanal, Quincenal)  Prest_(*  TODOS)"));
    }

    void filter_data()
    {
        QTest::addColumn<int>("periodType");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<QDate>("aFrom");
        QTest::addColumn<QDate>("hire");
        QTest::addColumn<QDate>("reentry");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<int>("month"); // 0: no birthday filter
        QTest::addColumn<bool>("passes");
        const QDate hire(2020, 1, 6), birth(1990, 3, 17), none;
        QTest::newRow("active, no range") << 1 << "A" << "1/" << "A/R/" << none << hire << none << birth << 0 << true;
        QTest::newRow("lower-case status") << 1 << " a " << "1/" << "A/" << none << hire << none << birth << 0 << true;
        QTest::newRow("type 1 vs list 11") << 1 << "A" << "11/" << "A/" << none << hire << none << birth << 0 << false;
        QTest::newRow("type 11 vs list 1") << 11 << "A" << "1/" << "A/" << none << hire << none << birth << 0 << false;
        QTest::newRow("type 11 among others") << 11 << "A" << "1/11/" << "A/" << none << hire << none << birth << 0 << true;
        QTest::newRow("status not ticked") << 1 << "B" << "1/" << "A/R/" << none << hire << none << birth << 0 << false;
        QTest::newRow("empty status") << 1 << "" << "1/" << "A/B/R/" << none << hire << none << birth << 0 << false;
        QTest::newRow("other status") << 1 << "X" << "1/" << "A/B/R/" << none << hire << none << birth << 0 << false;
        QTest::newRow("active without hire date") << 1 << "A" << "1/" << "A/" << none << none << none << birth << 0 << false;
        QTest::newRow("hire before range") << 1 << "A" << "1/" << "A/" << QDate(2024, 1, 1) << hire << none << birth << 0 << false;
        QTest::newRow("hire on range start") << 1 << "A" << "1/" << "A/" << hire << hire << none << birth << 0 << true;
        QTest::newRow("R with shared range, after") << 1 << "R" << "1/" << "A/R/" << QDate(2024, 1, 1) << hire << QDate(2024, 1, 1) << birth << 0 << true;
        QTest::newRow("R with shared range, before") << 1 << "R" << "1/" << "A/R/" << QDate(2024, 1, 1) << hire << QDate(2023, 12, 31) << birth << 0 << false;
        QTest::newRow("birthday in March") << 1 << "A" << "1/" << "A/" << none << hire << none << birth << 3 << true;
        QTest::newRow("birthday not in April") << 1 << "A" << "1/" << "A/" << none << hire << none << birth << 4 << false;
        QTest::newRow("no birth date, December") << 1 << "A" << "1/" << "A/" << none << hire << none << none << 12 << false;
    }
    void filter()
    {
        QFETCH(int, periodType);
        QFETCH(QString, status);
        QFETCH(QString, ids);
        QFETCH(QString, statuses);
        QFETCH(QDate, aFrom);
        QFETCH(QDate, hire);
        QFETCH(QDate, reentry);
        QFETCH(QDate, birth);
        QFETCH(int, month);
        QFETCH(bool, passes);
        std::array<QDate, 7> r = openRanges();
        if (aFrom.isValid())
            r[1] = aFrom;
        r[5] = r[1]; // Reingreso greyed in with Activo
        r[6] = r[2];
        auto orRef = [](const QDate &d) { return d.isValid() ? d : gRefDate; };
        QCOMPARE(EmployeePassesFilter(periodType, status, ids, statuses, r, orRef(hire), gRefDate, orRef(reentry),
                                      orRef(birth), month > 0, month),
                 passes);
    }

    void yearsMonths_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("15 days ago") << kToday.addDays(-15) << "";
        QTest::newRow("one year") << QDate(2024, 11, 20) << "1a";
        QTest::newRow("14 months") << QDate(2024, 9, 20) << "1a 2m";
        QTest::newRow("day not reached") << QDate(2024, 9, 21) << "1a 1m";
        QTest::newRow("11 months") << QDate(2024, 12, 1) << "11m";
        QTest::newRow("34a 7m") << QDate(1991, 4, 3) << "34a 7m";
        QTest::newRow("future") << QDate(2026, 3, 1) << "";
        QTest::newRow("missing") << QDate(1899, 12, 30) << "";
    }
    void yearsMonths()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(FormatYearsMonths(date, kToday), text);
    }

    void codes()
    {
        QCOMPARE(BaseCotText(QStringLiteral("")), QStringLiteral("Fijo"));
        QCOMPARE(BaseCotText(QStringLiteral(" v ")), QStringLiteral("Vble"));
        QCOMPARE(BaseCotText(QStringLiteral("M")), QStringLiteral("Mixto"));
        QCOMPARE(BaseCotText(QStringLiteral("X")), QString());
        QCOMPARE(PayBaseText(QStringLiteral("")), QStringLiteral("Sueldo"));
        QCOMPARE(PayBaseText(QStringLiteral("c")), QStringLiteral("Comisión"));
        QCOMPARE(PayBaseText(QStringLiteral("E")), QStringLiteral("Sueldo/Dest"));
        QCOMPARE(PayBaseText(QStringLiteral(" z ")), QStringLiteral("Z"));
        // A code is looked for inside "FVM" and "SCDOE": a longer code found there
        // takes the text of the place where it starts.
        QCOMPARE(BaseCotText(QStringLiteral("FV")), QStringLiteral("Fijo"));
        QCOMPARE(BaseCotText(QStringLiteral("vm")), QStringLiteral("Vble"));
        QCOMPARE(BaseCotText(QStringLiteral("FM")), QString());
        QCOMPARE(PayBaseText(QStringLiteral("CD")), QStringLiteral("Comisión"));
        QCOMPARE(PayBaseText(QStringLiteral("oe")), QStringLiteral("Sueldo/Comis"));
        QCOMPARE(PayBaseText(QStringLiteral("SE")), QStringLiteral("SE"));
        QCOMPARE(EmployeeTypeText(QStringLiteral("s")), QStringLiteral("Sind"));
        QCOMPARE(EmployeeTypeText(QStringLiteral("C")), QStringLiteral("Conf"));
        QCOMPARE(EmployeeTypeText(QStringLiteral("X")), QString());
        QCOMPARE(SexText(QStringLiteral("F")), QStringLiteral("FEMENINO"));
        QCOMPARE(SexText(QStringLiteral("")), QString());
        QCOMPARE(ContractText(QStringLiteral("01 "), QStringLiteral("Contrato de trabajo por tiempo indeterminado")),
                 QStringLiteral("01 por tiempo indeterminado"));
        QCOMPARE(ContractText(QStringLiteral("99"), QStringLiteral("Otro contrato")), QStringLiteral("99 Otro contrato"));
        QCOMPARE(ContractText(QString(), QString()), QString());
        QCOMPARE(CleanPeriodTypeName(QStringLiteral("Periodo Semanal")), QStringLiteral("Semanal"));
        QCOMPARE(CleanPeriodTypeName(QStringLiteral(" PERIODO quincenal ")), QStringLiteral("quincenal"));
        QCOMPARE(CleanPeriodTypeName(QStringLiteral("Catorcenal")), QStringLiteral("Catorcenal"));
    }

    void postalCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shaded");
        QTest::newRow("five digits") << "44100" << "44100" << false;
        QTest::newRow("three digits") << "123" << "00123" << true;
        QTest::newRow("zero") << "0" << "" << true;
        QTest::newRow("empty") << "" << "" << true;
        QTest::newRow("no leading digits") << "CP44100" << "" << true;
        QTest::newRow("digits then text") << " 44100A " << "44100" << false;
    }
    void postalCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, shaded);
        QCOMPARE(PostalCodeText(code), text);
        QCOMPARE(PostalCodeInvalid(code), shaded);
        Record r = sampleRecord();
        r.codPos = code;
        RowContext cx;
        cx.today = kToday;
        cx.order = 1;
        const QList<Cell> cells = BuildRow(r, cx);
        const Cell *cp = cellAt(cells, 38);
        QVERIFY(cp);
        QCOMPARE(cp->column, 8); // 1, 2, then 33.. in the short sheet
        QCOMPARE(cp->value.toString(), text);
        QCOMPARE(cp->shade, shaded ? 46 : 0);
    }

    void rowDates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QDate>("leave");
        QTest::addColumn<QDate>("reentry");
        QTest::addColumn<QDate>("fecEdo");
        QTest::addColumn<QDate>("fecAlta");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("codeShade");
        const QDate hire(2020, 1, 6), none;
        QTest::newRow("A") << "A" << none << none << hire << none << hire << 0;
        QTest::newRow("empty letter as A") << "" << none << none << hire << none << hire << 0;
        QTest::newRow("other letter as A") << "X" << none << none << hire << none << hire << 0;
        QTest::newRow("R") << "R" << QDate(2021, 5, 1) << QDate(2022, 2, 1) << QDate(2022, 2, 1) << hire << QDate(2022, 2, 1) << 0;
        QTest::newRow("B never re-entered") << "B" << QDate(2023, 3, 1) << none << QDate(2023, 3, 1) << hire << hire << 46;
        QTest::newRow("B after re-entry") << "B" << QDate(2024, 3, 1) << QDate(2022, 2, 1) << QDate(2024, 3, 1) << QDate(2022, 2, 1) << QDate(2022, 2, 1) << 46;
        QTest::newRow("B re-entry equals leave") << "B" << QDate(2024, 3, 1) << QDate(2024, 3, 1) << QDate(2024, 3, 1) << hire << hire << 46;
        QTest::newRow("A without hire date") << "A" << none << none << none << none << none << 0;
    }
    void rowDates()
    {
        QFETCH(QString, status);
        QFETCH(QDate, leave);
        QFETCH(QDate, reentry);
        QFETCH(QDate, fecEdo);
        QFETCH(QDate, fecAlta);
        QFETCH(QDate, start);
        QFETCH(int, codeShade);
        Record r = sampleRecord();
        r.edoEmp = status;
        r.baja = leave.isValid() ? leave : gRefDate;
        r.reingreso = reentry.isValid() ? reentry : gRefDate;
        if (QTest::currentDataTag() == QByteArray("A without hire date"))
            r.alta = gRefDate;
        for (bool datos : {false, true}) {
            RowContext cx;
            cx.datos = datos;
            cx.order = 1;
            cx.today = kToday;
            const QList<Cell> cells = BuildRow(r, cx);
            QCOMPARE(cellAt(cells, 1)->shade, codeShade);
            // Missing dates stay empty cells, never the date value 0.
            QCOMPARE(cellAt(cells, 50)->value.toDate(), start);
            QCOMPARE(cellAt(cells, 50)->value.isValid(), start.isValid());
            QCOMPARE(cellAt(cells, 51)->value.toString(), FormatYearsMonths(start, kToday));
            if (!datos)
                continue;
            QCOMPARE(cellAt(cells, 3)->value.toString(), status);
            QCOMPARE(cellAt(cells, 4)->value.toDate(), fecEdo);
            QCOMPARE(cellAt(cells, 4)->value.isValid(), fecEdo.isValid());
            QCOMPARE(cellAt(cells, 5)->value.isValid(), fecAlta.isValid());
            QCOMPARE(cellAt(cells, 5)->value.toDate(), fecAlta);
        }
    }

    void rowShading_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("shade");
        QTest::newRow("NSS 11") << "nss" << "12345678901" << 6 << 0;
        QTest::newRow("NSS 10") << "nss" << "1234567890" << 6 << 45;
        QTest::newRow("RFC ok") << "homcve" << "AB1" << 8 << 0;
        QTest::newRow("RFC ends O") << "homcve" << "ABO" << 8 << 45;
        QTest::newRow("RFC ends l") << "homcve" << "ABl" << 8 << 45;
        QTest::newRow("RFC short") << "homcve" << "AB" << 8 << 45;
        QTest::newRow("CURP short") << "curpf" << "HJCRPN0" << 9 << 45;
        QTest::newRow("regime empty") << "tipreg" << "" << 10 << 3;
        QTest::newRow("CLABE empty") << "clabe" << "  " << 21 << 10;
        QTest::newRow("no birth date: RFC") << "birth" << "" << 8 << 45;
        QTest::newRow("no birth date: CURP") << "birth" << "" << 9 << 45;
    }
    void rowShading()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, position);
        QFETCH(int, shade);
        Record r = sampleRecord();
        if (field == QLatin1String("nss"))
            r.numSegSoc = value;
        else if (field == QLatin1String("homcve"))
            r.homCve = value;
        else if (field == QLatin1String("curpf"))
            r.curpf = value;
        else if (field == QLatin1String("tipreg")) {
            r.tipReg = value;
            r.dscTipReg.clear();
        } else if (field == QLatin1String("clabe"))
            r.clabe = value;
        else if (field == QLatin1String("birth"))
            r.nacimiento = gRefDate;
        RowContext cx;
        cx.datos = true;
        cx.order = 1;
        cx.today = kToday;
        const QList<Cell> cells = BuildRow(r, cx);
        QCOMPARE(cellAt(cells, position)->shade, shade);
        int shaded = 0;
        for (const Cell &c : cells)
            shaded += c.shade ? 1 : 0;
        QCOMPARE(shaded, shade ? (field == QLatin1String("birth") ? 2 : 1) : 0);
    }

    void rowValues()
    {
        Record r = sampleRecord();
        r.cen[1] = 0;
        r.cen[2] = 15;
        r.cen[3] = 4;
        r.dscCen[3] = QStringLiteral("Planta");
        r.tipCont = QStringLiteral("01");
        r.dscTipCont = QStringLiteral("CONTRATO DE TRABAJO por tiempo indeterminado");
        r.idTurno = 3;
        r.idTipPer = 2;
        TextGrid shifts(3, 1);
        shifts(1, 1) = QStringLiteral("3");
        shifts(2, 1) = QStringLiteral("2");
        shifts(3, 1) = QStringLiteral("Vespertino");
        TextGrid types(2, 1);
        types(1, 1) = QStringLiteral("1");
        types(2, 1) = QStringLiteral("Semanal");
        RowContext cx;
        cx.datos = true;
        cx.order = 1;
        cx.row = 6;
        cx.today = kToday;
        cx.shifts = &shifts;
        cx.periodTypes = &types;
        const QList<Cell> cells = BuildRow(r, cx);
        QCOMPARE(cellAt(cells, 8)->value.toString(), QStringLiteral("PELJ-900517-AB1"));
        QCOMPARE(cellAt(cells, 9)->value.toString(), QStringLiteral("PELJ-900517-HJCRPN01"));
        QCOMPARE(cellAt(cells, 10)->value.toString(), QStringLiteral("02 Sueldos"));
        QCOMPARE(cellAt(cells, 11)->value.toDouble(), 500.12); // half to even
        QVERIFY(cellAt(cells, 14)->formula);
        QCOMPARE(cellAt(cells, 14)->value.toString(), QStringLiteral("=L6+M6"));
        QCOMPARE(cellAt(cells, 17)->value.toString(), QStringLiteral("01 por tiempo indeterminado"));
        QCOMPARE(cellAt(cells, 31)->value.toString(), QStringLiteral("Vespertino"));
        QCOMPARE(cellAt(cells, 32)->value.toString(), QString()); // type 2 not in the list
        QCOMPARE(cellAt(cells, 39)->value.toDate(), QDate(1990, 5, 17));
        QCOMPARE(cellAt(cells, 40)->value.toString(), QStringLiteral("35a 6m"));
        QCOMPARE(cellAt(cells, 52)->value.toString(), QString());
        QCOMPARE(cellAt(cells, 53)->value.toString(), QStringLiteral("15"));
        QCOMPARE(cellAt(cells, 54)->value.toString(), QStringLiteral("Planta"));
        QCOMPARE(cellAt(cells, 61)->value.toString(), QStringLiteral("0007"));
        QCOMPARE(cellAt(cells, 62)->value.toString(), QStringLiteral("0012"));
        // Without a birth date: no date, no age.
        r.nacimiento = gRefDate;
        const QList<Cell> unborn = BuildRow(r, cx);
        QVERIFY(!cellAt(unborn, 39)->value.isValid());
        QVERIFY(!cellAt(unborn, 40)->value.isValid());
        QCOMPARE(cellAt(unborn, 8)->value.toString(), QStringLiteral("PELJ--AB1"));
        // Shift missing from the list.
        r.idTurno = 9;
        QCOMPARE(cellAt(BuildRow(r, cx), 31)->value.toString(), QStringLiteral("? ? ?"));
    }

    void subtotalFormula_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("formula");
        QTest::newRow("group") << 5 << 11 << "" << "=COUNTA(A5:A11)";
        QTest::newRow("total") << 0 << 0 << "12/27/" << "=+A12+A27";
        QTest::newRow("both") << 5 << 11 << "12/" << "=COUNTA(A5:A11)+A12";
        QTest::newRow("nothing") << 0 << 0 << "" << "=";
    }
    void subtotalFormula()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, list);
        QFETCH(QString, formula);
        QCOMPARE(SubtotalFormula(first, last, list), formula);
    }

    void assessmentEmployee()
    {
        QCOMPARE(AssessmentEmployee(QStringLiteral("ANA"), QStringLiteral("RUIZ"), QString(), QStringLiteral("a@b.mx"),
                                    QStringLiteral(" f "), 7, 0, 12),
                 (QStringList{QStringLiteral("ANA"), QStringLiteral("RUIZ"), QString(), QStringLiteral("a@b.mx"),
                              QStringLiteral("Femenino"), QStringLiteral("0007"), QStringLiteral("0001"),
                              QStringLiteral("0000"), QStringLiteral("0012")}));
        QCOMPARE(AssessmentEmployee({}, {}, {}, {}, QStringLiteral("M"), 1, 1, 1).at(4), QStringLiteral("Masculino"));
        QCOMPARE(AssessmentEmployee({}, {}, {}, {}, QStringLiteral("X"), 1, 1, 1).at(4), QString());
        QCOMPARE(AssessmentSheets().size(), 5);
        QCOMPARE(AssessmentSheets().at(4).name, QStringLiteral("Áreas"));
    }
};

VIRELDO_TEST_GUILESS_MAIN(TestRep102Data)
#include "tst_rep102_data.moc"
