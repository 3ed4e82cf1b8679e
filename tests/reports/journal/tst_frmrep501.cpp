// The SOLOMON journal-entry window driven by control name on a small company,
// and the workbooks its runs hand over.

#include <QTest>

#include "CoreFixture.h"
#include "JournalFixture.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_501.h"
#include "frmRep_506.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Departments 10 Ventas (account 61000001) and 20 Planta (62000002); employee 003
// belongs to a department that does not exist. Concepts by mode:
//   P1 Sueldo 'D', P5 Bono 'G' (no line takes it), P32 'G' contra 21320000,
//   P38 'G' account 51380000, O1 IMSS 'D' contra 21070001, D1 ISR 'G' 21060001,
//   D2 Sindicato 'G' without account, D3 Préstamo 'E' 11400000, D4 Fonacot 'D',
//   D5 Subsidio acreditado 'G' in kind 21050005 (outside the net pay), N0 Neto contra 21050000.
// Tables P {1: 11}, O {1: 21}, N {0: 99}, D {7: 5} (D4 not listed), for Semanal.
// Period 3 (closed): 001 P1 1000 P38 10 P32 0 O1 100 D1 150 D2 30 D3 50 D5 25 N 780;
//   002 P1 2000 P5 60 O1 200 D1 300 D4 40 N 1720; 003 P1 500 N 500.
struct SolomonCompany : JournalFixture
{
    SolomonCompany(bool withTables = true)
    {
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas"), .extra = {{"cuentacw", "61000001"}}});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Planta"), .extra = {{"cuentacw", "62000002"}}});
        auto addConcept = [this](char kind, int number, const char *name, const char *mode, const char *account, const char *contra) {
            return co.addConcept({.tipo = kind, .numero = number, .descripcion = QString::fromUtf8(name),
                                  .extra = {{"cuentacw", QString::fromUtf8(account)}, {"contracuentacw", QString::fromUtf8(contra)},
                                            {"contabcuentacw", QString::fromUtf8(mode)}}});
        };
        const int p1 = addConcept('P', 1, "Sueldo", "D", "", "");
        const int p5 = addConcept('P', 5, "Bono", "G", "51050000", "");
        const int p32 = addConcept('P', 32, "Subsidio", "G", "", "21320000");
        const int p38 = addConcept('P', 38, "Prima", "G", "51380000", "");
        const int o1 = addConcept('O', 1, "IMSS patronal", "D", "", "21070001");
        const int d1 = addConcept('D', 1, "ISR", "G", "21060001", "");
        const int d2 = addConcept('D', 2, "Sindicato", "G", "", "");
        const int d3 = addConcept('D', 3, "Préstamo", "E", "11400000", "");
        const int d4 = addConcept('D', 4, "Fonacot", "D", "", "");
        const int d5 = co.addConcept({.tipo = 'D', .numero = 5, .descripcion = QStringLiteral("Subsidio acreditado"), .especie = true,
                                      .extra = {{"cuentacw", "21050005"}, {"contabcuentacw", "G"}}});
        const int n0 = addConcept('N', 0, "Neto", "G", "", "21050000");
        const int e1 = co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 1});
        const int e2 = co.addEmployee({.codigo = QStringLiteral("002"), .idDepartamento = 2});
        const int e3 = co.addEmployee({.codigo = QStringLiteral("003"), .idDepartamento = 9});
        const int period = co.periodId(1, 2025, 3);
        auto mov = [&](int emp, int conceptId, double amount) {
            co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = amount});
        };
        mov(e1, p1, 1000), mov(e1, p38, 10), mov(e1, p32, 0), mov(e1, o1, 100), mov(e1, d1, 150), mov(e1, d2, 30),
            mov(e1, d3, 50), mov(e1, d5, 25), mov(e1, n0, 780);
        mov(e2, p1, 2000), mov(e2, p5, 60), mov(e2, o1, 200), mov(e2, d1, 300), mov(e2, d4, 40), mov(e2, n0, 1720);
        mov(e3, p1, 500), mov(e3, n0, 500);
        if (!withTables)
            return;
        const QStringList cols{"CONCEPTO", "Cta SEMANAL"};
        co.addNumericTable(41, QStringLiteral("P"), {{1, 11}}, cols);
        co.addNumericTable(42, QStringLiteral("O"), {{1, 21}}, cols);
        co.addNumericTable(43, QStringLiteral("N"), {{0, 99}}, cols);
        co.addNumericTable(44, QStringLiteral("D"), {{7, 5}}, cols);
    }
};

