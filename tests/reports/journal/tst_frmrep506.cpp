// The DYNAMICS journal-entry window driven by control name on a small company,
// and the workbooks its runs hand over.

#include <QTest>

#include "JournalFixture.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_506.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Account structure 4-2-2 with the department part at 7, length 2 (JournalFixture).
// Departments 10 Ventas (account 61000042, segment ADM), 20 Planta (no account, PLANTA).
// Concepts (kind, number, mode, account, contra, side):
//   P1 Sueldo base D 51000000 contra 21050001 debit; P2 Bono G 61100000 debit;
//   P3 Vales G without account; O1 IMSS D 61500000 contra 21070000 debit;
//   O2 Infonavit G 61600000 (an obligation in global mode); D1 ISR G 21060000 "T";
//   D2 Cuota D 21080000 "T" (a deduction by department); N0 Neto.
// Period 3: 001 (Ventas) P1 1000 P2 100 P3 40 O1 70 O2 20 D1 150 D2 10 N 900;
//           002 (Planta) P1 500 O1 30 D1 50 N 450.
struct DynamicsCompany : JournalFixture
{
    // sharedNumber: a third department, 10 Mostrador (id 3, account 61000043, segment MOS),
    // with 003: P1 300 O1 20 N 280.
    explicit DynamicsCompany(bool twoNetConcepts = false, bool sharedNumber = false)
    {
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas"),
                          .extra = {{"cuentacw", "61000042"}, {"csegmentonegocio", "ADM"}}});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Planta"),
                          .extra = {{"cuentacw", ""}, {"csegmentonegocio", "PLANTA"}}});
        const int p1 = addAccountConcept('P', 1, "Sueldo base", "D", "51000000", "21050001", "C");
        const int p2 = addAccountConcept('P', 2, "Bono", "G", "61100000", "", "t");
        const int p3 = addAccountConcept('P', 3, "Vales", "G", "", "", "C");
        const int o1 = addAccountConcept('O', 1, "IMSS", "D", "61500000", "21070000", "C");
        const int o2 = addAccountConcept('O', 2, "Infonavit", "G", "61600000", "21090000", "C");
        const int d1 = addAccountConcept('D', 1, "ISR", "G", "21060000", "", "T");
        const int d2 = addAccountConcept('D', 2, "Cuota", "D", "21080000", "", "T");
        const int n0 = addAccountConcept('N', 0, "Neto", "G", "", "", "T");
        if (twoNetConcepts)
            addAccountConcept('N', 1, "Neto bis", "G", "", "", "T");
        const int e1 = co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 1});
        const int e2 = co.addEmployee({.codigo = QStringLiteral("002"), .idDepartamento = 2});
        const int period = co.periodId(1, 2025, 3);
        auto mov = [&](int emp, int conceptId, double amount) {
            co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = amount});
        };
        mov(e1, p1, 1000), mov(e1, p2, 100), mov(e1, p3, 40), mov(e1, o1, 70), mov(e1, o2, 20), mov(e1, d1, 150),
            mov(e1, d2, 10), mov(e1, n0, 900);
        mov(e2, p1, 500), mov(e2, o1, 30), mov(e2, d1, 50), mov(e2, n0, 450);
        if (sharedNumber) {
            co.addDepartment({.id = 3, .numero = 10, .descripcion = QStringLiteral("Mostrador"),
                              .extra = {{"cuentacw", "61000043"}, {"csegmentonegocio", "MOS"}}});
            const int e3 = co.addEmployee({.codigo = QStringLiteral("003"), .idDepartamento = 3});
            mov(e3, p1, 300), mov(e3, o1, 20), mov(e3, n0, 280);
        }
    }
};

QString row(const WorkbookProbe &p, int r, int last = 15)
{
    QStringList cells;
    for (int c = 1; c <= last; ++c)
        cells << p.text(r, c);
    return cells.join(QLatin1Char('|'));
}

} // namespace

class TestFrmRep506 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void importSheet();
    void inKindPerceptionsBalance();
    void departmentsSharingANumber();
    void severalNetConcepts();
    void onlyNetPay();
};

