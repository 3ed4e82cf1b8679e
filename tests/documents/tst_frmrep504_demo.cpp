// The time-clock cards and the settlement letter on the generated demo
// company with the window's defaults, read back by readers we did not write:
// python-docx for the cards, openpyxl for the letter, the company database
// through Python's sqlite3 for what they should hold.

#include <QtTest>

#include "DemoCompany.h"
#include "DocxProbe.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "Settlements.h"
#include "WindowHarness.h"
#include "WorkbookProbe.h"
#include "frmRep_504.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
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
// cash perceptions less deductions in the working period of the type, and what
// the letter shows.
const char *kLetter = R"PY(
import json, sqlite3, sys, openpyxl
from decimal import Decimal, ROUND_HALF_EVEN
db, code, book = sys.argv[1:4]
con = sqlite3.connect(db)
emp, tipo = con.execute("SELECT idempleado, idtipoperiodo FROM nom10001 WHERE codigoempleado=?", (code,)).fetchone()
ejer, trab = con.execute("SELECT ejercicio, periodotrabajo FROM nom10023 WHERE idtipoperiodo=?", (tipo,)).fetchone()
per = con.execute("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo=?",
                  (tipo, ejer, trab)).fetchone()[0]
net, lines = Decimal(0), 0
for tipoc, total in con.execute("SELECT c.tipoconcepto, m.importetotal FROM nom10008 m JOIN nom10004 c "
                                "ON c.idconcepto=m.idconcepto WHERE m.idempleado=? AND m.idperiodo=? AND c.especie=0 "
                                "AND c.tipoconcepto IN ('P','D') AND m.importetotal<>0", (emp, per)):
    a = Decimal(str(total)).quantize(Decimal("0.01"), ROUND_HALF_EVEN)
    net += a if tipoc == "P" else -a
    lines += 1
ws = openpyxl.load_workbook(book, data_only=True)["Carta Finiquito"]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = c.value
net_cell = [k for k, v in cells.items() if v == "Neto a Pagar"][0]
row = int(net_cell[1:])
print(json.dumps({"net": "{:,.2f}".format(net), "lines": lines, "letterNet": "{:,.2f}".format(Decimal(str(ws.cell(row, 3).value))),
                  "sentence": ws["A12"].value, "employee": ws["A7"].value}))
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
    QCOMPARE(got[QStringLiteral("letterNet")].toString(), got[QStringLiteral("net")].toString());
    QVERIFY(got[QStringLiteral("sentence")].toString().contains(QStringLiteral("LA CANTIDAD DE $")
                                                                 + got[QStringLiteral("net")].toString() + QStringLiteral(" (* ")));
    QCOMPARE(got[QStringLiteral("employee")].toString(), QStringLiteral("No. Emp. ") + QString::fromLatin1(demo::kSettlementCode));
}

VIRELDO_TEST_MAIN(TestFrmRep504Demo)
#include "tst_frmrep504_demo.moc"
