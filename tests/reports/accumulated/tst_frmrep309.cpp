// The accumulated tabular window driven by control name on a small company:
// both modes, the defaults file, the sums of the run against the fixture's own
// movements, the stamp columns, and the combination editor.

#include <QTest>

#include <cmath>


#include "ClippedControls.h"
#include "Combinations.h"
#include "MsgBox.h"
#include "Tabular309Fixture.h"
#include "TextFile.h"
#include "TwoClerks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_309.h"
#include "frmRep_309_Run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

void addMovements(Tabular309Fixture &f)
{
    f.movement(f.ana, 1, 'P', 1, 1000, 15);
    f.movement(f.ana, 2, 'P', 1, 1000, 15);
    f.movement(f.ana, 2, 'P', 5, 300, 6);
    f.movement(f.ana, 4, 'P', 12345, 5000);
    f.movement(f.ana, 1, 'D', 1, 150);
    f.movement(f.ana, 1, 'O', 1, 80);
    f.movement(f.ana, 5, 'P', 1, 999, 15);   // the working period: not among the closed ones
    f.movement(f.beto, 3, 'P', 1, 800, 15);
    f.movement(f.beto, 3, 'D', 1, 100);
    f.movement(f.carla, 1, 'P', 1, 1200, 15);
    f.movement(f.carla, 4, 'P', 5, 200.125, 4);
    f.movement(f.carla, 4, 'O', 1, 90);
}

int findRow(const WorkbookProbe &p, int col, const QString &text, int from = 1)
{
    for (int r = from; r <= p.lastRow(); ++r)
        if (p.text(r, col) == text)
            return r;
    return 0;
}

int findColumn(const WorkbookProbe &p, int row, const QString &text)
{
    for (int c = 1; c <= p.lastColumn(); ++c)
        if (p.text(row, c) == text)
            return c;
    return 0;
}

// What the windows shown during a run said (the log window's text on a failure).
QString shown(const UiHookScope &hooks)
{
    QStringList texts;
    for (const auto &w : hooks.windows())
        texts << w.title + QStringLiteral(": ") + QStringList(w.controls.values()).join(QLatin1Char(' '));
    return texts.join(QLatin1Char('\n'));
}

double number(const WorkbookProbe &p, int row, int col)
{
    const XlValue v = p.sheet->computedValue(row, col);
    return v.isNumber() ? v.number() : 0;
}

QListWidget *conceptList(WindowHarness &h, int type) { return h.get<QListWidget>(QStringLiteral("lstPDO"), type); }

int itemOf(QListWidget *list, int number)
{
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->data(frmRep_309::kNumberRole).toInt() == number)
            return r;
    return -1;
}

// Amounts are rounded to cents half to even before they are added (10.125 -> 10.12).
double rounded(double v) { return std::nearbyint(v * 100.0) / 100.0; }

// As a clerk: opens the window, ticks concept P1 and the optional columns, and lists
// periods first to last, ready to run.
bool chooseRun(WindowHarness &h, const QList<int> &optional, const QString &first, const QString &last)
{
    if (!h.open() || !h.checkItem("lstPDO", itemOf(conceptList(h, 0), 1), true, 0))
        return false;
    for (int k : optional)
        if (!h.checkItem("lstCampOps", k, true))
            return false;
    return h.select("cboPer", first, 0) && h.select("cboPer", last, 1) && h.click("cmdUpdatePer");
}

} // namespace

class TestFrmRep309 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bothModesAndRunButton();
    void defaultsFileRoundTrip();
    void runSumsByOrder();
    void unpaddedCodeRange();
    void singlePeriodStampsAndEmployeeColumns();
    void salaryOfTheLastPeriodInTheRanges();
    void combinationEditorAndCombinedRun();
    void combinationEditorAsAClerk();
    void storedCombinationRows();
    void twoClerksTakeTwoCombinationNumbers();
    void departmentsAsThePayrollHasThem();
    void longGroupListUsesSumIf();
    void yearsBetween();
};

void TestFrmRep309::bothModesAndRunButton()
{
    Tabular309Fixture f;
    f.open();
    {
        gRepMode = QStringLiteral("0");
        frmRep_309 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY_NOTHING_CLIPPED(&w);
        QCOMPARE(w.fraRep_309->title(), QStringLiteral(" Acumulados Tabular "));
        QVERIFY(!w.fraPDO->isHidden());
        QVERIFY(w.fraCombinado->isHidden());
        QVERIFY(!w.cmdDoReport->isEnabled());
        // A concept number past four digits is shown and kept whole.
        QListWidget *p = conceptList(h, 0);
        QCOMPARE(p->count(), 3);
        const int big = itemOf(p, 12345);
        QVERIFY(big >= 0);
        QVERIFY(p->item(big)->text().startsWith(QStringLiteral("12345 Bono anual")));
        QCOMPARE(w.lstCampOps->count(), 35);
        QCOMPARE(w.lstCampOps->item(34)->text(), QStringLiteral("Estado Empleado"));
        QCOMPARE(w.lblCampOps->text(), QStringLiteral("Campos Opcionales <0>"));
        QCOMPARE(w.cmdValorPDO[0]->text(), QString(2, QChar(0x25C4)) + QStringLiteral(" Valor"));

        QVERIFY(h.click("cmdUpdatePer"));
        QCOMPARE(w.lstPers->count(), 1);
        QVERIFY(!w.cmdDoReport->isEnabled());   // no concept checked yet
        QVERIFY(h.checkItem("lstPDO", 0, true, 0));
        QVERIFY(w.cmdDoReport->isEnabled());
        QCOMPARE(w.lblPDO[0]->text(), QStringLiteral("Percepciones <1>"));
        w.lstPers->setCurrentRow(0);
        QVERIFY(h.click("cmdDelPer"));
        QVERIFY(!w.cmdDoReport->isEnabled());

        // "Solo Totales" shows only the group words.
        QVERIFY(h.click("chkSoloTots"));
        QCOMPARE(w.optOrden[0]->text(), QString());
        QCOMPARE(w.optOrden[1]->text(), QStringLiteral("Depto"));
        QVERIFY(h.click("chkSoloTots"));
        QCOMPARE(w.optOrden[1]->text(), QStringLiteral("Depto -- Código"));
        // The extra-field filter only with its order.
        QVERIFY(w.fraCEN->isHidden());
        QVERIFY(h.click("optOrden", 5));
        QVERIFY(!w.fraCEN->isHidden());
        QVERIFY(h.click("cmdExitRep_309"));
    }
    {
        gRepMode = QStringLiteral("1");
        frmRep_309 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY_NOTHING_CLIPPED(&w);
        QCOMPARE(w.fraRep_309->title(), QStringLiteral(" Acumulados Tabular Combinado "));
        QVERIFY(w.fraPDO->isHidden());
        QVERIFY(!w.fraCombinado->isHidden());
        QVERIFY(w.fraColumnas->isHidden());
        QCOMPARE(w.chkSoloConcepImpte->text(), QStringLiteral("Solo Columnas con Importe"));
        // The combined mode made its table.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM qzt.Combinaciones"));
        QCOMPARE(rs.Fields(0).toInt(), 0);
    }
}

