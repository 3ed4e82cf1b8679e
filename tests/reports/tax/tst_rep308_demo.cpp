// The recalculation from 2008 on the generated demo company with the window's
// default options, the saved workbook read back with openpyxl and checked
// against the payroll tables read with Python's sqlite3: the amounts summed
// again, and the tax and subsidy worked out again from the tables on a
// 30.4-day month with decimal arithmetic.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "RecalcDemoScript.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_308.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

const char *kRules = R"PY(
isr, sub = table(names[0]), table(names[1])
out = {"rows": 0, "expected": len(emp), "problems": [], "withTax": 0, "withSubsidy": 0, "total": None}
def check(r, code, e, days):
    tax = subsidy = D(0)
    if days > 0:
        base = held(cents(e["taxed"]) / days * D("30.4"))
        r1 = find(isr, base)
        if r1: tax = cents((r1[1] + held(r1[2] / 100 * (base - r1[0]))) / D("30.4") * days)
        r2 = find(sub, base)
        if r2: subsidy = cents(r2[1] / D("30.4") * days)
    got = [v.cell(r, c).value or 0 for c in (6, 8, 10, 11, 18, 19, 12, 13)]
    want = [days, cents(e["taxed"]), cents(e["J"]), cents(e["K"]), tax, -subsidy, max(tax - subsidy, 0), min(tax - subsidy, 0)]
    if any(abs(D(str(g)) - w) > D("0.005") for g, w in zip(got, want)):
        out["problems"].append([code, [str(g) for g in got], [str(w) for w in want]])
    out["withTax"] += tax > 0
    out["withSubsidy"] += subsidy > 0
)PY";

} // namespace

class TestRep308Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultRun();
};

void TestRep308Demo::defaultRun()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_308 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(w.cmdDoReport->isEnabled());
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject r = RunPythonJson(
        RecalcDemoScript(kRules, 18).constData(), {p.handedOver.last(), db, QString::number(w.typeId()), QString::number(w.exercise()),
                  w.cboPer[0]->currentText(), w.cboPer[1]->currentText(), w.cboTablaCalc[0]->currentText(),
                  w.cboTablaCalc[1]->currentText()});
    QVERIFY(!r.isEmpty());
    // Everyone with a perception, withheld tax or subsidy in the periods has a row.
    QVERIFY(r.value("expected").toInt() > 10);
    QCOMPARE(r.value("rows").toInt(), r.value("expected").toInt());
    QCOMPARE(r.value("problems").toArray().size(), 0);
    // A meaningful month: the tax is recalculated for the employees.
    QVERIFY(r.value("withTax").toInt() > r.value("expected").toInt() / 2);
    QVERIFY(r.value("total").toDouble() > 0);

    // The closed exercise has its month flags too: December 2024 runs and reads back.
    QVERIFY(h.select("cboYear", QStringLiteral("2024")));
    QVERIFY(h.select("cboMonth", QStringLiteral("Dic")));
    QVERIFY(w.lblRangoPer[2]->isHidden());
    QVERIFY(w.cboPer[0]->currentText().toInt() >= 1);
    QVERIFY(w.cmdDoReport->isEnabled());
    WorkbookProbe p2;
    QVERIFY(p2.run(h));
    QCOMPARE(p2.handedOver.size(), 1);
    const QJsonObject r2 = RunPythonJson(
        RecalcDemoScript(kRules, 18).constData(), {p2.handedOver.last(), db, QString::number(w.typeId()), QString::number(w.exercise()),
                  w.cboPer[0]->currentText(), w.cboPer[1]->currentText(), w.cboTablaCalc[0]->currentText(),
                  w.cboTablaCalc[1]->currentText()});
    QCOMPARE(w.exercise(), 2024);
    QVERIFY(r2.value("expected").toInt() > 10);
    QCOMPARE(r2.value("rows").toInt(), r2.value("expected").toInt());
    QCOMPARE(r2.value("problems").toArray(), QJsonArray());
}

VIRELDO_TEST_MAIN(TestRep308Demo)
#include "tst_rep308_demo.moc"
