// The journal entries on the generated demo company with each window's default
// choice, read back with openpyxl and checked against the company's database
// with sqlite3. The company is generated once for all the windows.

#include <QTest>

#include "DemoCompany.h"
#include "JournalFixture.h"
#include "UiTestHooks.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_501.h"
#include "frmRep_506.h"
#include "frmRep_513.h"
#include "frmRep_515.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>

#include <functional>

namespace {

// Sums of the period's movements by the database: the net pay.
const char *const kNetSql =
    "SELECT ROUND(SUM(M.importetotal),2) FROM nom10007 M JOIN nom10002 P ON M.idperiodo=P.idperiodo"
    " JOIN nom10004 C ON M.idconcepto=C.idconcepto WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=?"
    " AND C.tipoconcepto='N' AND C.numeroconcepto=0";

// Reads back the SOLOMON workbook. Its arguments are the book, the database, the net SQL, then the
// type id, exercise and period as integers. On the first sheet, lines are the rows from row 2 on
// whose column 1 is "LEVEL1", with the debit in column 6, the credit in 7, the account in 2 and
// the concept in 9. The totals row sits two rows below the last line. The last line is taken as
// the net pay. "twice" is the row count minus the distinct employee codes: codes A, A, B give 3 -
// 2 = 1.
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
con = sqlite3.connect(db)
out["sqlNet"] = con.execute(net_sql, (type_id, exercise, period)).fetchone()[0]
# Perception 38: its debits on both sheets against the period's movements.
(name38,) = con.execute("SELECT descripcion FROM nom10004 WHERE tipoconcepto='P' AND numeroconcepto=38").fetchone()
out["debit38"] = round(sum((r[5].value or 0) for s in (ws, miss) for r in s.iter_rows(min_row=2)
                           if r[0].value == "LEVEL1" and r[8].value == name38), 2)
out["sql38"] = con.execute(
    "SELECT ROUND(IFNULL(SUM(M.importetotal),0),2) FROM nom10007 M JOIN nom10002 P ON M.idperiodo=P.idperiodo"
    " JOIN nom10004 C ON M.idconcepto=C.idconcepto WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=?"
    " AND C.tipoconcepto='P' AND C.numeroconcepto=38", (type_id, exercise, period)).fetchone()[0]
# Deductions booked per employee: a credit per movement, by concept number, employee code and,
# of an employee's two movements of one concept (two loans), the movement's id.
out["perEmployee"] = ["%s %.2f" % (str(r[7].value)[1:].split("]")[0], r[6].value) for s in (ws, miss)
                      for r in s.iter_rows(min_row=2) if r[0].value == "LEVEL1" and str(r[7].value or "").startswith("[")]
rows = con.execute(
    "SELECT E.codigoempleado, M.importetotal FROM nom10007 M JOIN nom10002 P ON M.idperiodo=P.idperiodo"
    " JOIN nom10004 C ON M.idconcepto=C.idconcepto JOIN nom10001 E ON E.idempleado=M.idempleado"
    " WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=? AND C.tipoconcepto='D' AND C.contabcuentacw='E'"
    " AND C.especie=0 AND M.importetotal<>0 ORDER BY C.numeroconcepto, E.codigoempleado, M.idmovtopdo",
    (type_id, exercise, period)).fetchall()
out["sqlPerEmployee"] = ["%s %.2f" % (code, amount) for code, amount in rows]
out["twice"] = len(rows) - len({(code) for code, _ in rows})
print(json.dumps(out))
)PY";

// Reads back the Dynamics workbook, stopping at the first row with an empty column 1. "fixed"
// holds only if every line has "TRAVO", the period plus 1000 as text (period 3 gives "1003"), "DG"
// and "MEX" in their columns, and column 5 equal to column 10. "net" is the credit of a line whose
// column 5 ends in " NETO ". If there is no such line it stays None and reaches C++ as null.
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

