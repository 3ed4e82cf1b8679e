// The movement clean-up on the generated demo company with the default options
// (delete mode), then the productivity bonus added in add mode; the movements
// are read back with Python's sqlite3 against the rules written here.

#include "DemoCompany.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "WindowHarness.h"
#include "frmRep_511.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Every movement id; the ids of the perception movements of the type, exercise
// and periods whose eleven amounts are all zero (an amount never filled, NULL, is zero).
const char *kBefore = R"PY(
import json, sqlite3, sys
db, tipo, ejer, ini, fin = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
con = sqlite3.connect(db)
ids = [r[0] for r in con.execute("SELECT idmovtopdo FROM nom10007 ORDER BY idmovtopdo")]
zero = [r[0] for r in con.execute(
    "SELECT M.idmovtopdo FROM nom10007 M JOIN nom10002 P ON P.idperiodo=M.idperiodo JOIN nom10004 C ON C.idconcepto=M.idconcepto"
    " WHERE C.tipoconcepto='P' AND P.idtipoperiodo=? AND P.ejercicio=? AND P.numeroperiodo BETWEEN ? AND ?"
    " AND " + " AND ".join(f"IFNULL(M.{c},0)=0" for c in ("importetotal", "valor", "importe1", "importe2", "importe3", "importe4",
        "importetotalreportado", "importe1reportado", "importe2reportado", "importe3reportado", "importe4reportado"))
    + " ORDER BY M.idmovtopdo", (tipo, ejer, ini, fin))]
print(json.dumps({"ids": ids, "zero": zero}))
)PY";

// Every movement id in ascending order. It is read after the deletion and compared with the ids
// from before, less the zero ones.
const char *kIds = R"PY(
import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
print(json.dumps({"ids": [r[0] for r in con.execute("SELECT idmovtopdo FROM nom10007 ORDER BY idmovtopdo")]}))
)PY";

// For one period: the employees with a net-pay movement, and the movements of
// the bonus (employee and its amounts).
const char *kBonus = R"PY(
import json, sqlite3, sys
db, tipo, ejer, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
con = sqlite3.connect(db)
(idper,) = con.execute("SELECT idperiodo FROM nom10002 WHERE idtipoperiodo=? AND ejercicio=? AND numeroperiodo=?",
                       (tipo, ejer, per)).fetchone()
(bono,) = con.execute("SELECT idconcepto FROM nom10004 WHERE tipoconcepto='P' AND numeroconcepto=21").fetchone()
net = sorted({r[0] for r in con.execute("SELECT M.idempleado FROM nom10007 M JOIN nom10004 C ON C.idconcepto=M.idconcepto"
                                        " WHERE C.tipoconcepto='N' AND M.idperiodo=?", (idper,))})
rows = [list(r) for r in con.execute("SELECT idempleado,importetotal,valor,importe1,importe2,importe3,importe4 FROM nom10007"
                                     " WHERE idperiodo=? AND idconcepto=? ORDER BY idempleado", (idper, bono))]
print(json.dumps({"net": net, "bonus": rows}))
)PY";

// Turns a JSON array of numbers into qint64 values. Each value passes through double, so ids stay
// exact only up to 2^53. A value that is not an array gives an empty list.
QList<qint64> Ints(const QJsonValue &v)
{
    QList<qint64> out;
    for (const QJsonValue &x : v.toArray())
        out << qint64(x.toDouble());
    return out;
}

} // namespace

class TestFrmRep511Demo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultCleanupAndBonusReadBack();
};

