// The accumulations window on the generated demo company with its default
// options (ISR, closed periods of the default type), and once more linked by the
// third text field; the saved workbook read back with openpyxl and every
// employee's perceptions checked against the movement tables read with sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "Globals.h"
#include "PeriodRangeList.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_402.h"

#include <QComboBox>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Per employee block (code in B of a bold data row, blocks below it): the
// perception rows' total, taxed and exempt parts summed, against the direct sums of
// the closed-period movements of cash perceptions (SAT type OP ones excluded, they
// are listed among the deductions) of the report's employees. Linked employees'
// movements count under the first code of their run of rows.
const char *kCheck = R"PY(
import json, sys, sqlite3, openpyxl
book, db, tipo, ejer, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
f = openpyxl.load_workbook(book).worksheets[0]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
con = sqlite3.connect(db)
exp = {}
for code, t, i1, i2 in con.execute("""SELECT e.codigoempleado, SUM(m.importetotal), SUM(m.importe1), SUM(m.importe2)
        FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10004 c ON c.idconcepto = m.idconcepto
        JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE c.tipoconcepto = 'P' AND c.especie = 0 AND IFNULL(c.TipoClaveSAT, '') <> 'OP'
        AND IFNULL(e.numeroafore, '') <> '1' AND p.idtipoperiodo = ? AND p.ejercicio = ?
        AND p.numeroperiodo BETWEEN ? AND ? GROUP BY e.codigoempleado""", (tipo, ejer, first, last)):
    exp[code] = [t, i1, i2]
num = lambda x: x if isinstance(x, (int, float)) else 0
got = {}
owner = None
group = []
linked_rows = 0
for r in range(6, f.max_row + 1):
    b = v.cell(r, 2).value
    c = v.cell(r, 3).value
    if c == "TOTAL GLOBAL":
        break
    if isinstance(b, str) and f.cell(r, 2).font.b and f.cell(r, 2).number_format == "@" and v.cell(r, 1).value in (None, "") \
            and b.endswith(" ") and not b.strip().split(" ")[-1] in ("P", "D", "O"):
        if owner is not None and group and owner[1] == r - 1:
            group.append(b.strip())
            owner = (owner[0], r)
            linked_rows += 1
        else:
            group = [b.strip()]
            owner = (b.strip(), r)
            got[owner[0]] = {"codes": group, "sum": [0.0, 0.0, 0.0]}
        continue
    if owner is not None and isinstance(b, str) and b.strip().endswith(" P") and c != "Total Percepciones":
        for k in range(3):
            got[owner[0]]["sum"][k] += num(v.cell(r, 4 + k).value)
problems = []
for code, g in got.items():
    want = [0.0, 0.0, 0.0]
    for member in g["codes"]:
        for k in range(3):
            want[k] += exp.get(member, [0, 0, 0])[k]
    if any(abs(a - b) > 0.01 for a, b in zip(g["sum"], want)):
        problems.append("%s %r != %r" % (code, g["sum"], want))
covered = set(c for g in got.values() for c in g["codes"])
missing = [c for c, a in exp.items() if c not in covered and any(abs(x) > 0.001 for x in a)]
print(json.dumps({"sheet": f.title, "a2": v["A2"].value, "employees": len(got), "linkedRows": linked_rows,
                  "problems": problems[:5], "missing": missing[:5], "expected": len(exp)}))
)PY";

} // namespace

class TestRep402Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultRunAndLinked();
};

void TestRep402Demo::defaultRunAndLinked()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    gRepMode = QStringLiteral("0");
    frmRep_402 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(h.click("cmdUpdatePer"));
    const PeriodRangeList::Range range = w.ranges()->ranges().first();
    const QStringList args{db, QString::number(range.typeId), QString::number(w.ranges()->exercise()),
                           QString::number(range.first), QString::number(range.last)};
    for (const int link : {0, 3}) {
        QVERIFY(h.selectIndex("cboEmpsVincu", link));
        UiHookScope hooks;   // the log window naming linked employees left out
        WorkbookProbe p;
        QVERIFY(p.run(h));
        QCOMPARE(p.handedOver.size(), 1);
        const QJsonObject out = RunPythonJson(kCheck, QStringList{p.handedOver.first()} + args);
        QCOMPARE(out.value("sheet").toString(), QStringLiteral("Acumulados Emp (ISR)"));
        QVERIFY2(out.value("employees").toInt() > 20, qPrintable(QString::number(out.value("employees").toInt())));
        QCOMPARE(out.value("problems").toArray(), QJsonArray());
        QCOMPARE(out.value("missing").toArray(), QJsonArray());
        if (link)
            QVERIFY(out.value("linkedRows").toInt() > 0);
    }
    gRepMode.clear();
}

VIRELDO_TEST_MAIN(TestRep402Demo)
#include "tst_rep402_demo.moc"