// DAVRIK: the department lines of each concept against the period's department sums
// prorated here from the user table (each share rounded half to even by itself), and
// the contra lines of each kind against the lines whose contra account passed.
const char *const kDavrik = R"PY(
import json, re, sqlite3, sys
from decimal import Decimal, ROUND_HALF_EVEN
from openpyxl import load_workbook
book, db, type_id, exercise, period = sys.argv[1], sys.argv[2], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
ws = load_workbook(book, data_only=True).worksheets[0]
out = {"sheet": ws.title, "info": ws.cell(3, 1).value, "dateLabel": ws.cell(4, 1).value,
       "titles": [ws.cell(5, c).value for c in range(1, 10)]}
cents = lambda x: Decimal(str(x or 0)).quantize(Decimal("0.01"))
dep, lines_of, contra_of, orange, debit, credit, lines, emp = {}, {}, {}, 0, Decimal(0), Decimal(0), 0, []
r = 6
while ws.cell(r, 2).value is not None or ws.cell(r, 6).value is not None:
    err, amount = ws.cell(r, 1).value, cents(ws.cell(r, 3).value) + cents(ws.cell(r, 4).value)
    debit += cents(ws.cell(r, 3).value)
    credit += cents(ws.cell(r, 4).value)
    concept, info = ws.cell(r, 6).value, ws.cell(r, 9).value or ""
    if err:
        orange += 1
    m = re.match(r"([PDO]) \((.*)\)$", concept)
    if m and not info:
        contra_of[m.group(1)] = contra_of.get(m.group(1), Decimal(0)) + amount
    else:
        kind, number = concept.split(" ")[0], int(concept.split(" ")[1])
        if not (err and "ContraCta" in err):
            lines_of[kind] = lines_of.get(kind, Decimal(0)) + amount
        if info.startswith("*Dep*"):
            dep[(kind, number)] = dep.get((kind, number), Decimal(0)) + amount
        if info.startswith("*Emp*"):
            emp.append("%s %d %s %s" % (kind, number, concept.split("(")[-1].split("_")[0], amount))
    lines += 1
    r += 1
con = sqlite3.connect(db)
table = con.execute("SELECT numerotabla FROM nom10027 WHERE UPPER(TRIM(descripcion))='PRORRATEOPOLIZA'").fetchone()[0]
cells = {}
for row, col, val in con.execute("SELECT numerorenglon,numerocolumna,valor FROM nom10029 WHERE numerotabla=?", (table,)):
    cells.setdefault(row, {})[col] = val
shares = {}
for row in cells.values():
    if all(c in row for c in range(4)):
        shares.setdefault(int(row[0] or 0), []).append(Decimal(str(row[3] or 0)))
expected = {}
for kind, number, depto, total in con.execute(
        "SELECT C.tipoconcepto,C.numeroconcepto,IFNULL(D.numerodepartamento,0),ROUND(SUM(M.importetotal),4) FROM nom10007 M"
        " JOIN nom10002 P ON M.idperiodo=P.idperiodo JOIN nom10004 C ON M.idconcepto=C.idconcepto"
        " LEFT JOIN nom10001 E ON E.idempleado=M.idempleado LEFT JOIN nom10003 D ON D.iddepartamento=E.iddepartamento"
        " WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=? AND M.importetotal<>0 AND C.contabcuentacw='D'"
        " AND C.tipoconcepto IN ('P','D','O') AND (TRIM(C.cuentacw)<>'' OR TRIM(C.contracuentacw)<>'')"
        " GROUP BY 1,2,3", (type_id, exercise, period)):
    amount = Decimal(str(total))
    for pct in shares.get(int(depto), []):
        share = (amount * pct / 100).quantize(Decimal("0.01"), rounding=ROUND_HALF_EVEN)
        expected[(kind, number)] = expected.get((kind, number), Decimal(0)) + share
    expected.setdefault((kind, number), Decimal(0))
