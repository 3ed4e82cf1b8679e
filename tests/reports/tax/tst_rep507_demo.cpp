// The recalculation under the 2007 rules on the generated demo company with the
// window's default options, the saved workbook read back with openpyxl and
// checked against the payroll tables read with Python's sqlite3: the amounts
// summed again, and the tariff tax, subsidy (fixed part plus a share of the
// marginal tax), accreditable subsidy and salary credit worked out again from
// the tables on a 30.4-day month with decimal arithmetic.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "RecalcDemoScript.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_507.h"

#include <QLineEdit>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

namespace {

const char *kRules = R"PY(
isr, sub, cas = table(names[0]), table(names[1]), table(names[2])
acr = D(names[3])
out = {"rows": 0, "expected": len(emp), "problems": [], "withTax": 0, "withCredit": 0, "total": None}
def check(r, code, e, days):
    tariff = subsidy = accr = net = credit = D(0)
    if days > 0:
        back = lambda m: held(m / D("30.4") * days)
        base = held(cents(e["taxed"]) / days * D("30.4"))
        T = rate = D(0)
        r1 = find(isr, base)
        if r1:
            T = r1[1] + held(r1[2] / 100 * (base - r1[0]))
            rate = r1[2]
            tariff = cents(back(T))
        monthlyNet = T
        r2 = find(sub, base)
        if r2:
            s = cents(r2[1] + held(held(rate / 100 * (base - r2[0])) * r2[2] / 100))
            a = held(s * acr / 100)
            monthlyNet = T - a
            subsidy, accr = cents(back(s)), cents(back(a))
        net = cents(back(monthlyNet))
        r3 = find(cas, base)
        if r3: credit = cents(back(r3[1]))
    bal = net - credit
    got = [v.cell(r, c).value or 0 for c in (6, 8, 10, 11, 12, 13, 20, 21, 22, 23, 24)]
    want = [days, cents(e["taxed"]), cents(e["J"]), cents(e["K"]), max(bal, 0), min(bal, 0), tariff, subsidy, accr, net, credit]
    if any(abs(D(str(g)) - w) > D("0.005") for g, w in zip(got, want)):
        out["problems"].append([code, [str(g) for g in got], [str(w) for w in want]])
    out["withTax"] += bal > 0
    out["withCredit"] += bal < 0
)PY";

} // namespace

class TestRep507Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultRun();
};

void TestRep507Demo::defaultRun()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_507 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(w.cmdDoReport->isEnabled());
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject r = RunPythonJson(
        RecalcDemoScript(kRules, 20).constData(), {p.handedOver.last(), db, QString::number(w.typeId()), QString::number(w.exercise()),
                  w.cboPer[0]->currentText(), w.cboPer[1]->currentText(), w.cboTablaCalc[0]->currentText(),
                  w.cboTablaCalc[1]->currentText(), w.cboTablaCalc[2]->currentText(), w.txtPctgSubAcr->text()});
    QVERIFY(!r.isEmpty());
    // Everyone with a perception, withheld tax or subsidy in the periods has a row.
    QVERIFY(r.value("expected").toInt() >= 5);
    QCOMPARE(r.value("rows").toInt(), r.value("expected").toInt());
    QCOMPARE(r.value("problems").toArray().size(), 0);
    // A meaningful month: tax is recalculated for the employees.
    QVERIFY(r.value("withTax").toInt() > 0);
    QVERIFY(r.value("total").toDouble() > 0);
}

VIRELDO_TEST_MAIN(TestRep507Demo)
#include "tst_rep507_demo.moc"
