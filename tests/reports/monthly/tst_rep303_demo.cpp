// The bonus provision on the generated demo company with the window's default
// options (January of the current exercise, by period type and department),
// the saved workbook read back with openpyxl (a reader we did not write) and
// checked against the payroll tables read with Python's sqlite3.

#include <QTest>

#include "ClippedControls.h"
#include "DemoCompany.h"
#include "PeriodProbe.h"
#include "WindowHarness.h"
#include "frmRep_303.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Who belongs to the month (the latest history row on or before its end that
// is an entry, unless a leave before its start comes first; of one date a
// re-entry is later than a leave), their absences
// (FINJ and CAST; INC and ENFG) in the closed periods of the exercise up to the
// month, and the Christmas bonus: at least the law's 15 days, prorated by the
// days worked.
const char *kBonus = R"PY(
import json, sys, sqlite3, datetime, openpyxl
book, db, year, month = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
f = openpyxl.load_workbook(book).worksheets[0]
v = openpyxl.load_workbook(book, data_only=True).worksheets[0]
first = datetime.date(year, month, 1)
last = (datetime.date(year + month // 12, month % 12 + 1, 1) - datetime.timedelta(days=1))
con = sqlite3.connect(db)
hist = {}
# Of one date, a re-entry is newer than a leave, a leave newer than a hire.
for e, k, d in con.execute("""SELECT idempleado, clavebajareingreso, fecha FROM nom10020 ORDER BY idempleado, fecha DESC,
        CASE upper(clavebajareingreso) WHEN 'A' THEN 0 WHEN 'R' THEN 2 ELSE 1 END DESC, idbajareingreso DESC"""):
    hist.setdefault(e, []).append(((k or "*").strip().upper(), datetime.date.fromisoformat(d[:10])))
active = set()
for e, code, status, fecb in con.execute("SELECT idempleado, codigoempleado, estadoempleado, fechabaja FROM nom10001"):
    for k, d in hist.get(e, []):
        if k == "B" and d < first: break
        if k in ("A", "R", "") and d <= last:
            if not ((status or "").strip().upper() == "B" and fecb and datetime.date.fromisoformat(fecb[:10]) == d):
                active.add(code)
            break
absences = {}
for code, m, valor in con.execute("""SELECT e.codigoempleado, t.mnemonico, i.valor FROM nom10009 i
        JOIN nom10022 t ON t.idtipoincidencia = i.idtipoincidencia JOIN nom10002 p ON p.idperiodo = i.idperiodo
        JOIN nom10001 e ON e.idempleado = i.idempleado
        WHERE p.ejercicio = ? AND p.mes <= ? AND t.mnemonico IN ('FINJ','CAST','INC','ENFG')""", (year, month)):
    a = absences.setdefault(code, [0, 0])
    a[0 if m.strip().upper() in ("FINJ", "CAST") else 1] += round(valor or 0)
out = {"sheet": f.title, "a2": v["A2"].value, "titles": [c.value for c in f[3] if c.value is not None],
       "problems": [], "rows": 0, "expected": len(active), "withAbsences": 0}
days = None
provision = bonus = 0.0
for r in range(5, f.max_row + 1):
    a, b = f.cell(r, 1).value, v.cell(r, 2).value
    if a is None and isinstance(v.cell(r, 9).value, (int, float)):
        days = v.cell(r, 9).value
        continue
    if isinstance(a, str) and a.startswith("="):
        if b == "Total Empresa":
            out["count"] = v.cell(r, 1).value
            if abs(v.cell(r, 11).value - provision) > 0.01 or abs(v.cell(r, 16).value - bonus) > 0.01:
                out["problems"].append("company total")
        continue
    if a is None or f.cell(r, 1).font.b:
        continue
    out["rows"] += 1
    if a not in active:
        out["problems"].append("not active: %s" % a)
    J, L, M, N, O, P, F, K = (v.cell(r, c).value or 0 for c in (9, 12, 13, 14, 15, 16, 6, 10))
    want = absences.get(a, [0, 0])
    if [M, N] != want:
        out["problems"].append("%s absences %r != %r" % (a, [M, N], want))
    if M or N:
        out["withAbsences"] += 1
    if J < 15:
        out["problems"].append("%s below 15 days" % a)
    earned = J / days * (L - M - N)
    if abs(O - earned) > 1e-6 or abs(P - earned * F) > 1e-4 or abs(v.cell(r, 11).value - earned / L * K * F) > 1e-4:
        out["problems"].append("%s amounts" % a)
    provision += v.cell(r, 11).value
    bonus += P
print(json.dumps(out))
)PY";
} // namespace

class TestRep303Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void provisionWithDefaults();
    void windowShowsWhole();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TestRep303Demo::initTestCase()
{
    m_db = OpenDemoCompany(m_dir.path());
}

void TestRep303Demo::cleanupTestCase() { gCnn.Close(); }

void TestRep303Demo::provisionWithDefaults()
{
    frmRep_303 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    UiHookScope hooks;
    PeriodProbe probe;
    QVERIFY(probe.run(h));
    QCOMPARE(hooks.windows().size(), 0);
    QCOMPARE(probe.handedOver.size(), 1);
    const QJsonObject seen = RunPythonJson(kBonus, {probe.handedOver[0], m_db, QString::number(w.chosenExercise()),
                                                    QString::number(w.chosenMonth())});
    QCOMPARE(seen["sheet"].toString(), QStringLiteral("Provisión_Aguinaldo"));
    QVERIFY(seen["a2"].toString().startsWith(QStringLiteral("Provisión Aguinaldo del 01/01/")));
    QCOMPARE(seen["titles"].toArray().size(), 16);
    QCOMPARE(seen["problems"].toArray(), QJsonArray());
    QVERIFY(seen["rows"].toInt() > 100);
    QCOMPARE(seen["rows"].toInt(), seen["expected"].toInt());
    QCOMPARE(seen["count"].toInt(), seen["rows"].toInt());
    QVERIFY(seen["withAbsences"].toInt() > 0);
}

void TestRep303Demo::windowShowsWhole()
{
    UiHookScope hooks;
    frmRep_303 w;
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY_NOTHING_CLIPPED(&w);
}

VIRELDO_TEST_MAIN(TestRep303Demo)
#include "tst_rep303_demo.moc"
