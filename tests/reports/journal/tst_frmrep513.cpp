// The DAVRIK journal-entry window driven by control name on a small company:
// the proration-table check, the lines by kind and mode, the department
// proration, the contra lines per kind and the orange log column.

#include <QTest>

#include "ClippedControls.h"
#include "JournalFixture.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_513.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Account structure 4-2-2 (JournalFixture): employee part at 5 (2 digits),
// department part at 7 (2 digits); every account has 8 characters.
// Departments 10 Ventas, 20 Planta, 30 Almacen; proration table:
//   10 -> account 11 segment 1 50 %, account 12 segment 2 50 %; 20 -> account 21 segment 3 90 %;
//   30 has no line.
// Concepts (kind, number, mode, account, contra, side):
//   P1 Sueldo D 51000000 contra 21050000 debit; P2 Bono E 61100000 contra 21050000 debit;
//   P3 Vales G with no accounts; P4 Prima with no accounting mode;
//   D1 ISR G 21060000 credit ("T") without contra account.
// Period 3: 001 (Ventas, own account 12345678) P1 100.01 P2 50 P3 40 P4 5 D1 15;
//           002 (Planta) P1 200; 003 (Almacen) P1 10.
struct DavrikCompany : JournalFixture
{
    explicit DavrikCompany(bool proration = true)
    {
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Planta")});
        co.addDepartment({.id = 3, .numero = 30, .descripcion = QStringLiteral("Almacen")});
        if (proration)
            co.addNumericTable(7, QStringLiteral(" prorrateoPoliza "), {{10, 11, 1, 50.0}, {10, 12, 2, 50.0}, {20, 21, 3, 90.0}},
                               {"NumeroDepto", "Cuenta", "Segmento", "Porcentaje"});
        const int p1 = addAccountConcept('P', 1, "Sueldo", "D", "51000000", "21050000", "C");
        const int p2 = addAccountConcept('P', 2, "Bono", "E", "61100000", "21050000", "C");
        const int p3 = addAccountConcept('P', 3, "Vales", "G", "", "", "C");
        const int p4 = addAccountConcept('P', 4, "Prima", "", "61200000", "21050000", "C");
        const int d1 = addAccountConcept('D', 1, "ISR", "G", "21060000", "", "T");
        const int e1 = co.addEmployee({.codigo = QStringLiteral("001"), .nombre = QStringLiteral("ANA"), .apellidoPaterno = QStringLiteral("RUIZ"),
                                       .apellidoMaterno = QStringLiteral("MORA"), .idDepartamento = 1,
                                       .extra = {{"cuentacw", "12345678"}}});
        const int e2 = co.addEmployee({.codigo = QStringLiteral("002"), .idDepartamento = 2});
        const int e3 = co.addEmployee({.codigo = QStringLiteral("003"), .idDepartamento = 3});
        const int period = co.periodId(1, 2025, 3);
        auto mov = [&](int emp, int conceptId, double amount) {
            co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = amount});
        };
        mov(e1, p1, 100.01), mov(e1, p2, 50), mov(e1, p3, 40), mov(e1, p4, 5), mov(e1, d1, 15);
        mov(e2, p1, 200);
        mov(e3, p1, 10);
    }
};

QString row(const WorkbookProbe &p, int r)
{
    QStringList cells;
    for (int c = 1; c <= 8; ++c)
        cells << p.text(r, c);
    return cells.join(QLatin1Char('|'));
}

} // namespace

class TestFrmRep513 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void prorationTableCheck_data();
    void prorationTableCheck();
    void prorationTableOfTheLowestNumber();
    void prorationShares_data();
    void prorationShares();
    void entrySheet();
    void departmentLinesInTheirOwnOrder_data();
    void departmentLinesInTheirOwnOrder();
};

