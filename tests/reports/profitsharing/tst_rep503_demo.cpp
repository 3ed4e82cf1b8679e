// The pension-plan list on the generated demo company with the defaults that
// the demo installs (obligations O 60 and O 61, deduction D 60, the company's
// factor), read back with openpyxl and checked against the current movements
// read with Python's sqlite3: the first obligation and the deduction split by
// the factor, the second whole (LISR art. 28 fr. XXX: 53 % or 47 %).

#include <QTest>

#include "DemoCompany.h"
#include "PensionPlan.h"
#include "TestMain.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_503.h"

#include <QJsonArray>
#include <QPushButton>

namespace {

// The factor is read from `nom10000` and scaled to a percentage. The period is the working period
// of the lowest period type. With factor 47, `rest` is 0.53, so a first obligation of 1000 gives
// 470 on code 1 and 530 on code 5. Each amount is allowed 0.0051 of rounding, each pair must add
// up within 0.001, and any listed employee without expected movements is reported.
const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
book, db = sys.argv[1], sys.argv[2]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
con = sqlite3.connect(db)
factor = con.execute("SELECT FactorNoDeducExento FROM nom10000").fetchone()[0] * 100
tipo, ejer, per = con.execute("SELECT idtipoperiodo, ejercicio, periodotrabajo FROM nom10023 ORDER BY idtipoperiodo LIMIT 1").fetchone()
exp = {}
for code, kind, num, amount in con.execute("""SELECT e.codigoempleado, c.tipoconcepto, c.numeroconcepto, SUM(m.importetotal)
        FROM nom10008 m JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
        JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE p.idtipoperiodo = ? AND p.ejercicio = ? AND p.numeroperiodo = ? AND m.importetotal <> 0
        AND ((c.tipoconcepto = 'O' AND c.numeroconcepto IN (60, 61)) OR (c.tipoconcepto = 'D' AND c.numeroconcepto = 60))
        GROUP BY e.codigoempleado, c.tipoconcepto, c.numeroconcepto""", (tipo, ejer, per)):
    exp.setdefault(code, {})[(kind, num)] = amount
got = {}
for r in range(1, v.max_row + 1):
    a = v.cell(r, 1).value
    if a is None:
        continue
    got.setdefault(a, {})[v.cell(r, 2).value] = v.cell(r, 3).value
out = {"factor": factor, "employees": len(got), "expected": len(exp), "problems": [], "sheet": v.title}
rest = (100 - factor) / 100
for code, e in exp.items():
    g = got.get(code, {})
    first, second, ded = e.get(("O", 60), 0), e.get(("O", 61), 0), e.get(("D", 60), 0)
    want = {1: first - first * rest, 2: second, 3: ded - ded * rest, 5: first * rest, 6: ded * rest}
    for k, w in want.items():
        if abs(g.get(k, 0) - w) > 0.0051:
            out["problems"].append("%s code %d: %r != %r" % (code, k, g.get(k), w))
    if abs(g.get(1, 0) + g.get(5, 0) - first) > 0.001 or abs(g.get(3, 0) + g.get(6, 0) - ded) > 0.001:
        out["problems"].append("%s shares do not add up" % code)
for code in got:
    if code not in exp:
        out["problems"].append("unexpected %s" % code)
print(json.dumps(out))
)PY";

} // namespace

class TestRep503Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompany();
};

void TestRep503Demo::demoCompany()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    // The defaults are written before the window opens, so the report button is already enabled
    // without any choice.
    demo::writePensionPlanDefaults(dir.path());
    frmRep_503 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The default run: nothing to choose.
    QVERIFY(w.cmdDoReport->isEnabled());
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject r = RunPythonJson(kCheck, {p.handedOver.last(), db});
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("problems").toArray().size(), 0);
    // The demo company's factor is 47, so the check runs the 47 % split.
    QCOMPARE(r.value("factor").toDouble(), 47.0);
    // More than ten expected employees keeps the comparison from passing on an almost empty list.
    QVERIFY(r.value("expected").toInt() > 10);
    QCOMPARE(r.value("employees").toInt(), r.value("expected").toInt());
}

VIRELDO_TEST_MAIN(TestRep503Demo)
#include "tst_rep503_demo.moc"