// Both blocks work on the same demo file. The bonus check therefore runs on the movements that
// remain after the clean-up.
void TestFrmRep511Demo::defaultCleanupAndBonusReadBack()
{
    QTemporaryDir dir;
    const QString dbPath = OpenDemoCompany(dir.path());
    gAppPath = dir.path();
    UiHookScope hooks;
    QStringList args;
    QJsonObject before;
    {
        // The mode is set before the window is created. Here "0" is delete mode, and the second
        // block sets "1" for add mode.
        gRepMode = QStringLiteral("0");
        frmRep_511 window;
        WindowHarness w(&window);
        QVERIFY(w.open());
        // Reads the type, exercise and period range from the opened window. The Python count then
        // covers exactly the movements the window will act on.
        const movclean::Choice c = window.choice();
        args = {dbPath, QString::number(c.typeId), QString::number(c.exercise), QString::number(c.perIni),
                QString::number(c.perFin)};
        // Taken before any click, so the ids and zero movements reflect the demo as generated.
        before = RunPythonJson(kBefore, args);
        QVERIFY(!before.isEmpty());
        const QList<qint64> zero = Ints(before[QStringLiteral("zero")]);
        // Requires at least four candidates, so the checks below cannot pass on an empty set.
        QVERIFY2(zero.size() >= 4, "the demo has zero-valued movements to clean");
        // After the first click on cmdDoProcess, the info text must open with the number of zero
        // movements found. After the second click, it must end with the same number as the count
        // processed.
        QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
        QVERIFY2(w.text(QStringLiteral("txtInfoRegs")).startsWith(QStringLiteral("  Registros Encontrados: %1").arg(zero.size())),
                 qPrintable(w.text(QStringLiteral("txtInfoRegs"))));
        QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 1));
        QVERIFY(w.text(QStringLiteral("txtInfoRegs")).endsWith(QStringLiteral("Registros: %1").arg(zero.size())));
        QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
        // Builds the expected list from the earlier ids in their original order, removing every id
        // that was zero.
        QList<qint64> expected = Ints(before[QStringLiteral("ids")]);
        for (qint64 id : zero)
            expected.removeAll(id);
        QCOMPARE(Ints(RunPythonJson(kIds, {dbPath})[QStringLiteral("ids")]), expected);
    }
    {
        gRepMode = QStringLiteral("1");
        frmRep_511 window;
        WindowHarness w(&window);
        QVERIFY(w.open());
        // Concept 21 is the perception that kBonus finds by numeroconcepto=21.
        QVERIFY(w.select(QStringLiteral("cboConcepto"), QStringLiteral("21   Bono de productividad")));
        const movclean::Choice c = window.choice();
        // Only perIni is passed, because the bonus query looks at a single period.
        const QStringList bonusArgs = {dbPath, QString::number(c.typeId), QString::number(c.exercise), QString::number(c.perIni)};
        const QList<qint64> net = Ints(RunPythonJson(kBonus, bonusArgs)[QStringLiteral("net")]);
        // At least five employees with net pay, so a count mismatch would show.
        QVERIFY(net.size() >= 5);
        QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 0));
        // The review text must announce one new row per employee with a net-pay movement.
        QVERIFY2(w.text(QStringLiteral("txtInfoRegs")).endsWith(QStringLiteral("Se Agregarán  (%1)  Regs").arg(net.size())),
                 qPrintable(w.text(QStringLiteral("txtInfoRegs"))));
        QVERIFY(w.click(QStringLiteral("cmdDoProcess"), 3));
        QVERIFY(w.click(QStringLiteral("cmdExitRep_511")));
        // Closed before the read-back, so the external Python process reads the file without the
        // application's connection still open.
        gCnn.Close();
        const QJsonArray bonus = RunPythonJson(kBonus, bonusArgs)[QStringLiteral("bonus")].toArray();
        // One bonus per employee with net pay, every amount 0.
        QCOMPARE(bonus.size(), net.size());
        for (int i = 0; i < bonus.size(); ++i) {
            const QJsonArray r = bonus[i].toArray();
            QCOMPARE(qint64(r[0].toDouble()), net[i]);
            // Columns 1 to 6 are importetotal, valor and importe1 to importe4, and all must be
            // zero.
            for (int k = 1; k < r.size(); ++k)
                QCOMPARE(r[k].toDouble(), 0.0);
        }
    }
}

VIRELDO_TEST_MAIN(TestFrmRep511Demo)
#include "tst_frmrep511_demo.moc"
