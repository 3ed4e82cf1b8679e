// The contract window on the generated demo company: first as it opens (the
// demo's defaults: its model, plant 1 with its address, the hires of today),
// then with the hires of a few days and an address typed; the contracts read
// back with python-docx and checked against the employees read with sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "TestMain.h"
#include "WindowHarness.h"
#include "frmRep_508.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds the expected contracts from the employees table: those with ccampoextranumerico4 = 1 who
// are active with a hire date, or have status 'R' with a rehire date, between start and end. Each
// is keyed by code, with the three name parts joined and upper-cased. Dates are compared on their
// first ten characters, so start and end must be ISO strings. Every .docx file is matched by the
// code before its first underscore and must carry that name, the address and no leftover #tag#. An
// XX mark counts only as a word of its own, because the substitution drops any longer word that
// contains XX.
const char *kCheck = R"PY(
import json, sys, sqlite3, os, re, docx
db, folder, start, end, address = sys.argv[1:6]
con = sqlite3.connect(db)
exp = {}
for code, n, p, m in con.execute("""SELECT codigoempleado, nombre, apellidopaterno, apellidomaterno FROM nom10001
        WHERE ccampoextranumerico4 = 1 AND ((estadoempleado = 'A' AND substr(fechaalta, 1, 10) BETWEEN ? AND ?)
        OR (estadoempleado = 'R' AND substr(fechareingreso, 1, 10) BETWEEN ? AND ?))""", (start, end, start, end)):
    exp[code] = " ".join(x.strip() for x in (n or "", p or "", m or "")).upper()
out = {"problems": [], "files": 0, "expected": len(exp)}
for name in sorted(os.listdir(folder)):
    if not name.endswith(".docx"):
        continue
    out["files"] += 1
    code = name.split("_")[0]
    text = "\n".join(p.text for p in docx.Document(os.path.join(folder, name)).paragraphs)
    if code not in exp:
        out["problems"].append("unexpected " + name)
        continue
    if re.search(r"#[a-z0-9]+#", text, re.I):
        out["problems"].append(name + ": a tag left")
    if exp[code] not in text:
        out["problems"].append(name + ": no " + exp[code])
    if address not in text or ("_XX" in name) != ("XX" in re.sub(r"\w*XX\w*", lambda w: w.group(0) if w.group(0) == "XX" else "", text)):
        out["problems"].append(name + ": plant address or XX mark")
out["logs"] = [n for n in os.listdir(folder) if n.startswith("_") and n.endswith(".txt")]
print(json.dumps(out))
)PY";

} // namespace

class TestRep508Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoCompany();
};

