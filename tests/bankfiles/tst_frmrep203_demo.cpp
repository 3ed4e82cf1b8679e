// The transfer window on the generated demo company with its own defaults and
// the net pay as the one concept: every bank's file is produced, and the
// Banorte and JP Morgan files are rebuilt by a Python reader from the company's
// rows and the banks' layouts and compared byte by byte.

#include <QTest>

#include "ClippedControls.h"
#include "DemoGenerator.h"
#include "Globals.h"
#include "TransferPayees.h"
#include "WindowHarness.h"
#include "frmRep_203.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

// argv: folder, company database, general database, application date, JP Morgan value date.
const char *kReadBack = R"PY(
import json, math, sqlite3, sys, unicodedata
folder, db, gen, day, jpmday = sys.argv[1:6]
con = sqlite3.connect(db)
con.execute("ATTACH ? AS gen", (gen,))
problems = []

def plain(s):
    # The cleaning of bank files: accents off, Ñ -> N, & -> N, these signs -> blank; Ü kept;
    # Ł, which Windows-1252 lacks, as its plain letter.
    out = []
    for c in s:
        if c in "Łł": out.append("L" if c == "Ł" else "l"); continue
        if c in "Üü": out.append("Ü" if c == "Ü" else "u"); continue
        if c in "Ññ": out.append("N" if c == "Ñ" else "n"); continue
        if c == "&": out.append("N"); continue
        if c in ".-_@%#!¡$¿?": out.append(" "); continue
        out.append(unicodedata.normalize("NFD", c)[0])
    return "".join(out)
def field(s, w): return (s + " " * w)[:w]
def digits(acct):
    a = (acct or "").strip()
    return "".join(c for c in a if c.isdigit()) if all(c.isdigit() or c in " -." for c in a) else ""
def clabe_ok(d):
    return len(d) == 18 and (10 - sum(int(c) * (3, 7, 1)[i % 3] % 10 for i, c in enumerate(d[:17])) % 10) % 10 == int(d[17])

typ, per = con.execute("SELECT t.idtipoperiodo, p.idperiodo FROM nom10023 t JOIN nom10002 p ON p.idtipoperiodo=t.idtipoperiodo "
                       "AND p.ejercicio=t.ejercicio AND p.numeroperiodo=t.periodotrabajo WHERE t.idtipoperiodo=2").fetchone()
net = dict(con.execute("SELECT m.idempleado, SUM(m.importetotal) FROM nom10008 m JOIN nom10004 c USING(idconcepto) "
                       "WHERE c.tipoconcepto='N' AND c.numeroconcepto=0 AND m.idperiodo=? GROUP BY m.idempleado", (per,)))
rows = con.execute("SELECT idempleado, codigoempleado, nombrelargo, formapago, bancopagoelectronico, cuentapagoelectronico, "
                   "ClabeInterbancaria, nombre FROM nom10001 ORDER BY codigoempleado").fetchall()
def form(f):
    t = (f or "").strip()
    return int(t) if t.isdigit() else 0

# Banorte: header with count and total, then one 165-character record per transfer.
lines, total, refused = [], 0, []
for ide, code, name, fp, bank, cta, clabe, nombre in rows:
    if form(fp) not in (3, 28) or ide not in net: continue
    cents = math.floor(round(net[ide] * 100, 6))
    if cents <= 0: continue
    d = digits(cta)
    if not d or len(d) > 18 or (len(d) == 18 and not clabe_ok(d)):
        refused.append(code.strip()); continue
    total += cents
    lines.append("D" + day + ("0" * 10 + code)[-10:] + field(plain(name), 40) + field("DEPOSITO ELECTRONICO", 40)
                 + "%015d" % cents + "072" + "01" + d.zfill(18) + "0 " + "0" * 8 + " " * 18)
want = ["HNE" + "00123" + day + "02" + "%06d" % len(lines) + "%015d" % total + "0" * 49 + " " * 77] + lines
raw = open(folder + "/NI0012302.pag", "rb").read()
if raw != ("\r\n".join(want) + "\r\n").encode("cp1252"):
    got = raw.decode("cp1252").split("\r\n")
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w: problems.append("banorte line %d: %r, not %r" % (i, g, w)); break
    if len(got) - 1 != len(want): problems.append("banorte lines %d, not %d" % (len(got) - 1, len(want)))
