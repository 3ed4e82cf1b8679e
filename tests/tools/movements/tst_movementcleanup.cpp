// The review and the actions of the movement clean-up against a small company:
// which movements are deleted or added, the review's counts and text, the
// mixed pair's amounts, and that an action that fails half-way changes nothing.

#include "MovementFixture.h"

#include "CheckedAmount.h"
#include "MovementCleanup.h"
#include "TempTables.h"

#include <QTest>

using namespace movclean;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Choice deleteChoice(const MovementFixture &f, QChar kind = u'P', int perIni = 1, int perFin = 5)
{
    Choice c;
    c.typeId = f.tipo;
    c.exercise = 2024;
    c.perIni = perIni;
    c.perFin = perFin;
    c.kind = kind;
    return c;
}

Choice addChoice(const MovementFixture &f, int period = 1)
{
    Choice c;
    c.agregar = true;
    c.typeId = f.tipo;
    c.exercise = 2024;
    c.perIni = period;
    c.perFin = period;
    c.departments = true;
    c.depIni = 10;
    c.depFin = 30;
    c.conceptId = f.bono;
    c.id042 = f.p042;
    c.id041 = f.p041;
    return c;
}

QStringList ids(const QList<qint64> &list)
{
    QStringList out;
    for (qint64 id : list)
        out << QString::number(id);
    return out;
}

QStringList remainingIds()
{
    return MovementFixture::rows(QStringLiteral("SELECT idmovtopdo FROM dbo.nom10007 ORDER BY idmovtopdo"));
}

} // namespace

class TestMovementCleanup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deletesOnlyZeroMovementsOfTheChoice_data();
    void deletesOnlyZeroMovementsOfTheChoice();
    void deleteReviewText();
    void emptyReviewText();
    void addsOncePerEmployeeAndPeriod_data();
    void addsOncePerEmployeeAndPeriod();
    void mixedPairAmounts();
    void actionsRecheckAtTheirTime();
    void failedActionChangesNothing_data();
    void failedActionChangesNothing();
    void numbers_data();
    void numbers();
};

// Zero in every amount (reported ones included), of the kind, in the periods
// and the code range: nothing else goes.
void TestMovementCleanup::deletesOnlyZeroMovementsOfTheChoice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("codeFrom");
    QTest::addColumn<QString>("codeTo");
    QTest::addColumn<QStringList>("deleted");   // names of the movements below
    QTest::newRow("perceptions, every code") << "P" << "" << "" << QStringList{"anaZero", "betoZero", "darioZero", "carlaNullZero"};
    QTest::newRow("perceptions, codes 002 up") << "P" << "002" << "" << QStringList{"betoZero", "darioZero", "carlaNullZero"};
    QTest::newRow("perceptions, codes up to 001") << "P" << "" << "001" << QStringList{"anaZero"};
    // The apostrophe of a code is a character like any other.
    QTest::newRow("perceptions, from O'04") << "P" << "O'04" << "O'04" << QStringList{"darioZero"};
    QTest::newRow("deductions") << "D" << "" << "" << QStringList{"isrZero"};
    QTest::newRow("obligations") << "O" << "" << "" << QStringList{"imssZero"};
}

void TestMovementCleanup::deletesOnlyZeroMovementsOfTheChoice()
{
    QFETCH(QString, kind);
    QFETCH(QString, codeFrom);
    QFETCH(QString, codeTo);
    QFETCH(QStringList, deleted);
    MovementFixture f;
    QHash<QString, qint64> m;
    m["anaZero"] = f.move(f.ana, 1, f.sueldo);
    m["betoZero"] = f.move(f.beto, 3, f.horas);
    m["darioZero"] = f.move(f.dario, 5, f.bono);
    m["isrZero"] = f.move(f.ana, 2, f.isr);
    m["imssZero"] = f.move(f.beto, 2, f.imss);
    m["paid"] = f.move(f.ana, 2, f.sueldo, 1500);
    // A reported amount is data: such a movement is not "zero".
    m["reported"] = f.company.addMovement({.idEmpleado = f.carla, .idPeriodo = f.period(2), .idConcepto = f.sueldo,
                                          .importeTotalReportado = 250, .where = demo::Where::Historic});
    m["valor"] = f.company.addMovement({.idEmpleado = f.carla, .idPeriodo = f.period(3), .idConcepto = f.sueldo,
                                       .valor = 14, .where = demo::Where::Historic});
    // Reported amounts never filled (NULL) hold nothing: zero. A paid one stays all the same.
    m["carlaNullZero"] = f.move(f.carla, 4, f.sueldo);
    m["nullPaid"] = f.move(f.carla, 5, f.sueldo, 800);
    m["afterRange"] = f.move(f.ana, 7, f.sueldo);
    m["otherType"] = f.company.addMovement({.idEmpleado = f.ana, .idPeriodo = f.company.periodId(f.otherTipo, 2024, 2),
                                           .idConcepto = f.sueldo, .where = demo::Where::Historic});
    f.open();
    for (const char *name : {"carlaNullZero", "nullPaid"})
        gCnn.Execute(QStringLiteral("UPDATE dbo.nom10007 SET importetotalreportado=NULL,importe1reportado=NULL,importe2reportado=NULL,"
                                    "importe3reportado=NULL,importe4reportado=NULL WHERE idmovtopdo=")
                     + QString::number(m[QLatin1String(name)]));
    Choice c = deleteChoice(f, kind.at(0));
    c.codeFrom = codeFrom;
    c.codeTo = codeTo;
    TempTableGuard temps;
    const Review r = ReviewMovements(c, temps);
    QCOMPARE(r.count, qint64(deleted.size()));
    QCOMPARE(DeleteZeroMovements(), qint64(deleted.size()));
    QStringList expected;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (!deleted.contains(it.key()))
            expected << QString::number(it.value());
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    QCOMPARE(remainingIds(), expected);
    // A new review of the same choice finds nothing.
    temps.dropAll();
    QCOMPARE(ReviewMovements(c, temps).count, qint64(0));
}

