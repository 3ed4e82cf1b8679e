// The salary-modification notices on the generated demo company with the
// window's own defaults (the demo's remembered guide number, bimester 1 of the
// current exercise, the first registration): the workbook read back with
// openpyxl, then the SUA and IDSE files compared byte by byte with lines that a
// Python reader builds from the company database and the published layouts.

#include <QTest>

#include "ClippedControls.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "SalaryChanges.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "frmRep_304.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

// argv: company database, registration, application date (yyyy-mm-dd), UMA,
// guide, workbook, SUA file, IDSE file.
const char *kReadBack = R"PY(
import json, sqlite3, sys, openpyxl
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_FLOOR
db, reg, day, uma, guide, book, sua, idse = sys.argv[1:9]
con = sqlite3.connect(db)
regid = con.execute("SELECT cidregistropatronal FROM nom10035 WHERE cregistroimss=?", (reg,)).fetchone()[0]
cur = {"M": ("cfechasueldomixto", "csueldomixto"), "V": ("fechasueldovariable", "sueldovariable")}
changes = set()
for base, (fcol, scol) in cur.items():
    for i, s in con.execute("SELECT idempleado, %s FROM nom10001 WHERE basecotizacionimss=? AND substr(%s,1,10)=? AND %s<>0"
                            % (scol, fcol, scol), (base, day)):
        changes.add((i, base, Decimal(str(s))))
    for i, s in con.execute("SELECT idempleado, sueldo FROM nom10019 WHERE tiposueldo=? AND substr(fecha,1,10)=? AND sueldo<>0",
                            (base, day)):
        if not any(c[0] == i and c[1] == base for c in changes):
            changes.add((i, base, Decimal(str(s))))
cap = Decimal(uma) * 25
rows = []
for i, kind, s in changes:
    e = con.execute("SELECT codigoempleado, nombrelargo, numerosegurosocial, apellidopaterno, apellidomaterno, nombre, "
                    "tipocontrato, basecotizacionimss, cidregistropatronal, substr(fechaalta,1,10) FROM nom10001 "
                    "WHERE idempleado=?", (i,)).fetchone()
    if e[8] != regid or e[9] >= day or e[7] != kind:
        continue
    s = min(s.quantize(Decimal("0.01"), ROUND_HALF_EVEN), cap)
    rows.append((e, kind, s))
rows.sort(key=lambda r: r[0][0])
d = day[8:10] + day[5:7] + day[0:4]
cents = lambda s, w: str(int((s * 100).to_integral_value(ROUND_FLOOR))).zfill(w)
text = lambda s, w: ((s or "").strip() + " " * w)[:w]
frm, to = ".-_ñÑ&áéíóúüÁÉÍÓÚ@%#!¡$&¿?", "   nNNaeiouuAEIOU" + " " * 9
table = {}
for a, b in zip(frm, to):
    table.setdefault(a, b)
plain = lambda s: "".join(table.get(c, c) for c in s)
worker = {1: "1", 2: "3", 3: "2"}
sua_lines, idse_lines = [], []
for e, kind, s in rows:
    sua_lines.append(reg + e[2] + "07" + d + " " * 8 + "00" + cents(s, 7))
    try: tc = int((e[6] or "").strip())
    except ValueError: tc = 0
    idse_lines.append(plain(text(reg, 11) + text(e[2], 11) + text(e[3], 27) + text(e[4], 27) + text(e[5], 27)
                            + cents(s, 6) + " " * 6 + worker.get(tc, "0") + str("IVM".index(kind))
                            + "0" + d + " " * 5 + "07" + guide + text(e[0], 10) + " " * 19 + "9"))
problems = []
want_sua = "".join(l + "\r\n" for l in sua_lines).encode("cp1252")
want_idse = "".join(l + "\r\n" for l in idse_lines).encode("cp1252")
if open(sua, "rb").read() != want_sua: problems.append("SUA file differs")
if open(idse, "rb").read() != want_idse: problems.append("IDSE file differs")
for l in idse_lines:
    if len(l) != 168: problems.append("IDSE line of %d" % len(l))
ws = openpyxl.load_workbook(book).worksheets[0]
for k, (e, kind, s) in enumerate(rows):
    r = 5 + k
    got = [ws.cell(r, c).value for c in (1, 2, 3, 5, 6, 8, 10, 11)]
    want = [k + 1, e[2][:10], e[2][10:], e[1], float(s), str("IVM".index(kind)), d, e[0]]
    if got != want: problems.append("row %d: %r, not %r" % (r, got, want))
total = 5 + len(rows)
if ws.cell(total, 2).value != "Total" or ws.cell(total, 4).value != len(rows): problems.append("total row")
print(json.dumps({"sheet": ws.title, "notices": len(rows), "capped": sum(1 for r in rows if r[2] == cap),
                  "problems": problems}))
)PY";

} // namespace

class TestFrmRep304Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompanyWithTheWindowDefaults();
};