void TestFrmRep506::importSheet()
{
    DynamicsCompany f;
    f.open();
    frmRep_506 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep->objectName(), QStringLiteral("fraRep_506"));
    QCOMPARE(w.fraRep->title(), QStringLiteral(" Póliza para DYNAMICS "));
    QVERIFY(h.control(QStringLiteral("cmdExitRep_506")));
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);

    QDate end;
    {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT fechafin FROM nom10002 WHERE idtipoperiodo=1 AND ejercicio=2025 AND numeroperiodo=3"));
        end = rs.Fields(0).toDate();
    }
    const QString lead = QStringLiteral("TRAVO|1003|%1|DG|").arg(end.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(probe.sheet->name(), QStringLiteral("Semanal 3 2025"));
    QCOMPARE(probe.titles(1).join(QLatin1Char('|')),
             QStringLiteral("INTERID|SEQ|FECHA|DOCORIGEN|REFERENCIA|CURNCYID|ACTNUMST|DEBITAMT|CRDTAMNT|REFDISTRIB|TIPOMONTO|"
                            "DIMENSION|CODIGO 1|MONTO 1|REFERENCIA 1|CODIGO 2|MONTO 2|REFERENCIA 2|CODIGO 3|MONTO 3|"
                            "REFERENCIA 3|REFERENCIA 3"));
    const QString ref = QStringLiteral("Nom Sema # 3 2025 ");
    const QStringList expected = {
        // department lines: the department's characters 7-8 in the concept's account; "5..." is CCP
        lead + ref + QStringLiteral("P 1 Sueldo bas Ventas|MEX|51000042|1000||") + ref
            + QStringLiteral("P 1 Sueldo bas Ventas|M|CCP|ADM|1000|") + ref + QStringLiteral("P 1 Sueldo bas Ventas"),
        lead + ref + QStringLiteral("O 1 IMSS Ventas|MEX|61500042|70||") + ref + QStringLiteral("O 1 IMSS Ventas|M|CCGO|ADM|70|")
            + ref + QStringLiteral("O 1 IMSS Ventas"),
        // global lines: "t" is no credit
        lead + ref + QStringLiteral("P 2 Bono |MEX|61100000|100||") + ref + QStringLiteral("P 2 Bono |||||"),
        lead + ref + QStringLiteral("D 1 ISR |MEX|21060000||200|") + ref + QStringLiteral("D 1 ISR |||||"),
        // net pay to perception 1's contra account
        lead + ref + QStringLiteral("NETO |MEX|21050001||1350|") + ref + QStringLiteral("NETO |||||"),
        // obligation contra line: every department's movements, those set apart included
        lead + ref + QStringLiteral("O 1 IMSS |MEX|21070000||100|") + ref + QStringLiteral("O 1 IMSS |||||"),
    };
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(row(probe, 2 + i), expected[i]);
    QCOMPARE(probe.lastRow(), 7);

    // Planta has no account: its lines go apart, the account made with an empty department part.
    probe.sheet = probe.app->activeWorkbook()->worksheet(2);
    QCOMPARE(probe.sheet->name(), QStringLiteral("SIN Cta (Semanal 3 2025)"));
    QCOMPARE(row(probe, 2, 9), lead + ref + QStringLiteral("P 1 Sueldo bas Planta|MEX|510000|500|"));
    QCOMPARE(row(probe, 3, 9), lead + ref + QStringLiteral("O 1 IMSS Planta|MEX|615000|30|"));
    QCOMPARE(probe.lastRow(), 3);

    // Debits 1000 + 70 + 100 = 1170, credits 200 + 1350 + 100 = 1650; the Planta lines are
    // apart; P3 (no account), O2 (global obligation) and D2 (deduction by department)
    // reach no line.
    QCOMPARE(hooks.windows().size(), 1);
    const QString message = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    for (const char *line : {"Cargos:     1170.00", "Abonos:     1650.00", "Diferencia: -480.00", "2 Línea(s) en Hoja SIN Cta",
                             "3 Movs del Periodo sin Línea",
                             // each of them named, with its count and amount
                             "D 2 Cuota (1):  10.00", "O 2 Infonavit (1):  20.00", "P 3 Vales (1):  40.00"})
        QVERIFY2(message.contains(QString::fromUtf8(line)), qPrintable(message));
    // Each amount without counterpart by concept: Planta's salary (apart) and P3 lack their
    // debit, so does Planta's IMSS whose contra line carries both departments; D2 lacks its
    // credit; and 001's net pay is 80 below his perceptions less deductions. Together
    // they are the difference.
    const QMap<QString, qint64> oneSided = OneSidedCents(message);
    const QMap<QString, qint64> expectedOneSided{{QStringLiteral("P 1 Sueldo base"), -50000},
                                                 {QStringLiteral("P 3 Vales"), -4000},
                                                 {QStringLiteral("O 1 IMSS"), -3000},
                                                 {QStringLiteral("D 2 Cuota"), 1000},
                                                 {QStringLiteral("Percepciones - Deducciones - Neto"), 8000}};
    QCOMPARE(oneSided, expectedOneSided);
    qint64 sum = 0;
    for (qint64 c : oneSided)
        sum += c;
    QCOMPARE(sum, qint64(117000 - 165000));
}

// Two departments numbered 10: each keeps its lines together, the one of the lower id first,
// whatever their names.
void TestFrmRep506::departmentsSharingANumber()
{
    DynamicsCompany f(false, true);
    f.open();
    frmRep_506 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    // Account, debit and segment of the department lines.
    QStringList lines;
    for (int r = 2; r <= 5; ++r)
        lines << probe.text(r, 7) + QLatin1Char('|') + probe.text(r, 8) + QLatin1Char('|') + probe.text(r, 13);
    QCOMPARE(lines, (QStringList{"51000042|1000|ADM", "61500042|70|ADM", "51000043|300|MOS", "61500043|20|MOS"}));
}

