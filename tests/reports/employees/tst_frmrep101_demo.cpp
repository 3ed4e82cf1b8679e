// The employee catalogue on the generated demo company, its saved workbook
// read back with openpyxl, a reader we did not write.

#include <QTest>

#include "DemoGenerator.h"
#include "Globals.h"
#include "ReportProbe.h"
#include "WindowHarness.h"
#include "frmRep_101.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Checks every count formula of column A against the cells it counts or adds.
const char *kReadBack = R"PY(
import json, re, sys, openpyxl
path = sys.argv[1]
wf = openpyxl.load_workbook(path)              # formulas
wv = openpyxl.load_workbook(path, data_only=True)  # cached results
f, v = wf.worksheets[0], wv.worksheets[0]
out = {"sheets": wf.sheetnames, "a1": v["A1"].value, "a2": v["A2"].value,
       "titles": [c.value for c in f[4] if c.value is not None], "problems": [], "empresa": None,
       "groups": 0, "employees": 0, "defaultHeight": f.sheet_format.defaultRowHeight,
       "titleRowHeight": f.row_dimensions[4].height,
       "employeeRowHeight": f.row_dimensions[6].height or f.sheet_format.defaultRowHeight}
for r in range(6, f.max_row + 1):
    a = f.cell(r, 1).value
    if isinstance(a, str) and a.startswith("="):
        cached = v.cell(r, 1).value
        m = re.fullmatch(r"=COUNTA\(A(\d+):A(\d+)\)", a)
        if m:
            lo, hi = int(m.group(1)), int(m.group(2))
            n = sum(1 for x in range(lo, hi + 1) if v.cell(x, 1).value not in (None, ""))
            out["groups"] += 1
        else:
            refs = re.findall(r"\+A(\d+)", a)
            if not refs or "".join("+A" + x for x in refs) != a[1:]:
                out["problems"].append("row %d: unexpected formula %s" % (r, a)); continue
            n = sum(v.cell(int(x), 1).value or 0 for x in refs)
        if cached != n:
            out["problems"].append("row %d: %s cached %r, counted %r" % (r, a, cached, n))
        if v.cell(r, 2).value == "Empresa":
            out["empresa"] = cached
    elif a not in (None, "") and not f.cell(r, 1).font.b:
        out["employees"] += 1
print(json.dumps(out))
)PY";

} // namespace

class TestFrmRep101Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompanyReadBackByOpenpyxl();
};

void TestFrmRep101Demo::demoCompanyReadBackByOpenpyxl()
{
    QTemporaryDir dir;
    demo::generateDemo({.folder = dir.path(), .big = false, .seed = 1});
    gAppPath = dir.path();
    gCnn.Open(QStringLiteral("sqlite:") + dir.path());
    gCompanyDb = QString::fromLatin1(demo::demoinfo::kMainCompany);
    gCnn.SetDefaultDatabase(gCompanyDb);
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NombreEmpresa FROM nomGenerales.dbo.NOM10000 "
                                                              "WHERE RutaEmpresa='") + gCompanyDb + QLatin1Char('\''));
        gCompanyName = rs.Fields(0).text();
    }
    sql::Recordset expected = gCnn.OpenRecordset(QStringLiteral(
        "SELECT COUNT(*) FROM dbo.nom10001 WHERE idtipoperiodo IN (SELECT idtipoperiodo FROM dbo.nom10023) AND "
        "((estadoempleado='A' AND fechaalta IS NOT NULL) OR (estadoempleado='R' AND fechareingreso IS NOT NULL))"));
    const qint64 wanted = expected.Fields(0).toInt();
    QVERIFY(wanted > 10);

    frmRep_101 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("chkInfoSen"));
    QVERIFY(h.click("chkBajasReingresos"));
    UiHookScope hooks;
    ReportProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    QVERIFY(probe.handedOver[0].contains(QStringLiteral("/Reportes/Catálogo Empleados ")));

    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadBack), probe.handedOver[0]});
    QVERIFY(py.waitForFinished(120000));
    QCOMPARE(py.exitCode(), 0);
    const QJsonObject seen = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    QCOMPARE(seen["sheets"].toArray(), QJsonArray{QStringLiteral("Catalogo Emps")});
    QCOMPARE(seen["a1"].toString(), gCompanyName);
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Catálogo de Empleados  [Ord: Depto -- Código] (Activos)")));
    QCOMPARE(seen["titles"].toArray().first().toString(), QStringLiteral("Código"));
    QCOMPARE(seen["titles"].toArray().size(), 28 - 1);   // no Departamento with this order
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QVERIFY(seen["groups"].toInt() >= 2);
    QCOMPARE(seen["employees"].toInt(), wanted);
    QCOMPARE(seen["empresa"].toInt(), wanted);
    // Rows are 12.75 points high; the wrapped column titles get the height they need.
    QCOMPARE(seen["defaultHeight"].toDouble(), 12.75);
    QCOMPARE(seen["employeeRowHeight"].toDouble(), 12.75);
    QVERIFY(seen["titleRowHeight"].toDouble() > 12.75);
    gCnn.Close();
}

VIRELDO_TEST_MAIN(TestFrmRep101Demo)
#include "tst_frmrep101_demo.moc"