QString row(const WorkbookProbe &p, int r)
{
    QStringList cells;
    for (int c = 1; c <= 9; ++c)
        cells << p.text(r, c);
    return cells.join(QLatin1Char('|'));
}

} // namespace

class TestFrmRep501 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choosesOnePeriod();
    void modeSwitchBringsBackTheFirstType();
    void journalAndMissingAccountSheets();
    void perception38ByDepartmentAndNetOwnAccount();
    void departmentsSharingANumber();
    void missingDigitsTable();
    void nothingInThePeriod();
    void abortedWhileWriting();
};

void TestFrmRep501::choosesOnePeriod()
{
    SolomonCompany f;
    f.open();
    frmRep_501 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.fraRep->objectName(), QStringLiteral("fraRep_501"));
    QCOMPARE(w.fraRep->title(), QStringLiteral(" Póliza para SOLOMON "));
    QVERIFY(h.control(QStringLiteral("cmdExitRep_501")));
    QCOMPARE(h.text(QStringLiteral("cmdDoReport")), QStringLiteral("Generar Póliza"));
    // Histórico, the current exercise, the period before the working one (5) chosen.
    QVERIFY(h.get<QRadioButton>(QStringLiteral("optVigHis"), 1)->isChecked());
    QCOMPARE(h.text(QStringLiteral("cboYear")), QStringLiteral("2025"));
    QCOMPARE(h.text(QStringLiteral("cboPer")), QStringLiteral("4"));
    QCOMPARE(h.text(QStringLiteral("lblRangoPer")), QStringLiteral("(1 - 52)"));
    // The journal windows' label has two blanks at each joint.
    QCOMPARE(h.text(QStringLiteral("lblEjerPerTrabajo")), QStringLiteral("Vigente:  Per_5  Ejer_2025"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // Vigente: only the working period, the exercise fixed.
    QVERIFY(h.click(QStringLiteral("optVigHis"), 0));
    QCOMPARE(w.cboPer->count(), 1);
    QCOMPARE(h.text(QStringLiteral("cboPer")), QStringLiteral("5"));
    QVERIFY(!w.cboPer->isEnabled());
    QVERIFY(!w.cboYear->isEnabled());
    // An exercise without periods: nothing to run.
    QVERIFY(h.click(QStringLiteral("optVigHis"), 1));
    QVERIFY(h.select(QStringLiteral("cboYear"), QStringLiteral("2024")));
    QCOMPARE(h.text(QStringLiteral("lblRangoPer")), QStringLiteral("(0 - 0)"));
    QVERIFY(!w.cmdDoReport->isEnabled());
    // A typed period outside the list is refused with the window's message and the
    // focus stays; a listed one is chosen.
    QVERIFY(h.select(QStringLiteral("cboYear"), QStringLiteral("2025")));
    UiHookScope hooks;
    w.cboPer->setFocus();
    WindowHarness::pump();
    w.cboPer->setEditText(QStringLiteral("99"));
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 1);
    QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Periodo Incorrecto"));
    QCOMPARE(hooks.boxes()[0].text, QStringLiteral("Periodo  99  es Inválido.  Debe estar en el Rango: (1 - 52)"));
    QCOMPARE(h.focusKey(), QStringLiteral("cboPer"));
    hooks.reset();
    w.cboPer->setEditText(QStringLiteral("07"));
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
    QCOMPARE(hooks.boxes().size(), 0);
    QCOMPARE(w.choice().period, 7);
}

// A switch between "Vigente" and "Histórico" brings the exercise back to the current
// one; in this window a new exercise brings back the first period type, so the switch
// does too. DYNAMICS keeps the chosen type.
void TestFrmRep501::modeSwitchBringsBackTheFirstType()
{
    SolomonCompany f;
    f.co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                        .periodoTrabajo = 20, .exercises = {2025}});
    f.open();
    for (const bool solomon : {true, false}) {
        std::unique_ptr<JournalWindow> w;
        if (solomon)
            w = std::make_unique<frmRep_501>();
        else
            w = std::make_unique<frmRep_506>();
        WindowHarness h(w.get());
        QVERIFY(h.open());
        QCOMPARE(w->cboTipPer->currentIndex(), 0);
        w->cboTipPer->setCurrentIndex(1);
        QCOMPARE(h.text(QStringLiteral("cboPer")), QStringLiteral("19"));
        QVERIFY(h.click(QStringLiteral("optVigHis"), 0));
        QCOMPARE(w->cboTipPer->currentIndex(), solomon ? 0 : 1);
        w->cboTipPer->setCurrentIndex(1);
        QVERIFY(h.click(QStringLiteral("optVigHis"), 1));
        QCOMPARE(w->cboTipPer->currentIndex(), solomon ? 0 : 1);
        QCOMPARE(h.text(QStringLiteral("cboYear")), QStringLiteral("2025"));
        // The period list is the chosen type's.
        QCOMPARE(h.text(QStringLiteral("cboPer")), solomon ? QStringLiteral("4") : QStringLiteral("19"));
    }
}