void TestRep508Demo::demoCompany()
{
    QTemporaryDir dir;
    const QDate madeOn = QDate::currentDate();   // the day of the demo's newest hires
    const QString db = OpenDemoCompany(dir.path());
    const QString models = dir.filePath(QStringLiteral("Contratos/Modelos"));
    QVERIFY(QFileInfo::exists(models + QStringLiteral("/Contrato Eventual.docx")));
    // Runs the read-back for one output folder and date range. The address is passed upper-cased,
    // so the contracts must show it in capitals. At least five documents are required, their count
    // must equal the expected employees, and the folder must hold exactly one log: a .txt file
    // whose name starts with an underscore.
    auto check = [&](const QString &out, const QDate &from, const QDate &to, const QString &address) {
        const QJsonObject r =
            RunPythonJson(kCheck, {db, out, from.toString(Qt::ISODate), to.toString(Qt::ISODate), address.toUpper()});
        QVERIFY2(!r.isEmpty(), "the read-back script failed");
        QVERIFY2(r.value(QStringLiteral("problems")).toArray().isEmpty(),
                 qPrintable(QJsonDocument(r.value(QStringLiteral("problems")).toArray()).toJson()));
        QVERIFY(r.value(QStringLiteral("files")).toInt() >= 5);
        QCOMPARE(r.value(QStringLiteral("files")).toInt(), r.value(QStringLiteral("expected")).toInt());
        QCOMPARE(r.value(QStringLiteral("logs")).toArray().size(), 1);
    };

    frmRep_508 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // The demo's newest hires are dated madeOn and the window defaults to today, so a change of
    // date since then would leave the default run without its hires.
    if (QDate::currentDate() != madeOn)
        QSKIP("midnight passed while the demo was made: its hires are of yesterday");
    // As it opens: the demo's model and folders, plant 1 and its stored address, today's hires.
    QVERIFY_NOTHING_CLIPPED(&w);
    QCOMPARE(w.cboDocWordModelo->currentText(), QStringLiteral("Contrato Eventual"));
    QVERIFY(w.cboPlanta->currentText().startsWith(QStringLiteral("1_")));
    QVERIFY(!w.txtDomPlanta->text().isEmpty());
    QCOMPARE(w.txtDomPlanta->cursorPosition(), 0);   // the address shown from its start
    QCOMPARE(w.dtpFecha[0]->date(), QDate::currentDate());
    QVERIFY(w.cmdDoReport->isEnabled());
    UiHookScope hooks;
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
    // The default run writes into the second folder field and is checked over the window's own
    // date range.
    check(w.txtPathDocsWord[1]->text(), w.dtpFecha[0]->date(), w.dtpFecha[1]->date(), w.txtDomPlanta->text());

    // The first hire dates of plant 1's active staff, into a folder of their own.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT fechaalta FROM dbo.nom10001 WHERE ccampoextranumerico4=1 AND estadoempleado='A' ORDER BY fechaalta"));
    QVERIFY(!rs.Eof());
    const QDate from = rs.Fields(0).toDate();
    // Stepping four rows takes to from the fifth hire date, so the range holds at least five
    // active hires when the plant has them. With fewer rows, to falls back to from. Example: dates
    // D1 to D7 give from D1 and to D5. The ORDER BY keeps to never earlier than from.
    for (int i = 0; i < 4 && !rs.Eof(); ++i)
        rs.MoveNext();
    const QDate to = rs.Eof() ? from : rs.Fields(0).toDate();
    rs.Close();
    const QString out = dir.filePath(QStringLiteral("Contratos/Rango"));
    QVERIFY(QDir().mkpath(out));
    w.activateWindow();   // back from the log window
    WindowHarness::pump();
    // Both folder fields are emptied before typing, so the typed paths replace the ones the first
    // run used instead of adding to them.
    for (QLineEdit *e : {w.txtPathDocsWord[0], w.txtPathDocsWord[1]})
        e->clear();
    QVERIFY(h.type("txtPathDocsWord", models, 0));
    QVERIFY(h.type("txtPathDocsWord", out, 1));
    QVERIFY(h.select("cboDocWordModelo", QStringLiteral("Contrato Eventual")));
    QVERIFY(h.selectIndex("cboPlanta", w.cboPlanta->findText(QStringLiteral("1_"), Qt::MatchStartsWith)));
    w.txtDomPlanta->clear();
    w.txtLocPlanta->clear();
    QVERIFY(h.type("txtDomPlanta", QStringLiteral("Av. de la Industria 200")));
    QVERIFY(h.type("txtLocPlanta", QStringLiteral("León")));
    w.dtpFecha[1]->setDate(to);
    w.dtpFecha[0]->setDate(from);
    QVERIFY(w.cmdDoReport->isEnabled());
    hooks.reset();
    QVERIFY(h.click("cmdDoReport"));
    WindowHarness::pump();
    QCOMPARE(gBitacoTitle, QStringLiteral("Contratos Generados"));
    // Checked against the typed address, not the one stored for plant 1.
    check(out, from, to, QStringLiteral("Av. de la Industria 200"));
}

VIRELDO_TEST_MAIN(TestRep508Demo)
#include "tst_rep508_demo.moc"
