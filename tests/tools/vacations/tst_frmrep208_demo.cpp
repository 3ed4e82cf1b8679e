// The vacation loader on the generated demo company with its sample workbook
// and the default options; what it wrote is read back with sqlite3 and
// openpyxl, readers we did not write.

#include "DemoCompany.h"
#include "VacationFixture.h"
#include "WindowHarness.h"
#include "frmRep_208.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// For every row of the sample: the control rows and 'VAC' incidences of its
// employee in the working period, and the status the annotated copy shows.
const char *kReadBack = R"PY(
import json, sqlite3, sys, datetime, openpyxl
db, sample, marked = sys.argv[1], sys.argv[2], sys.argv[3]
con = sqlite3.connect(db)
tipo, idper, ini, fin = con.execute(
    "SELECT T.idtipoperiodo,P.idperiodo,P.fechainicio,P.fechafin FROM nom10023 T JOIN nom10002 P"
    " ON P.idtipoperiodo=T.idtipoperiodo AND P.ejercicio=T.ejercicio AND P.numeroperiodo=T.periodotrabajo"
    " WHERE T.nombretipoperiodo NOT LIKE '%xtraordinario%' ORDER BY T.idtipoperiodo LIMIT 1").fetchone()
vac = con.execute("SELECT idtipoincidencia FROM nom10022 WHERE mnemonico='VAC'").fetchall()
out = {"rows": [], "problems": []}
ws = openpyxl.load_workbook(sample).worksheets[0]
wm = openpyxl.load_workbook(marked).worksheets[0]
for r in range(1, ws.max_row + 1):
    code, start, days = ws.cell(r, 1).value, ws.cell(r, 2).value, ws.cell(r, 3).value
    if not code:
        continue
    start = start.date().isoformat()
    (emp,) = con.execute("SELECT idempleado FROM nom10001 WHERE codigoempleado=?", (code,)).fetchone()
    ctl = con.execute("SELECT idtcontrolvacaciones,diasvacaciones,substr(fechainicio,1,10),substr(fechafin,1,10),"
                      "substr(fechapago,1,10),ejercicio FROM nom10014 WHERE idempleado=? AND substr(fechainicio,1,10)=?",
                      (emp, start)).fetchall()
    if len(ctl) != 1:
        out["problems"].append("%s: %d control rows" % (code, len(ctl))); continue
    cid, dv, fi, ff, fp, ej = ctl[0]
    inc = con.execute("SELECT substr(fecha,1,10),idtipoincidencia,valor,idperiodo FROM nom10010 WHERE idtcontrolvacaciones=?"
                      " ORDER BY fecha", (cid,)).fetchall()
    # No rest day marked: the vacation days follow each other from the first.
    d0 = datetime.date.fromisoformat(start)
    want = [(d0 + datetime.timedelta(days=i)).isoformat() for i in range(int(days))]
    if [i[0] for i in inc] != want:
        out["problems"].append("%s: days %r, want %r" % (code, [i[0] for i in inc], want))
    if any(i[1] != vac[0][0] or i[2] != 1 or i[3] != idper for i in inc):
        out["problems"].append("%s: incidence %r" % (code, inc))
    if dv != days or ff != want[-1] or fp != fin[:10]:
        out["problems"].append("%s: control %r" % (code, ctl[0]))
    out["rows"].append({"code": code, "status": wm.cell(r, 4).value, "color": wm.cell(r, 4).fill.fgColor.rgb})
out["vacTypes"] = len(vac)
print(json.dumps(out))
)PY";

} // namespace

// Test object whose single private slot QTest runs as one test case against the demo company.
class TestFrmRep208Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sampleWorkbookRegisteredAndReadBack();
};

// Opens the demo company in a temporary folder and loads its sample workbook through the window.
// It reads the text of the log dialog, closes the connection, and checks the database and the
// annotated copy with the Python script.
void TestFrmRep208Demo::sampleWorkbookRegisteredAndReadBack()
{
    // The demo database, the sample workbook and the annotated copy all live in this folder and go
    // when it is destroyed at the end of the test.
    QTemporaryDir dir;
    // The returned database path is later handed to the script as its first argument; the sample
    // workbook is looked for beside it, in the same folder.
    const QString dbPath = OpenDemoCompany(dir.path());
    const QString sample = dir.filePath(QStringLiteral("Vacaciones_Ejemplo.xlsx"));
    QVERIFY(QFileInfo::exists(sample));
    UiHookScope hooks;
    frmRep_208 window;
    WindowHarness w(&window);
    QVERIFY(w.open());
    window.txtFileToLoad->setText(sample);
    QVERIFY(window.cmdDoReport->isEnabled());
    QString shown;
    // The log text is copied before cmdOK is pressed, because pressing it closes the dialog;
    // `shown` is captured by reference, so the checks after the click see it.
    hooks.driveNextModal([&shown](WindowHarness &log) {
        shown = log.text(QStringLiteral("txtBitaco"));
        QVERIFY(log.click(QStringLiteral("cmdOK")));
    });
    QVERIFY(w.click(QStringLiteral("cmdDoReport")));
    // The log must mention registered (green) rows and no "No Aceptados" section, meaning no row
    // was refused.
    QVERIFY2(shown.contains(QStringLiteral("Registrados (Renglones Verde)")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("No Aceptados")), qPrintable(shown));
    // Closes the loader's connection before a separate process opens the same database file.
    gCnn.Close();

    // The argument order matches sys.argv in the script: database, sample, then the "_Revisado"
    // copy that the loader writes with a status in column D.
    const QJsonObject out = RunPythonJson(kReadBack, {dbPath, sample, dir.filePath(QStringLiteral("Vacaciones_Ejemplo_Revisado.xlsx"))});
    QVERIFY(!out.isEmpty());
    // Exactly one incidence type has the mnemonic 'VAC'; the script compares every incidence
    // against vac[0][0].
    QCOMPARE(out.value(QStringLiteral("vacTypes")).toInt(), 1);
    // The script reports a problem for any row that lacks exactly one control row, whose days do
    // not follow each other from the start, whose incidences are not 'VAC' with value 1 in the
    // working period, or whose control days, end or payment date differ.
    QVERIFY2(out.value(QStringLiteral("problems")).toArray().isEmpty(),
             qPrintable(QJsonDocument(out.value(QStringLiteral("problems")).toArray()).toJson()));
    const QJsonArray rows = out.value(QStringLiteral("rows")).toArray();
    // Rows without a code in column A are skipped by the script, so at least three sample rows
    // must carry one.
    QVERIFY(rows.size() >= 3);
    // The log counts one employee per sample row with a code; for example, three rows must give
    // "Se Procesaron  (3) Empleados", with two spaces.
    QVERIFY(shown.contains(QStringLiteral("Se Procesaron  (%1) Empleados").arg(rows.size())));
    for (const QJsonValue &r : rows) {
        // Each status must read like "  OK  (29% PV)", with a premium percentage and not the "SIN
        // Prima Vac" form.
        QVERIFY(r[QStringLiteral("status")].toString().startsWith(QStringLiteral("  OK  (")));
        QVERIFY(r[QStringLiteral("status")].toString().endsWith(QStringLiteral("% PV)")));
    }
}

VIRELDO_TEST_MAIN(TestFrmRep208Demo)
#include "tst_frmrep208_demo.moc"
