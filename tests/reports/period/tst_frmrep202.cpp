// The incidences window driven by control name on a small company, and the
// sheets its runs hand over.

#include <QTest>

#include "PeriodFixture.h"
#include "CoreFixture.h"
#include "PeriodProbe.h"
#include "PeriodTestHelpers.h"
#include "WindowHarness.h"
#include "frmRep_202.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Incidence kinds and incidences of the period fixture's fortnightly employees.
void addIncidences(PeriodFixture &f)
{
    const struct { const char *mnemonic; char kind; } kinds[] = {
        {"ATRB", 'D'}, {"INC", 'D'}, {"VAC", 'D'}, {"TRAB", 'D'}, {"INCAP", 'D'},
        {"HE2", 'H'}, {"HE1", 'H'}, {"R", 'H'}, {"HE6", 'H'}};
    for (const auto &k : kinds)
        f.co.addIncidenceType({.mnemonico = QString::fromLatin1(k.mnemonic), .tipo = k.kind});
    auto inc = [&f](int emp, int period, const char *mnemonic, double value) {
        f.co.addIncidence({.idEmpleado = emp, .idPeriodo = f.co.periodId(2, 2025, period),
                           .idTipoIncidencia = f.co.incidenceTypeId(QString::fromLatin1(mnemonic)), .valor = value});
    };
    inc(f.e1, 3, "HE2", 3.59);   // 3 h 59 min
    inc(f.e1, 3, "HE1", 1.30);   // 1 h 30 min
    inc(f.e1, 3, "VAC", 2);
    inc(f.e1, 3, "TRAB", 10);    // days worked are no incidence
    inc(f.e1, 4, "INC", 1);
    inc(f.e1, 4, "R", 0.15);
    inc(f.e2, 4, "ATRB", 1.5);
    inc(f.e2, 4, "HE6", 2.30);
    inc(f.e2, 4, "INCAP", 1);
    inc(f.e2, 5, "VAC", 1);      // the working period: the current table
}

// Runs period 4 (16-28 February 2025) by code with every employee included; the codes listed.
bool runAllOfPeriod4(WindowHarness &h, frmRep_202 &w, PeriodProbe &probe, QStringList &codes)
{
    if (!h.open() || !h.click("optVigHis", 1))
        return false;
    typeInto(h, &w, w.cboPer[0], QStringLiteral("4"));
    if (w.cboPer[1]->currentText() != QLatin1String("4") || !h.click("optOrden", 0) || !h.click("optEmpsIncluir", 1)
        || !probe.run(h) || probe.handedOver.size() != 1)
        return false;
    for (int r = 5; r <= probe.lastRow(); ++r)
        if (!probe.text(r, 1).isEmpty() && probe.formula(r, 1).isEmpty())
            codes << probe.text(r, 1);
    return true;
}

} // namespace

class TestFrmRep202 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void closedPeriodsByDepartment();
    void currentPeriodOfTheTypesExercise();
    void allEmployeesFromTheHistory();
    void sameDayLeaveAndReentry_data();
    void sameDayLeaveAndReentry();
    void codeAndDepartmentRanges();
    void nothingFound();
};

void TestFrmRep202::closedPeriodsByDepartment()
{
    PeriodFixture f;
    addIncidences(f);
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.optOrden[1]->isChecked());
    QVERIFY(w.optEmpsIncluir[0]->isChecked());
    QVERIFY(h.click("optVigHis", 1));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.sheet->name(), QStringLiteral("Incidencias"));
    QCOMPARE(probe.text(1, 1), QStringLiteral("Empresa Periodo SA"));
    QCOMPARE(probe.text(2, 1), QStringLiteral("Incidencias:  Periodo Quincenal (1, 2025/01/01  al  4, 2025/02/28)  Orden: Depto-Cod"));
    QCOMPARE(probe.titles(3).join(QLatin1Char('|')),
             QStringLiteral("Cod|Empleado|ATRB|ATRY|CAST|ENFG|FINJ|INC|MAT|PCS|PSS|OtDias|VAC|RET|HE Dob|OtHE|OtHoras|  TOT|"
                            "Sdo Diario|Importe|Fec_Alta|Fec_Status|Status"));
    // Hours h.mm become decimal hours; RET (a late arrival) stays as written; the
    // day total counts C-L only and is priced at the daily salary.
    const QStringList expected = {
        "10|Administración|||||||||||||||||||||",
        "001|ANA PEREZ|0|0|0|0|0|1|0|0|0|0|2|0.15|3.9833|1.5|0|=SUM(C7:L7)>1|500|=R7*S7>500||2020-01-06|A",
        "=COUNTA(C7:C7)>1|Administración|=SUM(C7:C7)>0|=SUM(D7:D7)>0|=SUM(E7:E7)>0|=SUM(F7:F7)>0|=SUM(G7:G7)>0|"
        "=SUM(H7:H7)>1|=SUM(I7:I7)>0|=SUM(J7:J7)>0|=SUM(K7:K7)>0|=SUM(L7:L7)>0|=SUM(M7:M7)>2|=SUM(N7:N7)>0.15|"
        "=SUM(O7:O7)>3.9833|=SUM(P7:P7)>1.5|=SUM(Q7:Q7)>0|=SUM(R7:R7)>1|=SUM(S7:S7)>500|=SUM(T7:T7)>500|||",
        "20|Producción|||||||||||||||||||||",
        "002|BETO RUIZ|1.5|0|0|0|0|0|0|0|0|1|0|0|0|0|2.5|=SUM(C11:L11)>2.5|500|=R11*S11>1250||2020-01-06|A",
    };
    QStringList rows;
    for (int r : {6, 7, 8, 10, 11})
        rows << probe.row(r, 23);
    QCOMPARE(rows, expected);
    // The company total adds the subtotal rows, the other overtime hours (P) included.
    QCOMPARE(probe.row(14, 4), QStringLiteral("=(+A8+A12)>2|Empresa|=+C8+C12>1.5|=+D8+D12>0"));
    QCOMPARE(probe.formula(14, 16), QStringLiteral("=+P8+P12"));
    QCOMPARE(probe.text(14, 16), QStringLiteral("1.5"));
    QCOMPARE(probe.text(14, 20), QStringLiteral("1750"));
    QCOMPARE(probe.text(13, 1) + probe.text(13, 2), QString());
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsDyH")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_TipIncid")));
}