# Concepts booked per employee: a line per movement, by kind, concept, employee code and, of an
# employee's two movements of one concept (two loans), the movement's id.
rows = con.execute(
    "SELECT C.tipoconcepto, C.numeroconcepto, E.codigoempleado, M.importetotal FROM nom10007 M"
    " JOIN nom10002 P ON M.idperiodo=P.idperiodo JOIN nom10004 C ON M.idconcepto=C.idconcepto"
    " JOIN nom10001 E ON E.idempleado=M.idempleado WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=?"
    " AND M.importetotal<>0 AND C.contabcuentacw='E' AND C.tipoconcepto IN ('P','D','O')"
    " AND (TRIM(IFNULL(C.cuentacw,''))<>'' OR TRIM(IFNULL(C.contracuentacw,''))<>'')"
    " ORDER BY INSTR('PDO', C.tipoconcepto), C.numeroconcepto, C.idconcepto, E.codigoempleado, M.idmovtopdo",
    (type_id, exercise, period)).fetchall()
out.update(emp=emp, sqlEmp=["%s %d %s %s" % (k, n, code, cents(a)) for k, n, code, a in rows],
           twice=len(rows) - len({(k, n, code) for k, n, code, _ in rows}))
out.update(lines=lines, orange=orange, balanced=debit == credit, depConcepts=len(expected),
           depMismatch=[f"{k}: sheet {dep.get(k)} expected {v}" for k, v in expected.items() if dep.get(k, Decimal(0)) != v],
           contraMismatch=[f"{k}: contra {contra_of.get(k, 0)} lines {v}" for k, v in lines_of.items() if contra_of.get(k, Decimal(0)) != v])
print(json.dumps(out))
)PY";

// The SAP entry: blocks closed by the thin bottom border; in every block the
// debits equal the credits. The employees of the period that have movements with
// an account, counted by the database, are the blocks.
const char *const kSap = R"PY(
import json, sqlite3, sys
from openpyxl import load_workbook
book, db, net_sql, type_id, exercise, period = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
wb = load_workbook(book)
ws = wb.worksheets[0]
out = {"sheets": len(wb.worksheets), "sheet": ws.title, "titles": [ws.cell(1, c).value or "" for c in range(1, 19)],
       "amountFormat": ws.cell(2, 3).number_format}
blocks, unbalanced, lines, uncommented, open_rows = 0, [], 0, 0, 0
debit = credit = 0
for r in range(2, ws.max_row + 1):
    if ws.cell(r, 1).value is None and ws.cell(r, 3).value is None and ws.cell(r, 4).value is None and ws.cell(r, 7).value is None:
        continue
    lines += 1
    open_rows += 1
    if ws.cell(r, 7).comment is None:
        uncommented += 1
    debit += round((ws.cell(r, 3).value or 0) * 100)
    credit += round((ws.cell(r, 4).value or 0) * 100)
    if ws.cell(r, 1).border.bottom.style == "thin" and ws.cell(r, 18).border.bottom.style == "thin":
        blocks += 1
        if debit != credit:
            unbalanced.append(r)
        debit = credit = open_rows = 0
out.update({"blocks": blocks, "unbalanced": unbalanced, "lines": lines, "uncommented": uncommented, "openRows": open_rows})
con = sqlite3.connect(db)
out["employees"] = con.execute(
    "SELECT COUNT(DISTINCT M.idempleado) FROM nom10007 M JOIN nom10002 P ON M.idperiodo=P.idperiodo"
    " JOIN nom10004 C ON M.idconcepto=C.idconcepto JOIN nom10001 E ON E.idempleado=M.idempleado"
    " WHERE P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo=? AND C.tipoconcepto IN ('P','D','O')"
    " AND M.importetotal<>0 AND (TRIM(IFNULL(C.cuentacw,''))<>'' OR TRIM(IFNULL(C.contracuentacw,''))<>'')",
    (type_id, exercise, period)).fetchone()[0]
print(json.dumps(out))
)PY";

} // namespace

// Each slot runs one journal window against the demo company that initTestCase generates, through
// run(). The slot then checks the JSON its Python read-back prints.
class TestJournalDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void solomon();
    void solomonSecondCompany();
    void dynamics();
    void dynamicsExtraordinary();
    void davrik();
    void sap();

