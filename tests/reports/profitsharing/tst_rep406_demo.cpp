// The profit-sharing base on the generated demo company, the saved workbook
// read back with openpyxl (a reader we did not write) and checked against the
// payroll tables read with Python's sqlite3 and against the law: the two
// halves of the total (art. 123 LFT), the cap of a confidential worker's base
// (art. 127 fr. II: the company's highest-paid unionised worker plus 20 %, or
// lacking one its highest-paid permanent worker) and the limit of fr. VIII.

#include <QTest>

#include "DemoCompany.h"
#include "TestMain.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_406.h"

#include <QJsonArray>

namespace {

const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
book, db, hist = sys.argv[1], sys.argv[2], sys.argv[3]
total = float(sys.argv[4])
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
con = sqlite3.connect(db)
base, kind = {}, {}
for code, tipo, contrato, amount in con.execute("""SELECT e.codigoempleado, MAX(e.tipoempleado), MAX(e.tipocontrato), SUM(IFNULL(a.importe1,0)+IFNULL(a.importe2,0)+IFNULL(a.importe3,0)
        +IFNULL(a.importe4,0)+IFNULL(a.importe5,0)+IFNULL(a.importe6,0)+IFNULL(a.importe7,0)+IFNULL(a.importe8,0)
        +IFNULL(a.importe9,0)+IFNULL(a.importe10,0)+IFNULL(a.importe11,0)+IFNULL(a.importe12,0))
        FROM nom10011 a JOIN nom10001 e ON e.idempleado = a.idempleado
        WHERE a.idtipoacumulado = 12 AND a.ejercicio = 2024 GROUP BY e.codigoempleado"""):
    if amount > 0:
        base[code] = amount
        kind[code] = ((tipo or "").strip().upper(), (contrato or "").strip())
sind = [a for c, a in base.items() if kind[c][0] == "S"]
planta = [a for c, a in base.items() if kind[c][0] != "C" and kind[c][1] == "01"]
ref = max(sind) if sind else (max(planta) if planta else 0)
def paid(path, year):
    c = sqlite3.connect(path)
    return dict(c.execute("""SELECT m.idempleado, SUM(m.importetotal) FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo
        JOIN nom10004 k ON k.idconcepto = m.idconcepto WHERE k.tipoconcepto = 'P' AND k.ClaveAgrupadoraSAT = '003'
        AND k.TipoClaveSAT = 'P' AND p.ejercicio = ? AND m.importetotal > 0 GROUP BY m.idempleado""", (year,)))
prev = [paid(db, 2024), paid(hist, 2023), paid(hist, 2022)]
out = {"problems": [], "rows": 0, "expectedRows": len(base), "groupM": 0.0, "groupN": 0.0, "withPrevious": 0,
       "sheet": v.title, "o3": v["O3"].value, "ref": ref, "f3": v["F3"].value, "capped": 0}
num = lambda x: x if isinstance(x, (int, float)) else 0
group = 0
for r in range(6, v.max_row + 1):
    b = v.cell(r, 2).value
    if b in ("CON DERECHO A PTU", "SIN DERECHO A PTU"):
        group += 1
        continue
    code = v.cell(r, 1).value
    if v.cell(r, 25).value is None:
        continue
    out["rows"] += 1
    if abs(num(v.cell(r, 6).value) - base.get(code, -1)) > 0.005:
        out["problems"].append("%s base" % code)
    emp = v.cell(r, 25).value
    f = num(v.cell(r, 6).value)
    j = f
    if kind.get(code, ("", ""))[0] == "C" and ref:
        j = min(f, ref * 1.2)
    if j < f: out["capped"] += 1
    if abs(num(v.cell(r, 10).value) - j) > 0.01:
        out["problems"].append("%s capped base" % code)
    for k in range(3):
        if abs(num(v.cell(r, 18 + k).value) - prev[k].get(emp, 0)) > 0.005:
            out["problems"].append("%s PTU year %d" % (code, k + 1))
    got = [num(v.cell(r, c).value) for c in range(13, 25)]
    m, n, o, p, q, rr, s, t, u, vv, w, x = got
    if abs(o - (m + n)) > 1e-6: out["problems"].append("%s O" % code)
    pos = [a for a in (rr, s, t) if a > 0]
    if pos: out["withPrevious"] += 1
    if abs(u - (sum(pos) / len(pos) if pos else 0)) > 1e-6: out["problems"].append("%s average" % code)
    if abs(q - p * 90) > 1e-6: out["problems"].append("%s three months" % code)
    if abs(w - min(o, max(q, u))) > 1e-6: out["problems"].append("%s limit" % code)
    if abs(x - (o - w)) > 1e-6: out["problems"].append("%s difference" % code)
    if group == 1:
        out["groupM"] += m
        out["groupN"] += n
    elif m or n:
        out["problems"].append("%s shares outside the first group" % code)
print(json.dumps(out))
)PY";

} // namespace

class TestRep406Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompany();
};

// Combo 0 takes the current company. Combos 1 and 2 take the 2023 company, whose file is passed to
// the script as the history database.
void TestRep406Demo::demoCompany()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_406 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(h.text("cboYear"), QStringLiteral("2024"));
    QVERIFY(h.select("cboCiaPTU", QStringLiteral("ctMetalurgicaBajio"), 0));
    QVERIFY(h.select("cboCiaPTU", QStringLiteral("ctMetalurgicaBajio2023"), 1));
    QVERIFY(h.select("cboCiaPTU", QStringLiteral("ctMetalurgicaBajio2023"), 2));
    QVERIFY(h.type("txtTotPTU", QStringLiteral("1500000")));
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(p.handedOver.size(), 1);
    // The argument order has to match the order in which the script reads `sys.argv`.
    const QJsonObject r = RunPythonJson(kCheck, {p.handedOver.last(), db, dir.path() + QStringLiteral("/ctMetalurgicaBajio2023.db"),
                                                 QStringLiteral("1500000")});
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("problems").toArray().size(), 0);
    QCOMPARE(r.value("sheet").toString(), QStringLiteral("Base PTU 2024"));
    // The thresholds make a sheet with few rows, or with no earlier profit-sharing, fail instead
    // of passing with little checked.
    QVERIFY(r.value("expectedRows").toInt() > 100);
    QCOMPARE(r.value("rows").toInt(), r.value("expectedRows").toInt());
    QVERIFY(r.value("withPrevious").toInt() > 50);
    QVERIFY(r.value("ref").toDouble() > 0);
    // Cell F3 must show the same reference salary that the script derived from the employee types
    // and contracts.
    QVERIFY(std::abs(r.value("f3").toDouble() - r.value("ref").toDouble()) < 0.005);
    // art. 123: each half of the total goes out whole over the first group.
    QVERIFY(std::abs(r.value("groupM").toDouble() - 750000) < 0.01);
    QVERIFY(std::abs(r.value("groupN").toDouble() - 750000) < 0.01);
}

VIRELDO_TEST_MAIN(TestRep406Demo)
#include "tst_rep406_demo.moc"