void TestMovementCleanup::deleteReviewText()
{
    MovementFixture f;
    // 4 movements of 3 periods, 2 concepts and 2 employees.
    f.move(f.ana, 1, f.sueldo);
    f.move(f.ana, 2, f.sueldo);
    f.move(f.beto, 2, f.horas);
    f.move(f.beto, 4, f.sueldo);
    f.open();
    TempTableGuard temps;
    const Review r = ReviewMovements(deleteChoice(f), temps);
    QCOMPARE(r.count, qint64(4));
    const QString ten(10, u' ');
    QCOMPARE(r.text, QStringLiteral("  Registros Encontrados: 4") + kCrLf + kCrLf + ten + QStringLiteral("Periodos  (3)") + kCrLf + ten
                         + QStringLiteral("Conceptos  (2)") + kCrLf + ten + QStringLiteral(" Empleados  (2)"));
}

void TestMovementCleanup::emptyReviewText()
{
    MovementFixture f;
    f.move(f.ana, 1, f.sueldo, 100);
    f.open();
    TempTableGuard temps;
    const Review r = ReviewMovements(deleteChoice(f), temps);
    QCOMPARE(r.count, qint64(0));
    QCOMPARE(r.text, QStringLiteral("  Registros Encontrados: 0") + kCrLf + kCrLf);
}

// Employees with a net-pay movement in the period, in the departments and codes,
// without the perception: each gets it once, however many net-pay movements or
// per-period rows they have; the review's count is what goes in.
void TestMovementCleanup::addsOncePerEmployeeAndPeriod_data()
{
    QTest::addColumn<int>("depIni");
    QTest::addColumn<int>("depFin");
    QTest::addColumn<QString>("codeTo");
    QTest::addColumn<QStringList>("receivers");
    QTest::newRow("every department") << 10 << 30 << "" << QStringList{"ana", "beto"};
    QTest::newRow("departments 20 to 30") << 20 << 30 << "" << QStringList{"beto"};
    QTest::newRow("codes up to 001") << 10 << 30 << "001" << QStringList{"ana"};
    QTest::newRow("department 30 only") << 30 << 30 << "" << QStringList{};
}

void TestMovementCleanup::addsOncePerEmployeeAndPeriod()
{
    QFETCH(int, depIni);
    QFETCH(int, depFin);
    QFETCH(QString, codeTo);
    QFETCH(QStringList, receivers);
    MovementFixture f;
    f.inDepartment(f.ana, 1, f.dep10);
    // Two per-period rows and two net-pay movements: still one perception.
    f.inDepartment(f.beto, 1, f.dep20);
    f.inDepartment(f.beto, 1, f.dep20);
    f.inDepartment(f.carla, 1, f.dep30);
    f.inDepartment(f.dario, 1, f.dep10);
    f.move(f.ana, 1, f.neto, 900);
    f.move(f.beto, 1, f.neto, 800);
    f.move(f.beto, 1, f.neto, 50);
    f.move(f.carla, 1, f.neto, 700);
    f.move(f.carla, 1, f.bono, 60);   // has it already
    // Dario has no net-pay movement; Ana's net pay of period 2 is another period.
    f.move(f.ana, 2, f.neto, 900);
    f.open();
    Choice c = addChoice(f);
    c.depIni = depIni;
    c.depFin = depFin;
    c.codeTo = codeTo;
    const QHash<QString, int> who = {{"ana", f.ana}, {"beto", f.beto}};
    TempTableGuard temps;
    const Review r = ReviewMovements(c, temps);
    QCOMPARE(r.count, qint64(receivers.size()));
    QVERIFY2(r.text.endsWith(QString(20, u' ') + QStringLiteral("Se Agregarán  (") + QString::number(receivers.size())
                             + QStringLiteral(")  Regs")),
             qPrintable(r.text));
    if (r.count > 0)
        QCOMPARE(AddConceptMovements(c), qint64(receivers.size()));
    QStringList expected;
    for (const QString &name : receivers)
        expected << QStringLiteral("%1|0|0|0|0").arg(who[name]);
    // Carla's own perception is there before and after.
    expected << QStringLiteral("%1|60|60|0|0").arg(f.carla);
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.section(u'|', 0, 0).toInt() < b.section(u'|', 0, 0).toInt(); });
    const QStringList got = MovementFixture::added(f.bono, f.period(1));
    QCOMPARE(got, expected);
}

