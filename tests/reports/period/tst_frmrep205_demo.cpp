// The voucher-card load on the generated demo company with the window's
// proposals (the range it offers, the voucher concept ticked), the saved
// workbook read back with openpyxl (a reader we did not write) and checked
// against the card layout and the movements read with Python's sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodProbe.h"
#include "WindowHarness.h"
#include "frmRep_205.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>

namespace {

// Line 1 the marker; "05" in A2: 1-2 "05", 3-10 client, 11-40 thirty "0", 41-47
// count, 48-59 total "000000000.00", 60-61 "88"; "06" from A3: 1-2 "06", 3-9
// sequence, 10-25 card (16, zeros on the left), 26-35 amount "0000000.00".
const char *kLoad = R"PY(
import json, re, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
ws = openpyxl.load_workbook(book).worksheets[0]
out = {"sheet": ws.title, "a1": ws["A1"].value, "problems": [], "rows": 0}
a2 = ws["A2"].value or ""
if not re.fullmatch(r"05\d{8}0{30}\d{7}\d{9}\.\d{2}88", a2): out["problems"].append("05 layout: %r" % a2)
loads = {}
total = 0
for r in range(3, ws.max_row + 1):
    rec = ws.cell(r, 1).value
    if ws.cell(r, 1).data_type != "s" or not re.fullmatch(r"06\d{7}\d{16}\d{7}\.\d{2}", rec or ""):
        out["problems"].append("06 layout row %d: %r" % (r, rec)); continue
    if int(rec[2:9]) != r - 2: out["problems"].append("sequence row %d" % r)
    cents = int(rec[25:32]) * 100 + int(rec[33:35])
    loads[rec[9:25]] = loads.get(rec[9:25], 0) + cents
    total += cents
    out["rows"] += 1
if a2[:2] == "05":
    if int(a2[40:47]) != out["rows"]: out["problems"].append("05 count")
    if int(a2[47:56]) * 100 + int(a2[57:59]) != total: out["problems"].append("05 total")
con = sqlite3.connect(db)
want = {}
for card, amount in con.execute("""SELECT e.campoextra1, SUM(m.importetotal) FROM nom10007 m
        JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
        JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE c.tipoconcepto = 'P' AND c.numeroconcepto = 32 AND p.idtipoperiodo = ? AND p.ejercicio = ?
          AND p.numeroperiodo BETWEEN ? AND ? GROUP BY m.idempleado, p.idtipoperiodo""", (tipo, ejer, first, last)):
    cents = round(float(amount) * 100)
    if cents > 0:
        key = (card or "").strip().rjust(16, "0")
        want[key] = want.get(key, 0) + cents
out["expectedRows"] = len(want)
out["same"] = want == loads
print(json.dumps(out))
)PY";

} // namespace

// Each slot builds its own window, while initTestCase opens the demo company once and every slot
// shares that database until cleanupTestCase closes the global connection.
class TestFrmRep205Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void voucherLoadWithProposals();
    void windowShowsWhole();
    void cleanupTestCase();

private:
    // Holds the demo company files; it lives as long as the test object, so the database stays on
    // disk through every slot.
    QTemporaryDir m_dir;
    // Path returned by OpenDemoCompany, handed to the Python check as the sqlite file to read the
    // movements from.
    QString m_db;
};

void TestFrmRep205Demo::initTestCase()
{
    m_db = OpenDemoCompany(m_dir.path());
}

void TestFrmRep205Demo::cleanupTestCase() { gCnn.Close(); }

void TestFrmRep205Demo::voucherLoadWithProposals()
{
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Clicked before the concept lookup, so the search below runs on the list as it stands after
    // the period update.
    QVERIFY(h.click("cmdUpdatePer"));
    // MatchEndsWith lets any prefix stand before the concept name, but exactly one item may match,
    // or the tick below would be ambiguous.
    const auto found = w.lstConcepto->findItems(QStringLiteral("Despensa en vales"), Qt::MatchEndsWith);
    QCOMPARE(found.size(), 1);
    QVERIFY(h.checkItem("lstConcepto", w.lstConcepto->row(found[0]), true));
    // Opened only after the setup clicks, so the zero-window check below covers just the probe's
    // run of the report.
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    const PeriodCascade *c = w.cascade();
    // The arguments follow the script's sys.argv order: book, db, type, exercise, first and last
    // period. The exercise comes from the window's listExercise, not from the cascade. In each
    // "06" row the amount is cut as cents, e.g. "0000123.45" gives 123 * 100 + 45 = 12345.
    // Expected cards come from campoextra1, trimmed and zero-padded to 16 on the left. Only
    // positive sums are kept.
    const QJsonObject seen = RunPythonJson(kLoad, {probe.handedOver[0], m_db, QString::number(c->periodTypeId()),
                                              QString::number(w.listExercise()), QString::number(c->firstPeriod()),
                                              QString::number(c->lastPeriod())});
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Para Carga de Saldos"));
    QCOMPARE(seen["a1"].toString(), QStringLiteral("STK.SALTIT.P88"));
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    // More than fifty rows keeps the comparison from passing on an empty or near-empty load.
    QVERIFY(seen["rows"].toInt() > 50);
    // The expected side has one key per padded card, so an equal row count also means no card is
    // split over two rows.
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    QVERIFY(seen["same"].toBool());
}

void TestFrmRep205Demo::windowShowsWhole()
{
    // Set up before the window exists, so any box raised while opening or clicking is caught
    // instead of waiting for a user.
    UiHookScope hooks;
    frmRep_205 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY(h.click("chkEdenRed"));
    QVERIFY(h.click("chkFecDispEdenRed"));
    QVERIFY(h.click("cmdUpdatePer"));
    // The layout is checked with the three boxes clicked and the periods updated, so controls that
    // only appear in that state are measured too.
    QVERIFY_NOTHING_CLIPPED(&w);
}

// Windows are built here, so this uses the main macro rather than the GUILESS one the
// pure-function incidence test uses.
VIRELDO_TEST_MAIN(TestFrmRep205Demo)
#include "tst_frmrep205_demo.moc"