// Builds the demo company in a temporary folder, points the global connection at it, and runs the
// window with its defaults. It first produces the workbook, then each of the two text formats. The
// database, the window's values and the three outputs then go to a Python reader, which rebuilds
// the expected rows independently and reports any mismatch as JSON.
void TestFrmRep304Demo::demoCompanyWithTheWindowDefaults()
{
    // Lives until the method returns, so the company database is still on disk when the Python
    // reader opens it.
    QTemporaryDir dir;
    // The fixed seed gives the same employees and salary changes on every run, so the notice count
    // checked at the end is stable.
    demo::generateDemo({.folder = dir.path(), .big = false, .seed = 1});
    // Stores the remembered guide number that txtNumGuia is expected to show below.
    QVERIFY(demo::writeSalaryNoticeDefaults(dir.path()));
    // The globals are set before the window is constructed, so it opens on the demo company rather
    // than on whatever was connected before.
    gAppPath = dir.path();
    gCnn.Open(QStringLiteral("sqlite:") + dir.path());
    gCompanyDb = QString::fromLatin1(demo::demoinfo::kMainCompany);
    gCnn.SetDefaultDatabase(gCompanyDb);
    gCompanyName = QStringLiteral("Metalúrgica del Bajío");
    QTemporaryDir out;
    QStringList handedOver;
    // The opener only records the workbook path and opens nothing, so handedOver[0] later names
    // the file the reader loads.
    XlHandOver::setProgramFolder(out.path());
    XlHandOver::setOpener([&handedOver](const QString &path, XlWorkbook &) { handedOver << path; });

    frmRep_304 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The window opens on format index 2, the workbook, which is what the first click hands over.
    QVERIFY(w.optFormato[2]->isChecked());
    QCOMPARE(h.text("txtNumGuia"), QString::fromLatin1(demo::kDemoGuideNumber));
    QVERIFY(w.cmdDoReport->isEnabled());
    QVERIFY_NOTHING_CLIPPED(&w);
    // Registration, application date and UMA are taken exactly as the window shows them, so the
    // reader computes its expected lines from the same inputs the report used.
    const QString reg = h.text("cboRegPat");
    const QString day = w.ApplicationDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString uma = h.text("txtUMA");
    // The UMA that caps the notices (25 of them, LSS art. 28) is the one in force on the
    // application date, published each year with effect from February 1st (INEGI).
    const struct
    {
        QDate from;
        const char *value;
    } published[] = {{QDate(2026, 2, 1), "117.31"}, {QDate(2025, 2, 1), "113.14"}, {QDate(2024, 2, 1), "108.57"},
                     {QDate(2023, 2, 1), "103.74"}};
    // The table is ordered newest first, so the first entry starting on or before the application
    // date is the one in force. A January date therefore matches the previous year's entry.
    const QDate applies = w.ApplicationDate();
    // Guarantees that some entry matches, so the loop always performs a comparison.
    QVERIFY(applies >= published[3].from);
    for (const auto &p : published)
        if (p.from <= applies) {
            QCOMPARE(uma, QString::fromLatin1(p.value));
            break;
        }
    // Collects any window opened during the click, so a size of zero means no message box
    // interrupted the report.
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(handedOver.size(), 1);

    // The same notices as the two text files, into the output folder.
    for (int format : {1, 0}) {
        // Indices 1 and 0 select the two text formats. The destination label is set after each
        // switch so both files land in out, where the reader expects MODSALSUA.txt and
        // MODSALIDSE.txt.
        QVERIFY(h.click("optFormato", format));
        w.lblPathValor->setText(out.path());
        // Clears windows seen in the previous run so each format starts from an empty list.
        hooks.reset();
        QVERIFY(h.click("cmdDoReport"));
        QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    }
    // The date range and a text format show whole as well.
    QVERIFY(h.click("optTipSal", 1));
    QVERIFY_NOTHING_CLIPPED(&w);

    // The reader keeps changes dated on the application date from the employees' current salary
    // columns. It takes one from salary history only when none exists there for the same employee
    // and base. It drops other registrations, employees hired on or after that day and mismatched
    // bases, then rounds half-even to cents and caps the salary at 25 UMA. With UMA 113.14, a
    // salary of 3000 becomes 2828.50.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromUtf8(kReadBack), QDir(dir.path()).filePath(gCompanyDb + ".db"), reg,
              day, uma, h.text("txtNumGuia"), handedOver[0], QDir(out.path()).filePath(QStringLiteral("MODSALSUA.txt")),
              QDir(out.path()).filePath(QStringLiteral("MODSALIDSE.txt"))});
    QVERIFY(py.waitForFinished(120000));
    // A nonzero exit, for example when openpyxl is missing, fails with Python's error text.
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const QJsonObject seen = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    // An empty list means both files matched byte for byte, every IDSE line had 168 characters,
    // and every workbook row and the total row were as expected.
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Modifs Salario"));
    // A meaningful result: several notices of the bimester.
    QVERIFY2(seen["notices"].toInt() >= 3, qPrintable(QString::number(seen["notices"].toInt())));

    // Restores the global hand-over hooks and closes the connection, so later tests in the same
    // process do not write into the deleted temporary folders.
    XlHandOver::setOpener({});
    XlHandOver::setProgramFolder(QString());
    gCnn.Close();
}

VIRELDO_TEST_MAIN(TestFrmRep304Demo)
#include "tst_frmrep304_demo.moc"
