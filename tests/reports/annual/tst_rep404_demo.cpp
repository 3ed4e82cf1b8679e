// The pre-calculation on the generated demo company with the window's default
// options: the current exercise's closed fortnights and the days still to come.
// The saved workbook is read back with openpyxl: each projected salary against
// the stored daily salary, each projected daily tax against the published daily
// tariff and subsidy, each annual tax against the published annual tariff on
// the evaluated taxable income, and the difference sheet against the rows.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_404.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Run with the saved workbook, the database, the exercise and one "type,first,last,days" argument
// per range, of which only the first days figure of each period type is used. The book is loaded
// twice, once for cached values and once for formulas, because the projected salary and tax are
// read as the second number inside the G and J formulas. The projection is the daily salary times
// the days, rounded half-even to a whole: 400.00 over 15 days gives 6000. Rows with a B status
// dated before the exercise's last day may project 0.
const char *kCheck = R"PY(
import json, re, sys, sqlite3, openpyxl
from decimal import Decimal as D, ROUND_HALF_EVEN
book, db, ejer = sys.argv[1], sys.argv[2], int(sys.argv[3])
ranges = [tuple(int(x) for x in r.split(",")) for r in sys.argv[4:]]
# LISR art. 152 annual tariff and the daily tariff of annex 8 (2023 on): lower limit, fee, percent.
ART152 = [("0.01", "0.00", "1.92"), ("8952.50", "171.88", "6.40"), ("75984.56", "4461.94", "10.88"),
          ("133536.08", "10723.55", "16.00"), ("155229.81", "14194.54", "17.92"), ("185852.58", "19682.13", "21.36"),
          ("374837.89", "60049.40", "23.52"), ("590796.00", "110842.74", "30.00"), ("1127926.85", "271981.99", "32.00"),
          ("1503902.47", "392294.17", "34.00"), ("4511707.38", "1414947.85", "35.00")]
DAILY = [("0.01", "0.00", "1.92"), ("24.55", "0.47", "6.40"), ("208.30", "12.23", "10.88"), ("366.06", "29.40", "16.00"),
         ("425.53", "38.91", "17.92"), ("509.47", "53.95", "21.36"), ("1027.53", "164.61", "23.52"),
         ("1619.52", "303.85", "30.00"), ("3091.91", "745.56", "32.00"), ("4122.55", "1075.37", "34.00"),
         ("12367.63", "3878.69", "35.00")]
# The employment subsidy from 2025: 13.8 % of the monthly UMA (474.65) for a monthly
# income up to 10,171.00; per day over 30.4 days: 15.61 up to 334.57.
def subsidy(s):
    return D("15.61") if D("0.01") <= s < D("334.58") else D("0")
def tariff(table, x, places):
    hit = None
    for low, fee, rate in table:
        if D(low) <= x:
            hit = (D(low), D(fee), D(rate))
    if hit is None:
        return D("0")
    return (hit[1] + (x - hit[0]) * hit[2] / 100).quantize(D(places), ROUND_HALF_EVEN)
whole = lambda x: D(x).quantize(D("1"), ROUND_HALF_EVEN)
days = {}
for t, first, last, d in ranges:
    days.setdefault(t, d)
wb = openpyxl.load_workbook(book, data_only=True)
wf = openpyxl.load_workbook(book)
s1, s2, f1 = wb.worksheets[0], wb.worksheets[1], wf.worksheets[0]
con = sqlite3.connect(db)
emps = {c: (D(str(s or 0)).quantize(D("0.01"), ROUND_HALF_EVEN), t)
        for c, s, t in con.execute("SELECT codigoempleado, sueldodiario, idtipoperiodo FROM nom10001")}