private:
    // The amounts the closing message names without counterpart add up to the
    // difference of the sheet's debits and credits, to the cent.
    static void checkOneSided(const QJsonObject &o, const QString &message)
    {
        // Both sides are compared in whole cents so that float sums do not spoil the comparison.
        // Debits 1000.10 and credits 999.95 give 100010 - 99995 = 15.
        const qint64 difference = qRound64(o[QStringLiteral("debit")].toDouble() * 100) - qRound64(o[QStringLiteral("credit")].toDouble() * 100);
        qint64 named = 0;
        for (qint64 c : OneSidedCents(message))
            named += c;
        // The cents OneSidedCents finds in the message must add up to exactly that difference,
        // whichever side is larger.
        QCOMPARE(named, difference);
    }
    // Runs the window with its defaults; the read-back of its workbook and the closing message.
    QJsonObject run(JournalWindow &w, const char *script, QString &message,
                    const std::function<bool(WindowHarness &)> &choose = {});

    // Lives as long as the test object, so the demo company generated into it serves every slot.
    QTemporaryDir m_dir;
    // Path of the company database that run() passes to the scripts. solomonSecondCompany points
    // it elsewhere for one run and then puts it back.
    QString m_db;
};

// The company is generated once here. Later slots read the database path stored in m_db.
void TestJournalDemo::initTestCase() { m_db = OpenDemoCompany(m_dir.path()); }

// Opens the window, applies the optional choice, runs the export and hands the single workbook to
// the script. Any failure on that path returns an empty object, which each caller rejects with
// QVERIFY(!o.isEmpty()).
QJsonObject TestJournalDemo::run(JournalWindow &w, const char *script, QString &message,
                                 const std::function<bool(WindowHarness &)> &choose)
{
    WindowHarness h(&w);
    if (!h.open())
        return {};
    // An empty std::function tests false, so without a chooser the window keeps its defaults. A
    // chooser that returns false aborts the run.
    if (choose && !choose(h))
        return {};
    // Read after choose so that the ids passed to the script are the period actually selected.
    const JournalWindow::Choice c = w.choice();
    // Opened before the probe runs and read after it. The first window it records supplies the
    // closing message.
    UiHookScope hooks;
    WorkbookProbe probe;
    // Exactly one workbook must be handed over. The scripts open only that one path.
    if (!probe.run(h) || probe.handedOver.size() != 1)
        return {};
    // Without any recorded window the message stays empty. Tests that expect "Diferencia: " or an
    // orange count then fail.
    message = hooks.windows().isEmpty() ? QString() : hooks.windows()[0].controls.value(QStringLiteral("txtBitaco"));
    // The argument order must match the scripts' sys.argv[1..6]: book, database, net SQL, type id,
    // exercise, period.
    QJsonObject o = RunPythonJson(script, {probe.handedOver.first(), m_db, QString::fromLatin1(kNetSql), QString::number(c.typeId),
                                           QString::number(c.exercise), QString::number(c.period)});
    // Builds the sheet name the windows use: type name, period and exercise, for example
    // "Extraordinario 1 2025".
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
    // Sheet names are cut to 31 characters, the longest name Excel accepts.
    QCOMPARE(o[QStringLiteral("sheets")].toArray()[0].toString(), name.left(31));
    // The missing-account sheet wraps the full name before cutting, so a long name loses its
    // closing parenthesis.
    QCOMPARE(o[QStringLiteral("sheets")].toArray()[1].toString(), (QStringLiteral("SIN Cta (") + name + QLatin1Char(')')).left(31));
    // The batch header takes row 1. Columns 1, 3 and 6 hold fixed codes.
    QCOMPARE(o[QStringLiteral("batch")].toArray()[0].toString(), QStringLiteral("LEVEL0"));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[2].toString(), QStringLiteral("GJ"));
    QCOMPARE(o[QStringLiteral("batch")].toArray()[5].toString(), QStringLiteral("H"));
    // Lines of every group, each with an account on the journal sheet; the totals row
    // sums them and the control total is the credit sum.
    QVERIFY(o[QStringLiteral("lines")].toInt() > 20);
    // Counts the lines whose column 2 (the account) is empty. Lines without an account belong on
    // the second sheet instead.
    QCOMPARE(o[QStringLiteral("emptyAccounts")].toInt(), 0);
    QCOMPARE(o[QStringLiteral("totalsLabel")].toString(), QStringLiteral("TOTALES"));
    // The totals row two rows below the last line must repeat the summed line amounts.
    QCOMPARE(o[QStringLiteral("totalDebit")].toDouble(), o[QStringLiteral("debit")].toDouble());
    QCOMPARE(o[QStringLiteral("totalCredit")].toDouble(), o[QStringLiteral("credit")].toDouble());
    // The control total in row 1, column 7 equals the credit sum.
    QCOMPARE(o[QStringLiteral("control")].toDouble(), o[QStringLiteral("credit")].toDouble());
    // The net pay credited is the period's net as the database holds it.
    QVERIFY(!o[QStringLiteral("netConcept")].toString().isEmpty());
    // The last line's credit against the SQL sum of the net concept ('N', 0) for the chosen
    // period.
    QCOMPARE(o[QStringLiteral("net")].toDouble(), o[QStringLiteral("sqlNet")].toDouble());
    // The demo's deduction without account shows on the missing-account sheet.
    QVERIFY(o[QStringLiteral("missing")].toInt() >= 1);
    // A line per movement of the per-employee deductions, an employee's two loans among them.
    QVERIFY(o[QStringLiteral("twice")].toInt() > 0);
    // QJsonArray comparison is ordered, so the sheet's lines must follow the SQL order: concept
    // number, employee code, movement id.
    QCOMPARE(o[QStringLiteral("perEmployee")].toArray(), o[QStringLiteral("sqlPerEmployee")].toArray());
    // The closing message names the difference when the entry does not balance.
    const bool balanced = qRound64(o[QStringLiteral("debit")].toDouble() * 100) == qRound64(o[QStringLiteral("credit")].toDouble() * 100);
    // Balance is judged in cents. The message names a difference only when the sums differ.
    QCOMPARE(message.contains(QStringLiteral("Diferencia: ")), !balanced);
    checkOneSided(o, message);
    // Printed so that the message shows in the test log even on success.
    qInfo().noquote() << message;
}

