// Both windows on the generated demo company, the saved workbooks read back
// with openpyxl (a reader we did not write) and checked against the payroll
// tables read with Python's sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodProbe.h"
#include "PeriodRangeList.h"
#include "WindowHarness.h"
#include "frmRep_305.h"
#include "frmRep_306.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>

namespace {

// Overtime: every employee row against the HE2/HE3 incidences (h.mm: minutes as
// hundredths) and the amounts of concept P4 in the chosen closed periods; the
// company total against the sum of the rows.
const char *kOvertime = R"PY(
import json, math, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
f = openpyxl.load_workbook(book).worksheets[0]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
con = sqlite3.connect(db)
where = "p.idtipoperiodo = ? AND p.ejercicio = ? AND p.numeroperiodo BETWEEN ? AND ?"
args = (tipo, ejer, first, last)
periods = [n for (n,) in con.execute("SELECT numeroperiodo FROM nom10002 p WHERE " + where + " ORDER BY numeroperiodo", args)]
n = len(periods)
lastcol = 9 + 2 * n + (2 if n > 1 else 0)
exp = {}
def entry(code):
    return exp.setdefault(code, {"h": [0.0] * (2 * n), "a": [0.0] * 4})
for code, num, mn, valor in con.execute("""SELECT e.codigoempleado, p.numeroperiodo, t.mnemonico, i.valor FROM nom10009 i
        JOIN nom10002 p ON p.idperiodo = i.idperiodo JOIN nom10022 t ON t.idtipoincidencia = i.idtipoincidencia
        JOIN nom10001 e ON e.idempleado = i.idempleado
        WHERE t.mnemonico IN ('HE2', 'HE3') AND i.valor <> 0 AND """ + where, args):
    w = math.trunc(valor)
    entry(code)["h"][2 * periods.index(num) + (0 if mn == "HE2" else 1)] += w + (valor - w) * 100 / 60
for code, t, i1, i2, i3 in con.execute("""SELECT e.codigoempleado, SUM(m.importetotal), SUM(m.importe1), SUM(m.importe2),
        SUM(m.importe3) FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo
        JOIN nom10004 c ON c.idconcepto = m.idconcepto JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE c.tipoconcepto = 'P' AND c.numeroconcepto = 4 AND """ + where + """
        AND (m.importetotal <> 0 OR m.importe1 <> 0 OR m.importe2 <> 0 OR m.importe3 <> 0) GROUP BY e.codigoempleado""", args):
    entry(code)["a"] = [t, i1, i2, i3]
out = {"sheet": f.title, "a2": v["A2"].value, "lastcol": f.max_column, "expectedLastcol": lastcol,
       "problems": [], "rows": 0, "expectedRows": len(exp), "hours": 0.0}
num = lambda x: x if isinstance(x, (int, float)) else 0
total_he = 0.0
for r in range(6, f.max_row + 1):
    a = f.cell(r, 1).value
    if a in (None, "") or f.cell(r, 1).font.b or (isinstance(a, str) and a.startswith("=")):
        if v.cell(r, 2).value == "Empresa":
            out["empresaCount"] = v.cell(r, 1).value
            if abs(num(v.cell(r, lastcol - 5).value) - total_he) > 0.01:
                out["problems"].append("Empresa HE")
        continue
    out["rows"] += 1
    want = exp.get(a)
    if want is None:
        out["problems"].append("unexpected %s" % a)
        continue
    for k in range(2 * n):
        if abs(num(v.cell(r, 4 + k).value) - want["h"][k]) > 0.006:
            out["problems"].append("%s hours col %d: %r != %r" % (a, 4 + k, v.cell(r, 4 + k).value, want["h"][k]))
    he = num(v.cell(r, lastcol - 5).value)
    if abs(he - sum(want["h"])) > 0.01 * n:
        out["problems"].append("%s total HE" % a)
    total_he += he
    out["hours"] += he
    got = [num(v.cell(r, c).value) for c in range(lastcol - 4, lastcol)]
    if any(abs(g - w) > 0.005 for g, w in zip(got, want["a"])):
        out["problems"].append("%s amounts %r != %r" % (a, got, want["a"]))
    if abs(num(v.cell(r, lastcol).value) - (want["a"][0] - want["a"][3])) > 0.005:
        out["problems"].append("%s IMSS exento" % a)
print(json.dumps(out))
)PY";

