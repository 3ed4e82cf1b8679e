// The attendance list on the generated demo company with the window's defaults
// (the demo's model, departments by code, one workbook), read back with openpyxl
// and checked against the active employees of the period type read with
// Python's sqlite3: codes stay the texts the payroll keeps ("00059", not 59).

#include <QTest>

#include "DemoCompany.h"
#include "Controls.h"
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

namespace {

const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo = sys.argv[1], sys.argv[2], int(sys.argv[3])
v = openpyxl.load_workbook(book).worksheets[0]
con = sqlite3.connect(db)
rows = con.execute("""SELECT COALESCE(e.codigoempleado,''), TRIM(COALESCE(e.nombrelargo,'')), TRIM(COALESCE(d.descripcion,''))
        FROM nom10001 e LEFT JOIN nom10003 d ON d.iddepartamento = e.iddepartamento
        WHERE e.estadoempleado <> 'B' AND e.idtipoperiodo = ?
        ORDER BY COALESCE(d.numerodepartamento,0), COALESCE(e.codigoempleado,'')""", (tipo,)).fetchall()
got = []
r = 9
while v.cell(r, 2).value is not None:
    got.append([v.cell(r, 1).value, v.cell(r, 2).value, v.cell(r, 5).value or ""])
    r += 1
print(json.dumps({"expected": [list(x) for x in rows], "got": got, "count": v.cell(r, 1).value,
                  "a5": v["A5"].value, "e2": v["E2"].value, "g8": v["G8"].value, "header": v["A7"].value}))
)PY";

} // namespace

class TestRep516Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompany();
};

void TestRep516Demo::demoCompany()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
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

VIRELDO_TEST_MAIN(TestRep516Demo)
#include "tst_rep516_demo.moc"