void TestFrmRep309::defaultsFileRoundTrip()
{
    Tabular309Fixture f;
    f.open();
    gRepMode = QStringLiteral("0");
    QString path;
    {
        frmRep_309 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        path = w.defaultsPath();
        // A missing file is made with four empty lines.
        QCOMPARE(files::readLines(path).lines, QStringList(4, QString()));
        QListWidget *p = conceptList(h, 0);
        QVERIFY(h.checkItem("lstPDO", itemOf(p, 1), true, 0));
        QVERIFY(h.checkItem("lstPDO", itemOf(p, 12345), true, 0));
        p->setCurrentRow(itemOf(p, 5));   // marked for its quantity, not checked
        QVERIFY(h.click("cmdValorPDO", 0));
        QCOMPARE(p->item(itemOf(p, 5))->text(), QStringLiteral("5    ") + QString(2, QChar(0x25C4)) + QStringLiteral("Horas: Horas extra"));
        QVERIFY(h.checkItem("lstCampOps", 8, true));
        QVERIFY(h.checkItem("lstCampOps", 34, true));
        QVERIFY(w.defaultsChanged());
        QVERIFY(h.click("cmdExitRep_309"));
    }
    const QStringList lines = files::readLines(path).lines;
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("0001,12345,\\\\0005,"));
    QCOMPARE(lines[1], QStringLiteral("\\\\"));
    QCOMPARE(lines[2], QStringLiteral("\\\\"));
    QCOMPARE(lines[3], QStringLiteral("00000000100000000000000000000000001"));
    {
        frmRep_309 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QListWidget *p = conceptList(h, 0);
        QCOMPARE(p->item(itemOf(p, 1))->checkState(), Qt::Checked);
        QCOMPARE(p->item(itemOf(p, 12345))->checkState(), Qt::Checked);
        QCOMPARE(p->item(itemOf(p, 5))->checkState(), Qt::Unchecked);
        QVERIFY(p->item(itemOf(p, 5))->data(frmRep_309::kQuantityRole).toBool());
        QCOMPARE(w.lstCampOps->item(8)->checkState(), Qt::Checked);
        QCOMPARE(w.lstCampOps->item(34)->checkState(), Qt::Checked);
        QCOMPARE(w.lstCampOps->item(9)->checkState(), Qt::Unchecked);
        QVERIFY(!w.defaultsChanged());
    }
    // The combined mode keeps its own one-line file.
    gRepMode = QStringLiteral("1");
    {
        frmRep_309 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QCOMPARE(files::readLines(w.defaultsPath()).lines, QStringList{QString()});
    }
    QCOMPARE(files::readLines(path).lines, lines);
}

