// The recalculation under the 2007 rules on the generated demo company with the
// window's default options, the saved workbook read back with openpyxl and
// checked against the payroll tables read with Python's sqlite3: the amounts
// summed again, and the tariff tax, subsidy (fixed part plus a share of the
// marginal tax), accreditable subsidy and salary credit worked out again from
// the tables on a 30.4-day month with decimal arithmetic.

#include <QtTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_507.h"

#include <QLineEdit>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

namespace {

const char *kRecalc = R"PY(
import json, sys, sqlite3, openpyxl
from decimal import Decimal as D, ROUND_HALF_EVEN as HE
book, db, tipo, year, first, last, isrName, subName, casName, acr = sys.argv[1:11]
acr = D(acr)
tipo, year, first, last = int(tipo), int(year), int(first), int(last)
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
con = sqlite3.connect(db)
def table(name):
    n = con.execute("SELECT numerotabla FROM nom10027 WHERE descripcion=?", (name,)).fetchone()[0]
    rows = {}
    for r, c, val in con.execute("SELECT numerorenglon, numerocolumna, valor FROM nom10029 WHERE numerotabla=?", (n,)):
        rows.setdefault(r, {})[c] = D(str(val or 0))
    out = []
    for r in sorted(rows):
        rate = rows[r].get(2, D(0))
        if rate < 1: rate *= 100  # a rate kept as a fraction
        out.append((rows[r].get(0, D(0)), rows[r].get(1, D(0)), rate))
    return out
isr, sub, cas = table(isrName), table(subName), table(casName)
held = lambda x: x.quantize(D("0.0001"), HE)
cents = lambda x: held(x).quantize(D("0.01"), HE)
def find(t, base):
    hit = [r for r in t if r[0] <= base]
    return hit[-1] if hit else None
periods = [p for (p,) in con.execute("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo BETWEEN ? AND ?", (tipo, year, first, last))]
marks = ",".join("?" * len(periods))
emp = {}
q = f"""SELECT e.codigoempleado, c.tipoconcepto, c.numeroconcepto, c.descripcion, c.especie, m.importetotal, m.importe1
        FROM nom10007 m JOIN nom10004 c ON c.idconcepto = m.idconcepto JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE m.idperiodo IN ({marks})"""
for code, kind, num, desc, especie, total, taxed in con.execute(q, periods):
    if kind == "P" and not especie: g = "P"
    elif kind == "D" and (42 <= num <= 51 or num == 101 or (num == 150 and desc == "ISPT OTROS PATRONES")): g = "J"
    elif kind == "D" and (33 <= num <= 40 or num == 85 or (num == 152 and desc == "SUBS AL EMPLEO OTROS PATRONES")): g = "K"
    else: continue
    e = emp.setdefault(code, {"taxed": D(0), "J": D(0), "K": D(0), "days": D(0), "absent": D(0)})
    if g == "P": e["taxed"] += D(str(taxed or 0))
    else: e[g] += D(str(total or 0))
# Type 1 keeps no per-period data: a period paid in cash counts its days.
if tipo == 1:
    q = f"""SELECT DISTINCT e.codigoempleado, p.diasdepago + p.septimos, 0, p.idperiodo FROM nom10007 m
            JOIN nom10004 c ON c.idconcepto = m.idconcepto JOIN nom10001 e ON e.idempleado = m.idempleado
            JOIN nom10002 p ON p.idperiodo = m.idperiodo
            WHERE c.tipoconcepto = 'P' AND c.especie = 0 AND m.idperiodo IN ({marks})"""
else:
    q = f"""SELECT e.codigoempleado, p.diasdepago + p.septimos, d.cdiasausencia + d.cdiasincapacidades, 0 FROM nom10034 d
            JOIN nom10001 e ON e.idempleado = d.idempleado JOIN nom10002 p ON p.idperiodo = d.cidperiodo
            WHERE d.cdiaspagados > 0 AND d.cidperiodo IN ({marks})"""
for code, per, absent, _ in con.execute(q, periods):
    if code in emp:
        emp[code]["days"] += D(str(per or 0))
        emp[code]["absent"] += D(str(absent or 0))
out = {"rows": 0, "expected": len(emp), "problems": [], "withTax": 0, "withCredit": 0, "total": None}
for r in range(5, v.max_row + 1):
    code = v.cell(r, 1).value
    if v.cell(r, 2).value == "Total":
        out["total"] = v.cell(r, 20).value
        continue
    if code not in emp: continue
    out["rows"] += 1
    e = emp[code]
    days = int(e["days"].quantize(D(1), HE) - e["absent"].quantize(D(1), HE))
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
print(json.dumps(out))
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
        kRecalc, {p.handedOver.last(), db, QString::number(w.typeId()), QString::number(w.exercise()),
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
