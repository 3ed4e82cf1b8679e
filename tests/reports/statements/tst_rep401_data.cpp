// The account statement's period matrix: which movement lands in which cell,
// and the flags and notes that mark doubtful movements.

#include <QTest>

#include "Rep401Data.h"

using namespace rep401;

Q_DECLARE_METATYPE(rep401::Movement)

namespace {
Currency money(double d) { return Currency::fromDouble(d); }

Movement mov(char kind, double total, double i1 = 0, double i2 = 0, double i3 = 0, double i4 = 0, double reported = 0)
{
    Movement m;
    m.kind = QLatin1Char(kind);
    m.total = money(total);
    m.parts[0] = money(i1);
    m.parts[1] = money(i2);
    m.parts[2] = money(i3);
    m.parts[3] = money(i4);
    m.reported = money(reported);
    return m;
}
} // namespace

class TestRep401Data : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void comboTextAndCodes();
    void keys();
    void flags_data();
    void flags();
    void notes();
    void movementsAddUp();
};

void TestRep401Data::comboTextAndCodes()
{
    // The number left-aligned in four characters, a blank, the trimmed description.
    QCOMPARE(ConceptComboText(1, QStringLiteral(" Sueldo ")), QStringLiteral("1    Sueldo"));
    QCOMPARE(ConceptComboText(1234, QStringLiteral("Bono")), QStringLiteral("1234 Bono"));
    QCOMPARE(ConceptComboText(12345, QStringLiteral("Bono")), QStringLiteral("1234 Bono"));
    const ConceptChoice c{QLatin1Char('-'), QLatin1Char('D'), 7, ConceptComboText(52, QStringLiteral("Préstamo"))};
    QCOMPARE(c.code(), QStringLiteral("-D0052"));
    QCOMPARE(c.label(), QStringLiteral("-D52   Préstamo"));
}

void TestRep401Data::keys()
{
    const QList<ConceptChoice> concepts = {
        {QLatin1Char('+'), QLatin1Char('P'), 1, ConceptComboText(0, QStringLiteral("Neto"))},
        {QLatin1Char('-'), QLatin1Char('D'), 2, ConceptComboText(1, QStringLiteral("ISR"))},
        {QLatin1Char('+'), QLatin1Char('P'), 3, ConceptComboText(1, QStringLiteral("Sueldo"))}};
    const MatrixKeys k(concepts, {3, 4, 6});
    // A net-amount concept listed under "Percepción" takes its movements as a perception.
    QCOMPARE(k.conceptIndex(QLatin1Char('N'), 0), 0);
    QCOMPARE(k.conceptIndex(QLatin1Char('D'), 1), 1);
    QCOMPARE(k.conceptIndex(QLatin1Char('P'), 1), 2);
    // The kind tells D1 from P1; a concept not chosen has no row.
    QCOMPARE(k.conceptIndex(QLatin1Char('O'), 1), -1);
    QCOMPARE(k.periodIndex(6), 2);
    QCOMPARE(k.periodIndex(5), -1);
}

void TestRep401Data::flags_data()
{
    QTest::addColumn<Movement>("m");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("mismatch");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("zero");
    // The parts may differ from the total by 0.10 at most.
    QTest::newRow("parts off by 0.10") << mov('P', 100.10, 60, 40) << false << false << false << false << false;
    QTest::newRow("parts off by 0.11") << mov('P', 100.11, 60, 40) << false << true << false << false << false;
    QTest::newRow("net concept is a perception") << mov('N', 100, 50, 0) << false << true << false << false << false;
    QTest::newRow("negative part") << mov('P', 100, 150, -50) << false << false << true << false << false;
    QTest::newRow("negative part 4 only") << mov('P', 100, 60, 40, 0, -1) << false << false << true << false << false;
    // Deductions and obligations are not checked, but still reported and zero.
    QTest::newRow("deduction") << mov('D', -20, 5, 0, 0, 0, 3) << false << false << false << true << false;
    QTest::newRow("obligation all zero") << mov('O', 0) << false << false << false << false << true;
    QTest::newRow("checks skipped") << mov('P', 100, -1, 0) << true << false << false << false << false;
    // The reported amount counts when it rounds (half to even) to a whole number other than 0.
    QTest::newRow("reported 0.50") << mov('P', 1, 1, 0, 0, 0, 0.5) << false << false << false << false << false;
    QTest::newRow("reported 0.51") << mov('P', 1, 1, 0, 0, 0, 0.51) << false << false << false << true << false;
    QTest::newRow("valor only") << [] { Movement m = mov('P', 0); m.value = money(3); return m; }() << false << false
                                << false << false << true;
}

void TestRep401Data::flags()
{
    QFETCH(Movement, m);
    QFETCH(bool, skip);
    Cell c;
    AddMovement(c, m, skip);
    QTEST(c.mismatch, "mismatch");
    QTEST(c.negative, "negative");
    QTEST(c.reported, "reported");
    QTEST(c.zero, "zero");
    QCOMPARE(c.amount, m.total.rounded(2));
}

void TestRep401Data::notes()
{
    Cell c;
    AddMovement(c, mov('P', 1000, -1234.5, 2000), false);
    QVERIFY(c.mismatch && c.negative);
    QCOMPARE(c.note, QStringLiteral("ImpT<>(Imp1+Imp2)\n  Imp1 -1,234.50\n  Imp2 2,000.00\n  Imp(1+2) 765.50\n"
                                    "\nNegativos\n  Imp1 -1,234.50"));
    // A second movement of the cell adds its own note after the first one's: each is named.
    AddMovement(c, mov('P', 10, 1, 2), false);
    QCOMPARE(c.note, QStringLiteral("ImpT<>(Imp1+Imp2)\n  Imp1 -1,234.50\n  Imp2 2,000.00\n  Imp(1+2) 765.50\n"
                                    "\nNegativos\n  Imp1 -1,234.50"
                                    "\nImpT<>(Imp1+Imp2)\n  Imp1 1.00\n  Imp2 2.00\n  Imp(1+2) 3.00\n"));
    // One without a note adds nothing; a negatives note after a note opens a line of its own.
    AddMovement(c, mov('P', 5, 5, 0), false);
    AddMovement(c, mov('P', -5, -5, 0), false);
    QVERIFY(c.note.endsWith(QStringLiteral("Imp(1+2) 3.00\n\nNegativos\n  ImpT -5.00\n  Imp1 -5.00")));
    Cell n;
    AddMovement(n, mov('P', -5, -5, 0), false);
    QCOMPARE(n.note, QStringLiteral("Negativos\n  ImpT -5.00\n  Imp1 -5.00"));
}

void TestRep401Data::movementsAddUp()
{
    Cell c;
    Movement a = mov('P', 1500.004, 1500.004);
    a.value = money(7.5);
    AddMovement(c, a, false);
    AddMovement(c, mov('P', 0), false);
    AddMovement(c, mov('P', 1500, 1400, 0), false);
    // Each amount is rounded to cents before it is added.
    QCOMPARE(c.amount, money(3000));
    QCOMPARE(c.detail[0], money(2900));
    QCOMPARE(c.detail[4], money(7.5));
    // Either movement sets the flags.
    QVERIFY(c.zero && c.mismatch && !c.negative);
}

VIRELDO_TEST_MAIN(TestRep401Data)
#include "tst_rep401_data.moc"
