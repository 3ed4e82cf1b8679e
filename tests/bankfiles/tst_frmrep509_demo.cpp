// The card registration on the generated demo company with the window's own
// defaults (the dates of today, the day the demo's newest hires joined). The
// file is checked byte by byte by a Python reader against the bank's layout and
// the employees' rows, and the workbook's FINAL column read back with openpyxl and
// with LibreOffice.

#include <QTest>

#include "CardHires.h"
#include "ClippedControls.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "frmRep_509.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// argv: the registration file, the company database, the workbook, the company name.
const char *kReadBack = R"PY(
import json, re, sqlite3, sys, unicodedata, openpyxl
path, db, book, company = sys.argv[1:5]
raw = open(path, "rb").read()
problems = []
if not raw.endswith(b"\r\n"): problems.append("no CR LF at the end")
lines = raw[:-2].split(b"\r\n")
text = [l.decode("cp1252") for l in lines]
for i, l in enumerate(text):
    if len(l) != 347: problems.append("line %d has %d characters" % (i, len(l)))

def plain(s):
    s = (s or "").strip().upper().replace("Ñ", "N").replace("&", "N")
    s = "".join(c for c in unicodedata.normalize("NFD", s) if unicodedata.category(c) != "Mn")
    for c in ".-_@%#!¡$¿?,": s = s.replace(c, " ")
    return s
def field(s, w): return (s + " " * w)[:w]

h = text[0]
expect_h = "HNE" + "0" * 8 + "0" * 5 + field(company, 40) + "01" + "%06d" % (len(text) - 1) + " " * 283
if h != expect_h: problems.append("header %r" % h)

con = sqlite3.connect(db)
codes = []
for l in text[1:]:
    code = l[1:11]
    codes.append(code)
    r = con.execute("SELECT nombre, apellidopaterno, apellidomaterno, codigopostal, telefono, sexo, fechanacimiento, "
                    "tipoempleado, rfc, homoclave, curpi, curpf, cuentapagoelectronico FROM nom10001 "
                    "WHERE CAST(codigoempleado AS INTEGER)=?", (int(code),)).fetchone()
    if r is None:
        problems.append("no employee %s" % code); continue
    nom, pat, mat, cp, tel, sexo, nac, tipo, rfc, homo, curpi, curpf, cuenta = r
    born = nac[0:4] + nac[5:7] + nac[8:10]
    lead = re.match(r"[0-9 ]*", tel or "").group(0).replace(" ", "")
    phone = lead if lead and int(lead) else "0"   # no number of its own: the window's default, 0
    want = {
        (1, 1): "D", (12, 20): field(plain(nom), 20), (32, 20): field(plain(pat), 20), (52, 20): field(plain(mat), 20),
        (79, 19): field(plain(nom).split(" ")[0] + " " + plain(pat), 19),
        (186, 5): cp.zfill(5), (191, 12): "D0" + phone.zfill(10), (203, 1): "F" if sexo == "F" else "M",
        (204, 8): born, (215, 2): "S ", (220, 3): "000", (223, 2): "03" if tipo == "S" else "10",
        (225, 13): field(rfc, 4) + born[2:] + field(homo, 3), (238, 18): field(curpi, 4) + born[2:] + field(curpf, 8),
        (256, 3): "013", (259, 16): ("0" * 16 + re.sub(r"[ .-]", "", cuenta or ""))[-16:], (275, 9): "070507201",
        (284, 18): " " * 18, (302, 5): "0806S", (322, 16): "0" * 16, (338, 10): " " * 10,
        (133, 8): " " * 8}
    for (p, w), v in want.items():
        if l[p - 1:p - 1 + w] != v:
            problems.append("%s at %d: %r, not %r" % (code, p, l[p - 1:p - 1 + w], v))

wf = openpyxl.load_workbook(book, data_only=True)
summary, detail = wf.worksheets
final = [detail.cell(r, 46).value for r in range(6, 6 + len(text) - 1)]
out = {"sheets": wf.sheetnames, "header": detail["AT5"].value == text[0], "final": final == text[1:],
       "rows": len(text) - 1, "summaryCodes": [summary.cell(r, 1).value for r in range(5, 5 + len(text) - 1)],
       "codes": codes, "street": text[1][99:130] if len(text) > 1 else "", "problems": problems}