void TestFrmRep309::runSumsByOrder()
{
    Tabular309Fixture f;
    addMovements(f);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    for (int t = 0; t < 3; ++t)
        QVERIFY(h.click("chkPDO", t));
    QListWidget *p = conceptList(h, 0);
    p->setCurrentRow(itemOf(p, 1));
    QVERIFY(h.click("cmdValorPDO", 0));
    QVERIFY(h.click("cmdUpdatePer"));   // Histórico, periods 1 to 4

    struct Case
    {
        int order;
        QString from;   // code range start (an apostrophe must not break the statement)
    };
    const QList<Case> cases = {{0, QString()}, {1, QString()}, {0, QStringLiteral("0'")}};
    for (const Case &c : cases) {
        QVERIFY(h.click("optOrden", c.order));
        if (!c.from.isEmpty()) {
            QVERIFY(h.click("chkRangoEmps"));
            QVERIFY(h.click("cmdCodInFi", 0));
            QVERIFY(h.type("txtCodIniFin", c.from));
            QVERIFY(h.key(Qt::Key_Return));
            WindowHarness::pump();
            QVERIFY(h.click("cmdCodInFi", 1));
            QVERIFY(h.type("txtCodIniFin", QStringLiteral("9")));
            QVERIFY(h.key(Qt::Key_Return));
            WindowHarness::pump();
            QCOMPARE(w.cmdCodInFi[0]->text(), c.from);
        }
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY2(probe.handedOver.size() == 1, qPrintable(shown(hooks)));
        QVERIFY(probe.sheet);
        // Quantity columns add a header row: titles in 5, "Importe" and legends in 6.
        QCOMPARE(probe.text(4, 1), QString());
        const QString keys[5] = {QStringLiteral("P_1"), QStringLiteral("P_5"), QStringLiteral("P_12345"),
                                 QStringLiteral("D_1"), QStringLiteral("O_1")};
        int col[5];
        for (int k = 0; k < 5; ++k) {
            col[k] = findColumn(probe, 4, keys[k]);
            QVERIFY2(col[k] > 0, qPrintable(keys[k]));
        }
        QCOMPARE(probe.text(6, col[0]), QStringLiteral("Importe"));
        QCOMPARE(probe.text(6, col[0] + 1), QStringLiteral("Días"));
        QCOMPARE(col[1], col[0] + 2);
        const int totalP = findColumn(probe, 5, QStringLiteral("Total Percepciones"));
        const int net = findColumn(probe, 5, QStringLiteral("NETO"));
        QVERIFY(totalP > 0 && net == totalP + 2);
        QVERIFY(probe.formula(8, 1).isEmpty());
        const int emps[3] = {f.ana, f.beto, f.carla};
        const char *codes[3] = {"001", "002", "003"};
        const char types[5] = {'P', 'P', 'P', 'D', 'O'};
        const int numbers[5] = {1, 5, 12345, 1, 1};
        double global[5] = {};
        int rows = 0;
        for (int e = 0; e < 3; ++e) {
            const int r = findRow(probe, 1, QString::fromLatin1(codes[e]), 7);
            QVERIFY2(r > 0, codes[e]);
            ++rows;
            double p = 0, d = 0;
            for (int k = 0; k < 5; ++k) {
                const double want = rounded(f.sum(emps[e], types[k], numbers[k], 1, 4));
                QCOMPARE(number(probe, r, col[k]), want);
                global[k] += want;
                if (types[k] == 'P')
                    p += want;
                else if (types[k] == 'D')
                    d += want;
            }
            QCOMPARE(number(probe, r, col[0] + 1), f.sum(emps[e], 'P', 1, 1, 4, true));
            QCOMPARE(number(probe, r, totalP), p);
            QCOMPARE(number(probe, r, net), p - d);
        }
        QCOMPARE(rows, 3);
        const int g = findRow(probe, 2, QString(10, QLatin1Char(' ')) + QStringLiteral("Total Global"));
        QVERIFY(g > 0);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(number(probe, g, col[k]), global[k]);
        QCOMPARE(number(probe, g, 1), 3.0);
        if (c.order == 1) {
            // Grouped by department: the global row adds the group rows.
            QVERIFY(probe.formula(g, col[0]).startsWith(QStringLiteral("=+")));
            QVERIFY(findRow(probe, 2, QString(10, QLatin1Char(' ')) + QStringLiteral("Total 10_Administración")) > 0);
        } else {
            QVERIFY(probe.formula(g, col[0]).startsWith(QStringLiteral("=SUM(")));
        }
    }

    // A current-period range next to the closed one: each range reads its own table,
    // whatever the choice is when the report runs.
    QVERIFY(h.click("optVigHis", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 2);
    QVERIFY(h.click("optVigHis", 1));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
    const int ana = findRow(probe, 1, QStringLiteral("001"), 7);
    QVERIFY(ana > 0);
    QCOMPARE(number(probe, ana, findColumn(probe, 4, QStringLiteral("P_1"))), f.sum(f.ana, 'P', 1, 1, 5));
    QVERIFY(findColumn(probe, 5, QStringLiteral("Tipo Periodo")) > 0);   // two ranges show the period type
}

// A company whose codes are not padded: the clerk's bounds 9 and 10 stay in that
// order in the window and the run takes exactly employees 9 and 10 (as numbers:
// 100 and the lettered 9B are above 10, the padded 001 to 003 below 9).
void TestFrmRep309::unpaddedCodeRange()
{
    Tabular309Fixture f;
    addMovements(f);
    QHash<QString, int> ids;
    for (const char *code : {"9", "10", "100", "9B"}) {
        ids.insert(QString::fromLatin1(code), f.co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2}));
        f.movement(ids.value(QString::fromLatin1(code)), 1, 'P', 1, 100);
    }
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkPDO", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("chkRangoEmps"));
    for (const auto &[bound, typed] : {std::pair{0, "9"}, std::pair{1, "10"}}) {
        QVERIFY(h.click("cmdCodInFi", bound));
        QVERIFY(h.type("txtCodIniFin", QString::fromLatin1(typed)));
        QVERIFY(h.key(Qt::Key_Return));
    }
    QCOMPARE(w.cmdCodInFi[0]->text(), QStringLiteral("9"));
    QCOMPARE(w.cmdCodInFi[1]->text(), QStringLiteral("10"));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
    QStringList codes;
    for (int r = 7; r <= probe.lastRow(); ++r)
        if (const QString code = probe.text(r, 1); ids.contains(code) || code.startsWith(QLatin1Char('0')))
            codes << code;
    codes.sort();   // in whatever order the sheet lists them
    QCOMPARE(codes, (QStringList{"10", "9"}));
}