void TestFrmRep513::prorationTableCheck_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("enabled");
    const QStringList good = {"NumeroDepto", "Cuenta", "Segmento", "Porcentaje"};
    QTest::newRow("found, lower case with blanks") << " prorrateopoliza " << 0 << good << true;
    QTest::newRow("no table") << "OTRA TABLA" << 0 << good << false;
    QTest::newRow("columns numbered 1 to 4") << "PRORRATEOPOLIZA" << 1 << good << false;
    QTest::newRow("a column misnamed") << "PRORRATEOPOLIZA" << 0 << QStringList{"NumeroDepto", "Cta", "Segmento", "Porcentaje"} << false;
    QTest::newRow("only three columns") << "PRORRATEOPOLIZA" << 0 << good.mid(0, 3) << false;
}

void TestFrmRep513::prorationTableCheck()
{
    QFETCH(QString, description);
    QFETCH(int, firstColumn);
    QFETCH(QStringList, columns);
    QFETCH(bool, enabled);
    DavrikCompany f(false);
    f.co.insert(QStringLiteral("nom10027"), {{"numerotabla", 9}, {"descripcion", description}});
    for (int c = 0; c < columns.size(); ++c)
        f.co.insert(QStringLiteral("nom10028"), {{"numerotabla", 9}, {"numerocolumna", c + firstColumn}, {"descripcion", columns[c]}});
    f.open();
    frmRep_513 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep->title(), QStringLiteral(" Póliza DAVRIK "));
    QVERIFY(h.control(QStringLiteral("cmdExitRep_513")));
    QCOMPARE(w.TabProrraNum(), enabled ? 9 : 0);
    QCOMPARE(w.cmdDoReport->isEnabled(), enabled);
    const bool found = description.trimmed().toUpper() == QLatin1String("PRORRATEOPOLIZA");
    QCOMPARE(w.imgTabProrraOK[0]->isVisibleTo(&w), found);
    QCOMPARE(w.imgTabProrraErr[0]->isVisibleTo(&w), !found);
    if (found && firstColumn == 1)
        for (int k = 1; k <= 4; ++k) {
            QVERIFY(w.imgTabProrraErr[k]->isVisibleTo(&w));
            QVERIFY(!w.lblTitTabProrra[k]->isEnabled());
        }
    if (enabled)
        for (int k = 0; k <= 4; ++k)
            QVERIFY(w.imgTabProrraOK[k]->isVisibleTo(&w) && !w.imgTabProrraErr[k]->isVisibleTo(&w));
}

// Two tables named PRORRATEOPOLIZA: the lowest number (4, whose columns are right) is the one
// checked and read, whatever order the server reads them in; 9's misnamed column is not looked at.
void TestFrmRep513::prorationTableOfTheLowestNumber()
{
    DavrikCompany f(false);
    const QList<QPair<int, QStringList>> tables = {{9, {"NumeroDepto", "Cta", "Segmento", "Porcentaje"}},
                                                   {4, {"NumeroDepto", "Cuenta", "Segmento", "Porcentaje"}}};
    for (const auto &[number, columns] : tables) {
        f.co.insert(QStringLiteral("nom10027"), {{"numerotabla", number}, {"descripcion", "PRORRATEOPOLIZA"}});
        for (int c = 0; c < columns.size(); ++c)
            f.co.insert(QStringLiteral("nom10028"), {{"numerotabla", number}, {"numerocolumna", c}, {"descripcion", columns[c]}});
    }
    f.open();
    frmRep_513 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.TabProrraNum(), 4);
    QVERIFY(w.cmdDoReport->isEnabled());
}

// Each share is the amount times the percent over 100, rounded half to even to cents by itself.
void TestFrmRep513::prorationShares_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("share");
    QTest::newRow("100.01 at 50 % (50.005 to even)") << "100.01" << "50" << "50.00";
    QTest::newRow("0.03 at 50 % (0.015 to even)") << "0.03" << "50" << "0.02";
    QTest::newRow("200 at 90 %") << "200" << "90" << "180.00";
    QTest::newRow("1000 at 33.3333 %") << "1000" << "33.3333" << "333.33";
    QTest::newRow("no percent") << "10" << "0" << "0.00";
    QTest::newRow("a negative amount") << "-100.01" << "50" << "-50.00";
}

