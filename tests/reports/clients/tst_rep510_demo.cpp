// The institution payroll on the generated demo company with the defaults that
// the demo installs (kind "Nómina", the default closed-period range), read back
// with openpyxl and checked against the closed movements read with Python's
// sqlite3: each employee's sums of the chosen concepts in their columns.

#include <QTest>

#include "DemoCompany.h"
#include "InstitutionPayroll.h"
#include "PeriodCascade.h"
#include "TestMain.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_510.h"

#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>

namespace {

// Expects, for each employee code, the sum of nonzero importetotal for each concept over the
// periods of the given type and exercise, numbered from first to last. Only employees with at
// least one chosen concept are kept. Column titles come from the concept descriptions in nom10004,
// with Sub-Total Sueldo as P1 plus P2, so a missing concept makes title() raise and the script
// fail. Titles sit on row 5. Employee rows run from row 6 up to a code of P*, skipping blank rows
// and names indented by three spaces, and each cell must be within 0.0051 of its sum.
const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
wb = openpyxl.load_workbook(book)
v = wb.worksheets[0]
con = sqlite3.connect(db)
# The chosen concepts by column title: salary (P1 + P2), subsidy D85, ISR D45, IMSS D55,
# compensation P13, vouchers P32, savings fund D56, loan D52, day care D53.
def title(kind, num):
    return con.execute("SELECT descripcion FROM nom10004 WHERE tipoconcepto=? AND numeroconcepto=?", (kind, num)).fetchone()[0].strip()
columns = {"Sub-Total Sueldo": [("P", 1), ("P", 2)]}
for kind, num in [("D", 85), ("D", 45), ("D", 55), ("P", 13), ("P", 32), ("D", 56), ("D", 52), ("D", 53)]:
    columns[title(kind, num)] = [(kind, num)]
exp = {}
for code, kind, num, amount in con.execute("""SELECT e.codigoempleado, c.tipoconcepto, c.numeroconcepto, SUM(m.importetotal)
        FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
        JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE p.idtipoperiodo = ? AND p.ejercicio = ? AND p.numeroperiodo BETWEEN ? AND ? AND m.importetotal <> 0
        GROUP BY e.codigoempleado, c.tipoconcepto, c.numeroconcepto""", (tipo, ejer, first, last)):
    exp.setdefault(code, {})[(kind, num)] = amount
chosen = {k for ks in columns.values() for k in ks}
exp = {code: e for code, e in exp.items() if any(k in chosen for k in e)}
col = {v.cell(5, c).value: c for c in range(1, v.max_column + 1)}
out = {"sheet": v.title, "missing": [t for t in columns if t not in col], "problems": [], "employees": 0,
       "expected": len(exp), "total": v.cell(5, col.get("Total Sueldo", 1)).value}
for r in range(6, v.max_row + 1):
    code, name = v.cell(r, 1).value, v.cell(r, 2).value
    if code == "P*":
        break
    if code is None or name is None or str(name).startswith("   "):
        continue
    out["employees"] += 1
    e = exp.get(code)
    if e is None:
        out["problems"].append("unexpected " + str(code))
        continue
    for t, keys in columns.items():
        want = sum(e.get(k, 0) for k in keys)
        got = v.cell(r, col[t]).value or 0
        if abs(got - want) > 0.0051:
            out["problems"].append("%s %s: %r != %r" % (code, t, got, want))
    if out["employees"] == 1:
        out["formula"] = v.cell(r, col["Total Sueldo"]).value
        out["row"] = r
print(json.dumps(out))
)PY";

} // namespace

class TestRep510Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompany();
};

void TestRep510Demo::demoCompany()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    demo::writeInstitutionPayrollDefaults(dir.path());
    frmRep_510 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Refreshing the periods fills lstPers, whose first entry supplies the range and the period
    // type read below.
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    // The last seven characters of the first period entry hold the range; its first three and last
    // three characters are the period numbers. For an ending such as 001-026, this gives 001 and
    // 026, which the script reads as 1 and 26.
    const QString range = w.lstPers->item(0)->text().right(7);
    const int type = w.lstPers->item(0)->data(Qt::UserRole).toInt();
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    // A single workbook must have been handed over, and its path is the one read back.
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject r = RunPythonJson(kCheck, {p.handedOver.last(), db, QString::number(type),
                                                 QString::number(w.cascade()->exercise()), range.left(3), range.right(3)});
    QVERIFY2(!r.isEmpty(), "the read-back script failed");
    QCOMPARE(r.value(QStringLiteral("sheet")).toString(), QStringLiteral("Nómina MIRELTA"));
    QVERIFY(r.value(QStringLiteral("missing")).toArray().isEmpty());
    QVERIFY2(r.value(QStringLiteral("problems")).toArray().isEmpty(),
             qPrintable(QJsonDocument(r.value(QStringLiteral("problems")).toArray()).toJson()));
    // More than ten rows keeps an empty or truncated sheet from passing, and the count must match
    // the expected employees.
    QVERIFY(r.value(QStringLiteral("employees")).toInt() > 10);
    QCOMPARE(r.value(QStringLiteral("employees")).toInt(), r.value(QStringLiteral("expected")).toInt());
    // The salary total less the deductions on it, as a formula of the row.
    const int row = r.value(QStringLiteral("row")).toInt();
    // The script records the Total Sueldo cell of the first employee row; for row 6 it must read
    // =F6-SUM(G6:H6).
    QCOMPARE(r.value(QStringLiteral("formula")).toString(), QStringLiteral("=F%1-SUM(G%1:H%1)").arg(row));
}

VIRELDO_TEST_MAIN(TestRep510Demo)
#include "tst_rep510_demo.moc"