void TestFrmRep309::singlePeriodStampsAndEmployeeColumns()
{
    Tabular309Fixture f;
    addMovements(f);
    const int period3 = f.co.periodId(2, 2025, 3);
    auto doc = [&](int emp, int status, int type, const char *uuid) {
        f.co.insert(QStringLiteral("nom10043"), {{"IdEmpleado", emp}, {"IdPeriodo", period3}, {"TipoDocumento", type},
                                                 {"Estado", status}, {"UUID", QString::fromLatin1(uuid)},
                                                 {"FechaEmision", QDateTime(QDate(2025, 2, 16), QTime(14, 5, 9))}});
    };
    doc(f.ana, 3, 9, "UUID-ANA");
    doc(f.beto, 4, 1, "OLD");
    doc(f.beto, 1, 2, "");   // the latest document counts
    // A classification listed twice must not double an employee.
    f.co.addClasifCEN(1, 0, QStringLiteral("Nivel"));
    f.co.addClasifCEN(1, 7, QStringLiteral("Alto"));
    f.co.addClasifCEN(1, 7, QStringLiteral("Alto bis"));
    f.co.exec(QStringLiteral("UPDATE nom10001 SET ccampoextranumerico1=7"));
    f.movement(f.carla, 3, 'P', 1, 500, 15);
    f.movement(f.ana, 3, 'P', 1, 700, 15);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_309 w;
    WindowHarness h(&w);
    // Extra field 1, first and last period, RFC, birth date, validity.
    QVERIFY(chooseRun(h, {3, 9, 10, 26, 27, 33}, QStringLiteral("3"), QStringLiteral("3")));
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
    const int status = findColumn(probe, 5, QStringLiteral("Status Sobre-Recibo"));
    QVERIFY(status > 0);
    QCOMPARE(probe.text(4, status), QStringLiteral("TIMBRADO"));
    QCOMPARE(probe.lastColumn(), status + 3);   // the stamps come last
    const int rfc = findColumn(probe, 5, QStringLiteral("RFC"));
    const int vig = findColumn(probe, 4, QStringLiteral("Vigencia"));
    QVERIFY(rfc > 0 && vig > 0);
    const int ana = findRow(probe, 1, QStringLiteral("001"));
    const int beto = findRow(probe, 1, QStringLiteral("002"));
    const int carla = findRow(probe, 1, QStringLiteral("003"));
    QVERIFY(ana > 0 && beto > 0 && carla > 0);
    QCOMPARE(findRow(probe, 1, QStringLiteral("001"), ana + 1), 0);   // once, not per classification row
    const int level = findColumn(probe, 5, QStringLiteral("Nivel"));
    QVERIFY(level > 0);
    QCOMPARE(probe.text(ana, level), QStringLiteral(" Alto"));
    // The first and last period with movements, within the listed range.
    const int firstPeriod = findColumn(probe, 5, QStringLiteral("Periodo Ini"));
    QVERIFY(firstPeriod > 0);
    QCOMPARE(number(probe, ana, firstPeriod), 3.0);
    QCOMPARE(number(probe, ana, firstPeriod + 1), 3.0);
    // Stamps: status text and fill, the document type, the UUID, the emission time.
    QCOMPARE(probe.text(ana, status), QStringLiteral("Sellado"));
    QCOMPARE(probe.shade(ana, status), 10);
    QCOMPARE(probe.text(ana, status + 1), QStringLiteral("Pago Normal"));
    QCOMPARE(probe.text(ana, status + 2), QStringLiteral("UUID-ANA"));
    QCOMPARE(probe.text(ana, status + 3), QStringLiteral("2025/02/16  02:05:09 PM"));
    QCOMPARE(probe.text(beto, status), QStringLiteral("Sin Sellar"));
    QCOMPARE(probe.shade(beto, status), 45);
    QCOMPARE(probe.text(beto, status + 1), QStringLiteral("Reingreso"));
    QCOMPARE(probe.text(carla, status), QStringLiteral("No Aplica"));
    QCOMPARE(probe.shade(carla, status), 3);
    QCOMPARE(probe.text(carla, status + 1), QString());
    // The RFC: letters, birth date, homoclave; none without a birth date, and marked.
    QCOMPARE(probe.text(ana, rfc), QStringLiteral("PELA850317AB1"));
    QVERIFY(probe.shade(ana, rfc) != 45);
    QCOMPARE(probe.text(beto, rfc), QStringLiteral("RUBEXY2"));
    QCOMPARE(probe.shade(beto, rfc), 45);
    // Validity in period 3 (Feb 1-15): a leave before the re-entry does not end it.
    QCOMPARE(probe.dateOrText(carla, vig), QStringLiteral("2025-02-01"));
    QCOMPARE(probe.dateOrText(carla, vig + 1), QStringLiteral("2025-02-15"));
    QCOMPARE(number(probe, carla, vig + 2), 15.0);
    QCOMPARE(number(probe, beto, vig + 2), 15.0);
}