// 10 % of the SAT-keyed perceptions: 1234.50 gives 123.45 in importe1 of the
// '042' and -123.45 of the '041', importetotal 0; 1.25 gives 0.125, which goes
// to the even cent 0.12. An employee who has one of the pair gets nothing.
void TestMovementCleanup::mixedPairAmounts()
{
    MovementFixture f;
    for (int e : {f.ana, f.beto, f.carla})
        f.inDepartment(e, 2, f.dep10);
    f.move(f.ana, 2, f.neto, 1000);
    f.move(f.ana, 2, f.sueldo, 1000);
    f.move(f.ana, 2, f.horas, 234.50);
    f.move(f.ana, 2, f.bono, 400);   // no SAT key: not counted
    f.move(f.ana, 1, f.sueldo, 999); // another period
    f.move(f.beto, 2, f.neto, 1);
    f.move(f.beto, 2, f.sueldo, 1.25);
    f.move(f.carla, 2, f.neto, 500);
    f.move(f.carla, 2, f.sueldo, 500);
    f.move(f.carla, 2, f.p041, -3);
    f.open();
    Choice c = addChoice(f, 2);
    c.mixtos = true;
    c.pctText = QStringLiteral("10.00");
    TempTableGuard temps;
    const Review r = ReviewMovements(c, temps);
    QCOMPARE(r.count, qint64(2));
    QVERIFY2(r.text.contains(QStringLiteral("YA con Conceptos  (1)")), qPrintable(r.text));
    QVERIFY2(r.text.endsWith(QStringLiteral("Se Agregarán  (4)  Regs")), qPrintable(r.text));
    QCOMPARE(AddMixedPerceptions(c, temps), qint64(4));
    QCOMPARE(MovementFixture::added(f.p042, f.period(2)),
             (QStringList{QStringLiteral("%1|0|123.45|0|0").arg(f.ana), QStringLiteral("%1|0|0.12|0|0").arg(f.beto)}));
    QCOMPARE(MovementFixture::added(f.p041, f.period(2)),
             (QStringList{QStringLiteral("%1|0|-123.45|0|0").arg(f.ana), QStringLiteral("%1|0|-0.12|0|0").arg(f.beto),
                          QStringLiteral("%1|-3|-3|0|0").arg(f.carla)}));
}

// What changed between the review and the action: a movement that is no longer
// zero stays; an employee who got the perception meanwhile does not get it twice.
void TestMovementCleanup::actionsRecheckAtTheirTime()
{
    MovementFixture f;
    const qint64 a = f.move(f.ana, 1, f.sueldo);
    const qint64 b = f.move(f.beto, 1, f.sueldo);
    f.inDepartment(f.ana, 3, f.dep10);
    f.inDepartment(f.beto, 3, f.dep10);
    f.move(f.ana, 3, f.neto, 100);
    f.move(f.beto, 3, f.neto, 100);
    f.open();
    {
        TempTableGuard temps;
        QCOMPARE(ReviewMovements(deleteChoice(f, u'P', 1, 1), temps).count, qint64(2));
        gCnn.Execute(QStringLiteral("UPDATE dbo.nom10007 SET importe2=7 WHERE idmovtopdo=%1").arg(b));
        QCOMPARE(DeleteZeroMovements(), qint64(1));
        QCOMPARE(MovementFixture::rows(QStringLiteral("SELECT idmovtopdo FROM dbo.nom10007 WHERE idmovtopdo IN (%1,%2)").arg(a).arg(b)),
                 ids({b}));
    }
    {
        TempTableGuard temps;
        const Choice c = addChoice(f, 3);
        QCOMPARE(ReviewMovements(c, temps).count, qint64(2));
        gCnn.Execute(QStringLiteral("INSERT INTO dbo.nom10007 (idperiodo,idempleado,idconcepto,importetotal,importe1,valor,idmovtopermanente) VALUES (%1,%2,%3,5,5,0,0)")
                         .arg(f.period(3)).arg(f.beto).arg(f.bono));
        QCOMPARE(AddConceptMovements(c), qint64(1));
        QCOMPARE(MovementFixture::added(f.bono, f.period(3)),
                 (QStringList{QStringLiteral("%1|0|0|0|0").arg(f.ana), QStringLiteral("%1|5|5|0|0").arg(f.beto)}));
    }
}

