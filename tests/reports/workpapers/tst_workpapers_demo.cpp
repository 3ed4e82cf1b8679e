// Both working papers on the generated demo company with the window's default
// options (the proposed range added), the saved workbooks read back with openpyxl
// (a reader we did not write) and checked against the payroll tables read with
// Python's sqlite3 and against the public rules: variable SDI = the bimester's
// variable perceptions over its days, mixed SDI = fixed + variable; state tax =
// base x rate.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "PeriodProbe.h"
#include "PeriodSpanRanges.h"
#include "WindowHarness.h"
#include "frmRep_301.h"
#include "frmRep_302.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>

namespace {

const char *kVariable = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
applies = sys.argv[7]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
f = openpyxl.load_workbook(book).worksheets[0]
con = sqlite3.connect(db)
# The mixed SDI is capped at 25 UMA (LSS art. 28), the UMA in force when the salary applies;
# of two rows of one date, the lower row number.
uma = con.execute("""SELECT v.valor FROM nom10027 t JOIN nom10029 d ON d.numerotabla = t.numerotabla AND d.numerocolumna = 0
        JOIN nom10029 v ON v.numerotabla = t.numerotabla AND v.numerorenglon = d.numerorenglon AND v.numerocolumna = 1
        WHERE t.descripcion = 'UMA' AND substr(d.fecha, 1, 10) <= ? ORDER BY d.fecha DESC, d.numerorenglon LIMIT 1""", (applies,)).fetchone()[0]
cap = round(25 * uma, 2)
expected = {}
for code, amount in con.execute("""SELECT e.codigoempleado, m.importe3 FROM nom10007 m
        JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
        JOIN nom10012 a ON a.idconcepto = c.idconcepto AND a.idtipoacumulado = 22 AND a.tipo = '3'
        JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE c.tipoconcepto = 'P' AND p.idtipoperiodo = ? AND p.ejercicio = ? AND p.numeroperiodo BETWEEN ? AND ?""",
        (tipo, ejer, first, last)):
    expected[code] = expected.get(code, 0) + round(amount, 2)
expected = {k: x for k, x in expected.items() if abs(x) > 0.001}
# The days come from the payroll's per-period employee records; everyone on the
# payroll has an integrated (fixed) salary.
days = {}
for code, coti in con.execute("""SELECT e.codigoempleado, x.cdiascotizados FROM nom10034 x
        JOIN nom10002 p ON p.idperiodo = x.cidperiodo JOIN nom10001 e ON e.idempleado = x.idempleado
        WHERE p.idtipoperiodo = ? AND p.ejercicio = ? AND p.numeroperiodo BETWEEN ? AND ?""", (tipo, ejer, first, last)):
    days[code] = days.get(code, 0) + (coti or 0)
fixed = dict(con.execute("SELECT codigoempleado, sueldointegrado FROM nom10001"))
out = {"sheet": f.title, "a2": v["A2"].value, "problems": [], "rows": 0, "expectedRows": len(expected), "days": 0}
total = 0
for r in range(6, f.max_row + 1):
    a = v.cell(r, 1).value
    if a in (None, ""):
        if isinstance(f.cell(r, 13).value, str) and f.cell(r, 13).value.startswith("=SUM(M"):
            out["totalOk"] = abs(v.cell(r, 13).value - total) < 0.01
        continue
    out["rows"] += 1
    m, n, o, p, q = (v.cell(r, c).value for c in range(13, 18))
    total += m
    if abs(m - sum(v.cell(r, c).value or 0 for c in range(3, 13))) > 0.005: out["problems"].append("%s sum" % a)
    if abs(m - expected.get(a, -1)) > 0.005: out["problems"].append("%s perceptions %r" % (a, m))
    if abs(o - (m / n if n else 0)) > 1e-9: out["problems"].append("%s variable" % a)
    if abs(q - min(o + p, cap)) > 1e-9: out["problems"].append("%s mixed" % a)
    if q > cap + 1e-9: out["problems"].append("%s over the cap" % a)
    out["capped"] = out.get("capped", 0) + (o + p > cap)
    if not (0 <= n <= 62): out["problems"].append("%s days %r" % (a, n))
    if n != days.get(a, 0): out["problems"].append("%s days %r, not %r" % (a, n, days.get(a, 0)))
    if (fixed.get(a) or 0) > 0 and p <= 0: out["problems"].append("%s without fixed SDI" % a)
    out["days"] += n
print(json.dumps(out))
)PY";

const char *kStateTax = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
f = openpyxl.load_workbook(book).worksheets[0]
con = sqlite3.connect(db)
periods = "SELECT idperiodo FROM nom10002 WHERE idtipoperiodo = %d AND ejercicio = %d AND numeroperiodo BETWEEN %d AND %d" % (tipo, ejer, first, last)
def sums(sql):
    d = {}
    for code, x in con.execute(sql):
        d[code] = d.get(code, 0) + (x or 0)
    return d
ero = sums("""SELECT e.codigoempleado, m.importetotal FROM nom10007 m JOIN nom10004 c ON c.idconcepto = m.idconcepto
    JOIN nom10012 a ON a.idconcepto = c.idconcepto AND a.idtipoacumulado = 1 AND a.tipo = 'T'
    JOIN nom10001 e ON e.idempleado = m.idempleado WHERE c.tipoconcepto = 'P' AND m.idperiodo IN (%s)""" % periods)