// Vigente reads the working period of the type's own exercise (2025), although
// the company's current exercise is 2026.
void TestFrmRep202::currentPeriodOfTheTypesExercise()
{
    PeriodFixture f;
    addIncidences(f);
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optOrden", 0));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.text(2, 1), QStringLiteral("Incidencias:  Periodo Quincenal (5, 2025/03/01)  Orden: Código"));
    QCOMPARE(probe.row(5, 13), QStringLiteral("002|BETO RUIZ|0|0|0|0|0|0|0|0|0|0|1"));
    QCOMPARE(probe.row(6, 3), QStringLiteral("=COUNTA(C5:C5)>1|Empresa|=SUM(C5:C5)>0"));
}

void TestFrmRep202::allEmployeesFromTheHistory()
{
    PeriodFixture f;
    addIncidences(f);
    // A weekly employee without incidences is not of the chosen type.
    f.co.addEmployee({.codigo = QStringLiteral("005"), .idTipoPeriodo = 1, .idDepartamento = 1});
    // Re-entered after a leave: listed.
    f.co.addEmployee({.codigo = QStringLiteral("006"), .status = 'R', .fechaAlta = QDate(2018, 1, 1),
                      .fechaBaja = QDate(2019, 1, 1), .fechaReingreso = QDate(2024, 6, 1), .idTipoPeriodo = 2,
                      .idDepartamento = 1});
    // Left during period 4 (16-28 February): listed for that period.
    f.co.addEmployee({.codigo = QStringLiteral("007"), .status = 'B', .fechaAlta = QDate(2018, 1, 1),
                      .fechaBaja = QDate(2025, 2, 20), .idTipoPeriodo = 2, .idDepartamento = 1});
    // Hired after the range: no history up to its end.
    f.co.addEmployee({.codigo = QStringLiteral("008"), .fechaAlta = QDate(2025, 5, 1), .idTipoPeriodo = 2,
                      .idDepartamento = 1});
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    UiHookScope hooks;
    PeriodProbe probe;
    QStringList codes;
    QVERIFY(runAllOfPeriod4(h, w, probe, codes));
    QVERIFY(probe.text(2, 1).endsWith(QStringLiteral("Orden: Código (Todos)")));
    // 003 left on 10 February, before the range; 005 is weekly; 008 came later.
    QCOMPARE(codes, (QStringList{"001", "002", "004", "006", "007"}));
    // Without incidences: zeros (blank through the format), a day total of 0.
    QCOMPARE(probe.row(7, 3), QStringLiteral("004|DORA LUNA|0"));
    QCOMPARE(probe.text(7, 18), QStringLiteral("0"));
    // (Excel draws the empty zero section as a blank cell.)
    QCOMPARE(probe.sheet->cells(7, 3).numberFormat(), QStringLiteral("#,##0;[RED](#,##0);"));
    QCOMPARE(probe.sheet->cells(7, 15).numberFormat(), QStringLiteral("#,##0.00_);[RED](#,##0.00);"));
    // A leave shows the hire date and the leave date.
    QCOMPARE(probe.row(9, 23).section(QLatin1Char('|'), 20), QStringLiteral("2018-01-01|2025-02-20|B"));
    QCOMPARE(probe.formula(10, 1), QStringLiteral("=COUNTA(C5:C9)"));
}

