// Both period reports on the generated demo company with the window's default
// options, the saved workbooks read back with openpyxl (a reader we did not
// write) and checked against the payroll tables read with Python's sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "PeriodCascade.h"
#include "PeriodProbe.h"
#include "PeriodTestHelpers.h"
#include "WindowHarness.h"
#include "frmRep_201.h"
#include "frmRep_202.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>

namespace {

// Concept movements: every net amount lies in one payment column, every subtotal
// and count adds up, and the rows and the total match the closed-period movements.
const char *kMovements = R"PY(
import json, re, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
f = openpyxl.load_workbook(book).worksheets[0]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
out = {"sheet": f.title, "a2": v["A2"].value, "a3": v["A3"].value,
       "titles": [c.value for c in f[4] if c.value is not None], "problems": [], "rows": 0, "groups": 0}
num = lambda x: x if isinstance(x, (int, float)) else 0
rows = []
for r in range(6, f.max_row + 1):
    a = f.cell(r, 1).value
    if isinstance(a, str) and a.startswith("="):
        m = re.fullmatch(r"=COUNT\(C(\d+):C(\d+)\)", a)
        if m:
            lo, hi = int(m.group(1)), int(m.group(2))
            out["groups"] += 1
            if v.cell(r, 1).value != sum(1 for x in range(lo, hi + 1) if isinstance(v.cell(x, 3).value, (int, float))):
                out["problems"].append("count row %d" % r)
            for c in range(3, 7):
                if abs(num(v.cell(r, c).value) - sum(num(v.cell(x, c).value) for x in range(lo, hi + 1))) > 0.005:
                    out["problems"].append("sum row %d col %d" % (r, c))
        elif v.cell(r, 2).value == "Global":
            refs = [int(x) for x in re.findall(r"\+A(\d+)", a)]
            out["global"] = v.cell(r, 3).value
            if abs(num(v.cell(r, 3).value) - sum(num(v.cell(x, 3).value) for x in refs)) > 0.005:
                out["problems"].append("global")
    elif a not in (None, "") and not f.cell(r, 1).font.b:
        net = num(v.cell(r, 3).value)
        paid = [num(v.cell(r, c).value) for c in (4, 5, 6)]
        if sum(1 for p in paid if p != 0) != 1 or abs(sum(paid) - net) > 0.005:
            out["problems"].append("payment split row %d" % r)
        rows.append(net)
con = sqlite3.connect(db)
expected = con.execute("""SELECT COUNT(*), SUM(t) FROM (SELECT m.idempleado, SUM(m.importetotal) AS t FROM nom10007 m
    JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
    WHERE c.numeroconcepto = 0 AND c.tipoconcepto = 'N' AND p.idtipoperiodo = ? AND p.ejercicio = ?
      AND p.numeroperiodo BETWEEN ? AND ? GROUP BY m.idempleado HAVING ROUND(SUM(m.importetotal), 2) <> 0)""",
    (tipo, ejer, first, last)).fetchone()
out["rows"] = len(rows)
out["expectedRows"] = expected[0]
out["sumOk"] = abs(sum(rows) - expected[1]) < 0.01 and abs(out.get("global", 0) - expected[1]) < 0.01
print(json.dumps(out))
)PY";

// Incidences: every employee row against the incidences of the period summed by
// the column rules written here (hours h.mm made decimal in the hour columns).
const char *kIncidences = R"PY(
import json, math, sys, sqlite3, openpyxl
book, db, tipo = sys.argv[1], sys.argv[2], int(sys.argv[3])
f = openpyxl.load_workbook(book).worksheets[0]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
keys = ["ATRB", "ATRY", "CAST", "ENFG", "FINJ", "INC", "MAT", "PCS", "PSS", None, "VAC", "RET", "HE2"]
def column(mnemonic, kind):
    k = (mnemonic.strip().upper() + "    ")[:4].strip()
    if k in keys: return keys.index(k) + 1
    if k == "R": return 12
    if k in ("HE1", "HE3", "HE4", "HE5"): return 14
    return 10 if kind.upper() == "D" else 15
def hours(x):
    w = math.floor(x)
    return round(w + (x - w) * 100 / 60, 4)
con = sqlite3.connect(db)
period = con.execute("""SELECT p.idperiodo FROM nom10002 p JOIN nom10023 t ON t.idtipoperiodo = p.idtipoperiodo
    AND t.ejercicio = p.ejercicio AND t.periodotrabajo = p.numeroperiodo WHERE t.idtipoperiodo = ?""", (tipo,)).fetchone()[0]
expected = {}
for code, mnemonic, kind, valor in con.execute("""SELECT e.codigoempleado, t.mnemonico, t.tipoincidencia, i.valor
        FROM nom10010 i JOIN nom10022 t ON t.idtipoincidencia = i.idtipoincidencia
        JOIN nom10001 e ON e.idempleado = i.idempleado WHERE i.idperiodo = ? AND t.mnemonico <> 'TRAB'""", (period,)):
    k = column(mnemonic, kind)
    sums = expected.setdefault(code, [0.0] * 16)
    sums[k] += hours(valor) if k >= 13 else valor
out = {"sheet": f.title, "a2": v["A2"].value, "titles": [c.value for c in f[3] if c.value is not None],
       "problems": [], "rows": 0, "expectedRows": len(expected)}
