// The accumulated tabular window on the generated demo company with the demo's
// defaults (salary, overtime, tax and social security concepts, days and hours
// as quantities): the saved workbook read back with openpyxl and every
// employee's amounts checked against the movement tables read with sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "Tabular309.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_309.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Columns found by their caption in row 4 ("P_1"); employee rows are those with
// a code in A below the header; each amount and quantity cell against the sums
// of the closed-period movements of the listed range.
const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
f = openpyxl.load_workbook(book).worksheets[0]
con = sqlite3.connect(db)
exp = {}
for code, t, n, tot, val in con.execute("""SELECT e.codigoempleado, c.tipoconcepto, c.numeroconcepto, SUM(m.importetotal), SUM(m.valor)
        FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
        JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE m.importetotal <> 0 AND p.idtipoperiodo = ? AND p.ejercicio = ? AND p.numeroperiodo BETWEEN ? AND ?
        GROUP BY e.codigoempleado, c.tipoconcepto, c.numeroconcepto""", (tipo, ejer, first, last)):
    exp[(code, "%s_%d" % (t, n))] = (tot, val)
cols = {}
for c in range(1, f.max_column + 1):
    v = f.cell(4, c).value
    if isinstance(v, str) and len(v) > 2 and v[1] == "_":
        cols[v] = c
quantity = {k: c for k, c in cols.items() if f.cell(6, c).value == "Importe"}
num = lambda x: x if isinstance(x, (int, float)) else 0
problems, employees, codes = [], 0, set()
for r in range(8, f.max_row + 1):
    code = f.cell(r, 1).value
    if not isinstance(code, str) or not code.strip() or code.startswith("="):
        continue
    employees += 1
    codes.add(code)
    for key, c in cols.items():
        want = exp.get((code, key), (0, 0))
        if abs(num(f.cell(r, c).value) - round(want[0], 2)) > 0.005:
            problems.append("%s %s %r != %r" % (code, key, f.cell(r, c).value, want[0]))
        if key in quantity and abs(num(f.cell(r, c + 1).value) - round(want[1], 2)) > 0.005:
            problems.append("%s %s qty %r != %r" % (code, key, f.cell(r, c + 1).value, want[1]))
missing = sorted(set(code for code, key in exp if key in cols and abs(exp[(code, key)][0]) > 0.001) - codes)
glob = [r for r in range(1, f.max_row + 1) if f.cell(r, 2).value == " " * 10 + "Total Global"]
print(json.dumps({"sheet": f.title, "a2": f["A2"].value, "employees": employees, "columns": sorted(cols),
                  "quantities": sorted(quantity), "problems": problems[:5], "missing": missing[:5],
                  "global": str(f.cell(glob[0], cols["P_1"]).value) if glob else "",
                  "titles": [f.cell(5, c).value for c in range(1, f.max_column + 1)]}))
)PY";

// What a clerk sees past the last headed column: every cell of a column that is
// not hidden and has no caption in rows 4 to 6, with its value.
const char *kUnheaded = R"PY(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
f = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
headed = [c for c in range(1, f.max_column + 1) if any(f.cell(r, c).value not in (None, "") for r in (4, 5, 6))]
seen = []
for c in range(max(headed) + 1, f.max_column + 1):
    dim = f.column_dimensions.get(get_column_letter(c))
    if dim is not None and dim.hidden:
        continue
    for r in range(1, f.max_row + 1):
        v = f.cell(r, c).value
        if v not in (None, ""):
            seen.append("%s%d=%r" % (get_column_letter(c), r, v))
totals = [r for r in range(1, f.max_row + 1) if isinstance(f.cell(r, 2).value, str) and f.cell(r, 2).value.strip().startswith("Total ")]
print(json.dumps({"seen": seen[:5], "totals": len(totals)}))
)PY";

} // namespace

class TestRep309Demo : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QString db;
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        db = OpenDemoCompany(dir.path());
        gAppPath = dir.path();
    }
    void defaultRun();
    void byDepartmentShowsNoStrayColumn_data();
    void byDepartmentShowsNoStrayColumn();
};

void TestRep309Demo::defaultRun()
{
    demo::writeTabularDefaults(gAppPath);
    gRepMode = QStringLiteral("0");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    const PeriodRangeList::Range range = w.ranges()->ranges().first();
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject out = RunPythonJson(kCheck, QStringList{p.handedOver.first(), db, QString::number(range.typeId),
                                                              QString::number(w.ranges()->exercise()),
                                                              QString::number(range.first), QString::number(range.last)});
    QCOMPARE(out.value("sheet").toString(), QStringLiteral(" Acumulados Tabular "));
    QVERIFY2(out.value("employees").toInt() > 20, qPrintable(QString::number(out.value("employees").toInt())));
    QCOMPARE(out.value("columns").toArray().size(), 9);
    QCOMPARE(out.value("quantities").toArray(), (QJsonArray{"P_1", "P_4", "P_5"}));
    QCOMPARE(out.value("problems").toArray(), QJsonArray());
    QCOMPARE(out.value("missing").toArray(), QJsonArray());
    QVERIFY(out.value("global").toString().startsWith(QStringLiteral("=SUM(")));
    const QJsonArray titles = out.value("titles").toArray();
    for (const char *t : {"Días Traba", "Sueldo Diario", "RFC", "Edo", "NETO", "Total Obligaciones"})
        QVERIFY2(titles.contains(QString::fromUtf8(t)), t);
    gRepMode.clear();
}

// Ordered by department the sheet has a subtotal row per department and a
// global total that adds them; nothing the clerk can see lies outside the headed columns.
void TestRep309Demo::byDepartmentShowsNoStrayColumn_data()
{
    QTest::addColumn<bool>("onlyTotals");
    QTest::newRow("employees and subtotals") << false;
    QTest::newRow("only totals") << true;
}

void TestRep309Demo::byDepartmentShowsNoStrayColumn()
{
    QFETCH(bool, onlyTotals);
    demo::writeTabularDefaults(gAppPath);
    gRepMode = QStringLiteral("0");
    frmRep_309 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.click("optOrden", 1));
    if (onlyTotals)
        QVERIFY(h.click("chkSoloTots"));
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject out = RunPythonJson(kUnheaded, QStringList{p.handedOver.first()});
    // Only totals: one line per department, with no total caption of its own.
    if (!onlyTotals)
        QVERIFY2(out.value("totals").toInt() > 2, qPrintable(QString::number(out.value("totals").toInt())));
    QCOMPARE(out.value("seen").toArray(), QJsonArray());
    gRepMode.clear();
}

VIRELDO_TEST_MAIN(TestRep309Demo)
#include "tst_rep309_demo.moc"