print(json.dumps(out))
)PY";

// argv: the registration file, LibreOffice's text of the DETALLE sheet (tab-separated, cells as shown).
const char *kOfficeRecords = R"PY(
import csv, json, sys
alt, sheet = sys.argv[1:3]
text = [l.decode("cp1252") for l in open(alt, "rb").read()[:-2].split(b"\r\n")]
rows = list(csv.reader(open(sheet, encoding="utf-8", newline=""), delimiter="\t"))
# "Copiar en .txt" is column AT (the 46th); the header record on row 5, a detail record a row below.
records = [r[45] if len(r) > 45 else "" for r in rows[4:4 + len(text)]]
print(json.dumps({"lengths": [len(r) for r in records], "same": records == text}))
)PY";

} // namespace

// Runs the card-registration window end to end on a freshly generated demo company and checks the
// bank file and the workbook it produces. The single test builds the demo in a temporary folder
// and points the globals gAppPath, gCnn, gCompanyDb and gCompanyName at it. It swaps XlHandOver's
// opener so the workbook path is recorded instead of opened, then drives the window through
// WindowHarness and reads the process log. An embedded Python reader then compares the .ALT file
// with the company database, field by field, and with the workbook. LibreOffice next converts the
// workbook to text, and a second reader checks that column AT of DETALLE shows every record whole.
class TestFrmRep509Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompanyWithTheWindowDefaults();
};

