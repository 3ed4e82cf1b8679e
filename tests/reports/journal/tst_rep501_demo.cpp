// The SOLOMON journal entry on the generated demo company with the window's
// default choice, read back with openpyxl and checked against the company's
// database with sqlite3.

#include <QtTest>

#include "DemoCompany.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_501.h"
#include "PeriodCascade.h"

#include <QComboBox>
#include <QJsonArray>

namespace {

// Reads back the SOLOMON workbook. It takes five arguments (book, database, type id, exercise,
// period) and carries the net SQL inline. Lines are the rows from row 2 whose column 1 is
// "LEVEL1". The totals row sits two rows below the last line.
const char *const kReadBack = R"PY(
import json, sqlite3, sys
from openpyxl import load_workbook
book, db, type_id, exercise, period = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
wb = load_workbook(book, data_only=True)
ws, miss = wb.worksheets[0], wb.worksheets[1]
out = {"sheets": [ws.title, miss.title], "batch": [str(ws.cell(1, c).value or "") for c in range(1, 7)]}
r, debit, credit, lines, net, empty_accounts = 2, 0.0, 0.0, 0, None, 0
while ws.cell(r, 1).value == "LEVEL1":
    debit += ws.cell(r, 6).value or 0
    credit += ws.cell(r, 7).value or 0
    if not ws.cell(r, 2).value:
        empty_accounts += 1
    lines += 1
    r += 1
# The net-pay line is the last one.
net = ws.cell(r - 1, 7).value
out.update(lines=lines, debit=round(debit, 2), credit=round(credit, 2), emptyAccounts=empty_accounts,
           totalsLabel=ws.cell(r + 1, 5).value, totalDebit=ws.cell(r + 1, 6).value, totalCredit=ws.cell(r + 1, 7).value,
           control=ws.cell(1, 7).value, net=net, netConcept=ws.cell(r - 1, 9).value)
out["missing"] = sum(1 for row in miss.iter_rows(min_row=2) if row[0].value == "LEVEL1")
con = sqlite3.connect(db)
out["sqlNet"] = con.execute(
    "SELECT ROUND(SUM(M.importetotal),2) FROM nom10007 M JOIN nom10002 P ON M.idperiodo=P.idperiodo"
    " JOIN nom10004 C ON M.idconcepto=C.idconcepto WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=?"
    " AND C.tipoconcepto='N' AND C.numeroconcepto=0", (type_id, exercise, period)).fetchone()[0]
print(json.dumps(out))
)PY";

} // namespace

// Runs the SOLOMON window once with its defaults on a freshly generated demo company.
class TestRep501Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultChoiceOnTheDemo();
};

void TestRep501Demo::defaultChoiceOnTheDemo()
{
    // A local directory, so the company generated into it exists only for this slot.
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_501 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Read after open() so the ids are the defaults the window picked. The default must be a
    // historic period.
    const JournalWindow::Choice c = w.choice();
    QVERIFY(c.historic);
    // Opened before the export so that it records the closing message window.
    UiHookScope hooks;
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    // The script reads exactly one workbook path.
    QCOMPARE(probe.handedOver.size(), 1);

    // These five arguments map to sys.argv[1..5] in kReadBack.
    const QJsonObject o = RunPythonJson(kReadBack, {probe.handedOver.first(), db, QString::number(c.typeId),
                                                    QString::number(c.exercise), QString::number(c.period)});
    QVERIFY(!o.isEmpty());
    // Type name, period and exercise joined by spaces: the name the window gives its sheets.
    const QString name = JournalPeriodTypeName(c.typeName) + QLatin1Char(' ') + QString::number(c.period) + QLatin1Char(' ')
                         + QString::number(c.exercise);
    // Both sheet names are cut to 31 characters. The second is wrapped in "SIN Cta (…)" before
    // cutting.
    QCOMPARE(o[QStringLiteral("sheets")].toArray()[0].toString(), name.left(31));
    QCOMPARE(o[QStringLiteral("sheets")].toArray()[1].toString(), (QStringLiteral("SIN Cta (") + name + QLatin1Char(')')).left(31));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[0].toString(), QStringLiteral("LEVEL0"));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[2].toString(), QStringLiteral("GJ"));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[5].toString(), QStringLiteral("H"));
    // Lines of every group, every one with an account on the journal sheet; the
    // totals row sums them and the control total is the credit sum.
    QVERIFY(o[QStringLiteral("lines")].toInt() > 20);
    // Counts the lines whose column 2 is empty. Every line on the journal sheet must have an
    // account.
    QCOMPARE(o[QStringLiteral("emptyAccounts")].toInt(), 0);
    QCOMPARE(o[QStringLiteral("totalsLabel")].toString(), QStringLiteral("TOTALES"));
    QCOMPARE(o[QStringLiteral("totalDebit")].toDouble(), o[QStringLiteral("debit")].toDouble());
    QCOMPARE(o[QStringLiteral("totalCredit")].toDouble(), o[QStringLiteral("credit")].toDouble());
    QCOMPARE(o[QStringLiteral("control")].toDouble(), o[QStringLiteral("credit")].toDouble());
    // The net pay credited is the period's net as the database holds it.
    QCOMPARE(o[QStringLiteral("netConcept")].toString().isEmpty(), false);
    // The last line's credit against the database's net ('N', 0) for the chosen period.
    QCOMPARE(o[QStringLiteral("net")].toDouble(), o[QStringLiteral("sqlNet")].toDouble());
    // The demo's concept without account shows on the missing-account sheet.
    QVERIFY(o[QStringLiteral("missing")].toInt() >= 1);
    // The closing message tells the difference when the entry does not balance.
    const bool balanced = qRound64(o[QStringLiteral("debit")].toDouble() * 100) == qRound64(o[QStringLiteral("credit")].toDouble() * 100);
    // Exactly one window must have been recorded. Its txtBitaco control holds the closing message.
    QCOMPARE(hooks.windows().size(), 1);
    const QString message = hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    // The message shows "<>  Abonos", with two spaces, only when debits and credits differ in
    // cents.
    QCOMPARE(message.contains(QStringLiteral("<>  Abonos")), !balanced);
    // Logs the sums, the missing count and the message for inspection.
    qInfo().noquote() << "debits" << o[QStringLiteral("debit")].toDouble() << "credits" << o[QStringLiteral("credit")].toDouble()
                      << "missing" << o[QStringLiteral("missing")].toInt() << message;
}

VIRELDO_TEST_MAIN(TestRep501Demo)
#include "tst_rep501_demo.moc"