// The salary columns show the employee's record of the last period of the chosen ranges
// (not a later one, not an earlier one), with that period in the cell's note; the days
// add up every record of the ranges.
void TestFrmRep309::salaryOfTheLastPeriodInTheRanges()
{
    Tabular309Fixture f;
    addMovements(f);
    auto record = [&f](int emp, int period, double salary) {
        f.co.insert(QStringLiteral("nom10034"), {{"idempleado", emp}, {"idtipoperiodo", 2}, {"cidperiodo", f.co.periodId(2, 2025, period)},
                                                 {"iddepartamento", 1}, {"sueldodiario", salary},
                                                 {"fechasueldodiario", QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                                                 {"cdiastrabajados", 13}, {"cdiaspropseptimos", 2}});
    };
    // Ana's records out of order, the one after the range included; Beto's only record is
    // in the middle of the range; Carla has none.
    record(f.ana, 4, 330);
    record(f.ana, 2, 310);
    record(f.ana, 3, 320);
    record(f.ana, 1, 300);
    record(f.beto, 2, 250);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(chooseRun(h, {11, 17}, QStringLiteral("1"), QStringLiteral("3")));   // days worked, daily salary
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
    const int salary = findColumn(probe, 5, QStringLiteral("Sueldo Diario"));
    const int days = findColumn(probe, 5, QStringLiteral("Días Traba"));
    QVERIFY(salary > 0 && days > 0);
    const int ana = findRow(probe, 1, QStringLiteral("001"));
    const int beto = findRow(probe, 1, QStringLiteral("002"));
    const int carla = findRow(probe, 1, QStringLiteral("003"));
    QVERIFY(ana > 0 && beto > 0 && carla > 0);
    QCOMPARE(number(probe, ana, salary), 320.0);
    // Period 3 of the half-monthly type: February 1 to 15.
    auto note = [&probe, salary](int row) { return probe.comment(row, salary).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    QVERIFY2(note(ana).contains(QStringLiteral("  #3\n2025/02/01\n2025/02/15")), qPrintable(note(ana)));
    QCOMPARE(number(probe, beto, salary), 250.0);
    QVERIFY2(note(beto).contains(QStringLiteral("  #2\n2025/01/16\n2025/01/31")), qPrintable(note(beto)));
    QCOMPARE(probe.text(carla, salary), QString());
    // Days worked and proportional seventh days of the records in periods 1 to 3.
    QCOMPARE(number(probe, ana, days), 3 * (13.0 + 2.0));
    QCOMPARE(number(probe, beto, days), 13.0 + 2.0);
    QCOMPARE(probe.text(carla, days), QString());
}

void TestFrmRep309::combinationEditorAndCombinedRun()
{
    Tabular309Fixture f;
    addMovements(f);
    for (int n = 100; n < 140; ++n)   // 43 perceptions in all
        f.addConceptRow('P', n, "Extra", "");
    f.open();
    gRepMode = QStringLiteral("1");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.type("txtDscCombina", QStringLiteral("resumen o'neil")));
    QVERIFY(h.click("cmdUpdateCombina"));
    QCOMPARE(w.lstCombinas->count(), 1);
    QCOMPARE(w.lstCombinas->item(0)->text(), QStringLiteral("0001  RESUMEN O'NEIL"));
    QCOMPARE(w.selectedCombination(), 0);   // a new combination is not selected
    QVERIFY(h.clickItem("lstCombinas", 0));
    QCOMPARE(w.selectedCombination(), 1);
    QVERIFY(!w.fraColumnas->isHidden());
    QVERIFY(!w.cmdDoReport->isEnabled());   // no column yet
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.type("txtDscColumna", QStringLiteral("sueldos")));
    QVERIFY(h.click("cmdUpdateColumna"));
    QCOMPARE(w.lstColumnas->count(), 1);
    QCOMPARE(w.lstColumnas->item(0)->text(), QStringLiteral("001  P  SUELDOS"));
    QVERIFY(h.clickItem("lstColumnas", 0));
    QListWidget *p = conceptList(h, 0);
    QVERIFY(!p->isHidden());
    // Each check is stored at once.
    QVERIFY(h.checkItem("lstPDO", itemOf(p, 1), true, 0));
    QVERIFY(h.checkItem("lstPDO", itemOf(p, 5), true, 0));
    auto stored = [] {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT CadeConceps FROM qzt.Combinaciones WHERE NumComb=1 AND NumColum=1 AND TipoConcep='P'"));
        return rs.Eof() ? QString() : rs.Fields(0).text();
    };
    QCOMPARE(stored(), QStringLiteral("0001\\0005\\"));
    QCOMPARE(w.lblNumConceps->text(), QStringLiteral("1,5"));
    // A column holds 40 concepts; the 41st check is refused and nothing is lost.
    {
        UiHookScope hooks;
        for (int n = 100; n < 138; ++n)
            QVERIFY(h.checkItem("lstPDO", itemOf(p, n), true, 0));
        QCOMPARE(combinations::ConceptNumbers(stored()).size(), 40);
        hooks.answerNextBox(vbOK);
        QVERIFY(h.checkItem("lstPDO", itemOf(p, 138), true, 0));
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(p->item(itemOf(p, 138))->checkState(), Qt::Unchecked);
        QCOMPARE(combinations::ConceptNumbers(stored()).size(), 40);
        for (int n = 100; n < 138; ++n)
            QVERIFY(h.checkItem("lstPDO", itemOf(p, n), false, 0));
    }
    QCOMPARE(stored(), QStringLiteral("0001\\0005\\"));
    // A deduction column with a "*" title takes its one concept's description.
    QVERIFY(h.click("optPDO", 1));
    QVERIFY(h.type("txtDscColumna", QStringLiteral("*")));
    QVERIFY(h.click("cmdUpdateColumna"));
    QCOMPARE(w.lstColumnas->count(), 2);
    QVERIFY(h.clickItem("lstColumnas", 1));
    QVERIFY(h.checkItem("lstPDO", 0, true, 1));
    QVERIFY(w.cmdDoReport->isEnabled() == false);   // no range yet
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());

    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
    QVERIFY(probe.text(2, 1).contains(QStringLiteral(" <<0001  RESUMEN O'NEIL>>")));
    const int sueldos = findColumn(probe, 5, QStringLiteral("SUELDOS"));
    QVERIFY(sueldos > 0);
    QCOMPARE(probe.text(4, sueldos), QStringLiteral("P_1,5"));
    QCOMPARE(probe.text(5, sueldos + 1), QStringLiteral("ISR"));
    for (const auto &[emp, code] : {std::pair{f.ana, "001"}, std::pair{f.beto, "002"}, std::pair{f.carla, "003"}}) {
        const int r = findRow(probe, 1, QString::fromLatin1(code), 7);
        QVERIFY(r > 0);
        QCOMPARE(number(probe, r, sueldos), rounded(f.sum(emp, 'P', 1, 1, 4)) + rounded(f.sum(emp, 'P', 5, 1, 4)));
        QCOMPARE(number(probe, r, sueldos + 1), f.sum(emp, 'D', 1, 1, 4));
    }

    // Deleting asks first; No keeps the combination.
    {
        UiHookScope hooks;
        QVERIFY(h.clickItem("lstCombinas", 0));
        hooks.answerNextBox(vbNo);
        QVERIFY(h.click("cmdDelCombina"));
        QCOMPARE(w.lstCombinas->count(), 1);
        QVERIFY(h.clickItem("lstCombinas", 0));
        hooks.answerNextBox(vbYes);
        QVERIFY(h.click("cmdDelCombina"));
        QCOMPARE(w.lstCombinas->count(), 0);
    }
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM qzt.Combinaciones"));
    QCOMPARE(rs.Fields(0).toInt(), 0);
    rs.Close();
    // New numbers take the smallest free one.
    QCOMPARE(combinations::Store().addLayout(QStringLiteral("A")), 1);
    QCOMPARE(combinations::Store().addLayout(QStringLiteral("B")), 2);
    combinations::Store().deleteLayout(1);
    QCOMPARE(combinations::Store().addLayout(QStringLiteral("C")), 1);
}

