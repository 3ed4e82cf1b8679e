// The attendance list on the generated demo company with the window's defaults
// (the demo's model, departments by code, one workbook), and one workbook per
// department, read back with openpyxl and checked against the active employees of
// the period type read with Python's sqlite3: codes stay the texts the payroll
// keeps ("00059", not 59), and the demo's two departments numbered 90 stay apart.

#include <QTest>

#include "DemoCompany.h"
#include "Controls.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "TestMain.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_516.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo = sys.argv[1], sys.argv[2], int(sys.argv[3])
v = openpyxl.load_workbook(book).worksheets[0]
con = sqlite3.connect(db)
rows = con.execute("""SELECT COALESCE(e.codigoempleado,''), TRIM(COALESCE(e.nombrelargo,'')), TRIM(COALESCE(d.descripcion,''))
        FROM nom10001 e LEFT JOIN nom10003 d ON d.iddepartamento = e.iddepartamento
        WHERE e.estadoempleado <> 'B' AND e.idtipoperiodo = ?
        ORDER BY COALESCE(d.numerodepartamento,0), e.iddepartamento, COALESCE(e.codigoempleado,'')""", (tipo,)).fetchall()
got = []
r = 9
while v.cell(r, 2).value is not None:
    got.append([v.cell(r, 1).value, v.cell(r, 2).value, v.cell(r, 5).value or ""])
    r += 1
print(json.dumps({"expected": [list(x) for x in rows], "got": got, "count": v.cell(r, 1).value,
                  "a5": v["A5"].value, "e2": v["E2"].value, "g8": v["G8"].value, "header": v["A7"].value}))
)PY";

// argv: folder, database, period type. Per department (by its id) of the type's active
// employees: the group line "number description" and the names in code order; and the
// same read from every workbook of the folder.
const char *kPerDepartment = R"PY(
import json, os, sys, sqlite3, openpyxl
folder, db, tipo = sys.argv[1], sys.argv[2], int(sys.argv[3])
con = sqlite3.connect(db)
expected = {}
for dept, num, dsc, name in con.execute("""SELECT e.iddepartamento, d.numerodepartamento, TRIM(d.descripcion), TRIM(e.nombrelargo)
        FROM nom10001 e JOIN nom10003 d ON d.iddepartamento = e.iddepartamento
        WHERE e.estadoempleado <> 'B' AND e.idtipoperiodo = ? ORDER BY e.iddepartamento, e.codigoempleado""", (tipo,)):
    expected.setdefault(dept, ["%d %s" % (num, dsc), []])[1].append(name)
got = []
for name in sorted(os.listdir(folder)):
    ws = openpyxl.load_workbook(os.path.join(folder, name)).worksheets[0]
    names, r = [], 9
    while ws.cell(r, 2).value:
        names.append(ws.cell(r, 2).value)
        r += 1
    got.append([ws["E3"].value, names])
shared = con.execute("""SELECT COUNT(DISTINCT d.iddepartamento) FROM nom10003 d JOIN nom10001 e ON e.iddepartamento = d.iddepartamento
        WHERE d.numerodepartamento = 90 AND e.estadoempleado <> 'B' AND e.idtipoperiodo = ?""", (tipo,)).fetchone()[0]
print(json.dumps({"expected": sorted(expected.values()), "got": sorted(got), "shared": shared}))
)PY";

} // namespace

class TestRep516Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompany();
    void oneWorkbookPerDepartment();
};

void TestRep516Demo::demoCompany()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    // Each run opens its own demo company.
    const auto closeAtEnd = qScopeGuard([] { gCnn.Close(); });
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The defaults name the demo's model: nothing to choose.
    QVERIFY(QFileInfo(w.txtModelSheet->text()).isFile());
    QVERIFY(w.optOrden[2]->isChecked());
    QVERIFY(w.cmdDoReport->isEnabled());
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    const QJsonObject r = RunPythonJson(kCheck, {p.handedOver.last(), db, QString::number(w.cascade()->periodTypeId())});
    const QJsonArray expected = r.value(QStringLiteral("expected")).toArray();
    QVERIFY(expected.size() > 3);
    QCOMPARE(r.value(QStringLiteral("got")).toArray(), expected);
    QCOMPARE(r.value(QStringLiteral("count")).toString(),
             QStringLiteral("=COUNTA(A9:A%1)").arg(8 + expected.size()));
    QCOMPARE(r.value(QStringLiteral("header")).toString(), QStringLiteral("Código"));
    QVERIFY(r.value(QStringLiteral("a5")).toString().startsWith(QStringLiteral("TIEMPO EXTRA - NÓMINA ")));
    QVERIFY(r.value(QStringLiteral("e2")).toString().contains(QStringLiteral(" AL ")));
    // After the run every day of the grid still shows (a date text such as "02-Dic-25" is no busy code).
    for (int cell = 0; cell < 28; ++cell)
        if (!Tag(w.lblDay[cell]).isEmpty())
            QVERIFY2(w.lblDay[cell]->isVisible(), qPrintable(Tag(w.lblDay[cell])));
}

// "Hoja X": a workbook per department, the two departments numbered 90 each with its own.
void TestRep516Demo::oneWorkbookPerDepartment()
{
    QTemporaryDir dir, out;
    const QString db = OpenDemoCompany(dir.path());
    // Each run opens its own demo company.
    const auto closeAtEnd = qScopeGuard([] { gCnn.Close(); });
    frmRep_516 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.optOrden[2]->isChecked());
    QVERIFY(h.click("chkSheetX"));
    QVERIFY(h.focus("txtPathSheet") && h.key(Qt::Key_A, Qt::ControlModifier) && h.type("txtPathSheet", out.path()));
    UiHookScope hooks;
    hooks.driveNextModal([](WindowHarness &log) { QVERIFY(log.click(QStringLiteral("cmdOK"))); });
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(gBitacoTitle, QStringLiteral("Hojas Excel"));
    const QJsonObject r = RunPythonJson(kPerDepartment, {out.path(), db, QString::number(w.cascade()->periodTypeId())});
    QCOMPARE(r.value(QStringLiteral("shared")).toInt(), 2);
    QCOMPARE(r.value(QStringLiteral("got")).toArray(), r.value(QStringLiteral("expected")).toArray());
}

VIRELDO_TEST_MAIN(TestRep516Demo)
#include "tst_rep516_demo.moc"