void TestFrmRep513::prorationShares()
{
    QFETCH(QString, amount);
    QFETCH(QString, percent);
    QFETCH(QString, share);
    QCOMPARE(ProratedAmount(*Currency::parse(amount), *Currency::parse(percent)).toString(2), share);
}

void TestFrmRep513::entrySheet()
{
    DavrikCompany f;
    f.open();
    frmRep_513 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    QDate start, end;
    {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT fechainicio,fechafin FROM nom10002 WHERE idtipoperiodo=1 AND ejercicio=2025 AND numeroperiodo=3"));
        start = rs.Fields(0).toDate();
        end = rs.Fields(1).toDate();
    }
    const QString info = QStringLiteral("Sem 3  ") + start.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" a ")
                         + end.toString(QStringLiteral("yyyy/MM/dd"));
    QCOMPARE(h.text(QStringLiteral("lblInfoPer")), info);
    QVERIFY_NOTHING_CLIPPED(&w);
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);

    // Title block: the entry date in row 4, the titles in row 5.
    QCOMPARE(probe.sheet->name(), QString(info).replace(QLatin1Char('/'), QLatin1Char('-')));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Empresa Poliza SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Póliza DAVRIK"));
    QCOMPARE(probe.text(3, 1), info);
    QCOMPARE(probe.text(4, 1), QStringLiteral("FECHA POLIZA: "));
    QCOMPARE(probe.dateOrText(4, 2), end.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(probe.titles(5).join(QLatin1Char('|')), QStringLiteral("Bitácora|Cuenta|Cargo|Abono|Referencia|Concepto|Diario|Segmento|Info"));

    const QString ref = QStringLiteral("Sem 3 ") + end.toString(QStringLiteral("yyyy/MM/dd"));
    const QStringList expected = {
        // P by employee: the employee's characters 5-6 in the concept's account
        QStringLiteral("|61105600|50||%1|P 2 Bono  (001_RUIZ MORA ANA)||").arg(ref),
        // P by department: one line per proration line, each share rounded by itself
        QStringLiteral("|51000011|50||%1|P 1 Sueldo  (Ventas)||1").arg(ref),
        QStringLiteral("|51000012|50||%1|P 1 Sueldo  (Ventas)||2").arg(ref),
        QStringLiteral("Total Prorrateo 90.00% Incorrecto|51000021|180||%1|P 1 Sueldo  (Planta)||3").arg(ref),
        // a department without proration line: amount 0, the account left as it is
        QStringLiteral("NO hay CtaDepto Prorrateo Definida; Total Prorrateo 0.00% Incorrecto|51000000|0||%1|P 1 Sueldo  (Almacen)||0")
            .arg(ref),
        // the contra line of P: the opposite side, the concepts in the order met
        QStringLiteral("|21050000||330|%1|P (2,1)||").arg(ref),
        // D global without contra account: no contra line
        QStringLiteral("NO hay ContraCta Definida|21060000||15|%1|D 1 ISR||").arg(ref),
    };
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(row(probe, 6 + i), expected[i]);
    QCOMPARE(probe.lastRow(), 5 + int(expected.size()));
    for (int r : {9, 10, 12})
        QCOMPARE(probe.shade(r, 1), 45);
    for (int r : {6, 7, 11})
        QVERIFY(probe.shade(r, 1) != 45);
    QCOMPARE(probe.text(7, 9), QStringLiteral("*Dep*  P 1 Sueldo, Cta_51000000, Cargo $50.00, ContraCta_21050000, 10_Ventas, CtaDepto_11,"
                                              " Segmento_1, Prorrateo_50.00% de $100.01"));
    QCOMPARE(probe.text(9, 9), QStringLiteral("*Dep*  P 1 Sueldo, Cta_51000000, Cargo $180.00, ContraCta_21050000, 20_Planta, CtaDepto_21,"
                                              " Segmento_3, Prorrateo_90.00% de $200.00,  %TotProrrateo_90.00%"));
    QCOMPARE(probe.text(6, 9), QStringLiteral("*Emp*  P 2 Bono, Cta_61100000, Cargo $50.00, ContraCta_21050000, 001_RUIZ MORA ANA, CtaEmp_12345678"));
    QCOMPARE(probe.text(11, 9), QString());

    // The end message: the orange lines, the unbalanced sides (the ISR has no contra
    // line) and the two movements that reach no line (Vales without accounts, Prima
    // without a mode).
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("Póliza Con Errores"));
    const QString message = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(message.contains(QStringLiteral("(3) Movs NARANJA")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Cargos:     330.00")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Abonos:     345.00")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("2 Movs del Periodo sin Línea")), qPrintable(message));
    // Each named, with its count and amount.
    for (const char *line : {"P 3 Vales (1):  40.00", "P 4 Prima (1):  5.00"})
        QVERIFY2(message.contains(QString::fromUtf8(line)), qPrintable(message));
    // The difference by concept: the ISR's 15.00 credited without its contra line; the
    // perceptions have theirs on the contra line of P.
    QVERIFY2(message.contains(QStringLiteral("Sin Contrapartida (Cargos - Abonos):\n       D 1 ISR:  -15.00")),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("P 1 ")) && !message.contains(QStringLiteral("P 2 ")), qPrintable(message));
}