// The editor as a clerk uses it: a click selects and empties the boxes, only a
// double click loads a name or title for renaming, the title box's focus unselects
// the column, and a retitled column keeps its type. A concept ticked into a second
// column of its type is refused by name: both columns would sum it.
void TestFrmRep309::combinationEditorAsAClerk()
{
    Tabular309Fixture f;
    f.open();
    gRepMode = QStringLiteral("1");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    auto stored = [](const QString &where) {
        QStringList rows;
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NumComb,DscCombColum,NumColum,TipoConcep,ISNULL(CadeConceps,'')"
                                                              " FROM qzt.Combinaciones WHERE ")
                                               + where + QStringLiteral(" ORDER BY NumComb,TipoConcep,NumColum"));
        for (; !rs.Eof(); rs.MoveNext())
            rows << QStringList{rs.Fields(0).text(), rs.Fields(1).text(), rs.Fields(2).text(), rs.Fields(3).text(),
                                rs.Fields(4).text()}
                        .join(QLatin1Char('|'));
        return rows;
    };
    auto texts = [](const QListWidget *list) {
        QStringList t;
        for (int r = 0; r < list->count(); ++r)
            t << list->item(r)->text();
        return t;
    };

    QVERIFY(h.type("txtDscCombina", QStringLiteral("uno")));
    QVERIFY(h.click("cmdUpdateCombina"));
    QVERIFY(h.clickItem("lstCombinas", 0));
    QCOMPARE(w.lblCombinaSel->text(), QStringLiteral("0001  UNO"));
    QVERIFY(w.txtNumCombina->text().isEmpty() && w.txtDscCombina->text().isEmpty());

    // Two columns typed one after the other are two columns.
    QVERIFY(h.click("optPDO", 0));
    QVERIFY(h.type("txtDscColumna", QStringLiteral("sueldos")));
    QVERIFY(h.click("cmdUpdateColumna"));
    QVERIFY(w.txtDscColumna->text().isEmpty());
    QVERIFY(h.type("txtDscColumna", QStringLiteral("bonos")));
    QVERIFY(h.click("cmdUpdateColumna"));
    QCOMPARE(texts(w.lstColumnas), (QStringList{"001  P  SUELDOS", "002  P  BONOS"}));
    QCOMPARE(stored(QStringLiteral("NumColum>0")), (QStringList{"1|SUELDOS|1|P|", "1|BONOS|2|P|"}));

    // A click on a column shows its concepts and leaves the title box empty:
    // typing there makes a new column, it renames nothing.
    QVERIFY(h.clickItem("lstColumnas", 0));
    QCOMPARE(w.lblColumnaSel->text(), QStringLiteral("001  P  SUELDOS"));
    QVERIFY(w.txtNumColumna->text().isEmpty() && w.txtDscColumna->text().isEmpty());
    QListWidget *p = conceptList(h, 0);
    QVERIFY(!p->isHidden());
    QVERIFY(h.checkItem("lstPDO", itemOf(p, 1), true, 0));
    QVERIFY(h.focus("txtDscColumna"));
    QCOMPARE(w.lstColumnas->currentRow(), -1);
    QVERIFY(w.lblColumnaSel->text().isEmpty());
    QVERIFY(p->isHidden());

    // The same concept in the second perception column is refused, by name.
    QVERIFY(h.clickItem("lstColumnas", 1));
    {
        UiHookScope hooks;
        hooks.answerNextBox(vbOK);
        QVERIFY(h.checkItem("lstPDO", itemOf(p, 1), true, 0));
        QCOMPARE(hooks.boxes().size(), 1);
        QVERIFY2(hooks.boxes()[0].text.contains(QStringLiteral("001  P  SUELDOS")), qPrintable(hooks.boxes()[0].text));
        QVERIFY(hooks.boxes()[0].text.contains(p->item(itemOf(p, 1))->data(frmRep_309::kDescriptionRole).toString()));
    }
    QCOMPARE(p->item(itemOf(p, 1))->checkState(), Qt::Unchecked);
    QVERIFY(h.checkItem("lstPDO", itemOf(p, 5), true, 0));
    QCOMPARE(stored(QStringLiteral("NumColum>0")), (QStringList{"1|SUELDOS|1|P|0001\\", "1|BONOS|2|P|0005\\"}));

    // A double click loads a title for retitling; only its type is shown, locked.
    QVERIFY(h.clickItem("lstColumnas", 1, true));
    QCOMPARE(w.txtNumColumna->text(), QStringLiteral("002"));
    QCOMPARE(w.txtDscColumna->text(), QStringLiteral("BONOS"));
    QCOMPARE(w.lstColumnas->currentRow(), -1);
    QVERIFY(w.optPDO[0]->isChecked() && !w.optPDO[0]->isEnabled());
    QVERIFY(w.optPDO[1]->isHidden() && w.optPDO[2]->isHidden());
    QVERIFY(h.type("txtDscColumna", QStringLiteral("premios")));
    QVERIFY(h.click("cmdUpdateColumna"));
    QCOMPARE(texts(w.lstColumnas), (QStringList{"001  P  SUELDOS", "002  P  PREMIOS"}));
    QCOMPARE(stored(QStringLiteral("NumColum=2")), QStringList{"1|PREMIOS|2|P|0005\\"});
    for (int i = 0; i < 3; ++i)
        QVERIFY(w.optPDO[i]->isEnabled() && !w.optPDO[i]->isHidden());

    // A click on a combination, then a name: a new combination, the first one untouched.
    QVERIFY(h.clickItem("lstCombinas", 0));
    QVERIFY(h.type("txtDscCombina", QStringLiteral("tres")));
    QVERIFY(h.click("cmdUpdateCombina"));
    QCOMPARE(texts(w.lstCombinas), (QStringList{"0001  UNO", "0002  TRES"}));
    QCOMPARE(stored(QStringLiteral("NumColum=0")), (QStringList{"1|UNO|0||", "2|TRES|0||"}));
    // The arrow keys move the highlight and select nothing.
    QVERIFY(h.clickItem("lstCombinas", 0));
    QVERIFY(h.key(Qt::Key_Down));
    QCOMPARE(w.lstCombinas->currentRow(), 1);
    QCOMPARE(w.lblCombinaSel->text(), QStringLiteral("0001  UNO"));
    // A double click renames; the selected combination's caption follows.
    QVERIFY(h.clickItem("lstCombinas", 0, true));
    QCOMPARE(w.txtNumCombina->text(), QStringLiteral("0001"));
    QCOMPARE(w.txtDscCombina->text(), QStringLiteral("UNO"));
    QVERIFY(h.type("txtDscCombina", QStringLiteral("primera")));
    QVERIFY(h.click("cmdUpdateCombina"));
    QCOMPARE(texts(w.lstCombinas), (QStringList{"0001  PRIMERA", "0002  TRES"}));
    QCOMPARE(stored(QStringLiteral("NumColum=0")), (QStringList{"1|PRIMERA|0||", "2|TRES|0||"}));
    QCOMPARE(w.lblCombinaSel->text(), QStringLiteral("0001  PRIMERA"));
}