void TestFrmRep501::journalAndMissingAccountSheets()
{
    SolomonCompany f;
    f.open();
    frmRep_501 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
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
    const QString date = end.toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(probe.sheet->name(), QStringLiteral("Semanal 3 2025"));
    // Batch row: control total = the credit sum of the totals row.
    QCOMPARE(row(probe, 1), QStringLiteral("LEVEL0||GJ|N|%1|H|3800||").arg(end.toString(QStringLiteral("yyyyMM"))));
    QCOMPARE(probe.formula(1, 7), QStringLiteral("=G13"));
    const QString dept10 = QStringLiteral("Sem 3 2025 Ventas"), dept20 = QStringLiteral("Sem 3 2025 Planta");
    const QString text = QStringLiteral("Semanal 3 2025");
    const QStringList expected = {
        // 1: by department, perceptions before obligations, department account + table digits
        QStringLiteral("LEVEL1|61000011|10|Sem 3|%1|1000||%2|Sueldo").arg(date, dept10),
        QStringLiteral("LEVEL1|61000021|10|Sem 3|%1|100||%2|IMSS patronal").arg(date, dept10),
        QStringLiteral("LEVEL1|62000011|20|Sem 3|%1|2000||%2|Sueldo").arg(date, dept20),
        QStringLiteral("LEVEL1|62000021|20|Sem 3|%1|200||%2|IMSS patronal").arg(date, dept20),
        // 2: 38 a debit to its account, then 32 a credit to its contra account, even at 0
        QStringLiteral("LEVEL1|51380000||Sem 3|%1|10||%2|Prima").arg(date, text),
        QStringLiteral("LEVEL1|21320000||Sem 3|%1||0|%2|Subsidio").arg(date, text),
        // 3: global deductions (D2 has no account)
        QStringLiteral("LEVEL1|21060001||Sem 3|%1||450|%2|ISR").arg(date, text),
        // 5: per employee: four characters of the account and the employee code
        QStringLiteral("LEVEL1|1140001||Sem 3|%1||50|[001] %2|Préstamo").arg(date, text),
        // 6: the obligation's contra account with the sum of its departments
        QStringLiteral("LEVEL1|21070001||Sem 3|%1||300|%2|IMSS patronal").arg(date, text),
        // 7: net pay to the net concept's contra account with table N's digits
        QStringLiteral("LEVEL1|21050099||Sem 3|%1||3000|%2|Neto").arg(date, text),
    };
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(row(probe, 2 + i), expected[i]);
    QCOMPARE(row(probe, 12), QStringLiteral("||||||||"));
    QCOMPARE(row(probe, 13), QStringLiteral("||||TOTALES|3310|3800||"));
    QCOMPARE(probe.formula(13, 6), QStringLiteral("=SUM(F2:F11)"));
    QCOMPARE(probe.formula(13, 7), QStringLiteral("=SUM(G2:G11)"));

    // The missing-account sheet: a blank row after groups 2, 3 and 4.
    XlWorksheet *missing = probe.app->activeWorkbook()->worksheet(2);
    QCOMPARE(missing->name(), QStringLiteral("SIN Cta (Semanal 3 2025)"));
    probe.sheet = missing;
    QCOMPARE(row(probe, 2), QStringLiteral("||||||||"));
    QCOMPARE(row(probe, 3), QStringLiteral("LEVEL1|||Sem 3|%1||30|%2|Sindicato").arg(date, text));
    QCOMPARE(row(probe, 5), QStringLiteral("LEVEL1|62000002|20|Sem 3|%1||40|%2|Fonacot").arg(date, dept20));
    QCOMPARE(probe.lastRow(), 5);

    // The entry does not balance: debits 3310, credits 3800; two lines lack their account;
    // P5 (global perception) and 003's department-mode salary reach no line; the deduction
    // in kind is left out on purpose and not counted.
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(hooks.windows()[0].title.trimmed(), QStringLiteral("Póliza Generada"));
    const QString message = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    const QString indent(5, QLatin1Char(' '));
    for (const char *line : {"Cargos:     3310.00", "Abonos:     3800.00", "Diferencia: -490.00", "2 Línea(s) en Hoja SIN Cta",
                             "2 Movs del Periodo sin Línea"})
        QVERIFY2(message.contains(indent + QString::fromUtf8(line)), qPrintable(message));
    // By concept: 003's salary (no department) and P5 lack their debit; D2 (apart) and D4
    // (apart) their credit; they add up to the difference.
    const QMap<QString, qint64> expectedOneSided{{QStringLiteral("P 1 Sueldo"), -50000},
                                                 {QStringLiteral("P 5 Bono"), -6000},
                                                 {QStringLiteral("D 2 Sindicato"), 3000},
                                                 {QStringLiteral("D 4 Fonacot"), 4000}};
    QCOMPARE(OneSidedCents(message), expectedOneSided);
}

