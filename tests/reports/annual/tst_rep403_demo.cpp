// The annual adjustment on the generated demo company: the closed exercise 2024,
// weekly and fortnightly ranges, employees linked by the third text field. The
// saved workbook is read back with openpyxl: every calculated employee's tax
// against the published annual tariff, the differences against their cells,
// the 400,000 mark on the whole income, the difference sheet, and the taxed income of each row
// (with its linked employees) against the movement tables read with sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_403.h"

#include <QComboBox>
#include <QListWidget>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Python check run with the saved workbook, the sqlite file, the exercise and one
// "type,first,last" argument per range. It opens the book twice, once for cached values and once
// for formula text, and reads the first sheet from row 5 up to a "Total" in column B. A row with
// an empty column N is a linked employee and joins the codes of the row above it. Tax is
// recomputed with Decimal, rounded half to even to the cent. It prints counts and the first five
// problems as JSON.
const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
from decimal import Decimal, ROUND_HALF_EVEN
book, db, ejer = sys.argv[1], sys.argv[2], int(sys.argv[3])
ranges = [tuple(int(x) for x in r.split(",")) for r in sys.argv[4:]]
# LISR art. 152, annual tariff from 2023: lower limit, fixed fee, percent on the excess.
ART152 = [("0.01", "0.00", "1.92"), ("8952.50", "171.88", "6.40"), ("75984.56", "4461.94", "10.88"),
          ("133536.08", "10723.55", "16.00"), ("155229.81", "14194.54", "17.92"), ("185852.58", "19682.13", "21.36"),
          ("374837.89", "60049.40", "23.52"), ("590796.00", "110842.74", "30.00"), ("1127926.85", "271981.99", "32.00"),
          ("1503902.47", "392294.17", "34.00"), ("4511707.38", "1414947.85", "35.00")]
def tax(income):
    income = Decimal(str(income)).quantize(Decimal("0.01"))
    hit = None
    for low, fee, rate in ART152:
        if Decimal(low) <= income:
            hit = (Decimal(low), Decimal(fee), Decimal(rate))
    if hit is None:
        return Decimal("0")
    return (hit[1] + (income - hit[0]) * hit[2] / 100).quantize(Decimal("0.01"), ROUND_HALF_EVEN)
wb = openpyxl.load_workbook(book, data_only=True)
wf = openpyxl.load_workbook(book)
s1, s2 = wb.worksheets[0], wb.worksheets[1]
f1 = wf.worksheets[0]
con = sqlite3.connect(db)
cond = " OR ".join("(p.idtipoperiodo=%d AND p.numeroperiodo BETWEEN %d AND %d)" % r for r in ranges)
taxed, income = {}, {}
for code, t, g in con.execute("""SELECT e.codigoempleado, SUM(m.importe1), SUM(m.importetotal) FROM nom10007 m JOIN nom10002 p ON p.idperiodo=m.idperiodo
        JOIN nom10004 c ON c.idconcepto=m.idconcepto JOIN nom10001 e ON e.idempleado=m.idempleado
        WHERE c.tipoconcepto='P' AND c.especie=0 AND NOT (IFNULL(c.ClaveAgrupadoraSAT,'')='001' AND IFNULL(c.TipoClaveSAT,'')='OP')
        AND IFNULL(e.numeroafore,'')<>'1' AND p.ejercicio=? AND (""" + cond + ") GROUP BY e.codigoempleado", (ejer,)):
    taxed[code], income[code] = t, g
# What the SAT keys call income tax withheld (D-002 deductions), whatever their numbers.
isr = {}
for code, t in con.execute("""SELECT e.codigoempleado, SUM(m.importetotal) FROM nom10007 m JOIN nom10002 p ON p.idperiodo=m.idperiodo
        JOIN nom10004 c ON c.idconcepto=m.idconcepto JOIN nom10001 e ON e.idempleado=m.idempleado
        WHERE c.tipoconcepto='D' AND IFNULL(c.ClaveAgrupadoraSAT,'')='002' AND IFNULL(c.TipoClaveSAT,'')='D'
        AND IFNULL(e.numeroafore,'')<>'1' AND p.ejercicio=? AND (""" + cond + ") GROUP BY e.codigoempleado", (ejer,)):
    isr[code] = t
num = lambda v: v if isinstance(v, (int, float)) else 0
problems, calculated, above, marked, difs, rows, december, exempt_over = [], 0, 0, 0, {}, {}, 0, 0
for r in range(5, s1.max_row + 1):
    if s1.cell(r, 2).value == "Total":
        break
    code = s1.cell(r, 1).value
    if not code:
        continue
    if s1.cell(r, 14).value is None:
        rows[owner]["codes"].append(code)
        continue
    owner = code
    rows[code] = {"codes": [code], "taxed": num(s1.cell(r, 8).value), "income": num(s1.cell(r, 7).value),
                  "withheld": num(s1.cell(r, 10).value)}
    g, h, j, k, l, m = (num(s1.cell(r, c).value) for c in (7, 8, 10, 11, 12, 13))
    if f1.cell(r, 14).value != "=L%d-J%d" % (r, r):
        problems.append("formula N%d %r" % (r, f1.cell(r, 14).value))
    if abs(num(s1.cell(r, 14).value) - (l - j)) > 0.005 or abs(num(s1.cell(r, 15).value) - (m - k)) > 0.005:
        problems.append("difference %s" % code)
    # LISR art. 97: no annual calculation above 400,000 of the year's income from
    # salaries, exempt parts included.
    if g > 400000:
        above += 1
        exempt_over += h <= 400000
        rgb = str(s1.cell(r, 7).fill.fgColor.rgb)
        marked += rgb.upper().endswith("3366FF")
        if s1.cell(r, 18).value or round(num(s1.cell(r, 14).value), 2) != 0:
            problems.append("calculated above 400,000 %s" % code)
    # A leave in December keeps the calculation (art. 97 leaves out leaves before 1 December).
    left, hired = str(s1.cell(r, 4).value or ""), str(s1.cell(r, 3).value or "")
    afore2 = str(s1.cell(r, 4).fill.fgColor.rgb).upper().endswith("FF0000")
    if left >= "%d-12-01" % ejer and hired <= "%d-01-01" % ejer and 8952.50 < h and g <= 400000 and not afore2:
        december += 1
        if not s1.cell(r, 18).value:
            problems.append("december leaver %s not calculated" % code)
    if s1.cell(r, 18).value:
        calculated += 1
        want = tax(h)
        if abs(Decimal(str(s1.cell(r, 18).value)) - want) > Decimal("0.001"):
            problems.append("tax %s %s != %s" % (code, s1.cell(r, 18).value, want))
        n = round(num(s1.cell(r, 14).value), 2)
        if n != 0:
            difs[code] = n