// The combinations table as the window relies on it: columns listed perceptions first,
// then deductions, then obligations, each by number; a number still held by rows of a
// removed combination is not handed out again; names and titles fit their 40 characters.
void TestFrmRep309::storedCombinationRows()
{
    Tabular309Fixture f;
    f.open();
    const LayoutStore &store = combinations::Store();
    store.ensureTable();
    QCOMPARE(store.addLayout(QStringLiteral("ANUAL")), 1);
    for (const char *type : {"O", "D", "P", "P"})
        store.addColumn(1, QString::fromLatin1(type), QStringLiteral("COLUMNA ") + QString::fromLatin1(type));
    QStringList listed;
    for (const combinations::Entry &c : store.columns(1))
        listed << c.type + QString::number(c.number);
    QCOMPARE(listed, QStringList({"P1", "P2", "D1", "O1"}));

    gCnn.Execute(QStringLiteral("INSERT INTO qzt.Combinaciones (NumComb,DscCombColum,NumColum,TipoConcep,CadeConceps)"
                                " VALUES(2,'SUELTA',1,'P','0001\\')"));
    QCOMPARE(store.addLayout(QString(45, QLatin1Char('X'))), 3);
    QCOMPARE(store.layouts().last().text, QString(40, QLatin1Char('X')));
    store.rename(1, 1, QStringLiteral("D"), QStringLiteral("IMPUESTO SOBRE LA RENTA RETENIDO EN EL EJERCICIO"));
    QCOMPARE(store.columns(1).at(2).text, QStringLiteral("IMPUESTO SOBRE LA RENTA RETENIDO EN EL E"));
}

// Two clerks add a combination at the same moment, then a column of it: the second one's read
// of the numbers in use waits for the first one's transaction, so they get two numbers, not the
// same one twice (SQL Server's READ COMMITTED frees the rows the first read at once). The
// read as sent: locked (UPDLOCK, HOLDLOCK), inside the transaction that writes.
void TestFrmRep309::twoClerksTakeTwoCombinationNumbers()
{
    Tabular309Fixture f;
    f.open();
    const LayoutStore &store = combinations::Store();
    store.ensureTable();
    const auto race = [](const std::function<int(const LayoutStore &)> &add) {
        auto two = std::make_unique<TwoClerks>();
        two->isWrite = [](const QString &statement) {
            return statement.startsWith(QLatin1String("INSERT INTO qzt.Combinaciones"));
        };
        two->run([&add](sql::Connection &cn) { return add(combinations::Store().on(cn)); });
        return two;
    };
    const auto layouts = race([](const LayoutStore &s) { return s.addLayout(QStringLiteral("ANUAL")); });
    QCOMPARE(layouts->first, QStringLiteral("1"));
    QCOMPARE(layouts->second, QStringLiteral("2"));
    QCOMPARE(layouts->firstSent.value(1), QStringLiteral("SELECT DISTINCT NumComb FROM qzt.Combinaciones WITH (UPDLOCK, HOLDLOCK)"));
    const auto columns = race([](const LayoutStore &s) { return s.addColumn(2, QStringLiteral("D"), QStringLiteral("ISR")); });
    QCOMPARE(columns->first, QStringLiteral("1"));
    QCOMPARE(columns->second, QStringLiteral("2"));
    QCOMPARE(columns->firstSent.value(1), QStringLiteral("SELECT NumColum FROM qzt.Combinaciones WITH (UPDLOCK, HOLDLOCK)"
                                                         " WHERE NumComb=2 And NumColum>0 And TipoConcep='D'"));
    for (const auto *two : {layouts.get(), columns.get()}) {
        QCOMPARE(two->firstSent.size(), 4);
        QCOMPARE(two->firstSent.first(), QStringLiteral("BEGIN TRANSACTION"));
        QCOMPARE(two->firstSent.last(), QStringLiteral("COMMIT TRANSACTION"));
    }
    QStringList rows;
    for (sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NumComb,NumColum,TipoConcep FROM qzt.Combinaciones"
                                                               " ORDER BY NumComb,NumColum"));
         !rs.Eof(); rs.MoveNext())
        rows << rs.text(0) + u' ' + rs.text(1) + rs.text(2).trimmed();
    QCOMPARE(rows, QStringList({"1 0", "2 0", "2 1D", "2 2D"}));
}