totals = [0.0] * 21
for r in range(5, f.max_row + 1):
    a = f.cell(r, 1).value
    if a in (None, "") or f.cell(r, 1).font.b or (isinstance(a, str) and a.startswith("=")):
        if v.cell(r, 2).value == "Empresa":
            out["empresaCount"] = v.cell(r, 1).value
            for c in range(3, 21):
                if abs((v.cell(r, c).value or 0) - totals[c]) > 0.001:
                    out["problems"].append("Empresa col %d" % c)
        continue
    out["rows"] += 1
    want = expected.get(a)
    if want is None:
        out["problems"].append("unexpected %s" % a); continue
    for k in range(1, 16):
        got = v.cell(r, 2 + k).value or 0
        if abs(got - want[k]) > 0.00005:
            out["problems"].append("%s col %d: %r != %r" % (a, 2 + k, got, want[k]))
    if abs(v.cell(r, 18).value - sum(want[1:11])) > 0.0001 or abs(v.cell(r, 20).value - v.cell(r, 18).value * v.cell(r, 19).value) > 0.01:
        out["problems"].append("%s total or amount" % a)
    for c in range(3, 21):
        totals[c] += v.cell(r, c).value or 0
print(json.dumps(out))
)PY";
} // namespace

// initTestCase opens the demo company once, and every slot reads the same database until
// cleanupTestCase closes the global connection.
class TestPeriodDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void movementsWithDefaults();
    void incidencesWithDefaults();
    void windowsShowWhole();
    void cleanupTestCase();

private:
    // Holds the demo company; the database path in m_db stays valid while the test object lives.
    QTemporaryDir m_dir;
    QString m_db;
};

void TestPeriodDemo::initTestCase()
{
    m_db = OpenDemoCompany(m_dir.path());
}

// Runs after every slot, so no window still holds the shared connection when it closes.
void TestPeriodDemo::cleanupTestCase() { gCnn.Close(); }

// Defaults plus the concept the list offers first (the net amount).
void TestPeriodDemo::movementsWithDefaults()
{
    frmRep_201 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdateConcep"));
    // Exactly one concept after the update; the movement check only knows concept N 0.
    QCOMPARE(w.lstConceps->count(), 1);
    // Created after the setup clicks, so only windows raised during the probe's run count against
    // the zero check.
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    const PeriodCascade *c = w.cascade();
    // The script reads the book twice, once for formulas and once for saved values. From row 6 on,
    // a row whose A cell is "=COUNT(Cx:Cy)" closes a group: its count and columns 3 to 6 must
    // equal the rows x..y within 0.005. The "Global" row must add the A rows it refers to. Each
    // other non-bold row must have exactly one nonzero payment column in 4 to 6, equal to the net
    // in column 3. Expected rows are the employees whose N 0 total in the range does not round to
    // zero.
    const QJsonObject seen = RunPythonJson(kMovements, {probe.handedOver[0], m_db, QString::number(c->periodTypeId()),
                                                        QString::number(c->exercise()), QString::number(c->firstPeriod()),
                                                        QString::number(c->lastPeriod())});
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Movs N Conceptos (Histórico)"));
    // The whole A2 text is compared, so any change to the order or benefit label in the title
    // fails here.
    QCOMPARE(seen["a2"].toString(), QStringLiteral("Movs N Conceptos (Histórico)  [Ord: Depto -- Código]  Prest_(*  TODOS)"));
    QVERIFY(seen["a3"].toString().endsWith(QStringLiteral(") en Importe Todos")));
    QCOMPARE(seen["titles"].toArray().size(), 10);
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    // At least two groups, so the subtotal checks and the Global reference sum run over more than
    // one block.
    QVERIFY(seen["groups"].toInt() >= 2);
    QVERIFY(seen["rows"].toInt() > 100);
    // One sheet row per employee with a nonzero net, so employees that net to zero must be left
    // out of the sheet.
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    QVERIFY(seen["sumOk"].toBool());
}

void TestPeriodDemo::incidencesWithDefaults()
{
    frmRep_202 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    // Only the period type is passed; the script picks the period of that type whose number is the
    // working period in nom10023. Incidences other than TRAB are summed with the same column rules
    // as IncidenceColumn, with h.mm made decimal for columns 13 to 15. Each sheet row from 5 on
    // must match within 0.00005. Column 18 must equal columns 1 to 10 (VAC excluded), and column
    // 20 must equal column 18 times column 19 within 0.01.
    const QJsonObject seen = RunPythonJson(kIncidences, {probe.handedOver[0], m_db, QString::number(w.cascade()->periodTypeId())});
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Incidencias"));
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Incidencias:  Periodo ")));
    // The 23 titles match ColumnTitle 1 to 23.
    QCOMPARE(seen["titles"].toArray().size(), 23);
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QVERIFY(seen["rows"].toInt() > 5);
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    // The "Empresa" row holds the employee count in column A. Its columns 3 to 20 were also
    // checked against the sums of the rows above it.
    QCOMPARE(seen["empresaCount"].toInt(), seen["rows"].toInt());
}

// Both windows on the demo company show every control whole, the extra-field
// frame and the employee range included.
void TestPeriodDemo::windowsShowWhole()
{
    UiHookScope hooks; // no box waits for a user
    {
        // Each window and its harness sit in their own braces, so the first window is destroyed
        // before the second is built, while the one hook scope covers both.
        frmRep_201 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.click("optOrden", 5));
        QVERIFY_NOTHING_CLIPPED(&w);
    }
    {
        frmRep_202 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.click("chkRangoEmps"));
        QVERIFY_NOTHING_CLIPPED(&w);
    }
}

// Windows are built here, so this uses the main macro rather than the GUILESS one.
VIRELDO_TEST_MAIN(TestPeriodDemo)
#include "tst_period_demo.moc"