banorte_count = len(lines)

# JP Morgan: FH, one TR per form-3 transfer to a CLABE whose bank is the employee's bank key, a
# bank of the SAT catalogue; FT; fields 2 to 4 of FH are the run's moment.
banks = {k.strip() for (k,) in con.execute("SELECT ClaveBanco FROM gen.SATCatBancos")}
tr, jtotal, jrefused = [], 0, []
for ide, code, name, fp, bank, cta, clabe, nombre in rows:
    if form(fp) != 3 or ide not in net: continue
    cents = math.floor(round(net[ide] * 100, 6))
    if cents <= 0: continue
    c = digits(clabe)
    key = (bank or "").strip()
    if not clabe_ok(c) or not key.isdigit(): continue
    if key not in banks or key.zfill(3) != c[:3]:
        jrefused.append(code.strip()); continue
    rfc, born, homo = con.execute("SELECT rfc, fechanacimiento, homoclave FROM nom10001 WHERE idempleado=?", (ide,)).fetchone()
    rfcfull = "" if born is None else rfc.strip() + born[2:4] + born[5:7] + born[8:10] + homo.strip()
    jtotal += cents
    tr.append(plain("TR," + code.strip().replace(",", "") + "," + jpmday + ",MX,," + bank.strip() + "," + c + ",," + str(cents)
                    + ",MXN,GIR,01,01,0000000000,,," + name.strip().replace(",", " ").upper()[:40].strip() + "," * 26 + rfcfull))
got = open(folder + "/JPMSPEI.csv", "rb").read().decode("cp1252").split("\r\n")
fh = got[0].split(",")
if fh[0] != "FH" or fh[1] != "0000000000" or len(fh[2]) != 8 or len(fh[3]) != 6 or fh[4] != "01100":
    problems.append("FH %r" % got[0])
if got[1:-1] != tr + ["FT,%d,%d,%d" % (len(tr), len(tr) + 2, jtotal)] or got[-1] != "":
    problems.append("jp morgan differs: %d lines, want %d" % (len(got) - 2, len(tr) + 1))
print(json.dumps({"problems": problems, "banorte": banorte_count, "refused": refused, "jpm": len(tr),
                  "jpmRefused": jrefused}))
)PY";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The CLABE standard: digits weighted 3, 7, 1, each product taken mod 10; the 18th digit
// is 10 minus the sum mod 10, mod 10.
bool clabeCheckDigitOk(const QByteArray &d)
{
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (d[i] - '0') * (i % 3 == 0 ? 3 : i % 3 == 1 ? 7 : 1) % 10;
    return (10 - sum % 10) % 10 == d[17] - '0';
}

} // namespace

class TestFrmRep203Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyBankOnTheDemoCompany();
};