// An employee who left and was rehired on one day before the range is active in it, whichever
// of the two rows the payroll stored first; one who was rehired and left again that day is not.
void TestFrmRep202::sameDayLeaveAndReentry_data()
{
    QTest::addColumn<char>("status");
    QTest::addColumn<QString>("stored");   // the day's keys in the order stored
    QTest::addColumn<bool>("listed");
    QTest::newRow("re-entered, leave stored first") << 'R' << "BR" << true;
    QTest::newRow("re-entered, re-entry stored first") << 'R' << "RB" << true;
    QTest::newRow("left again, leave stored first") << 'B' << "BR" << false;
    QTest::newRow("left again, re-entry stored first") << 'B' << "RB" << false;
}

void TestFrmRep202::sameDayLeaveAndReentry()
{
    QFETCH(char, status);
    QFETCH(QString, stored);
    QFETCH(bool, listed);
    PeriodFixture f;
    addIncidences(f);
    const QDate day(2025, 2, 10);
    const int id = f.co.addEmployee({.codigo = QStringLiteral("009"), .status = status, .fechaAlta = QDate(2018, 1, 1),
                                     .fechaBaja = day, .fechaReingreso = day, .idTipoPeriodo = 2, .idDepartamento = 1,
                                     .history = false});
    f.co.insert(QStringLiteral("nom10020"), {{"idempleado", id}, {"clavebajareingreso", "A"}, {"fecha", QDate(2018, 1, 1)}});
    for (const QChar key : stored)
        f.co.insert(QStringLiteral("nom10020"), {{"idempleado", id}, {"clavebajareingreso", QString(key)}, {"fecha", day}});
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    UiHookScope hooks;
    PeriodProbe probe;
    QStringList codes;
    QVERIFY(runAllOfPeriod4(h, w, probe, codes));
    QCOMPARE(codes.contains(QStringLiteral("009")), listed);
}

void TestFrmRep202::codeAndDepartmentRanges()
{
    PeriodFixture f;
    addIncidences(f);
    // 001 without a department: the whole department range keeps him, 20 to 20 does not.
    f.co.exec(QStringLiteral("UPDATE nom10001 SET iddepartamento=NULL WHERE codigoempleado='001'"));
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optVigHis", 1));
    QVERIFY(h.click("optOrden", 0));
    // Codes are typed freely; an apostrophe is a character of the code, not of the statement.
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("cmdCodInFi", 0));
    QVERIFY(h.type("txtCodIniFin", QStringLiteral("0'1")));
    QVERIFY(h.key(Qt::Key_Return));
    WindowHarness::pump();
    QCOMPARE(w.cmdCodInFi[0]->text(), QStringLiteral("0'1"));
    w.cmdCodInFi[1]->setText(QStringLiteral("001"));
    {
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(hooks.windows().size(), 0);
        QCOMPARE(probe.handedOver.size(), 1);
        QVERIFY(probe.text(2, 1).endsWith(QStringLiteral("Orden: Código  [Emps: 0'1 - 001]")));
        QCOMPARE(probe.text(5, 1), QStringLiteral("001"));
        QCOMPARE(probe.formula(6, 1), QStringLiteral("=COUNTA(C5:C5)"));
    }
    // Departments 20 to 20.
    QVERIFY(h.click("chkRangoEmps"));
    QCOMPARE(w.cmdCodInFi[0]->text(), QString());
    typeInto(h, &w, w.cboDep[0], QStringLiteral("20"));
    QCOMPARE(w.cboDep[1]->currentText(), QStringLiteral("20"));
    {
        UiHookScope hooks;
        PeriodProbe probe;
        QVERIFY(probe.run(h));
        QCOMPARE(probe.handedOver.size(), 1);
        QVERIFY(probe.text(2, 1).endsWith(QStringLiteral("Orden: Código (Dptos: 20 al 20)")));
        QCOMPARE(probe.text(5, 1), QStringLiteral("002"));
        QCOMPARE(probe.formula(6, 1), QStringLiteral("=COUNTA(C5:C5)"));
    }
}

void TestFrmRep202::nothingFound()
{
    PeriodFixture f;
    addIncidences(f);
    f.open();
    frmRep_202 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Semanal")));
    QVERIFY(h.click("optEmpsIncluir", 1));   // also with Todos: no incidence, no sheet
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY(probe.handedOver.isEmpty());
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(hooks.windows()[0].name, QStringLiteral("frmBitaco"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Reporte NO Generado"));
    QCOMPARE(hooks.windows()[0].controls.value(QStringLiteral("txtBitaco")),
             QStringLiteral("\n NO Hay Movimientos:\n\n          En Criterio Seleccionado"));
    QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_MovsDyH")));
    QVERIFY(w.cmdDoReport->isVisible());
}

VIRELDO_TEST_MAIN(TestFrmRep202)
#include "tst_frmrep202.moc"