num = lambda v: D(str(v)) if isinstance(v, (int, float)) else D("0")
terms = lambda f: [D(x) for x in re.findall(r"-?\d+(?:\.\d+)?", f[1:])] if isinstance(f, str) and f.startswith("=") else None
problems, employees, projected, calculated, difs = [], 0, 0, 0, {}
for r in range(5, s1.max_row + 1):
    if s1.cell(r, 2).value == "Total":
        break
    code = s1.cell(r, 1).value
    if not code or f1.cell(r, 14).value is None:
        continue
    employees += 1
    s, t = emps[code]
    d = days.get(t, 0)
    # Left before the exercise's last day: nothing projected.
    left = s1.cell(r, 5).value == "B" and (s1.cell(r, 4).value or "") < "%d-12-31" % ejer
    f7 = terms(f1.cell(r, 7).value)
    if f7 is None or len(f7) != 2:
        problems.append("G%d %r" % (r, f1.cell(r, 7).value)); continue
    if s1.cell(r, 20).value is None or abs(num(s1.cell(r, 20).value) - s) > D("0.001"):
        problems.append("salary %s" % code)
    p = whole(s * d)
    if f7[1] != p and not (f7[1] == 0 and left):
        problems.append("P %s %s != %s" % (code, f7[1], p))
    if f7[1] > 0:
        projected += 1
        tx = tariff(DAILY, s, "0.0001")
        xt = whole(d * max(tx - subsidy(s), D("0")))
        f10 = terms(f1.cell(r, 10).value)
        got = f10[1] if f10 and len(f10) == 2 else D("0")
        if got != xt:
            problems.append("Xt %s %s != %s" % (code, got, xt))
    h = num(s1.cell(r, 8).value)
    if s1.cell(r, 18).value:
        calculated += 1
        if abs(num(s1.cell(r, 18).value) - tariff(ART152, h.quantize(D("0.01")), "0.01")) > D("0.001"):
            problems.append("tax %s" % code)
        n = num(s1.cell(r, 14).value)
        if (n > 0 and round(n, 2) != 0) or (n < 0 and whole(n) != 0):
            difs[code] = round(n, 2)
listed = {}
for r in range(5, s2.max_row + 1):
    if s2.cell(r, 2).value == "Total":
        break
    listed[s2.cell(r, 1).value] = round(num(s2.cell(r, 4).value) + num(s2.cell(r, 5).value), 2)
if listed != difs:
    problems.append("dif sheet %d listed, %d differences" % (len(listed), len(difs)))
print(json.dumps({"sheets": [s1.title, s2.title], "employees": employees, "projected": projected,
                  "calculated": calculated, "difs": len(difs), "problems": problems[:5]}))
)PY";

} // namespace

// Drives the annual pre-calculation window once with the options it opens with, and checks the
// workbook it hands over through the Python script.
class TestRep404Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultRun();
};

void TestRep404Demo::defaultRun()
{
    // Holds the generated demo database; the directory and the file are removed when the test
    // returns.
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_404 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Checked before any option changes, so it covers the layout as first shown.
    QVERIFY_NOTHING_CLIPPED(&w);
    // The days field must open with a positive number, or nothing would be projected.
    QVERIFY(w.txtDias->text().toInt() > 0);
    // Fills the period range list; the report button is only checked as enabled after this.
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // The exercise and each range go to the script in the order its argv reads them: database,
    // exercise, then one argument per range.
    const int year = w.ranges()->exercise();
    QStringList args{db, QString::number(year)};
    for (const PeriodRangeList::Range &r : w.ranges()->ranges())
        args << QStringLiteral("%1,%2,%3,%4").arg(r.typeId).arg(r.first).arg(r.last).arg(r.days);
    // The probe captures each workbook the run hands over instead of opening it, and one run must
    // hand over exactly one.
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    // The script's daily tax takes the last tariff row whose lower limit is at most the daily
    // salary, adds its fee to the excess times its percent, and keeps four places. It then
    // subtracts the subsidy, never going below zero, before multiplying by the days: at 10.00 a
    // day that is 0.1918 against 15.61, so 0. A positive difference counts when it rounds to a
    // nonzero cent, and a negative one only when it rounds to a nonzero whole.
    const QJsonObject out = RunPythonJson(kCheck, QStringList{p.handedOver.first()} + args);
    // Both sheet names end with the exercise, and they are in the order the script reads them:
    // rows first, differences second.
    QCOMPARE(out.value("sheets").toArray(),
             (QJsonArray{QStringLiteral("Pre-Calc %1").arg(year), QStringLiteral("Dif %1").arg(year)}));
    // Any mismatch fails here, and the script lists at most its first five.
    QCOMPARE(out.value("problems").toArray(), QJsonArray());
    // The lower bounds keep the check from passing on almost no rows; the failure message shows
    // the count.
    QVERIFY2(out.value("employees").toInt() > 50, qPrintable(QString::number(out.value("employees").toInt())));
    QVERIFY(out.value("projected").toInt() > 50);
    QVERIFY(out.value("calculated").toInt() > 20);
    // At least one difference must exist, so that the difference sheet is not compared as one
    // empty set against another.
    QVERIFY(out.value("difs").toInt() > 0);
}

VIRELDO_TEST_MAIN(TestRep404Demo)
#include "tst_rep404_demo.moc"
