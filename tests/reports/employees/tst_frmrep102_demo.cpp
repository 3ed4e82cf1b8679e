// The human-resources sheet with the assessment workbook and the concepts
// list on the generated demo company, its saved workbook read back with
// openpyxl, a reader we did not write.

#include <QTest>

#include "DemoGenerator.h"
#include "Globals.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "frmRep_102.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>

namespace {

// Every count of column A against the cells it counts or adds; the
// assessment sheets' keys against their catalogues.
const char *kReadBack = R"PY(
import json, re, sys, openpyxl
path = sys.argv[1]
wf = openpyxl.load_workbook(path)
wv = openpyxl.load_workbook(path, data_only=True)
f, v = wf.worksheets[0], wv.worksheets[0]
out = {"sheets": wf.sheetnames, "a1": v["A1"].value, "titles": [c.value for c in f[4] if c.value is not None],
       "problems": [], "empresa": None, "employees": 0, "concepts": 0}
empresa_row = None
for r in range(6, f.max_row + 1):
    a = f.cell(r, 1).value
    if isinstance(a, str) and a.startswith("="):
        cached = v.cell(r, 1).value
        m = re.fullmatch(r"=COUNTA\(A(\d+):A(\d+)\)", a)
        if m:
            lo, hi = int(m.group(1)), int(m.group(2))
            n = sum(1 for x in range(lo, hi + 1) if v.cell(x, 1).value not in (None, ""))
        else:
            refs = re.findall(r"\+A(\d+)", a)
            if not refs or "".join("+A" + x for x in refs) != a[1:]:
                out["problems"].append("row %d: unexpected formula %s" % (r, a)); continue
            n = sum(v.cell(int(x), 1).value or 0 for x in refs)
        if cached != n:
            out["problems"].append("row %d: %s cached %r, counted %r" % (r, a, cached, n))
        if v.cell(r, 2).value == "Empresa":
            out["empresa"] = cached
            empresa_row = r
    elif empresa_row is None and a not in (None, "") and not f.cell(r, 1).font.b:
        out["employees"] += 1
    elif empresa_row is not None and isinstance(v.cell(r, 8).value, str) and re.fullmatch(r"[PD]\d{4}", v.cell(r, 8).value):
        out["concepts"] += 1
emp = wv["Empleados"]
out["assessed"] = emp.max_row - 1
keys = {}
for name, col in (("Departamentos", 6), ("Puestos", 8), ("Centros de Trabajo", 9)):
    known = {str(c.value) for c in wv[name]["A"][1:]}
    missing = {str(emp.cell(r, col).value) for r in range(2, emp.max_row + 1)} - known - {"0000"}
    if missing:
        out["problems"].append("%s keys not in the catalogue: %s" % (name, sorted(missing)))
out["areas"] = [[c.value for c in row] for row in wv["Áreas"].iter_rows(min_row=2)]
print(json.dumps(out))
)PY";

} // namespace

