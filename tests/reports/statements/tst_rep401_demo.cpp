// The account statement on the demo company with the window's defaults, and with
// the loan deduction that some employees pay twice a period (two loans), read back
// by an independent reader (openpyxl) and checked against the company's
// closed-period movements read straight from its database (sqlite3).

#include <QTest>

#include "DemoCompany.h"
#include "PeriodProbe.h"
#include "WindowHarness.h"
#include "frmRep_401.h"

#include "PeriodCascade.h"

#include <QComboBox>
#include <QPushButton>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {
// Prints the sheet's employee rows (code, period amounts), the database's sums
// of the same concept, type and periods per employee, and how many employees
// have two movements of the concept in one of those periods.
const char *const kReadBack = R"PY(
import json, sqlite3, sys, openpyxl
book, db, type_id, year, first, last, concept = sys.argv[1:8]
ws = openpyxl.load_workbook(book).worksheets[0]
sheet = {}
for row in ws.iter_rows(min_row=6, values_only=True):
    if row[0] and row[1] and not str(row[1]).startswith('          Total'):
        sheet[str(row[0])] = round(sum(v for v in row[4:-1] if isinstance(v, (int, float))), 2)
con = sqlite3.connect(db)
q = ('SELECT e.codigoempleado, SUM(m.importetotal) FROM nom10007 m JOIN nom10002 p ON p.idperiodo=m.idperiodo '
     'JOIN nom10001 e ON e.idempleado=m.idempleado WHERE p.idtipoperiodo=? AND p.ejercicio=? '
     'AND p.numeroperiodo BETWEEN ? AND ? AND m.idconcepto=? GROUP BY e.codigoempleado')
base = {}
for code, total in con.execute(q, (int(type_id), int(year), int(first), int(last), int(concept))):
    # Amounts are stored as plain numbers: a whole one comes back as an int.
    base[code] = round(float(total or 0), 2)
(twice,) = con.execute('SELECT COUNT(*) FROM (SELECT m.idempleado FROM nom10007 m JOIN nom10002 p ON p.idperiodo=m.idperiodo '
                       'WHERE p.idtipoperiodo=? AND p.ejercicio=? AND p.numeroperiodo BETWEEN ? AND ? AND m.idconcepto=? '
                       'GROUP BY m.idperiodo, m.idempleado HAVING COUNT(*)>1)',
                       (int(type_id), int(year), int(first), int(last), int(concept))).fetchone()
print(json.dumps({'sheet': sheet, 'base': base, 'title': ws['A2'].value, 'maxrow': ws.max_row, 'twice': twice}))
)PY";
} // namespace

class TestRep401Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void run_data();
    void run();
    void twoNotesInOneCell();
};

void TestRep401Demo::run_data()
{
    QTest::addColumn<int>("kind");          // the option of the concept's kind; -1 keeps the default
    QTest::addColumn<QString>("conceptText");   // part of the concept's text in the list
    QTest::addColumn<int>("fewest");        // employees the sheet lists at least
    QTest::newRow("defaults") << -1 << QString() << 51;
    QTest::newRow("two loans in a period") << 1 << QStringLiteral("Préstamo personal") << 1;
}

void TestRep401Demo::run()
{
    QFETCH(int, kind);
    QFETCH(QString, conceptText);
    QFETCH(int, fewest);
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    // Each run opens its own demo company.
    const auto closeAtEnd = qScopeGuard([] { gCnn.Close(); });
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    if (kind >= 0) {
        QVERIFY(h.click("optPDO", kind));
        const int item = w.cboConcepto->findText(conceptText, Qt::MatchContains);
        QVERIFY(item >= 0);
        QVERIFY(h.selectIndex("cboConcepto", item));
    }
    QVERIFY(w.cmdDoReport->isEnabled());
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject out = RunPythonJson(
        kReadBack, {probe.handedOver.first(), db, QString::number(w.cascade()->periodTypeId()),
                    QString::number(w.cascade()->exercise()), w.cboPer[0]->currentText(), w.cboPer[1]->currentText(),
                    QString::number(w.cboConcepto->currentData().toLongLong())});
    QVERIFY(!out.isEmpty());
    const QJsonObject sheet = out.value(QStringLiteral("sheet")).toObject();
    const QJsonObject base = out.value(QStringLiteral("base")).toObject();
    // A meaningful run: employees enough, each with the sum the database holds.
    QVERIFY2(sheet.size() >= fewest, qPrintable(QString::number(sheet.size())));
    QCOMPARE(sheet.keys(), base.keys());
    if (kind >= 0)
        QVERIFY(out.value(QStringLiteral("twice")).toInt() > 0);
    for (const QString &code : base.keys())
        QVERIFY2(qAbs(sheet.value(code).toDouble() - base.value(code).toDouble()) < 0.005, qPrintable(code));
}

