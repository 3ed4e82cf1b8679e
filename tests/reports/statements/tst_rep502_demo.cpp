// The savings fund on the demo company: January of the first period type, put
// in the list as a clerk would, read back by an independent reader (openpyxl)
// and checked against the fund's movements read straight from the database.

#include <QTest>

#include "DemoCompany.h"
#include "PeriodCascade.h"
#include "PeriodProbe.h"
#include "PeriodSpanRanges.h"
#include "WindowHarness.h"
#include "frmRep_502.h"

#include <QComboBox>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Per employee code: the sheet's company share, employee share, loan, payments and
// interest, and the same sums from nom10007 for the type's periods first..last.
const char *const kReadBack = R"PY(
import json, sqlite3, sys, openpyxl
book, db, type_id, year, first, last = sys.argv[1:7]
ws = openpyxl.load_workbook(book).worksheets[0]
sheet = {}
for row in ws.iter_rows(min_row=5, values_only=True):
    if row[0] and row[2]:
        sheet[str(row[0])] = [round(float(row[i] or 0), 2) for i in (7, 8, 10, 11, 12)]
con = sqlite3.connect(db)
cols = {('D', 67): 0, ('D', 167): 0, ('D', 68): 1, ('D', 168): 1, ('P', 137): 2, ('D', 72): 3, ('D', 73): 4}
base = {}
q = ('SELECT e.codigoempleado, c.tipoconcepto, c.numeroconcepto, SUM(m.importetotal) FROM nom10007 m '
     'JOIN nom10002 p ON p.idperiodo=m.idperiodo JOIN nom10004 c ON c.idconcepto=m.idconcepto '
     'JOIN nom10001 e ON e.idempleado=m.idempleado WHERE p.idtipoperiodo=? AND p.ejercicio=? '
     'AND p.numeroperiodo BETWEEN ? AND ? GROUP BY 1,2,3')
for code, kind, number, total in con.execute(q, (int(type_id), int(year), int(first), int(last))):
    if (kind, number) in cols:
        base.setdefault(code, [0.0] * 5)[cols[(kind, number)]] += float(total)
base = {k: [round(x, 2) for x in v] for k, v in base.items() if any(abs(x) > 0.004 for x in v)}
print(json.dumps({'sheet': sheet, 'base': base}))
)PY";
} // namespace

class TestRep502Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void januaryOfTheFirstType();
};

void TestRep502Demo::januaryOfTheFirstType()
{
    QTemporaryDir dir;
    const QString db = OpenDemoCompany(dir.path());
    frmRep_502 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.click("cmdUpdatePer"));
    QCOMPARE(w.lstPers->count(), 1);
    const PeriodSpanRanges::Range r = w.spans()->ranges().first();
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject out = RunPythonJson(kReadBack, {probe.handedOver.first(), db, QString::number(r.typeId),
                                                      QString::number(w.spans()->exercise()), QString::number(r.first),
                                                      QString::number(r.last)});
    QVERIFY(!out.isEmpty());
    const QJsonObject sheet = out.value(QStringLiteral("sheet")).toObject();
    const QJsonObject base = out.value(QStringLiteral("base")).toObject();
    QVERIFY2(sheet.size() >= 10, qPrintable(QString::number(sheet.size())));
    QCOMPARE(sheet.keys(), base.keys());
    for (const QString &code : base.keys())
        QCOMPARE(sheet.value(code).toArray(), base.value(code).toArray());
}

VIRELDO_TEST_MAIN(TestRep502Demo)
#include "tst_rep502_demo.moc"