// Monthly incidences: every day cell's entries against the chosen kinds'
// incidences of the listed closed ranges, value rules written here.
const char *kCalendar = R"PY(
import json, math, sys, sqlite3, openpyxl
book, db, ejer, kinds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4].split(",")
ranges = [tuple(int(x) for x in r.split(":")) for r in sys.argv[5:]]
f = openpyxl.load_workbook(book).worksheets[0]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
months = ["Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"]
con = sqlite3.connect(db)
expected = []
for tipo, first, last in ranges:
    for code, fecha, mn, kind, valor in con.execute("""SELECT e.codigoempleado, i.fecha, t.mnemonico, t.tipoincidencia, i.valor
            FROM nom10009 i JOIN nom10002 p ON p.idperiodo = i.idperiodo JOIN nom10022 t ON t.idtipoincidencia = i.idtipoincidencia
            JOIN nom10001 e ON e.idempleado = i.idempleado WHERE p.idtipoperiodo = ? AND p.ejercicio = ?
            AND p.numeroperiodo BETWEEN ? AND ?""", (tipo, ejer, first, last)):
        if mn not in kinds:
            continue
        w = math.trunc(valor)
        rest = valor - w
        if kind == "H":
            rest = rest * 100 / 60
        expected.append("%s %s %s%s" % (code, fecha[:10], "%g" % round(w + rest, 2), mn))
got = []
out = {"sheet": f.title, "a2": v["A2"].value, "problems": [], "employees": 0, "monthRows": 0}
code = None
for r in range(5, f.max_row + 1):
    a = v.cell(r, 1).value
    if a in (None, ""):
        continue
    if f.cell(r, 1).font.b:
        code = a
        out["employees"] += 1
        continue
    out["monthRows"] += 1
    name = a.split(" ")
    month = months.index(name[0]) + 1
    year = int(name[1]) if len(name) > 1 else ejer
    filled = 0
    for c in range(2, 33):
        cell = v.cell(r, c).value
        if cell in (None, ""):
            continue
        filled += 1
        for token in str(cell).split(","):
            got.append("%s %04d-%02d-%02d %s" % (code, year, month, c - 1, token))
    if v.cell(r, 33).value != filled or f.cell(r, 33).value != "=COUNTA(B%d:AF%d)" % (r, r):
        out["problems"].append("count row %d" % r)
out["entries"] = len(got)
out["expectedEntries"] = len(expected)
out["missing"] = sorted(set(expected) - set(got))[:5]
out["extra"] = sorted(set(got) - set(expected))[:5]
out["same"] = sorted(got) == sorted(expected)
out["kinds"] = sorted(set(t.split(" ")[2].lstrip("0123456789.") for t in got))
print(json.dumps(out))
)PY";

} // namespace

// Runs both attendance windows on one demo company opened for the whole class, and checks each
// handed-over workbook against the payroll tables with a Python script.
class TestAttendanceDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Opens the demo company once; the slots below share the connection and m_db.
    void initTestCase();
    void overtimeWithDefaults();
    void calendarOfTheDefaultRange();
    void windowsShowWhole();
    // Closes the shared connection after the last slot.
    void cleanupTestCase();

private:
    // Lives as long as the test object, so the database file stays for every slot.
    QTemporaryDir m_dir;
    QString m_db;
};

void TestAttendanceDemo::initTestCase()
{
    m_db = OpenDemoCompany(m_dir.path());
}

void TestAttendanceDemo::cleanupTestCase() { gCnn.Close(); }

// The window as it opens the first time: concept 4 under "DOBLES", the closed periods.
void TestAttendanceDemo::overtimeWithDefaults()
{
    frmRep_305 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Created after the window opens, so it records only what the run shows. A run that reports a
    // problem opens a log window, so none may appear.
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    // The cascade's period type, exercise and first and last period go to kOvertime after the
    // workbook and the database, in its argv order.
    const PeriodCascade *c = w.cascade();
    // Per employee, the script expects the HE2 and HE3 hours of each period in pairs from column
    // 4, read as h.mm, so 1.30 becomes 1.5 hours. Then come the HE total at lastcol - 5 and the P4
    // total, taxed, exempt and IMSS amounts. The last column must hold the total less the IMSS
    // part. Empty rows, bold rows and formula rows in column A are skipped as headings and
    // subtotals.
    const QJsonObject seen = RunPythonJson(kOvertime, {probe.handedOver[0], m_db, QString::number(c->periodTypeId()),
                                                  QString::number(c->exercise()), QString::number(c->firstPeriod()),
                                                  QString::number(c->lastPeriod())});
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Horas Extras"));
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Horas Extras:  Periodo ")));
    // The script derives the width as 9 plus 2 per period, plus 2 more when there is more than one
    // period: two periods give 15, one gives 11.
    QCOMPARE(seen["lastcol"].toInt(), seen["expectedLastcol"].toInt());
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    // More than ten rows rules out a pass on a nearly empty sheet. The count must also equal the
    // number of employees with HE2 or HE3 hours or P4 amounts.
    QVERIFY(seen["rows"].toInt() > 10);
    QCOMPARE(seen["rows"].toInt(), seen["expectedRows"].toInt());
    // Column A of the Empresa row counts the employee rows; the script also checks that row's HE
    // total against the sum of the rows.
    QCOMPARE(seen["empresaCount"].toInt(), seen["rows"].toInt());
    QVERIFY(seen["hours"].toDouble() > 0);
}