void TestFrmRep203Demo::everyBankOnTheDemoCompany()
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

    frmRep_203 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    for (int i = 0; i < 8; ++i) {
        w.optBanco[i]->setChecked(true);
        QVERIFY_NOTHING_CLIPPED(&w);
    }
    w.optBanco[0]->setChecked(true);
    // The company's issuer number at Banorte, as the bank gave it.
    QVERIFY(h.type(QStringLiteral("txtNumEmisora"), QStringLiteral("123")));
    QVERIFY(h.select("cboConcepto", QStringLiteral("0   Neto a pagar")));
    QVERIFY(h.click("cmdUpdateConcep"));
    QVERIFY(w.cmdDoTransfers->isEnabled());

    const QStringList names = {"NI0012302.pag", "ARCASHWI.txt", "BBVA.txt", "", "", "SANTANDER.txt", "N00000000.txt",
                               "JPMSPEI.csv"};
    for (int i = 0; i < 8; ++i) {
        w.optBanco[i]->setChecked(true);
        const QString file = w.lblFileNameBanco->text();
        if (!names[i].isEmpty())
            QCOMPARE(file, names[i]);
        UiHookScope hooks;
        QVERIFY(h.click("cmdDoTransfers"));
        QVERIFY2(gBitacoTitle == QStringLiteral("Proceso Terminado"), qPrintable(file));
        QVERIFY(QFileInfo(QDir(dir.path()).filePath(file)).size() > 0);
        const QString log = hooks.windows().last().controls.value(QStringLiteral("txtBitaco"));
        // The demo's employee with letters in the account is named by every bank that pays
        // form 3 to that account (Banamex and JP Morgan pay it to the CLABE).
        if (i != 4 && i != 7)
            QVERIFY2(log.contains(QStringLiteral("PEND-ALTA")), qPrintable(log));
        // 00313's "Ł" goes in as "L", and she is named.
        QVERIFY2(log.contains(QStringLiteral("00313  TREVIÑO GARZA ALEJANDRA ŁUCJA:  Ł por L")), qPrintable(log));
        // An account of 19 digits is no account, whatever room the field has (BanRegio and
        // Santander refuse it by their width, Banamex and JP Morgan pay the CLABE).
        if (i < 4)
            QVERIFY2(log.contains(QStringLiteral("LARA ZAMORA MAURICIO:  Cuenta de 19 dígitos")), qPrintable(log));
        // Where the file carries the bank key, 00012's "999" is refused: no bank of the catalogue.
        if (i == 4 || i == 7)
            QVERIFY2(log.contains(QStringLiteral("00012  ")) && log.contains(QStringLiteral("Clave de banco 999 que no está")),
                     qPrintable(log));
        else
            QVERIFY(!log.contains(QStringLiteral("Clave de banco 999")));
    }
    {
        const QString banRegio = QString::fromLatin1(readAll(QDir(dir.path()).filePath(QStringLiteral("N00000000.txt"))));
        QVERIFY(banRegio.contains(QStringLiteral("\"TREVIÑO GARZA ALEJANDRA LUCJA\"")));
    }

    // Cash Win paying CLABEs: every employee with a valid CLABE is paid to it, "40" in positions 26-27.
    w.optBanco[1]->setChecked(true);
    w.cboTipCtaCashWin->setCurrentIndex(1);
    QVERIFY(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("ARCASHWI.txt"))));
    {
        UiHookScope hooks;
        QVERIFY(h.click("cmdDoTransfers"));
        QCOMPARE(gBitacoTitle, QStringLiteral("Proceso Terminado"));
        const QString log = hooks.windows().last().controls.value(QStringLiteral("txtBitaco"));
        QVERIFY2(!log.contains(QStringLiteral("no de 18")), qPrintable(log));
        const QList<QByteArray> lines = readAll(QDir(dir.path()).filePath(QStringLiteral("ARCASHWI.txt"))).split('\n');
        QVERIFY(lines.size() > 100);
        for (const QByteArray &l : lines.mid(0, lines.size() - 1)) {
            QCOMPARE(l.mid(25, 2), QByteArray("40"));
            const QByteArray clabe = l.mid(27, 20).trimmed();
            QVERIFY2(clabe.size() == 18 && clabeCheckDigitOk(clabe), l.constData());
        }
    }

    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromUtf8(kReadBack), dir.path(),
              QDir(dir.path()).filePath(gCompanyDb + QStringLiteral(".db")),
              QDir(dir.path()).filePath(QStringLiteral("nomGenerales.db")),
              QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
              QDate::currentDate().addDays(1).toString(QStringLiteral("yyyyMMdd"))});
    QVERIFY(py.waitForFinished(120000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const QJsonObject seen = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QVERIFY(seen["banorte"].toInt() > 100);
    QVERIFY(seen["jpm"].toInt() > 100);
    // Letters, 19 digits and no account: the three the Banorte file cannot carry.
    QCOMPARE(seen["refused"].toArray().size(), 3);
    QCOMPARE(seen["jpmRefused"].toArray(), QJsonArray{QStringLiteral("00012")});
    gCnn.Close();
}

VIRELDO_TEST_MAIN(TestFrmRep203Demo)
#include "tst_frmrep203_demo.moc"
