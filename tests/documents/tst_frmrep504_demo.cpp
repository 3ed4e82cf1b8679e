// The time-clock cards, the settlement letter and the voucher receipts on the
// generated demo company with the windows' defaults, read back by readers we
// did not write: python-docx for the cards and receipts, openpyxl for the
// letter, the company database through Python's sqlite3 for what they should hold.

#include <QTest>

#include "DemoCompany.h"
#include "DocxProbe.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "Settlements.h"
#include "VoucherReceipts.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_504.h"
#include "frmRep_505.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// argv: company database, period type id, exercise, period number. Prints the
// codes that get a card (employed at the period end) in code order and the
// period's dates.
const char *kCards = R"PY(
import json, sqlite3, sys
db, tipo, ejer, num = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
con = sqlite3.connect(db)
ini, fin = [d[:10] for d in con.execute("SELECT fechainicio, fechafin FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? "
                                          "AND numeroperiodo=?", (tipo, ejer, num)).fetchone()]
codes = []
for code, st, alta, baja, reing in con.execute("SELECT codigoempleado, estadoempleado, fechaalta, fechabaja, fechareingreso "
                                               "FROM nom10001 WHERE idtipoperiodo=?", (tipo,)):
    st = (st or "").upper()
    d = lambda x: (x or "")[:10]
    if st == "B":
        ok = d(baja) > fin
    elif st == "R":
        ok = d(reing) != "" and d(reing) <= fin
    else:
        ok = d(alta) != "" and d(alta) <= fin
    if ok:
        codes.append(code)
codes.sort()
print(json.dumps({"codes": codes, "start": ini, "end": fin}))
)PY";

// argv: company database, employee code, workbook. The net of the leaver's
// cash perceptions less deductions in the working period of the type, her
// deductions by concept number and, of one number (two loans), movement by
// movement in the order of their ids; and what the letter shows.
const char *kLetter = R"PY(
import json, sqlite3, sys, openpyxl
from decimal import Decimal, ROUND_HALF_EVEN
db, code, book = sys.argv[1:4]
con = sqlite3.connect(db)
emp, tipo = con.execute("SELECT idempleado, idtipoperiodo FROM nom10001 WHERE codigoempleado=?", (code,)).fetchone()
ejer, trab = con.execute("SELECT ejercicio, periodotrabajo FROM nom10023 WHERE idtipoperiodo=?", (tipo,)).fetchone()
per = con.execute("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo=?",
                  (tipo, ejer, trab)).fetchone()[0]
net, lines, deductions = Decimal(0), 0, []
for tipoc, num, total in con.execute("SELECT c.tipoconcepto, c.numeroconcepto, m.importetotal FROM nom10008 m JOIN nom10004 c "
                                     "ON c.idconcepto=m.idconcepto WHERE m.idempleado=? AND m.idperiodo=? AND c.especie=0 "
                                     "AND c.tipoconcepto IN ('P','D') AND m.importetotal<>0 "
                                     "ORDER BY c.numeroconcepto, m.idmovtopdo", (emp, per)):
    a = Decimal(str(total)).quantize(Decimal("0.01"), ROUND_HALF_EVEN)
    net += a if tipoc == "P" else -a
    lines += 1
    if tipoc == "D":
        deductions.append("%d %.2f" % (num, a))
ws = openpyxl.load_workbook(book, data_only=True)["Carta Finiquito"]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = c.value
net_cell = [k for k, v in cells.items() if v == "Neto a Pagar"][0]
row = int(net_cell[1:])
listed = []
r = [c.row for c in ws["D"] if c.value == "Número"][0] + 1
while ws.cell(r, 1).value != "Total Percepciones":
    if ws.cell(r, 4).value is not None:
        listed.append("%d %.2f" % (int(ws.cell(r, 4).value), ws.cell(r, 6).value))
    r += 1
print(json.dumps({"net": "{:,.2f}".format(net), "lines": lines, "letterNet": "{:,.2f}".format(Decimal(str(ws.cell(row, 3).value))),
                  "sentence": ws["A12"].value, "employee": ws["A7"].value, "deductions": deductions, "listed": listed}))
)PY";

// argv: company database, extraordinary type id, exercise, extraordinary period
// number, ordinary type id, first and last ordinary period, concept number.
// Prints, in code order, each voucher movement's code and amount as the
// receipt shows them ("$ " and #,##0.00), and the range text of the receipts.
const char *kVouchers = R"PY(
import json, sqlite3, sys
from decimal import Decimal, ROUND_HALF_EVEN
db = sys.argv[1]
ext, ejer, num, tipo, first, last, concept = map(int, sys.argv[2:9])
con = sqlite3.connect(db)
per = con.execute("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo=?",
                  (ext, ejer, num)).fetchone()[0]
rows = con.execute("SELECT e.codigoempleado, m.importetotal FROM nom10007 m JOIN nom10001 e ON e.idempleado=m.idempleado "
                   "JOIN nom10004 c ON c.idconcepto=m.idconcepto WHERE m.idperiodo=? AND e.idtipoperiodo=? "
                   "AND c.tipoconcepto='P' AND c.numeroconcepto=?", (per, tipo, concept)).fetchall()
rows.sort(key=lambda r: r[0])
amounts = ["$ " + "{:,.2f}".format(Decimal(str(a)).quantize(Decimal("0.01"), ROUND_HALF_EVEN)) for _, a in rows]
d = lambda n, col: con.execute("SELECT " + col + " FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo=?",
                               (tipo, ejer, n)).fetchone()[0][:10].split("-")