// Two movements of one perception in one employee's period, each with something to note: the
// cell's note names both, in the order the movements were entered (their ids), whatever order
// the server gives rows of equal sort keys in. The first: 1,000.00 of which 900.00 + 0.00
// explained; the second: 250.00 against 300.00 + -20.00, a negative part.
void TestRep401Demo::twoNotesInOneCell()
{
    QTemporaryDir dir;
    OpenDemoCompany(dir.path());
    const auto closeAtEnd = qScopeGuard([] { gCnn.Close(); });
    gRepMode = QStringLiteral("0");
    frmRep_401 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("optPDO", 0));
    const int item = w.cboConcepto->findText(QStringLiteral("Sueldo"), Qt::MatchContains);
    QVERIFY(item >= 0);
    QVERIFY(h.selectIndex("cboConcepto", item));
    const QString period = w.cboPer[1]->currentText();
    sql::Recordset m = gCnn.OpenRecordset(
        QStringLiteral("SELECT TOP 1 M.idmovtopdo,E.codigoempleado FROM dbo.nom10007 AS M INNER JOIN dbo.nom10002 AS P"
                       " ON (P.idperiodo=M.idperiodo) INNER JOIN dbo.nom10001 AS E ON (E.idempleado=M.idempleado)"
                       " WHERE (P.idtipoperiodo=%1) AND (P.ejercicio=%2) AND (P.numeroperiodo=%3) AND (M.idconcepto=%4)"
                       " ORDER BY E.codigoempleado,M.idmovtopdo")
            .arg(w.cascade()->periodTypeId()).arg(w.cascade()->exercise()).arg(period)
            .arg(w.cboConcepto->currentData().toLongLong()));
    QVERIFY(!m.Eof());
    const qint64 first = m.Fields(0).toInt();
    const QString code = m.Fields(1).text();
    gCnn.Execute(QStringLiteral("UPDATE dbo.nom10007 SET importetotal=1000,importe1=900,importe2=0,importe3=0,importe4=0"
                                " WHERE idmovtopdo=%1").arg(first));
    gCnn.Execute(QStringLiteral("INSERT INTO dbo.nom10007 (idperiodo,idempleado,idconcepto,idmovtopermanente,importetotal,valor,"
                                "importe1,importe2,importe3,importe4,importetotalreportado) SELECT idperiodo,idempleado,idconcepto,0,"
                                "250,0,300,-20,0,0,0 FROM dbo.nom10007 WHERE idmovtopdo=%1").arg(first));
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject out = RunPythonJson(R"PY(
import json, sys, openpyxl
book, code, period = sys.argv[1:4]
ws = openpyxl.load_workbook(book).worksheets[0]
col = [c.column for c in ws[4] if isinstance(c.value, str) and c.value.endswith(' ' + period)]
rows = [r for r in ws.iter_rows(min_row=5) if r[0].value is not None and str(r[0].value) == code]
cell = rows[0][col[0] - 1] if col and rows else None
print(json.dumps({'columns': len(col), 'rows': len(rows), 'value': cell.value if cell else None,
                  'note': cell.comment.text if cell is not None and cell.comment else ''}))
)PY",
                                          {probe.handedOver.first(), code, period});
    QVERIFY(!out.isEmpty());
    QCOMPARE(out.value(QStringLiteral("columns")).toInt(), 1);
    QCOMPARE(out.value(QStringLiteral("rows")).toInt(), 1);
    QCOMPARE(out.value(QStringLiteral("value")).toDouble(), 1250.0);
    QCOMPARE(out.value(QStringLiteral("note")).toString(),
             QStringLiteral("ImpT<>(Imp1+Imp2)\n  Imp1 900.00\n  Imp2 0.00\n  Imp(1+2) 900.00\n"
                            "\nImpT<>(Imp1+Imp2)\n  Imp1 300.00\n  Imp2 -20.00\n  Imp(1+2) 280.00\n"
                            "\nNegativos\n  Imp2 -20.00"));
}

VIRELDO_TEST_MAIN(TestRep401Demo)
#include "tst_rep401_demo.moc"