// The second company books perception 38 by department and keeps the net pay's
// account in the net concept's own account: 38 is debited once, the net pay is
// credited on the journal sheet.
void TestJournalDemo::solomonSecondCompany()
{
    // Everything that selects the company changes together for this run: the global name, the
    // connection's default database and m_db.
    const QString db = QStringLiteral("ctServiciosTapatios");
    gCompanyDb = db;
    gCnn.SetDefaultDatabase(db);
    const QString main = m_db;
    // The second company's file is taken to sit beside the main one: its directory, then the name
    // and ".db".
    m_db = QFileInfo(main).absolutePath() + QLatin1Char('/') + db + QStringLiteral(".db");
    frmRep_501 w;
    QString message;
    const QJsonObject o = run(w, kSolomon, message);
    // Restored before the first QVERIFY. A failing check returns from the slot and would otherwise
    // leave later slots on the second company.
    m_db = main;
    // completeBaseName drops the directory and ".db", so "/tmp/x/ctDemo.db" gives "ctDemo".
    gCompanyDb = QFileInfo(main).completeBaseName();
    gCnn.SetDefaultDatabase(gCompanyDb);
    QVERIFY(!o.isEmpty());
    // A positive SQL sum keeps the next comparison from passing as 0 == 0 when concept 38 has no
    // movements.
    QVERIFY(o[QStringLiteral("sql38")].toDouble() > 0);
    // Column 6 summed over both sheets for lines whose concept column holds concept 38's
    // description must equal the period's total for it.
    QCOMPARE(o[QStringLiteral("debit38")].toDouble(), o[QStringLiteral("sql38")].toDouble());
    QCOMPARE(o[QStringLiteral("net")].toDouble(), o[QStringLiteral("sqlNet")].toDouble());
    QCOMPARE(o[QStringLiteral("emptyAccounts")].toInt(), 0);
    // The closing message must account for any imbalance to the cent.
    checkOneSided(o, message);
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
    // Column 7 holds the account that the script checks for 11 characters.
    QCOMPARE(o[QStringLiteral("titles")].toArray()[6].toString(), QStringLiteral("ACTNUMST"));
    // Row 1 has 22 titles. The last must be "REFERENCIA 3".
    QCOMPARE(o[QStringLiteral("titles")].toArray()[21].toString(), QStringLiteral("REFERENCIA 3"));
    QVERIFY(o[QStringLiteral("lines")].toInt() > 20);
    // The fixed columns on every line, and every account of the structure's 11 characters.
    QVERIFY(o[QStringLiteral("fixed")].toBool());
    // Every line has an account of exactly 11 characters.
    QVERIFY(o[QStringLiteral("accounts")].toBool());
    QCOMPARE(o[QStringLiteral("net")].toDouble(), o[QStringLiteral("sqlNet")].toDouble());
    const bool balanced = qRound64(o[QStringLiteral("debit")].toDouble() * 100) == qRound64(o[QStringLiteral("credit")].toDouble() * 100);
    QCOMPARE(message.contains(QStringLiteral("Diferencia: ")), !balanced);
    checkOneSided(o, message);
    qInfo().noquote() << message;
}