// A statement that fails in the middle of an action: the action is undone whole
// and the error reaches the caller; no transaction stays open.
void TestMovementCleanup::failedActionChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("deletion") << "delete";
    QTest::newRow("one perception") << "add";
    QTest::newRow("mixed pair") << "mixed";
}

void TestMovementCleanup::failedActionChangesNothing()
{
    QFETCH(QString, action);
    MovementFixture f;
    f.move(f.ana, 1, f.sueldo);
    const qint64 second = f.move(f.beto, 1, f.sueldo);
    for (int e : {f.ana, f.beto, f.carla}) {
        f.inDepartment(e, 4, f.dep10);
        f.move(e, 4, f.neto, 100);
        f.move(e, 4, f.sueldo, 100);
    }
    // The second row written (or deleted) fails. The stand-in takes neither triggers
    // nor partial indexes, so they go into the company's file directly.
    if (action == QLatin1String("delete"))
        f.company.file().exec(QStringLiteral("CREATE TRIGGER NoDelete BEFORE DELETE ON nom10007 WHEN OLD.idmovtopdo=%1"
                                             " BEGIN SELECT RAISE(ABORT,'borrado bloqueado'); END").arg(second));
    else
        f.company.file().exec(QStringLiteral("CREATE UNIQUE INDEX Index_OneAdded ON nom10007 (idconcepto) WHERE idconcepto=%1")
                                  .arg(action == QLatin1String("mixed") ? f.p041 : f.bono));
    f.open();
    Choice c = action == QLatin1String("delete") ? deleteChoice(f, u'P', 1, 1) : addChoice(f, 4);
    c.mixtos = action == QLatin1String("mixed");
    c.pctText = QStringLiteral("10");
    TempTableGuard temps;
    QCOMPARE(ReviewMovements(c, temps).count, action == QLatin1String("delete") ? qint64(2) : qint64(3));
    const QStringList before = MovementFixture::movements();
    bool raised = false;
    try {
        if (action == QLatin1String("delete"))
            DeleteZeroMovements();
        else if (c.mixtos)
            AddMixedPerceptions(c, temps);
        else
            AddConceptMovements(c);
    } catch (const std::exception &) {
        raised = true;
    }
    QVERIFY(raised);
    QCOMPARE(MovementFixture::movements(), before);
    // The connection is out of any transaction: a new one can start.
    gCnn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
}

void TestMovementCleanup::numbers_data()
{
    QTest::addColumn<QString>("pctText");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<qint64>("total4");
    QTest::addColumn<QString>("amount");
    // "###0.00"; the amount: total x pct / 100 to the cent, ties to the even cent.
    QTest::newRow("12.5") << "12.5" << "12.50" << qint64(10000000) << "125";
    QTest::newRow("empty") << "" << "0.00" << qint64(10000) << "0";
    QTest::newRow("letters after") << "7abc" << "7.00" << qint64(15000) << "0.1";
    QTest::newRow("tie to even down") << "10" << "10.00" << qint64(12500) << "0.12";
    QTest::newRow("tie to even up") << "10" << "10.00" << qint64(13500) << "0.14";
    QTest::newRow("negative total") << "10" << "10.00" << qint64(-12345000) << "-123.45";
    QTest::newRow("second point ends it") << "3.5.7" << "3.50" << qint64(1000000) << "3.5";
    // Empty amount: the product does not fit and is refused instead of wrapping around.
    QTest::newRow("largest money at 100 percent") << "100" << "100.00" << qint64(9000000000000000000) << "";
    QTest::newRow("large negative at 50 percent") << "50" << "50.00" << qint64(-4000000000000000000) << "";
    QTest::newRow("large but exact") << "100" << "100.00" << qint64(9000000000000) << "900000000";
}

void TestMovementCleanup::numbers()
{
    QFETCH(QString, pctText);
    QFETCH(QString, formatted);
    QFETCH(qint64, total4);
    QFETCH(QString, amount);
    QCOMPARE(FormatPercent(pctText), formatted);
    if (amount.isEmpty())
        QVERIFY_THROWS_EXCEPTION(AmountOverflow, MixedAmountCents(total4, LeadingPercent(pctText)));
    else
        QCOMPARE(CentsLiteral(MixedAmountCents(total4, LeadingPercent(pctText))), amount);
}

VIRELDO_TEST_MAIN(TestMovementCleanup)
#include "tst_movementcleanup.moc"