// Perception 38 booked by department is debited once, with the department lines; the
// net concept whose account is its own (no contra account) credits the net pay there.
// With every concept in its table the entry balances.
void TestFrmRep501::perception38ByDepartmentAndNetOwnAccount()
{
    JournalFixture f;
    f.co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas"), .extra = {{"cuentacw", "61000001"}}});
    auto addConcept = [&f](char kind, int number, const char *name, const char *mode, const char *account, const char *contra) {
        return f.co.addConcept({.tipo = kind, .numero = number, .descripcion = QString::fromUtf8(name),
                                .extra = {{"cuentacw", QString::fromUtf8(account)}, {"contracuentacw", QString::fromUtf8(contra)},
                                          {"contabcuentacw", QString::fromUtf8(mode)}}});
    };
    const int p1 = addConcept('P', 1, "Sueldo", "D", "", "");
    const int p38 = addConcept('P', 38, "Fondo de ahorro empresa", "D", "51380000", "");
    const int d1 = addConcept('D', 1, "ISR", "G", "21060001", "");
    const int n0 = addConcept('N', 0, "Neto", "G", "21050000", "");
    const int e1 = f.co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 1});
    const int period = f.co.periodId(1, 2025, 3);
    for (const auto &[conceptId, amount] : QList<QPair<int, double>>{{p1, 1000}, {p38, 54.42}, {d1, 100}, {n0, 954.42}})
        f.co.addMovement({.idEmpleado = e1, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = amount});
    const QStringList cols{"CONCEPTO", "Cta SEMANAL"};
    f.co.addNumericTable(41, QStringLiteral("P"), {{1, 11}, {38, 38}}, cols);
    f.co.addNumericTable(42, QStringLiteral("O"), {{1, 21}}, cols);
    f.co.addNumericTable(43, QStringLiteral("N"), {{0, 99}}, cols);
    f.open();
    frmRep_501 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QStringList lines;
    qint64 debit = 0, credit = 0;
    for (int r = 2; probe.text(r, 1) == QLatin1String("LEVEL1"); ++r) {
        lines << probe.text(r, 2) + QLatin1Char('|') + probe.text(r, 6) + QLatin1Char('|') + probe.text(r, 7);
        debit += Cents(probe.text(r, 6));
        credit += Cents(probe.text(r, 7));
    }
    QCOMPARE(lines, (QStringList{QStringLiteral("61000011|1000|"), QStringLiteral("61000038|54.42|"),
                                 QStringLiteral("21060001||100"), QStringLiteral("21050099||954.42")}));
    QCOMPARE(debit, qint64(105442));
    QCOMPARE(credit, debit);
    // Nothing apart, nothing to report.
    QCOMPARE(probe.app->activeWorkbook()->worksheet(2)->usedArea().r2, 1);
    QVERIFY(hooks.windows().isEmpty());
}