// An employee without a department is ordinary payroll data: the whole department
// range keeps him, a narrowed one leaves him out. Two departments sharing a number
// stay two whole groups. Row 3 prints each range as the clerk chose it.
void TestFrmRep309::departmentsAsThePayrollHasThem()
{
    Tabular309Fixture f;
    f.co.addDepartment({.id = 3, .numero = 20, .descripcion = QStringLiteral("Mantenimiento")});
    auto emp = [&f](const char *code, const char *name, int dept) {
        return f.co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2, .idDepartamento = dept,
                                 .extra = {{"nombrelargo", QString::fromLatin1(name)}}});
    };
    const int dani = emp("004", "DANI SOTO", 3);    // between BETO and ELSA by code
    const int elsa = emp("005", "ELSA VEGA", 2);
    const int faus = emp("006", "FAUSTO RIOS", 0);
    f.co.exec(QStringLiteral("UPDATE nom10001 SET iddepartamento=NULL WHERE codigoempleado='006'"));
    for (int e : {f.ana, f.beto, f.carla, dani, elsa, faus})
        f.movement(e, 3, 'P', 1, 100);
    f.open();
    gRepMode = QStringLiteral("0");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.checkItem("lstPDO", itemOf(conceptList(h, 0), 1), true, 0));
    QVERIFY(h.click("cmdUpdatePer"));   // Histórico, periods 1 to 4
    QCOMPARE(w.lstPers->item(0)->text(), QStringLiteral("h_Quincenal (1, 2025/01/01 al 4, 2025/02/28)  001_004"));

    const QString global = QString(10, QLatin1Char(' ')) + QStringLiteral("Total Global");
    {
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
        // The item without its last eight characters: the code and one of the two blanks before it.
        QCOMPARE(probe.text(3, 1), QStringLiteral("Quincenal (1, 2025/01/01 al 4, 2025/02/28) "));
        QVERIFY(findRow(probe, 1, QStringLiteral("006"), 7) > 0);
        QCOMPARE(number(probe, findRow(probe, 2, global), 1), 6.0);
        QVERIFY(!probe.text(2, 1).contains(QStringLiteral("Dptos")));
    }
    // By department: 0 (no department), 10, 20 Producción, 20 Mantenimiento; one heading each.
    QVERIFY(h.click("optOrden", 1));
    {
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
        QStringList headings;
        for (int r = 7; r <= probe.lastRow(); ++r)
            if (!probe.text(r, 1).isEmpty() && probe.text(r, 1).size() < 3 && !probe.sheet->cells(r, 1).hasFormula())
                headings << probe.text(r, 1) + QLatin1Char(' ') + probe.text(r, 2);
        QCOMPARE(headings, (QStringList{QStringLiteral("0 "), QStringLiteral("10 Administración"),
                                        QStringLiteral("20 Producción"), QStringLiteral("20 Mantenimiento")}));
        const int production = findRow(probe, 2, QStringLiteral("Producción"), 7);
        const int maintenance = findRow(probe, 2, QStringLiteral("Mantenimiento"), 7);
        QCOMPARE(findRow(probe, 1, QStringLiteral("002"), production), production + 1);
        QCOMPARE(findRow(probe, 1, QStringLiteral("005"), production), production + 2);
        QCOMPARE(findRow(probe, 1, QStringLiteral("004"), maintenance), maintenance + 1);
        QCOMPARE(number(probe, findRow(probe, 2, global), 1), 6.0);
    }
    // A narrowed range leaves the employee without a department out; one period keeps its end.
    QVERIFY(h.click("optOrden", 0));
    QVERIFY(h.select("cboDep", QStringLiteral("10"), 1));
    QVERIFY(h.select("cboPer", QStringLiteral("3"), 0));
    QVERIFY(h.select("cboPer", QStringLiteral("3"), 1));
    QVERIFY(h.click("cmdUpdatePer"));
    {
        UiHookScope hooks;
        WorkbookProbe probe;
        QVERIFY(probe.run(h));
        QVERIFY2(probe.sheet, qPrintable(shown(hooks)));
        QCOMPARE(probe.text(3, 1), QStringLiteral("Quincenal (3, 2025/02/01__2025/02/15) "));
        QVERIFY(probe.text(2, 1).contains(QStringLiteral(" (Dptos: 10 al 10)")));
        QCOMPARE(findRow(probe, 1, QStringLiteral("006"), 7), 0);
        QVERIFY(findRow(probe, 1, QStringLiteral("001"), 7) > 0 && findRow(probe, 1, QStringLiteral("003"), 7) > 0);
        QCOMPARE(number(probe, findRow(probe, 2, global), 1), 2.0);
    }
}

void TestFrmRep309::longGroupListUsesSumIf()
{
    QList<int> rows;
    for (int r = 10; rows.size() < 5; r += 7)
        rows << r;
    QCOMPARE(GroupRowsFormula309(rows, 4, 30), QStringLiteral("=+D10+D17+D24+D31+D38"));
    rows.clear();
    for (int r = 10; rows.size() < 3000; r += 7)
        rows << r;
    const QString f = GroupRowsFormula309(rows, 800, 900);
    QVERIFY(f.size() <= 8192);
    QCOMPARE(f, QStringLiteral("=SUMIF(AHP10:AHP%1,\"S\",ADT10:ADT%1)").arg(rows.last()));
}

void TestFrmRep309::yearsBetween()
{
    struct Case
    {
        QDate from, to;
        double years;
    };
    const QList<Case> cases = {
        {QDate(1985, 3, 17), QDate(2025, 3, 17), 40.0},
        {QDate(1985, 3, 17), QDate(2025, 3, 16), 39 + 364 / 365.0},
        {QDate(2000, 2, 29), QDate(2025, 2, 28), 25.0},   // a leap-day birthday counts on Feb 28
        {QDate(2025, 1, 1), QDate(2024, 1, 1), 0.0},
        {QDate(), QDate(2024, 1, 1), 0.0},
    };
    for (const Case &c : cases)
        QVERIFY2(std::abs(YearsBetween309(c.from, c.to) - c.years) < 0.0001, qPrintable(c.from.toString()));
}

VIRELDO_TEST_MAIN(TestFrmRep309)
#include "tst_frmrep309.moc"