// In-kind perceptions are not in the net pay: the entry credits their counterpart, and
// leaves out the deductions in kind that the net pay leaves out, so that a payroll
// whose every concept has its account gives debits equal to credits.
void TestFrmRep506::inKindPerceptionsBalance()
{
    JournalFixture f;
    f.co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas"),
                        .extra = {{"cuentacw", "61000042"}, {"csegmentonegocio", "ADM"}}});
    const int p1 = f.addAccountConcept('P', 1, "Sueldo base", "D", "51000000", "21050001", "C");
    const int p32 = f.co.addConcept({.tipo = 'P', .numero = 32, .descripcion = QStringLiteral("Despensa en vales"), .especie = true,
                                     .extra = {{"cuentacw", "51320000"}, {"contracuentacw", "21050002"},
                                               {"contabcuentacw", "D"}, {"tipomovtocw", "C"}}});
    const int p9 = f.co.addConcept({.tipo = 'P', .numero = 9, .descripcion = QStringLiteral("Comedor"), .especie = true,
                                    .extra = {{"cuentacw", "51090000"}, {"contracuentacw", "21050009"},
                                              {"contabcuentacw", "G"}, {"tipomovtocw", "C"}}});
    const int o1 = f.addAccountConcept('O', 1, "IMSS", "D", "61500000", "21070000", "C");
    const int d1 = f.addAccountConcept('D', 1, "ISR", "G", "21060000", "", "T");
    const int d32 = f.co.addConcept({.tipo = 'D', .numero = 32, .descripcion = QStringLiteral("Subsidio acreditado"), .especie = true,
                                     .extra = {{"cuentacw", "21060032"}, {"contabcuentacw", "G"}, {"tipomovtocw", "T"}}});
    const int n0 = f.addAccountConcept('N', 0, "Neto", "G", "", "", "T");
    const int e1 = f.co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 1});
    const int e2 = f.co.addEmployee({.codigo = QStringLiteral("002"), .idDepartamento = 1});
    const int period = f.co.periodId(1, 2025, 3);
    auto mov = [&](int emp, int conceptId, double amount) {
        f.co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = amount});
    };
    // Net pay = cash perceptions - cash deductions.
    mov(e1, p1, 1000), mov(e1, p32, 120.50), mov(e1, p9, 30), mov(e1, o1, 70), mov(e1, d1, 90), mov(e1, d32, -12.25),
        mov(e1, n0, 910);
    mov(e2, p1, 800), mov(e2, p32, 99.99), mov(e2, o1, 50), mov(e2, d1, 60), mov(e2, n0, 740);
    f.open();
    frmRep_506 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    qint64 debit = 0, credit = 0;
    QStringList counterparts;
    for (int r = 2; r <= probe.lastRow(); ++r) {
        debit += Cents(probe.text(r, 8));
        credit += Cents(probe.text(r, 9));
        QVERIFY2(probe.text(r, 7) != QLatin1String("21060032"), "the deduction in kind stays out");
        if (probe.text(r, 7).startsWith(QLatin1String("2105000")) && probe.text(r, 7) != QLatin1String("21050001"))
            counterparts << probe.text(r, 7) + QLatin1Char('=') + probe.text(r, 9);
    }
    // Debits: salaries 1800, vouchers 220.49, meals 30, IMSS 120.
    QCOMPARE(debit, qint64(180000 + 22049 + 3000 + 12000));
    QCOMPARE(credit, debit);
    QCOMPARE(counterparts, (QStringList{QStringLiteral("21050009=30"), QStringLiteral("21050002=220.49")}));
    QVERIFY(hooks.windows().isEmpty());
}

void TestFrmRep506::severalNetConcepts()
{
    DynamicsCompany f(true);
    f.open();
    frmRep_506 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    // The net concept added last (the highest id) has no movement: no net line.
    QCOMPARE(probe.text(6, 5), QStringLiteral("Nom Sema # 3 2025 O 1 IMSS "));
    QCOMPARE(hooks.windows().size(), 1);
    const QString message = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QVERIFY2(message.contains(QStringLiteral("2 Conceptos de Neto")), qPrintable(message));
}

void TestFrmRep506::onlyNetPay()
{
    JournalFixture f;
    const int n0 = f.co.addConcept({.tipo = 'N', .numero = 0, .descripcion = QStringLiteral("Neto")});
    const int e1 = f.co.addEmployee({.codigo = QStringLiteral("001")});
    f.co.addMovement({.idEmpleado = e1, .idPeriodo = f.co.periodId(1, 2025, 3), .idConcepto = n0, .importeTotal = 10});
    f.open();
    frmRep_506 w;
    QString message;
    runWithoutEntry(w, QStringLiteral("3"), message);
    QVERIFY(message.contains(QStringLiteral("NO Hay Movimientos")));
    QVERIFY(w.cmdDoReport->isVisible());
}

VIRELDO_TEST_MAIN(TestFrmRep506)
#include "tst_frmrep506.moc"