// Drives the report window on a generated demo company in the Datos mode and then checks the saved
// workbook with an outside Python reader, so formulas are checked by what openpyxl computes from
// the file rather than by the program's own model.
class TestFrmRep102Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompanyReadBackByOpenpyxl()
    {
        QTemporaryDir dir;
        // The fixed seed of 1 and the small size make the generated company, and so the employee
        // count checked below, the same on every run.
        demo::generateDemo({.folder = dir.path(), .big = false, .seed = 1});
        gAppPath = dir.path();
        gCnn.Open(QStringLiteral("sqlite:") + dir.path());
        gCompanyDb = QString::fromLatin1(demo::demoinfo::kMainCompany);
        gCnn.SetDefaultDatabase(gCompanyDb);
        {
            // The company name comes from the shared NOM10000 table, keyed by the company's
            // folder, because the sheet's A1 and the single Áreas row are both compared against
            // it.
            sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NombreEmpresa FROM nomGenerales.dbo.NOM10000 "
                                                                  "WHERE RutaEmpresa='") + gCompanyDb + QLatin1Char('\''));
            gCompanyName = rs.Fields(0).text();
        }
        // Counts the employees the report should list: a period type that exists in nom10023, and
        // either status 'A' with a hire date or status 'R' with a re-entry date. The same number
        // must come back as listed rows, as the "Empresa" count and as rows on the "Empleados"
        // sheet.
        sql::Recordset expected = gCnn.OpenRecordset(QStringLiteral(
            "SELECT COUNT(*) FROM dbo.nom10001 WHERE idtipoperiodo IN (SELECT idtipoperiodo FROM dbo.nom10023) AND "
            "((estadoempleado='A' AND fechaalta IS NOT NULL) OR (estadoempleado='R' AND fechareingreso IS NOT NULL))"));
        const qint64 wanted = expected.Fields(0).toInt();
        // Requiring more than ten keeps the count checks from passing on a nearly empty company.
        QVERIFY(wanted > 10);

        gRepMode = QStringLiteral("1");
        frmRep_102 w;
        WindowHarness h(&w);
        QVERIFY(h.open());
        QVERIFY(h.click(QStringLiteral("chkQuorvex")));
        QVERIFY(h.click(QStringLiteral("chkRelConsPD")));
        // Index 4 of optOrden groups by department and shift, which is why the titles row has 60
        // cells in the check below.
        QVERIFY(h.click(QStringLiteral("optOrden"), 4)); // Depto -- Turno -- Código
        QTemporaryDir out;
        QStringList handedOver;
        // The hand-over writes under this temporary folder, and the opener only records the path,
        // so no spreadsheet program is started.
        XlHandOver::setProgramFolder(out.path());
        XlHandOver::setOpener([&](const QString &path, XlWorkbook &) { handedOver << path; });
        // UiHookScope records every window the run opens; zero windows afterwards means the run
        // showed neither a log nor an error.
        UiHookScope hooks;
        QVERIFY(h.click(QStringLiteral("cmdDoReport")));
        // Both hooks are reset before any check, because a failing QCOMPARE returns from the test
        // and would otherwise leave them set.
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
        QCOMPARE(hooks.windows().size(), 0);
        QCOMPARE(handedOver.size(), 1);
        QVERIFY(handedOver[0].contains(QStringLiteral("/Reportes/Datos Empleados ")));

        QProcess py;
        // The script arrives through -c and reads the workbook path as sys.argv[1].
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadBack), handedOver[0]});
        QVERIFY(py.waitForFinished(120000));
        QCOMPARE(py.exitCode(), 0);
        // The script prints one JSON object; a Python failure shows up as a nonzero exit code
        // before this parse.
        const QJsonObject seen = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
        QCOMPARE(seen["sheets"].toArray(),
                 (QJsonArray{QStringLiteral("Datos Emps"), QStringLiteral("Empleados"), QStringLiteral("Departamentos"),
                             QStringLiteral("Puestos"), QStringLiteral("Centros de Trabajo"), QStringLiteral("Áreas")}));
        QCOMPARE(seen["a1"].toString(), gCompanyName);
        QCOMPARE(seen["titles"].toArray().size(), 60); // Depto and Turno are the groups
        // An empty problems list means that every COUNTA or "+A" sum in column A holds a cached
        // value equal to the script's own recount, and that every department, position and
        // work-centre key on "Empleados" (other than "0000") appears in its catalogue sheet.
        QCOMPARE(seen["problems"].toArray(), QJsonArray());
        QCOMPARE(seen["employees"].toInt(), wanted);
        QCOMPARE(seen["empresa"].toInt(), wanted);
        QCOMPARE(seen["assessed"].toInt(), wanted);
        // Concepts are counted below the "Empresa" row wherever column H holds a code shaped like
        // P or D followed by four digits; at least one must appear when chkRelConsPD is ticked.
        QVERIFY(seen["concepts"].toInt() > 0);
        QCOMPARE(seen["areas"].toArray(), (QJsonArray{QJsonArray{QStringLiteral("0001"), gCompanyName}}));
        gCnn.Close();
    }
};

VIRELDO_TEST_MAIN(TestFrmRep102Demo)
#include "tst_frmrep102_demo.moc"
