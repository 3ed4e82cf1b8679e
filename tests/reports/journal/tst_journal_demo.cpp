// The journal entries on the generated demo company with each window's default
// choice, read back with openpyxl and checked against the company's database
// with sqlite3. The company is generated once for all the windows.

#include <QtTest>

#include "DemoCompany.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_501.h"
#include "frmRep_506.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Sums of the period's movements by the database: the net pay.
const char *const kNetSql =
    "SELECT ROUND(SUM(M.importetotal),2) FROM nom10007 M JOIN nom10002 P ON M.idperiodo=P.idperiodo"
    " JOIN nom10004 C ON M.idconcepto=C.idconcepto WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=?"
    " AND C.tipoconcepto='N' AND C.numeroconcepto=0";

const char *const kSolomon = R"PY(
import json, sqlite3, sys
from openpyxl import load_workbook
book, db, net_sql, type_id, exercise, period = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
wb = load_workbook(book, data_only=True)
ws, miss = wb.worksheets[0], wb.worksheets[1]
out = {"sheets": [ws.title, miss.title], "batch": [str(ws.cell(1, c).value or "") for c in range(1, 7)]}
r, debit, credit, lines, empty_accounts = 2, 0.0, 0.0, 0, 0
while ws.cell(r, 1).value == "LEVEL1":
    debit += ws.cell(r, 6).value or 0
    credit += ws.cell(r, 7).value or 0
    if not ws.cell(r, 2).value:
        empty_accounts += 1
    lines += 1
    r += 1
out.update(lines=lines, debit=round(debit, 2), credit=round(credit, 2), emptyAccounts=empty_accounts,
           totalsLabel=ws.cell(r + 1, 5).value, totalDebit=ws.cell(r + 1, 6).value, totalCredit=ws.cell(r + 1, 7).value,
           control=ws.cell(1, 7).value, net=ws.cell(r - 1, 7).value, netConcept=ws.cell(r - 1, 9).value)
out["missing"] = sum(1 for row in miss.iter_rows(min_row=2) if row[0].value == "LEVEL1")
out["sqlNet"] = sqlite3.connect(db).execute(net_sql, (type_id, exercise, period)).fetchone()[0]
print(json.dumps(out))
)PY";

const char *const kDynamics = R"PY(
import json, sqlite3, sys
from openpyxl import load_workbook
book, db, net_sql, type_id, exercise, period = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
wb = load_workbook(book, data_only=True)
ws = wb.worksheets[0]
out = {"sheets": [s.title for s in wb.worksheets], "titles": [ws.cell(1, c).value for c in range(1, 23)]}
lines, fixed, accounts, net, debit, credit = 0, True, True, None, 0.0, 0.0
for row in ws.iter_rows(min_row=2, values_only=True):
    if row[0] is None:
        break
    lines += 1
    fixed = fixed and row[0] == "TRAVO" and row[1] == str(1000 + period) and row[3] == "DG" and row[5] == "MEX" and row[4] == row[9]
    accounts = accounts and bool(row[6]) and len(row[6]) == 11
    debit += row[7] or 0
    credit += row[8] or 0
    if row[4].endswith(" NETO "):
        net = row[8]
out.update(lines=lines, fixed=fixed, accounts=accounts, net=net, debit=round(debit, 2), credit=round(credit, 2))
out["sqlNet"] = sqlite3.connect(db).execute(net_sql, (type_id, exercise, period)).fetchone()[0]
print(json.dumps(out))
)PY";

} // namespace

class TestJournalDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void solomon();
    void dynamics();

private:
    // Runs the window with its defaults; the read-back of its workbook and the closing message.
    QJsonObject run(JournalWindow &w, const char *script, QString &message);

    QTemporaryDir m_dir;
    QString m_db;
};

void TestJournalDemo::initTestCase() { m_db = OpenDemoCompany(m_dir.path()); }