s, e = d(first, "fechainicio"), d(last, "fechafin")
rng = "%d_%s/%s/%s al %d_%s/%s/%s" % (first, s[2], s[1], s[0], last, e[2], e[1], e[0])
print(json.dumps({"codes": [r[0] for r in rows], "amounts": amounts, "range": rng}))
)PY";

} // namespace

class TestFrmRep504Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cardsWithTheDefaults();
    void settlementOfTheLeaver();
    void receiptsWithTheDefaults();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TestFrmRep504Demo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = OpenDemoCompany(m_dir.path());
}

void TestFrmRep504Demo::cleanupTestCase()
{
    gCnn.Close();
    gRepMode.clear();
}

void TestFrmRep504Demo::cardsWithTheDefaults()
{
    gRepMode = QStringLiteral("0");
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(w.cmdDoReport->isEnabled());
    DocxProbe probe;
    QVERIFY2(probe.run(h), qPrintable(probe.error));
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject want = RunPythonJson(kCards, {m_db, QString::number(w.cascade()->periodTypeId()),
                                                    QString::number(w.cascade()->exercise()), w.cboPer->currentText()});
    QStringList codes;
    for (const QJsonValue &v : want[QStringLiteral("codes")].toArray())
        codes << v.toString();
    QVERIFY(codes.size() > 10);
    QCOMPARE(probe.emphasized(), codes);
    QCOMPARE(probe.lines().count(QStringLiteral("<page>")), codes.size() - 1);
    const QDate start = QDate::fromString(want[QStringLiteral("start")].toString(), Qt::ISODate);
    const QDate end = QDate::fromString(want[QStringLiteral("end")].toString(), Qt::ISODate);
    QVERIFY(probe.lines().contains(QStringLiteral("    Qui ") + w.cboPer->currentText() + QStringLiteral(" (")
                                   + start.toString(u"dd/MM/yyyy") + QStringLiteral(" - ") + end.toString(u"dd/MM/yyyy")
                                   + QLatin1Char(')')));
}

void TestFrmRep504Demo::settlementOfTheLeaver()
{
    gRepMode = QStringLiteral("1");
    frmRep_504 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.type("txtCodEmp", QString::fromLatin1(demo::kSettlementCode)));
    WorkbookProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject got = RunPythonJson(kLetter, {m_db, QString::fromLatin1(demo::kSettlementCode), probe.handedOver.last()});
    QVERIFY(got[QStringLiteral("lines")].toInt() >= 4);
    const QJsonArray deductions = got[QStringLiteral("deductions")].toArray();
    QVERIFY(deductions.size() >= 4);
    QCOMPARE(got[QStringLiteral("listed")].toArray(), deductions);
    QCOMPARE(got[QStringLiteral("letterNet")].toString(), got[QStringLiteral("net")].toString());
    QVERIFY(got[QStringLiteral("sentence")].toString().contains(QStringLiteral("LA CANTIDAD DE $")
                                                                 + got[QStringLiteral("net")].toString() + QStringLiteral(" (* ")));
    QCOMPARE(got[QStringLiteral("employee")].toString(), QStringLiteral("No. Emp. ") + QString::fromLatin1(demo::kSettlementCode));
}

// The voucher window with its defaults and the range it proposes: one receipt
// per voucher movement of the listed type, both copies at their columns.
void TestFrmRep504Demo::receiptsWithTheDefaults()
{
    demo::writeVoucherReceiptDefaults(gAppPath);
    frmRep_505 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QVERIFY(w.cmdDoReport->isEnabled());
    DocxProbe probe;
    QVERIFY2(probe.run(h), qPrintable(probe.error));
    QCOMPARE(probe.handedOver.size(), 1);
    const QString item = w.lstPers->item(0)->text();
    const QJsonObject want = RunPythonJson(
        kVouchers, {m_db, QString::number(w.extCascade()->periodTypeId()), QString::number(w.extCascade()->exercise()),
                    w.cboPerExt->currentText(), QString::number(w.lstPers->item(0)->data(Qt::UserRole).toInt()),
                    QString::number(item.right(7).left(3).toInt()), QString::number(item.right(3).toInt()),
                    QString::number(demo::kVoucherConcept)});
    const QJsonArray codes = want[QStringLiteral("codes")].toArray();
    const QJsonArray amounts = want[QStringLiteral("amounts")].toArray();
    QVERIFY(codes.size() > 10);
    QStringList expected;
    for (int i = 0; i < codes.size(); ++i)
        expected << codes[i].toString() << codes[i].toString() << amounts[i].toString() << amounts[i].toString();
    QCOMPARE(probe.emphasized(), expected);
    QCOMPARE(probe.lines().count(QStringLiteral("<page>")), codes.size() - 1);
    // The first receipt: the range on the 8th paragraph, the employee on the
    // 11th and the amount on the 13th, each from column 19 and from column 89.
    const QStringList lines = probe.lines();
    const QString range = want[QStringLiteral("range")].toString();
    const QString code = codes[0].toString() + QStringLiteral("  ");
    const QString amount = amounts[0].toString();
    QCOMPARE(lines[7].indexOf(range), 18);
    QCOMPARE(lines[7].indexOf(range, 19), 88);
    QCOMPARE(lines[10].indexOf(code), 18);
    QCOMPARE(lines[10].indexOf(code, 19), 88);
    QCOMPARE(lines[12].indexOf(amount), 18);
    QCOMPARE(lines[12].indexOf(amount, 19), 88);
}

VIRELDO_TEST_MAIN(TestFrmRep504Demo)
#include "tst_frmrep504_demo.moc"
