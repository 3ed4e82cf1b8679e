// The transfer list on the generated demo company with the window's defaults
// (the first obligation concept, the closed period before the working one),
// read back with openpyxl and checked against the movements, the employees'
// bank data and the tax authority's bank catalogue read with Python's sqlite3.

#include <QTest>

#include "DemoCompany.h"
#include "PeriodCascade.h"
#include "TestMain.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_514.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>

namespace {

const char *kCheck = R"PY(
import json, sys, sqlite3, os, openpyxl
book, db, tipo, ejer, num, concept = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
v = openpyxl.load_workbook(book).worksheets[0]
con = sqlite3.connect(db)
con.execute("ATTACH DATABASE ? AS g", (os.path.join(os.path.dirname(db), "nomGenerales.db"),))
banks = {k.upper(): d for k, d in con.execute("SELECT ClaveBanco, Descripcion FROM g.SATCatBancos")}
exp = {}
for code, amount, account, clabe, bank, nss in con.execute("""SELECT e.codigoempleado, m.importetotal, e.cuentapagoelectronico,
        e.ClabeInterbancaria, e.bancopagoelectronico, e.numerosegurosocial
        FROM nom10007 m JOIN nom10002 p ON p.idperiodo = m.idperiodo JOIN nom10001 e ON e.idempleado = m.idempleado
        WHERE p.idtipoperiodo = ? AND p.ejercicio = ? AND p.numeroperiodo = ? AND m.idconcepto = ? AND m.importetotal <> 0""",
        (tipo, ejer, num, concept)):
    exp[code] = (amount, account or "", clabe or "", " " + banks.get((bank or "").upper(), ""), nss or "")
out = {"problems": [], "rows": 0, "expected": len(exp)}
r = 12
while v.cell(r, 2).value is not None:
    code = v.cell(r, 2).value
    e = exp.get(code)
    out["rows"] += 1
    if e is None:
        out["problems"].append("unexpected " + code)
    else:
        got = (v.cell(r, 13).value, v.cell(r, 7).value or "", v.cell(r, 8).value or "", v.cell(r, 9).value or " ", v.cell(r, 10).value or "")
        if abs(got[0] - e[0]) > 0.005 or got[1:3] != e[1:3] or got[3].strip() != e[3].strip() or got[4] != e[4]:
            out["problems"].append("%s: %r != %r" % (code, got, e))
        if v.cell(r, 14).value != "=M%d*$N$10" % r or v.cell(r, 16).value != "=+M%d+N%d+O%d" % (r, r, r):
            out["problems"].append("%s formulas" % code)
    r += 1
out["total"] = v.cell(r, 13).value
out["resumen"] = v.cell(r + 2, 13).value
out["cie"] = [v.cell(r + 9, 16).value, v.cell(r + 9, 17).value]
out["last"] = r - 1
print(json.dumps(out))
)PY";

} // namespace

class TestRep514Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompany();
};

void TestRep514Demo::demoCompany()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_514 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The default run: nothing to choose.
    QVERIFY(w.cmdDoReport->isEnabled());
    // The arguments are read from the window's defaults before the run, so the script checks the
    // same period type, exercise, period and concept the report used.
    const QStringList args = {QString::number(w.cascade()->periodTypeId()), QString::number(w.cascade()->exercise()),
                              QString::number(w.cascade()->firstPeriod()), QString::number(w.cboConcepto->currentData().toInt())};
    UiHookScope hooks;
    WorkbookProbe p;
    QVERIFY(p.run(h));
    QCOMPARE(p.handedOver.size(), 1);
    // The workbook path and database come first, matching the order in which the script unpacks
    // sys.argv.
    const QJsonObject r = RunPythonJson(kCheck, QStringList{p.handedOver.last(), db} + args);
    QVERIFY2(!r.isEmpty(), "the read-back script failed");
    QVERIFY2(r.value(QStringLiteral("problems")).toArray().isEmpty(),
             qPrintable(QJsonDocument(r.value(QStringLiteral("problems")).toArray()).toJson()));
    // At least one row must be written, and exactly as many as there are expected employees.
    QVERIFY(r.value(QStringLiteral("rows")).toInt() > 0);
    QCOMPARE(r.value(QStringLiteral("rows")).toInt(), r.value(QStringLiteral("expected")).toInt());
    const int last = r.value(QStringLiteral("last")).toInt();
    QCOMPARE(r.value(QStringLiteral("total")).toString(), QStringLiteral("=SUM(M12:M%1)").arg(last));
    QCOMPARE(r.value(QStringLiteral("resumen")).toString(), QStringLiteral("R E S U M E N"));
    QCOMPARE(r.value(QStringLiteral("cie")).toArray().at(0).toString(), QStringLiteral("TOTAL CIE"));
    // With the last employee on row 20, the total sits at M21, the summary title at M23, and TOTAL
    // CIE at P30 beside =+Q28+Q29.
    QCOMPARE(r.value(QStringLiteral("cie")).toArray().at(1).toString(),
             QStringLiteral("=+Q%1+Q%2").arg(last + 8).arg(last + 9));
}

VIRELDO_TEST_MAIN(TestRep514Demo)
#include "tst_rep514_demo.moc"
