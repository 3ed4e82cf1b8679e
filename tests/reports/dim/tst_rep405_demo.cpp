// The DIM window on the generated demo company with its default options and the
// demo's remembered assignment: the saved workbook read back with openpyxl, every
// wage-annex record checked against the movement tables read with sqlite3, the
// record's field map and the published annual tariff.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "DimAnnual.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_405.h"

#include <QComboBox>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Python check on the saved workbook: data rows of sheet one (numeric column A, not TOTAL EMPRESA)
// pair in order with sheet two's records. Concept numbers map to the first of the defs file's 14
// type lines listing them, else to type 15, and sums are rounded to cents per concept before
// adding. A record ends with "|" and has 109 or 127 fields; 127 adds the separation block, so
// field numbers over 50 shift by 7, plus 18 without it: field 58 is index 32 in a 109-field
// record. Tax is checked only when field 9 is "1"; isr(10000) gives 171.88 + 1047.50 × 6.40% =
// 238.92.
const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
from decimal import Decimal, ROUND_HALF_EVEN
book, db, defs, tipo, ejer, first, last = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7])
wb = openpyxl.load_workbook(book)
work, dims = wb.worksheets[0], wb.worksheets[1]
# The DIM types' taxed-amount fields (the exempt one follows); 14 is the separation.
pos = {1: 58, 2: 60, 3: 64, 4: 66, 5: 68, 6: 70, 7: 74, 8: 78, 9: 84, 10: 96, 11: 102, 12: 106, 13: 110, 15: 112}
lines = open(defs, encoding="cp1252").read().splitlines()
entity = [l for l in lines if l.startswith("_")][0][1:3]
slot = {}
for k, l in enumerate([l for l in lines if not l.startswith("_")][:14], 1):
    for n in l.split(",")[:-1]:
        slot.setdefault(int(n), k)
tariff = [(0.01, 0.00, 1.92), (8952.50, 171.88, 6.40), (75984.56, 4461.94, 10.88), (133536.08, 10723.55, 16.00),
          (155229.81, 14194.54, 17.92), (185852.58, 19682.13, 21.36), (374837.89, 60049.40, 23.52),
          (590796.00, 110842.74, 30.00), (1127926.85, 271981.99, 32.00), (1503902.47, 392294.17, 34.00),
          (4511707.38, 1414947.85, 35.00)]
def isr(a):
    for low, fee, rate in reversed(tariff):
        if a >= Decimal(str(low)):
            v = Decimal(str(fee)) + (a - Decimal(str(low))) * Decimal(str(rate)) / 100
            return v.quantize(Decimal("0.01"), ROUND_HALF_EVEN)
    return Decimal(0)
pesos = lambda d: str(int(d.quantize(Decimal(1), ROUND_HALF_EVEN)))
cents = lambda x: Decimal(str(x)).quantize(Decimal("0.01"), ROUND_HALF_EVEN)
con = sqlite3.connect(db)
sums = {}
for code, num, t, g, x in con.execute("""SELECT e.codigoempleado, c.numeroconcepto, SUM(m.importetotal), SUM(m.importe1), SUM(m.importe2)
        FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
        JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE c.tipoconcepto = 'P' AND c.especie = 0 AND IFNULL(e.numeroafore, '') <> '1' AND p.idtipoperiodo = ?
        AND p.ejercicio = ? AND p.numeroperiodo BETWEEN ? AND ? GROUP BY e.codigoempleado, c.numeroconcepto""",
        (tipo, ejer, first, last)):
    s = sums.setdefault(code, {})
    a = s.setdefault(slot.get(num, 15), [Decimal(0)] * 3)
    for i, v in enumerate((t, g, x)):
        a[i] += cents(v or 0)
codes = [work.cell(r, 2).value for r in range(7, work.max_row + 1)
         if isinstance(work.cell(r, 1).value, (int, float)) and work.cell(r, 3).value != "TOTAL EMPRESA"]