// Two departments numbered 10: each keeps its lines together, the one of the lower id first,
// whatever their names.
void TestFrmRep501::departmentsSharingANumber()
{
    JournalFixture f;
    f.co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Ventas"), .extra = {{"cuentacw", "61000001"}}});
    f.co.addDepartment({.id = 3, .numero = 10, .descripcion = QStringLiteral("Mostrador"), .extra = {{"cuentacw", "63000003"}}});
    auto addConcept = [&f](char kind, int number, const char *name, const char *mode, const char *contra) {
        return f.co.addConcept({.tipo = kind, .numero = number, .descripcion = QString::fromUtf8(name),
                                .extra = {{"contracuentacw", QString::fromUtf8(contra)}, {"contabcuentacw", QString::fromUtf8(mode)}}});
    };
    const int p1 = addConcept('P', 1, "Sueldo", "D", "");
    const int o1 = addConcept('O', 1, "IMSS patronal", "D", "21070001");
    const int d4 = addConcept('D', 4, "Fonacot", "D", "");
    const int n0 = addConcept('N', 0, "Neto", "G", "21050000");
    const int mostrador = f.co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 3});
    const int ventas = f.co.addEmployee({.codigo = QStringLiteral("002"), .idDepartamento = 1});
    const int period = f.co.periodId(1, 2025, 3);
    auto mov = [&](int emp, int conceptId, double amount) {
        f.co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = amount});
    };
    mov(mostrador, p1, 1000), mov(mostrador, o1, 100), mov(mostrador, d4, 40), mov(mostrador, n0, 960);
    mov(ventas, p1, 2000), mov(ventas, o1, 200), mov(ventas, d4, 30), mov(ventas, n0, 1970);
    const QStringList cols{"CONCEPTO", "Cta SEMANAL"};
    f.co.addNumericTable(41, QStringLiteral("P"), {{1, 11}}, cols);
    f.co.addNumericTable(42, QStringLiteral("O"), {{1, 21}}, cols);
    f.co.addNumericTable(43, QStringLiteral("N"), {{0, 99}}, cols);
    f.co.addNumericTable(44, QStringLiteral("D"), {{4, 5}}, cols);
    f.open();
    frmRep_501 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    // Account, department, debit, credit and text of each line.
    QStringList lines;
    for (int r = 2; probe.text(r, 1) == QLatin1String("LEVEL1"); ++r)
        lines << QStringList{probe.text(r, 2), probe.text(r, 3), probe.text(r, 6), probe.text(r, 7), probe.text(r, 8)}.join(QLatin1Char('|'));
    const QString ventasText = QStringLiteral("Sem 3 2025 Ventas"), mostradorText = QStringLiteral("Sem 3 2025 Mostrador");
    const QStringList expected = {
        // debits by department, perceptions before obligations
        "61000011|10|2000||" + ventasText, "61000021|10|200||" + ventasText,
        "63000011|10|1000||" + mostradorText, "63000021|10|100||" + mostradorText,
        // deductions by department
        "61000005|10||30|" + ventasText, "63000005|10||40|" + mostradorText,
        // the obligation's contra account and the net pay
        "21070001|||300|Semanal 3 2025", "21050099|||2930|Semanal 3 2025"};
    QCOMPARE(lines, expected);
    QCOMPARE(hooks.windows().size(), 0);
}

void TestFrmRep501::missingDigitsTable()
{
    SolomonCompany f(false);
    f.co.addNumericTable(41, QStringLiteral("P"), {{1, 11}}, {"CONCEPTO", "Cta SEMANAL"});
    f.co.addNumericTable(42, QStringLiteral("O"), {{1, 21}}, {"CONCEPTO", "Cta QUINCENAL"});
    f.open();
    frmRep_501 w;
    QString message;
    runWithoutEntry(w, QStringLiteral("3"), message);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(message.contains(QStringLiteral(" Tabla 'O' NO Encontrada:")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("' Con Digs Cta para Depto_Concep, Periodo 'Semanal'")), qPrintable(message));
    // The run's tables are gone and the window can run again.
    QVERIFY(w.cmdDoReport->isVisible());
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsPOD")));
}

void TestFrmRep501::nothingInThePeriod()
{
    SolomonCompany f;
    f.open();
    frmRep_501 w;
    QString message;
    runWithoutEntry(w, QStringLiteral("2"), message);
    QVERIFY(message.contains(QStringLiteral("NO Hay Movimientos")));
}

void TestFrmRep501::abortedWhileWriting()
{
    SolomonCompany f;
    f.open();
    frmRep_501 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select(QStringLiteral("cboPer"), QStringLiteral("3")));
    // The abort is asked once the first department line is written.
    connect(w.prgDoingReport, &QProgressBar::valueChanged, this, [](int value) {
        if (value > 0)
            gAbort = true;
    });
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    gAbort = false;
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(hooks.windows().isEmpty());
    // The line written stays, the banner goes two rows below it, and no totals are written.
    QCOMPARE(probe.text(2, 2), QStringLiteral("61000011"));
    QCOMPARE(probe.text(4, 2), QStringLiteral("....Reporte ABORTADO...."));
    QCOMPARE(probe.lastRow(), 4);
    QCOMPARE(probe.formula(1, 7), QString());
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsPOD")));
    QVERIFY(w.cmdDoReport->isEnabled());
}

VIRELDO_TEST_MAIN(TestFrmRep501)
#include "tst_frmrep501.moc"