QJsonObject TestJournalDemo::run(JournalWindow &w, const char *script, QString &message)
{
    WindowHarness h(&w);
    if (!h.open())
        return {};
    const JournalWindow::Choice c = w.choice();
    UiHookScope hooks;
    WorkbookProbe probe;
    if (!probe.run(h) || probe.handedOver.size() != 1)
        return {};
    message = hooks.windows().isEmpty() ? QString() : hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    QJsonObject o = RunPythonJson(script, {probe.handedOver.first(), m_db, QString::fromLatin1(kNetSql), QString::number(c.typeId),
                                           QString::number(c.exercise), QString::number(c.period)});
    o[QStringLiteral("name")] = JournalPeriodTypeName(c.typeName) + QLatin1Char(' ') + QString::number(c.period) + QLatin1Char(' ')
                                + QString::number(c.exercise);
    o[QStringLiteral("historic")] = c.historic;
    return o;
}

void TestJournalDemo::solomon()
{
    frmRep_501 w;
    QString message;
    const QJsonObject o = run(w, kSolomon, message);
    QVERIFY(!o.isEmpty());
    QVERIFY(o[QStringLiteral("historic")].toBool());
    const QString name = o[QStringLiteral("name")].toString();
    QCOMPARE(o[QStringLiteral("sheets")].toArray()[0].toString(), name.left(31));
    QCOMPARE(o[QStringLiteral("sheets")].toArray()[1].toString(), (QStringLiteral("SIN Cta (") + name + QLatin1Char(')')).left(31));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[0].toString(), QStringLiteral("LEVEL0"));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[2].toString(), QStringLiteral("GJ"));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[5].toString(), QStringLiteral("H"));
    // Lines of every group, each with an account on the journal sheet; the totals row
    // sums them and the control total is the credit sum.
    QVERIFY(o[QStringLiteral("lines")].toInt() > 20);
    QCOMPARE(o[QStringLiteral("emptyAccounts")].toInt(), 0);
    QCOMPARE(o[QStringLiteral("totalsLabel")].toString(), QStringLiteral("TOTALES"));
    QCOMPARE(o[QStringLiteral("totalDebit")].toDouble(), o[QStringLiteral("debit")].toDouble());
    QCOMPARE(o[QStringLiteral("totalCredit")].toDouble(), o[QStringLiteral("credit")].toDouble());
    QCOMPARE(o[QStringLiteral("control")].toDouble(), o[QStringLiteral("credit")].toDouble());
    // The net pay credited is the period's net as the database holds it.
    QVERIFY(!o[QStringLiteral("netConcept")].toString().isEmpty());
    QCOMPARE(o[QStringLiteral("net")].toDouble(), o[QStringLiteral("sqlNet")].toDouble());
    // The demo's deduction without account shows on the missing-account sheet.
    QVERIFY(o[QStringLiteral("missing")].toInt() >= 1);
    // The closing message names the difference when the entry does not balance.
    const bool balanced = qRound64(o[QStringLiteral("debit")].toDouble() * 100) == qRound64(o[QStringLiteral("credit")].toDouble() * 100);
    QCOMPARE(message.contains(QStringLiteral("Diferencia: ")), !balanced);
    qInfo().noquote() << message;
}

void TestJournalDemo::dynamics()
{
    frmRep_506 w;
    QString message;
    const QJsonObject o = run(w, kDynamics, message);
    QVERIFY(!o.isEmpty());
    const QString name = o[QStringLiteral("name")].toString();
    QCOMPARE(o[QStringLiteral("sheets")].toArray()[0].toString(), name.left(31));
    QCOMPARE(o[QStringLiteral("titles")].toArray()[6].toString(), QStringLiteral("ACTNUMST"));
    QCOMPARE(o[QStringLiteral("titles")].toArray()[21].toString(), QStringLiteral("REFERENCIA 3"));
    QVERIFY(o[QStringLiteral("lines")].toInt() > 20);
    // The fixed columns on every line, and every account of the structure's 11 characters.
    QVERIFY(o[QStringLiteral("fixed")].toBool());
    QVERIFY(o[QStringLiteral("accounts")].toBool());
    QCOMPARE(o[QStringLiteral("net")].toDouble(), o[QStringLiteral("sqlNet")].toDouble());
    const bool balanced = qRound64(o[QStringLiteral("debit")].toDouble() * 100) == qRound64(o[QStringLiteral("credit")].toDouble() * 100);
    QCOMPARE(message.contains(QStringLiteral("Diferencia: ")), !balanced);
    qInfo().noquote() << message;
}

VIRELDO_TEST_MAIN(TestJournalDemo)
#include "tst_journal_demo.moc"
