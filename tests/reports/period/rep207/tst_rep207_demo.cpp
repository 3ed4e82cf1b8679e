// The payroll register on the generated demo company with the window's defaults and
// the stored layout, the saved workbook read back with openpyxl (a reader we did not
// write) and checked against the payroll tables read with Python's sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodProbe.h"
#include "RegisterFixture.h"
#include "DemoCompany.h"
#include "PeriodTestHelpers.h"
#include "WindowHarness.h"
#include "frmRep_207.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>

namespace {

// Each employee's perceptions, deductions and paid net of the period, from the closed
// movements of the concepts not paid in kind, for the employees with data for the period.
const char *kRegister = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo, ejer, per = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
f = openpyxl.load_workbook(book).worksheets[0]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
titles = [c.value for c in f[4]]
totalPer = titles.index("Total Per") + 1
neto = [c.value for c in f[5]].index("NETO") + 1
out = {"sheet": f.title, "a2": v["A2"].value, "hiddenC": f.column_dimensions["C"].hidden, "problems": [], "rows": 0}
got = {}
for r in range(7, f.max_row + 1):
    if v.cell(r, 3).value == "p":
        if v.cell(r + 1, 3).value != "d":
            out["problems"].append("no d row after %d" % r)
        code = v.cell(r, 1).value
        per_, ded = v.cell(r, totalPer).value or 0, v.cell(r + 1, totalPer).value or 0
        net = v.cell(r + 1, neto).value
        if abs(net - (per_ - ded)) > 0.005:
            out["problems"].append("net %s" % code)
        comment = f.cell(r + 1, neto).comment
        got[code] = (per_, ded, comment is not None)
    elif isinstance(v.cell(r, 2).value, str) and v.cell(r, 2).value.strip() == "Total Global":
        out["global"] = (v.cell(r, totalPer).value, v.cell(r + 1, totalPer).value)
con = sqlite3.connect(db)
pid = con.execute("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo=?", (tipo, ejer, per)).fetchone()[0]
want = {}
for code, kind, amount in con.execute("""SELECT e.codigoempleado, c.tipoconcepto, SUM(m.importetotal) FROM nom10007 m
        JOIN nom10001 e ON e.idempleado = m.idempleado JOIN nom10004 c ON c.idconcepto = m.idconcepto
        WHERE m.idperiodo = ? AND m.importetotal <> 0 AND c.especie = 0 AND c.tipoconcepto IN ('P','D','N')
          AND EXISTS (SELECT 1 FROM nom10034 d WHERE d.idempleado = m.idempleado AND d.idtipoperiodo = ? AND d.cidperiodo = ?)
        GROUP BY e.codigoempleado, c.tipoconcepto""", (pid, tipo, pid)):
    w = want.setdefault(code, {"P": 0, "D": 0, "N": 0})
    w[kind] = amount
out["rows"] = len(got)
out["expectedRows"] = len(want)
flagged = 0
for code, w in want.items():
    g = got.get(code)
    if g is None:
        out["problems"].append("missing %s" % code); continue
    if abs(g[0] - w["P"]) > 0.005 or abs(g[1] - w["D"]) > 0.005:
        out["problems"].append("%s: %r != %r" % (code, g, w))
    # The net check marks a difference of more than 0.10 from the paid net.
    if g[2] != (abs(round(w["P"] - w["D"], 2) - w["N"]) > 0.1 + 1e-9):
        out["problems"].append("net check %s" % code)
    flagged += g[2]
out["flagged"] = flagged
tp = sum(w["P"] for w in want.values()); td = sum(w["D"] for w in want.values())
out["globalOk"] = "global" in out and abs(out["global"][0] - tp) < 0.01 and abs(out["global"][1] - td) < 0.01
print(json.dumps(out))
)PY";


} // namespace

// Opens the generated demo company once in initTestCase for both tests, which share the global
// connection gCnn until cleanupTestCase closes it after the last slot.
class TestRep207Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void registerWithDefaults();
    void windowShowsWhole();
    void cleanupTestCase();

private:
    // Holds the demo company's files, so it must live as long as the test object; QTemporaryDir
    // removes the folder when destroyed.
    QTemporaryDir m_dir;
    // The database path OpenDemoCompany returns, handed to the Python script so sqlite3 can read
    // the same payroll tables the register was built from.
    QString m_db;
};

void TestRep207Demo::initTestCase()
{
    m_db = OpenDemoCompany(m_dir.path());
}

void TestRep207Demo::cleanupTestCase() { gCnn.Close(); }

// The defaults and the company's stored layout, the one choice a user must make.
void TestRep207Demo::registerWithDefaults()
{
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The register cannot run without a stored layout, so the demo company must offer at least
    // one.
    QVERIFY(w.lstRepsLR->count() >= 1);
    // Choosing the first layout sets lblRepLRSel, whose text the sheet name and the A2 heading are
    // later compared against.
    clickItem(w.lstRepsLR, 0);
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    // No window may open during the run, so a run that ends in a message window instead of a
    // workbook fails here.
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    const PeriodCascade *c = w.cascade();
    // The arguments follow the script's sys.argv order: workbook, database, period type, exercise,
    // period. Only firstPeriod is passed, because the script looks up a single period id.
    const QJsonObject seen = RunPythonJson(kRegister, {probe.handedOver[0], m_db, QString::number(c->periodTypeId()),
                                                  QString::number(c->exercise()), QString::number(c->firstPeriod())});
    QCOMPARE(seen["sheet"].toString(), w.lblRepLRSel->text());
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Lista de Raya (") + w.lblRepLRSel->text()));
    // The script finds each employee's pair of rows by the "p" and "d" marks in column C, and that
    // column must be hidden in the saved workbook.
    QVERIFY(seen["hiddenC"].toBool());
    // An empty list means every expected employee is present, their perception and deduction
    // totals match within 0.005, each net equals perceptions minus deductions, and the net-check
    // notes appear exactly where the paid net differs by more than 0.10.
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    // Requiring over 100 employees keeps the comparison from passing on a nearly empty period.
    QVERIFY(seen["rows"].toInt() > 100);
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    QVERIFY(seen["globalOk"].toBool());
}

// Opens the window with the optional parts shown, a selected column, order option 4 and the
// employee range, and checks that no control is cut off.
void TestRep207Demo::windowShowsWhole()
{
    UiHookScope hooks; // no box waits for a user
    frmRep_207 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    clickItem(w.lstRepsLR, 0);
    w.lstColumnas->setCurrentRow(0);
    QVERIFY(h.click("optOrden", 4));
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY_NOTHING_CLIPPED(&w);
}

VIRELDO_TEST_MAIN(TestRep207Demo)
#include "tst_rep207_demo.moc"