// Absences, vacations and overtime of the default closed range of each of the first two types.
void TestAttendanceDemo::calendarOfTheDefaultRange()
{
    frmRep_306 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QStringList kinds;
    // The first four characters of an item, trimmed, are its mnemonic. FAL, VAC, HE2 and INC are
    // ticked and kept for the script, and all four must be listed.
    for (int i = 0; i < w.lstIncids->count(); ++i) {
        const QString m = w.lstIncids->item(i)->text().left(4).trimmed();
        if (m == QLatin1String("FAL") || m == QLatin1String("VAC") || m == QLatin1String("HE2") || m == QLatin1String("INC")) {
            QVERIFY(h.checkItem("lstIncids", i, true));
            kinds << m;
        }
    }
    QCOMPARE(kinds.size(), 4);
    // The first update adds the default closed range of the type shown. Choosing the second type
    // and updating again adds that type's range, so two ranges are expected.
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(h.selectIndex("cboTipPer", 1));
    QVERIFY(h.click("cmdUpdatePer"));
    QStringList ranges;
    // Colon-separated, because kCalendar splits each range on ':' into type, first and last.
    for (const PeriodRangeList::Range &r : w.ranges()->ranges())
        ranges << QStringLiteral("%1:%2:%3").arg(r.typeId).arg(r.first).arg(r.last);
    QCOMPARE(ranges.size(), 2);
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    // The script builds one "code date valueMNEMONIC" entry per incidence of a chosen kind. It
    // turns hour values read as h.mm into hours (2.30 gives 2.5) and leaves day values as they
    // are. From the sheet, it takes bold column A rows as employees and other rows as a month name
    // with an optional year. Columns 2 to 32 are days 1 to 31, and each cell is split on commas.
    const QJsonObject seen = RunPythonJson(kCalendar, QStringList{probe.handedOver[0], m_db, QString::number(w.ranges()->exercise()),
                                                             kinds.join(QLatin1Char(','))} + ranges);
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Incidencias Mensuales"));
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Incids Mens:  h_")));
    // Problems here are month rows whose column 33 is not a COUNTA over B to AF, or does not equal
    // the number of filled day cells.
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QCOMPARE(seen["missing"].toArray(), QJsonArray());
    QCOMPARE(seen["extra"].toArray(), QJsonArray());
    // Missing and extra show at most five entries each, taken from set differences. Same compares
    // sorted lists, so a duplicated entry also fails.
    QVERIFY(seen["same"].toBool());
    QVERIFY(seen["employees"].toInt() > 10);
    // More month rows than employee headings means at least one employee has incidences in more
    // than one month.
    QVERIFY(seen["monthRows"].toInt() > seen["employees"].toInt());
    // Each entry's kind is its token without the leading digits and dots, so all four ticked
    // mnemonics must appear in the sheet.
    QCOMPARE(seen["kinds"].toArray().size(), 4);
}

void TestAttendanceDemo::windowsShowWhole()
{
    UiHookScope hooks; // no box waits for a user
    {
        // Each window is built in its own scope, so it is closed before the next one opens.
        frmRep_305 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        // The employee range option is ticked first, so the check covers the window with that
        // option on.
        QVERIFY(h.click("chkRangoEmps"));
        QVERIFY_NOTHING_CLIPPED(&w);
    }
    {
        frmRep_306 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.click("chkRangoEmps"));
        // Updating fills the range list before the layout is checked.
        QVERIFY(h.click("cmdUpdatePer"));
        QVERIFY_NOTHING_CLIPPED(&w);
    }
}

VIRELDO_TEST_MAIN(TestAttendanceDemo)
#include "tst_attendance_demo.moc"