# A linked employee's movements count under the kept one; his absences keep a
# row of his own, without income.
members = set(c for g in rows.values() for c in g["codes"][1:])
for code, g in rows.items():
    want = 0 if code in members else sum(taxed.get(c, 0) for c in g["codes"])
    if abs(g["taxed"] - want) > 0.01:
        problems.append("taxed %s %r != %r" % (code, g["taxed"], want))
    want = 0 if code in members else sum(income.get(c, 0) for c in g["codes"])
    if abs(g["income"] - want) > 0.01:
        problems.append("income %s %r != %r" % (code, g["income"], want))
    want = 0 if code in members else sum(isr.get(c, 0) for c in g["codes"])
    if abs(g["withheld"] - want) > 0.01:
        problems.append("withheld %s %r != ISR %r" % (code, g["withheld"], want))
listed = {}
for r in range(5, s2.max_row + 1):
    if s2.cell(r, 2).value == "Total":
        break
    listed[s2.cell(r, 1).value] = round(num(s2.cell(r, 4).value) + num(s2.cell(r, 5).value), 2)
if listed != difs:
    problems.append("dif sheet %d listed, %d differences" % (len(listed), len(difs)))
linked = sum(len(g["codes"]) - 1 for g in rows.values())
print(json.dumps({"sheets": [s1.title, s2.title], "employees": len(rows), "calculated": calculated, "above": above,
                  "marked": marked, "difs": len(difs), "linked": linked, "december": december,
                  "exempt_over": exempt_over, "problems": problems[:5]}))
)PY";

} // namespace

// Runs the whole report once on a freshly generated demo company and checks the workbook it saves.
class TestRep403Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void closedExercise();
};

void TestRep403Demo::closedExercise()
{
    // The demo company lives in this temporary directory and is deleted with it when the test
    // ends; the returned path is the sqlite file the script reads.
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_403 w;
    // The harness drives the window's controls by object name, as a user would.
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    // Picking the year alone is not enough: cmdUpdatePer refreshes the period types, and the
    // second click after choosing type 0 fills lstPers.
    QVERIFY(h.selectIndex("cboYear", w.cboYear->findText(QStringLiteral("2024"))));
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.selectIndex("cboTipPer", 0));
    QVERIFY(h.click("cmdUpdatePer"));
    // The two ranges listed here are the ones turned into the script's "type,first,last" arguments
    // below.
    QCOMPARE(w.lstPers->count(), 2);
    // Chooses linking option 3; the script's "linked" count below must then come out positive.
    QVERIFY(h.selectIndex("cboEmpsVincu", 3));
    QStringList args{db, QStringLiteral("2024")};
    // Same "type,first,last" format the script splits on commas, so the SQL covers exactly the
    // report's periods.
    for (const PeriodRangeList::Range &r : w.ranges()->ranges())
        args << QStringLiteral("%1,%2,%3").arg(r.typeId).arg(r.first).arg(r.last);
    WorkbookProbe p;
    // The probe runs the report and collects what it hands over; exactly one workbook is expected.
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject out = RunPythonJson(kCheck, QStringList{p.handedOver.first()} + args);
    QCOMPARE(out.value("sheets").toArray(), (QJsonArray{"Cálculo Anual 2024", "Dif 2024"}));
    // An empty list is required, though the script only prints the first five problems, so a
    // failure shows at most five.
    QCOMPARE(out.value("problems").toArray(), QJsonArray());
    // The message prints the count when there are too few employees.
    QVERIFY2(out.value("employees").toInt() > 100, qPrintable(QString::number(out.value("employees").toInt())));
    QVERIFY(out.value("calculated").toInt() > 50);
    QVERIFY(out.value("above").toInt() > 0);
    // Every row above 400,000 of income must carry the marking fill; the script counts only fills
    // ending in 3366FF.
    QCOMPARE(out.value("marked").toInt(), out.value("above").toInt());
    QVERIFY(out.value("difs").toInt() > 0);
    QVERIFY(out.value("linked").toInt() > 0);
    // At least one December leaver must be present, so the check that such rows are still
    // calculated has something to test.
    QVERIFY(out.value("december").toInt() > 0);
    // Employees whose taxable part stays under 400,000 while the whole passes it.
    QVERIFY(out.value("exempt_over").toInt() > 0);
}

VIRELDO_TEST_MAIN(TestRep403Demo)
#include "tst_rep403_demo.moc"