// The profit sharing of 2025 was paid with grocery vouchers in kind beside it: the
// vouchers' counterpart is credited, and the entry balances.
void TestJournalDemo::dynamicsExtraordinary()
{
    frmRep_506 w;
    QString message;
    // The selections run in order, period type first, and && stops at the first failure. run()
    // then returns an empty object.
    const QJsonObject o = run(w, kDynamics, message, [](WindowHarness &h) {
        return h.select(QStringLiteral("cboTipPer"), QStringLiteral("Extraordinario")) && h.select(QStringLiteral("cboPer"), QStringLiteral("1"));
    });
    QVERIFY(!o.isEmpty());
    // Confirms the chooser landed on the intended period before the amounts are checked.
    QCOMPARE(o[QStringLiteral("name")].toString(), QStringLiteral("Extraordinario 1 2025"));
    QVERIFY(o[QStringLiteral("fixed")].toBool());
    QCOMPARE(o[QStringLiteral("net")].toDouble(), o[QStringLiteral("sqlNet")].toDouble());
    // Compared in cents: this entry must balance exactly.
    QCOMPARE(qRound64(o[QStringLiteral("debit")].toDouble() * 100), qRound64(o[QStringLiteral("credit")].toDouble() * 100));
    // A balanced entry leaves no closing message. QVERIFY2 prints any text it did get.
    QVERIFY2(message.isEmpty(), qPrintable(message));
}