// Department lines that share the concept, the department number and the segment come
// by the department's id, then by the proration table's row.
void TestFrmRep513::departmentLinesInTheirOwnOrder_data()
{
    QTest::addColumn<bool>("sharedNumber");   // else: two proration lines of department 10 in segment 1
    QTest::addColumn<QStringList>("expected"); // account|debit|concept text
    QTest::newRow("two proration lines in one segment")
        << false << QStringList{"51000011|30|P 1 Sueldo  (Ventas)", "51000012|70|P 1 Sueldo  (Ventas)"};
    QTest::newRow("two departments numbered 10")
        << true << QStringList{"51000011|100|P 1 Sueldo  (Ventas)", "51000011|200|P 1 Sueldo  (Mostrador)"};
}

void TestFrmRep513::departmentLinesInTheirOwnOrder()
{
    QFETCH(bool, sharedNumber);
    QFETCH(QStringList, expected);
    JournalFixture f;
    f.co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas")});
    const QStringList columns{"NumeroDepto", "Cuenta", "Segmento", "Porcentaje"};
    const int p1 = f.addAccountConcept('P', 1, "Sueldo", "D", "51000000", "21050000", "C");
    const int period = f.co.periodId(1, 2025, 3);
    auto mov = [&](int emp, double amount) {
        f.co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = p1, .importeTotal = amount});
    };
    if (sharedNumber) {
        f.co.addDepartment({.id = 4, .numero = 10, .descripcion = QStringLiteral("Mostrador")});
        f.co.addNumericTable(7, QStringLiteral("prorrateoPoliza"), {{10, 11, 1, 100.0}}, columns);
        mov(f.co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 1}), 100);
        mov(f.co.addEmployee({.codigo = QStringLiteral("002"), .idDepartamento = 4}), 200);
    } else {
        f.co.addNumericTable(7, QStringLiteral("prorrateoPoliza"), {{10, 11, 1, 30.0}, {10, 12, 1, 70.0}}, columns);
        mov(f.co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 1}), 100);
    }
    f.open();
    frmRep_513 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QStringList lines;
    for (int r = 6; r < 6 + expected.size(); ++r)
        lines << probe.text(r, 2) + QLatin1Char('|') + probe.text(r, 3) + QLatin1Char('|') + probe.text(r, 6);
    QCOMPARE(lines, expected);
}

VIRELDO_TEST_MAIN(TestFrmRep513)
#include "tst_frmrep513.moc"