void TestFrmRep509Demo::demoCompanyWithTheWindowDefaults()
{
    QTemporaryDir dir;
    // With cardHiresOn set to today, the demo's newest hires share the date the window uses by
    // default; the fixed seed and small size give the exact company that the names, counts and
    // street below are written for.
    demo::generateDemo({.folder = dir.path(), .big = false, .seed = 1, .cardHiresOn = QDate::currentDate()});
    gAppPath = dir.path();
    // The demo folder is opened as a sqlite connection; the company database is a file in that
    // folder, which the reader later opens as gCompanyDb plus ".db".
    gCnn.Open(QStringLiteral("sqlite:") + dir.path());
    gCompanyDb = QString::fromLatin1(demo::demoinfo::kMainCompany);
    gCnn.SetDefaultDatabase(gCompanyDb);
    {
        // The company name is looked up in the general catalog by the company's path; the reader's
        // header check expects it padded or cut to 40 characters.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT NombreEmpresa FROM nomGenerales.dbo.NOM10000 "
                                                              "WHERE RutaEmpresa='") + gCompanyDb + QLatin1Char('\''));
        gCompanyName = rs.Fields(0).text();
    }
    QTemporaryDir out;
    QStringList handedOver;
    // The opener only records each workbook path, so nothing is opened; exactly one hand-over is
    // expected, and handedOver[0] is the workbook both readers examine.
    XlHandOver::setProgramFolder(out.path());
    XlHandOver::setOpener([&handedOver](const QString &path, XlWorkbook &) { handedOver << path; });

    frmRep_509 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Every control shows whole, the employee range included.
    QVERIFY(h.click("chkRangoEmps"));
    QVERIFY_NOTHING_CLIPPED(&w);
    QVERIFY(h.click("chkRangoEmps"));
    // Windows opened while hooks lives are captured; the report must open exactly one, whose
    // txtBitaco holds the log, and must set the finished title.
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    QCOMPARE(hooks.windows().size(), 1);
    QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
    // Ten of the demo's newest hires joined today: seven are registered (a card typed in
    // groups of four among them), three refused by name with what is wrong.
    const QString log = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    // Ten hires joined today and three are refused, leaving seven, the same count as the file's
    // detail rows and the LibreOffice records below.
    QVERIFY2(log.contains(QStringLiteral(" Alta de 7 Emps:")), qPrintable(log));
    for (const QString &refused : {QStringLiteral("LUIS ANGEL CASTRO:  cuenta de 18 dígitos (CLABE), no tarjeta de 16"),
                                  QStringLiteral("MIGUEL TORRES:  número exterior de 11 dígitos, el archivo admite 7"),
                                  QStringLiteral("PAOLA RANGEL:  teléfono con caracteres que no son dígitos")})
        QVERIFY2(log.contains(refused), qPrintable(refused));
    QVERIFY(!log.contains(QStringLiteral("DIANA FLORES")));
    QCOMPARE(handedOver.size(), 1);

    // The registration file is written into the demo folder under this fixed name.
    const QString file = QDir(dir.path()).filePath(QStringLiteral("NI0000001.ALT"));
    QProcess py;
    // The script is passed with -c, and the arguments follow kReadBack's sys.argv[1:5] order:
    // file, database, workbook, company name.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromUtf8(kReadBack), file,
              QDir(dir.path()).filePath(gCompanyDb + QStringLiteral(".db")), handedOver[0], gCompanyName});
    // waitForFinished returns false after two minutes, which fails the test rather than hanging
    // it.
    QVERIFY(py.waitForFinished(120000));
    QCOMPARE(py.exitCode(), 0);
    const QJsonObject seen = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    // An empty list means every line has 347 characters, the header matches, and every checked
    // field of every record equals its employee's row.
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QCOMPARE(seen["rows"].toInt(), 7);
    QCOMPARE(seen["sheets"].toArray(),
             (QJsonArray{QStringLiteral("RESUMEN  Alta Emps Banorte"), QStringLiteral("DETALLE  Alta Emps Banorte")}));
    QVERIFY(seen["header"].toBool());
    QVERIFY(seen["final"].toBool());
    // The street is not in the reader's field table, so it is checked here: characters 100 to 130
    // of the first detail record, 31 in all, with "ADOLFO LOPEZ MATEOS" padded to 24 before "1520"
    // and three trailing blanks.
    QCOMPARE(seen["street"].toString(), QStringLiteral("ADOLFO LOPEZ MATEOS     1520   "));
    const QJsonArray codes = seen["codes"].toArray();
    const QJsonArray summaryCodes = seen["summaryCodes"].toArray();
    QCOMPARE(summaryCodes.size(), codes.size());
    // The codes are compared as integers, so zero padding in the file's ten-character field
    // against the summary cell's value does not matter.
    for (int i = 0; i < codes.size(); ++i)
        QCOMPARE(summaryCodes[i].toString().toInt(), codes[i].toString().toInt());

    // Opened in LibreOffice, which shows the results the file stores for formulas it did not
    // write, every record of "Copiar en .txt" reads whole: the 347 characters of the bank's
    // layout, the registration file's own line, its end blanks included.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QFAIL("LibreOffice (soffice) is not installed: scripts/setup installs it");
    // A throwaway profile inside this folder keeps soffice from using or changing an existing user
    // installation.
    QTemporaryDir office;
    QProcess convert;
    convert.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(office.filePath(QStringLiteral("perfil"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                   // tab-separated, UTF-8, cells as shown, every sheet into a file of its own
                   QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1"),
                   QStringLiteral("--outdir"), office.path(), handedOver[0]});
    QVERIFY(convert.waitForFinished(180000));
    // The conversion writes each sheet to its own file, so exactly one name should contain
    // DETALLE; otherwise soffice's error output explains the failure.
    const QStringList detail = QDir(office.path()).entryList({QStringLiteral("*DETALLE*.csv")}, QDir::Files);
    QVERIFY2(detail.size() == 1, convert.readAllStandardError().constData());
    QProcess records;
    records.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(kOfficeRecords), file, QDir(office.path()).filePath(detail[0])});
    QVERIFY(records.waitForFinished(60000));
    QCOMPARE(records.exitCode(), 0);
    const QJsonObject shown = QJsonDocument::fromJson(records.readAllStandardOutput()).object();
    const QJsonArray lengths = shown["lengths"].toArray();
    // The reader takes rows 5 onward, one per file line, so it yields the header record and the
    // seven detail records.
    QCOMPARE(lengths.size(), 1 + 7);
    for (const QJsonValue &length : lengths)
        QCOMPARE(length.toInt(), 347);
    // Each shown cell must equal its file line exactly, trailing blanks included, not just have
    // the right length.
    QVERIFY(shown["same"].toBool());

    // The hand-over hooks are reset and the connection closed so that later code in the process
    // uses neither this test's opener nor folders the QTemporaryDir objects delete on exit.
    XlHandOver::setOpener({});
    XlHandOver::setProgramFolder(QString());
    gCnn.Close();
}

VIRELDO_TEST_MAIN(TestFrmRep509Demo)
#include "tst_frmrep509_demo.moc"