void TestJournalDemo::davrik()
{
    frmRep_513 w;
    QString message;
    const QJsonObject o = run(w, kDavrik, message);
    QVERIFY(!o.isEmpty());
    // The window must have found a proration table. Otherwise no department lines are produced.
    QVERIFY(w.TabProrraNum() > 0);
    const QString info = w.lblInfoPer->text();
    // The sheet name is the period label with '/' turned to '-', cut to 31 characters and trimmed.
    // "A/B" becomes "A-B".
    QCOMPARE(o[QStringLiteral("sheet")].toString(), QString(info).replace(QLatin1Char('/'), QLatin1Char('-')).left(31).trimmed());
    // Cell (3,1) keeps the label unchanged, slashes included.
    QCOMPARE(o[QStringLiteral("info")].toString(), info);
    QCOMPARE(o[QStringLiteral("dateLabel")].toString(), QStringLiteral("FECHA POLIZA: "));
    // Titles are in row 5, so lines start at row 6. Column 1 carries the log text that marks
    // orange lines.
    QCOMPARE(o[QStringLiteral("titles")].toArray()[0].toString(), QStringLiteral("Bitácora"));
    QCOMPARE(o[QStringLiteral("titles")].toArray()[8].toString(), QStringLiteral("Info"));
    // Lines are counted from row 6 for as long as column 2 or column 6 is filled.
    QVERIFY(o[QStringLiteral("lines")].toInt() > 20);
    // Department-mode concepts are in the entry, prorated as the user table says.
    QVERIFY(o[QStringLiteral("depConcepts")].toInt() > 0);
    // Each department total is prorated share by share, each rounded half to even by itself. A
    // total of 100.005 split 50/50 gives 50.0025 per share, rounded to 50.00, so 100.00 is
    // expected. The empty array means every concept matched.
    QCOMPARE(o[QStringLiteral("depMismatch")].toArray(), QJsonArray());
    // Each kind's contra lines carry exactly the lines whose contra account passed.
    QCOMPARE(o[QStringLiteral("contraMismatch")].toArray(), QJsonArray());
    // A line per movement of the concepts booked per employee, an employee's two loans among them.
    QVERIFY(o[QStringLiteral("twice")].toInt() > 0);
    // Ordered comparison: kind in P, D, O order, then concept, concept id, employee code and
    // movement id.
    QCOMPARE(o[QStringLiteral("emp")].toArray(), o[QStringLiteral("sqlEmp")].toArray());
    // The closing message counts the orange lines and names an unbalanced entry.
    const int orange = o[QStringLiteral("orange")].toInt();
    // Orange lines are the lines with text in column 1. The message must quote their exact count,
    // and only when there are some.
    QCOMPARE(message.contains(QStringLiteral("(%1) Movs NARANJA").arg(orange)), orange > 0);
    // "balanced" is computed from Decimal cent sums, so no float rounding decides this.
    QCOMPARE(message.contains(QStringLiteral("Diferencia: ")), !o[QStringLiteral("balanced")].toBool());
    qInfo().noquote() << message;
}

void TestJournalDemo::sap()
{
    frmRep_515 w;
    QString message;
    const QJsonObject o = run(w, kSap, message);
    QVERIFY(!o.isEmpty());
    // The SAP export writes a single sheet.
    QCOMPARE(o[QStringLiteral("sheets")].toInt(), 1);
    QCOMPARE(o[QStringLiteral("sheet")].toString(), QString(w.lblInfoPer->text()).replace(QLatin1Char('/'), QLatin1Char('-')).left(31).trimmed());
    QCOMPARE(o[QStringLiteral("titles")].toArray()[0].toString(), QStringLiteral("Cuenta de mayor/Código SN"));
    QCOMPARE(o[QStringLiteral("titles")].toArray()[17].toString(), QStringLiteral("COMPAÑIA"));
    // The exact number format of the first amount cell: negatives in red parentheses, and a blank
    // for zero.
    QCOMPARE(o[QStringLiteral("amountFormat")].toString(), QStringLiteral("#,##0.00_ ;[RED](#,##0.00);\\ "));
    // One balanced block per employee with movements to post, every line commented.
    QVERIFY(o[QStringLiteral("lines")].toInt() > 20);
    // More than one block, so the block-closing border is really in use.
    QVERIFY(o[QStringLiteral("blocks")].toInt() > 1);
    // A block closes on a row whose columns 1 and 18 both have a thin bottom border. The database
    // counts one employee per block.
    QCOMPARE(o[QStringLiteral("blocks")].toInt(), o[QStringLiteral("employees")].toInt());
    // Zero rows after the last closing border: the final line closes a block.
    QCOMPARE(o[QStringLiteral("openRows")].toInt(), 0);
    // Rows of blocks whose debits and credits differ in cents. It must be empty.
    QCOMPARE(o[QStringLiteral("unbalanced")].toArray(), QJsonArray());
    // Every line has a cell comment on column 7.
    QCOMPARE(o[QStringLiteral("uncommented")].toInt(), 0);
    // Every block balances, so the message must name no difference.
    QVERIFY(!message.contains(QStringLiteral("Diferencia: ")));
    qInfo().noquote() << message;
}

VIRELDO_TEST_MAIN(TestJournalDemo)
#include "tst_journal_demo.moc"