base = sums("""SELECT e.codigoempleado, CASE a.tipo WHEN 'T' THEN m.importetotal WHEN '1' THEN m.importe1 WHEN '2' THEN m.importe2
    WHEN '3' THEN m.importe3 WHEN '4' THEN m.importe4 ELSE 0 END FROM nom10007 m JOIN nom10004 c ON c.idconcepto = m.idconcepto
    JOIN nom10012 a ON a.idconcepto = c.idconcepto JOIN nom10021 t ON t.idtipoacumulado = a.idtipoacumulado
    JOIN nom10001 e ON e.idempleado = m.idempleado
    WHERE c.tipoconcepto = 'P' AND lower(t.nombre) LIKE '%%impuesto estatal%%' AND m.idperiodo IN (%s)""" % periods)
prov = sums("""SELECT e.codigoempleado, m.importetotal FROM nom10007 m JOIN nom10004 c ON c.idconcepto = m.idconcepto
    JOIN nom10001 e ON e.idempleado = m.idempleado WHERE c.tipoconcepto = 'O' AND c.numeroconcepto IN (90, 91, 99)
    AND lower(c.descripcion) LIKE '%%impuesto estatal%%' AND m.idperiodo IN (%s)""" % periods)
codes = {k for d in (ero, base, prov) for k, x in d.items() if abs(x) > 0.001}
rate = v["I3"].value
out = {"sheet": f.title, "a2": v["A2"].value, "rate": rate, "problems": [], "rows": 0, "expectedRows": len(codes)}
total = 0
for r in range(6, f.max_row + 1):
    a = f.cell(r, 1).value
    if isinstance(a, str) and a.startswith("="):
        if v.cell(r, 2).value == "Empresa":
            out["totalOk"] = abs(v.cell(r, 6).value - total) < 0.01 and v.cell(r, 1).value == out["rows"]
        continue
    if a in (None, ""):
        continue
    out["rows"] += 1
    F, G, H, I, J, K = (v.cell(r, c).value for c in range(6, 12))
    total += F
    if abs(F - ero.get(a, 0)) > 0.005 or abs(G - round(base.get(a, 0), 2)) > 0.005 or abs(J - round(prov.get(a, 0), 2)) > 0.005:
        out["problems"].append("%s amounts" % a)
    if abs(H - (F - G)) > 1e-6 or abs(I - G * rate) > 1e-6 or abs(K - (I - J)) > 1e-6:
        out["problems"].append("%s formulas" % a)
print(json.dumps(out))
)PY";

QStringList rangeArgs(const QString &db, const PeriodSpanRanges *spans)
{
    const PeriodSpanRanges::Range r = spans->ranges().value(0);
    return {db, QString::number(r.typeId), QString::number(spans->exercise()), QString::number(r.first), QString::number(r.last)};
}

} // namespace

class TestWorkPapersDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void variablePerceptionsWithDefaults();
    void variablePerceptionsOfFortnights();
    void stateTaxWithDefaults();
    void windowsShowWhole();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TestWorkPapersDemo::initTestCase()
{
    m_db = OpenDemoCompany(m_dir.path());
}

void TestWorkPapersDemo::cleanupTestCase() { gCnn.Close(); }

void TestWorkPapersDemo::variablePerceptionsWithDefaults()
{
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject seen = RunPythonJson(kVariable, QStringList{probe.handedOver[0]} + rangeArgs(m_db, w.spans())
                                                          + QStringList{w.GetBimesterBounds().last.addDays(1).toString(Qt::ISODate)});
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Percep Vble IMSS"));
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Percepción Vble IMSS (Días Trabajados): Semanal (1, 2025/01/01  al  ")));
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QVERIFY(seen["rows"].toInt() > 20);
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    QVERIFY(seen["totalOk"].toBool());
}

// The fortnightly employees have their days and fixed SDI like the weekly ones.
void TestWorkPapersDemo::variablePerceptionsOfFortnights()
{
    frmRep_301 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboTipPer", QStringLiteral("Quincenal")));
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject seen = RunPythonJson(kVariable, QStringList{probe.handedOver[0]} + rangeArgs(m_db, w.spans())
                                                          + QStringList{w.GetBimesterBounds().last.addDays(1).toString(Qt::ISODate)});
    QVERIFY(seen["a2"].toString().contains(QStringLiteral("Quincenal (")));
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QVERIFY(seen["rows"].toInt() > 10);
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    QVERIFY(seen["days"].toDouble() > seen["rows"].toDouble());
}

void TestWorkPapersDemo::stateTaxWithDefaults()
{
    frmRep_302 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QCOMPARE(w.txtPctgeImpEst->text(), QStringLiteral("3.00"));   // from the concept's "3%"
    QVERIFY(h.click("cmdUpdatePer"));
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject seen = RunPythonJson(kStateTax, QStringList{probe.handedOver[0]} + rangeArgs(m_db, w.spans()));
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("ISN"));
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Impuesto Estatal: Semanal (1, 2025/01/01  al  ")));
    QCOMPARE(seen["rate"].toDouble(), 0.03);
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QVERIFY(seen["rows"].toInt() > 100);
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    QVERIFY(seen["totalOk"].toBool());
}

void TestWorkPapersDemo::windowsShowWhole()
{
    UiHookScope hooks;
    {
        frmRep_301 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.click("cmdUpdatePer"));
        QVERIFY_NOTHING_CLIPPED(&w);
    }
    {
        frmRep_302 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.click("cmdUpdatePer"));
        QVERIFY_NOTHING_CLIPPED(&w);
    }
}

VIRELDO_TEST_MAIN(TestWorkPapersDemo)
#include "tst_workpapers_demo.moc"