records = [dims.cell(r, 1).value for r in range(1, dims.max_row + 1) if dims.cell(r, 1).value]
problems = []
sep = entered = left = calc = 0
for code, rec in zip(codes, records):
    f = rec.split("|")
    if f[-1] != "" or len(f) - 1 not in (109, 127):
        problems.append("%s: %d fields" % (code, len(f) - 1)); continue
    has_sep = len(f) - 1 == 127
    field = lambda k: f[k - 1] if k <= 50 else f[k - 1 - 7 - (0 if has_sep else 18)]
    s = sums.get(code, {})
    taxed = sum((v[1] for v in s.values()), Decimal(0))
    for k, p in pos.items():
        want = s.get(k, [Decimal(0)] * 3)
        if (field(p), field(p + 1)) != (pesos(want[1]), pesos(want[2])):
            problems.append("%s type %d: %s %s != %s" % (code, k, field(p), field(p + 1), want))
    if has_sep:
        sep += 1
        want = s.get(14)
        if not want or (field(43), field(45), field(46)) != (pesos(want[0]), pesos(want[2]), pesos(want[1])):
            problems.append("%s separation %s" % (code, f[42:46]))
    if field(114) != pesos(taxed) or field(15) != entity:
        problems.append("%s base %s != %s" % (code, field(114), taxed))
    if field(9) == "1":
        calc += 1
        if field(128) != pesos(isr(taxed)) and not (isr(taxed) < Decimal("0.5") and field(128) == ""):
            problems.append("%s tax %s != %s" % (code, field(128), isr(taxed)))
    elif field(128) != "":
        problems.append("%s tax without calculation" % code)
    entered += field(1) != "01"
    left += field(2) != "12"
expected = [c for c, s in sums.items() if any(v != 0 for a in s.values() for v in a)]
print(json.dumps({"sheets": [work.title, dims.title], "args": sys.argv[4:], "nsums": len(sums), "records": len(records), "codes": len(codes),
                  "expected": len(expected), "problems": problems[:5], "separation": sep, "entered": entered,
                  "left": left, "calc": calc}))
)PY";

} // namespace

// Single Qt test that runs the DIM report window end to end on the demo company.
class TestRep405Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultRun();
};

// Opens the window with its defaults, exports once, then passes the workbook, database, defs file
// and first period range to the Python check and asserts on its JSON counts.
void TestRep405Demo::defaultRun()
{
    // Holds the demo company files, which are removed when the test returns.
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    // Puts the demo's DIM defaults under gAppPath before the window is built; the script later
    // reads Defs_405.Key from that same folder.
    demo::writeDimDefaults(gAppPath);
    frmRep_405 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    // The default federal entity must be the demo's; the script separately checks each record's
    // field 15 against the defs file entity.
    QCOMPARE(w.cboEntFed->currentText(), QStringLiteral("11  GTO"));
    // The period ranges are read only after the update click, and only the first range's type,
    // first and last period feed the script's SQL filter.
    QVERIFY(h.click("cmdUpdatePer"));
    const PeriodRangeList::Range range = w.ranges()->ranges().first();
    UiHookScope hooks;   // the closing note, if any
    WorkbookProbe p;
    // The probe drives the export; exactly one file must be handed over, and that path is the
    // workbook the script opens.
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    // Argument order must match the script's sys.argv[1] to [7]: book, db, defs, type, exercise,
    // first, last.
    const QJsonObject out = RunPythonJson(
        kCheck, {p.handedOver.first(), db, QDir(gAppPath).filePath(QStringLiteral("Defs_405.Key")),
                 QString::number(range.typeId), QString::number(w.ranges()->exercise()), QString::number(range.first),
                 QString::number(range.last)});
    QCOMPARE(out.value("sheets").toArray(), (QJsonArray{QStringLiteral("Datos Dim 2025"), QStringLiteral("Dim2025")}));
    // The script reports at most five problems; on failure the whole JSON, with counts and
    // arguments, is printed.
    QVERIFY2(out.value("problems").toArray().isEmpty(), QJsonDocument(out).toJson().constData());
    QVERIFY2(out.value("records").toInt() > 100, qPrintable(QString::number(out.value("records").toInt())));
    // zip in the script stops at the shorter list, so equal counts ensure every employee row got a
    // record and every employee with a nonzero sum appears.
    QCOMPARE(out.value("records").toInt(), out.value("codes").toInt());
    QCOMPARE(out.value("records").toInt(), out.value("expected").toInt());
    // Exactly one demo employee has a 127-field record carrying the separation block.
    QCOMPARE(out.value("separation").toInt(), 1);
    // entered counts records whose field 1 is not "01", left those whose field 2 is not "12", calc
    // those with field 9 "1"; each must occur at least once.
    QVERIFY(out.value("entered").toInt() > 0);
    QVERIFY(out.value("left").toInt() > 0);
    QVERIFY(out.value("calc").toInt() > 0);
}

VIRELDO_TEST_MAIN(TestRep405Demo)
#include "tst_rep405_demo.moc"
