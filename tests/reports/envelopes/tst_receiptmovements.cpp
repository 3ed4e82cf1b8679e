// A receipt's concept lines from the run's movement tables.

#include "CoreFixture.h"
#include "ReceiptMovements.h"
#include "SqliteDriver.h"

#include <QHash>
#include <QTest>

namespace {

int gLastMovement = 0;

// The id of a concept: one per kind, number and name (two concepts may share a kind and number).
int ConceptId(const char *type, int number, const char *description)
{
    static QHash<QString, int> ids;
    const QString key = QStringLiteral("%1|%2|%3").arg(QLatin1String(type)).arg(number).arg(QLatin1String(description));
    if (!ids.contains(key))
        ids.insert(key, int(ids.size()) + 1);
    return ids.value(key);
}

// One movement row of #Temp_Movs, each with an id of its own in the order made.
QString Mov(int emp, int per, const char *type, int number, const char *description, bool inKind, const char *satKey,
            const char *total, const char *i1, const char *i2, const char *kindMP = "", int agreed = 0, int applied = 0,
            const char *agreedAmount = "0", const char *accumulated = "0", const char *dscMP = "", int idMP = 0)
{
    return QStringLiteral("SELECT %1 AS idempleado,%2 AS idperiodo,'%3' AS tipoconcepto,%4 AS numeroconcepto,'%5' AS DscConcepto,"
                          "%6 AS especie,'%7' AS CveAgrSAT,%8 AS ImpteT,%9 AS Impte1,%10 AS Impte2,'%11' AS TipoMP,"
                          "%12 AS TotNumPagsMP,%13 AS NumPagoMP,%14 AS ImpteTotMP,%15 AS ImpteAcuMP,'%16' AS DscMP,%17 AS IdMovPerm,"
                          "%18 AS idcm,%19 AS IdMov")
        .arg(emp).arg(per).arg(QLatin1String(type)).arg(number).arg(QLatin1String(description)).arg(inKind ? 1 : 0)
        .arg(QLatin1String(satKey), QLatin1String(total), QLatin1String(i1), QLatin1String(i2), QLatin1String(kindMP))
        .arg(agreed).arg(applied).arg(QLatin1String(agreedAmount), QLatin1String(accumulated), QLatin1String(dscMP)).arg(idMP)
        .arg(ConceptId(type, number, description))
        .arg(++gLastMovement);
}

QStringList Lines(const ReceiptConceptArrays &c, const Currency &net = Currency())
{
    QStringList out;
    for (const PerceptionLine &p : c.perceptions)
        out << QStringLiteral("P|%1|%2|%3|%4|%5|%6|%7").arg(p.key, p.description, p.inKind, p.satKey, p.taxed.toString(4),
                                                          p.exempt.toString(4), p.total.toString(4));
    for (const DeductionLine &d : c.deductions)
        out << QStringLiteral("D|%1|%2|%3|%4|%5").arg(d.key, d.description, d.inKind, d.satKey, d.amount.toString(4));
    out << QStringLiteral("N|") + net.toString(4);
    return out;
}

// The statements the stand-in ran, while a test looks (its hook is set when the connection opens).
std::function<void(const QString &)> gStatementSeen;

// What a stamped receipt's XML brought before the tables complete it.
ReceiptConceptArrays FromXml()
{
    ReceiptConceptArrays c;
    c.perceptions.push_back({QStringLiteral("001"), QStringLiteral("Sueldo"), QString(), QStringLiteral("001"),
                             Currency::fromUnits(100), Currency::fromUnits(50), Currency::fromUnits(150)});
    c.perceptions.push_back({QStringLiteral("005"), QStringLiteral("Despensa"), QString(), QStringLiteral("029"), Currency(),
                             Currency::fromUnits(80), Currency::fromUnits(80)});
    c.deductions.push_back({QStringLiteral("060"), QStringLiteral("Prestamo"), QString(), QStringLiteral("004"), Currency::fromUnits(1)});
    c.deductions.push_back({QStringLiteral("072"), QStringLiteral("Uniformes"), QString(), QStringLiteral("004"), Currency::fromUnits(30)});
    return c;
}

} // namespace

class TestReceiptMovements : public QObject
{
    Q_OBJECT

    CoreFixture *f = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        f = new CoreFixture;
        sql::SqliteDriver::setStatementLog([](const QString &text, qint64) {
            if (gStatementSeen)
                gStatementSeen(text);
        });
        f->open();
        const QStringList rows{
            Mov(1, 10, "D", 60, "Prestamo", false, "004", "200", "0", "0", "i", 10, 3, "3000", "1599.50", " Prestamo", 7),
            Mov(1, 10, "P", 1, "Sueldo", false, "001", "150", "100", "50"),
            Mov(1, 10, "N", 999, "Neto", false, "", "1234.56", "0", "0"),
            Mov(1, 10, "P", 5, "Despensa", true, "029", "80", "0", "80"),
            Mov(1, 10, "D", 52, "ISR", false, "002", "12.34", "0", "0"),
            Mov(1, 10, "D", 61, "Caja", false, "004", "10", "0", "0", "I", 9999, 1, "100", "0"),
            Mov(1, 10, "D", 62, "Fondo", false, "004", "10", "0", "0", "I", 5, 1, "100", "0", "_interno"),
            Mov(1, 10, "D", 70, "Comedor", true, "", "45", "0", "0"),
            Mov(1, 10, "D", 71, "Vales", true, "  ", "5", "0", "0"),
            Mov(1, 10, "D", 72, "Uniformes", true, "004", "30", "0", "0"),
            Mov(1, 11, "P", 1, "Sueldo", false, "001", "999", "999", "0"),
            Mov(2, 10, "P", 1, "Sueldo", false, "001", "1", "1", "0"),
        };
        gCnn.Execute(QStringLiteral("SELECT * INTO #Temp_Movs FROM (") + rows.join(QStringLiteral(" UNION ALL ")) +
                     QStringLiteral(") AS T"));
        gCnn.Execute(QStringLiteral("SELECT * INTO #Temp_Oblig108 FROM (SELECT 1 AS idempleado,10 AS idperiodo,150 AS ImpteT"
                                    " UNION ALL SELECT 1,11,900 UNION ALL SELECT 1,10,50) AS T"));
    }
    void cleanupTestCase()
    {
        delete f;
        sql::SqliteDriver::setStatementLog({});
    }

    void marker()
    {
        QCOMPARE(InstallmentMarker(3, 10, *Currency::parse(u"1400.50")), QStringLiteral("|3/10|1400.5"));
        QCOMPARE(InstallmentMarker(1, 2, Currency::fromUnits(0)), QStringLiteral("|1/2|0"));
    }

    void tableRoad()
    {
        ReceiptConceptArrays c;
        Currency net;
        LoadReceiptMovements(1, 10, c, net);
        QCOMPARE(net, *Currency::parse(u"1234.56"));
        QCOMPARE(int(c.perceptions.size()), 2);
        QCOMPARE(c.perceptions[0].key, QStringLiteral("001"));
        QCOMPARE(c.perceptions[0].taxed, Currency::fromUnits(100));
        QCOMPARE(c.perceptions[0].exempt, Currency::fromUnits(50));
        QCOMPARE(c.perceptions[0].total, Currency::fromUnits(150));
        QCOMPARE(c.perceptions[1].inKind, QStringLiteral("*"));
        // In concept-number order; only a lower- or upper-case "I" movement under the limits,
        // not starting with "_", carries the marker: 3 of 10 paid, 3000 - 1599.50 left.
        QStringList descriptions;
        for (const DeductionLine &d : c.deductions)
            descriptions << d.key + QLatin1Char(' ') + d.description;
        QCOMPARE(descriptions, (QStringList{"052 ISR", "060 Prestamo|3/10|1400.5", "061 Caja", "062 Fondo", "070 Comedor", "071 Vales", "072 Uniformes"}));
    }

    void xmlRoadAdditions()
    {
        ReceiptConceptArrays c;
        c.deductions.push_back({QStringLiteral("052"), QStringLiteral("ISR"), QString(), QStringLiteral("002"), Currency::fromUnits(1)});
        c.deductions.push_back({QStringLiteral("0060"), QStringLiteral("Prestamo"), QString(), QStringLiteral("004"), Currency::fromUnits(1)});
        c.deductions.push_back({QStringLiteral("X"), QStringLiteral("Otro"), QString(), QStringLiteral("004"), Currency::fromUnits(1)});
        c.deductions.push_back({QStringLiteral("072"), QStringLiteral("Uniformes"), QString(), QStringLiteral("004"), Currency::fromUnits(30)});
        // XML perceptions: the receipt pays concept 5 in kind, concept 1 in cash; concept 60 is a
        // deduction in kind only of another receipt's kind (a perception key never marks a deduction).
        c.perceptions.push_back({QStringLiteral("001"), QStringLiteral("Sueldo"), QString(), QStringLiteral("001"),
                                 Currency::fromUnits(100), Currency::fromUnits(50), Currency::fromUnits(150)});
        c.perceptions.push_back({QStringLiteral("005"), QStringLiteral("Despensa"), QString(), QStringLiteral("029"),
                                 Currency(), Currency::fromUnits(80), Currency::fromUnits(80)});
        c.perceptions.push_back({QStringLiteral("070"), QStringLiteral("Comedor"), QString(), QStringLiteral("038"),
                                 Currency(), Currency::fromUnits(1), Currency::fromUnits(1)});
        LoadInKindLines(1, 10, c);
        LoadInstallments(1, 10, c);
        QCOMPARE(c.perceptions[0].inKind, QString());
        QCOMPARE(c.perceptions[1].inKind, QStringLiteral("*"));
        QCOMPARE(c.perceptions[2].inKind, QString());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(c.deductions[i].inKind, QString());
        // A deduction in kind that has a grouping key comes in the XML: marked there, not added again.
        QCOMPARE(c.deductions[3].inKind, QStringLiteral("*"));
        QCOMPARE(int(c.deductions.size()), 6);
        QCOMPARE(c.deductions[1].description, QStringLiteral("Prestamo|3/10|1400.5"));
        QCOMPARE(c.deductions[2].description, QStringLiteral("Otro"));
        // In-kind deductions without a grouping key follow, marked, without a key of their own.
        QCOMPARE(c.deductions[4].key, QStringLiteral("070"));
        QCOMPARE(c.deductions[4].inKind, QStringLiteral("*"));
        QVERIFY(c.deductions[4].satKey.isEmpty());
        QCOMPARE(c.deductions[5].key, QStringLiteral("071"));
    }

    // A stamped receipt's deduction lines each take the marker of their own movement: one of
    // their concept number and amount, each movement one line; a movement of the number that is
    // no installment takes its line and gives it nothing. Two loans of concept 52, 60 payments
    // agreed and 47 made: 180.00 a payment leaves 180 x 13 = 2,340, 95.50 leaves 1,241.50.
    void stampedLinesTakeTheirOwnMovement_data()
    {
        QTest::addColumn<int>("employee");
        QTest::addColumn<QStringList>("lines");       // the XML's deductions: key and amount
        QTest::addColumn<QStringList>("described");   // their descriptions afterwards
        // Loans of concept 52, each with payments agreed and made of its own, so that a line
        // shows whose marker it took; `permanent` orders them among the concept's movements.
        struct Loan
        {
            const char *name;
            int agreed, applied;
            const char *agreedAmount, *paid;
            int permanent;
            // Its movement in employee 40 + row's receipt of period 10.
            QString movement(int e, const char *amount) const
            {
                return Mov(e, 10, "D", 52, "Prestamo", false, "004", amount, "0", "0", "I", agreed, applied, agreedAmount, paid,
                           name, permanent);
            }
            // What its line shows: payments made of those agreed, and the balance (agreed less paid).
            QString described() const
            {
                return QStringLiteral("Prestamo")
                       + InstallmentMarker(applied, agreed, *Currency::parse(QString::fromLatin1(agreedAmount))
                                                                  - *Currency::parse(QString::fromLatin1(paid)));
            }
        };
        const Loan a{"Prestamo A", 60, 47, "10800", "8460", 1}, b{"Prestamo B", 30, 12, "5730", "4488.5", 2},
            c{"Prestamo C", 10, 3, "1000", "300", 3}, d{"Prestamo D", 8, 5, "320", "200", 4};
        const Loan *none = nullptr;
        struct Case
        {
            const char *name;
            QStringList movements, lines;
            std::vector<const Loan *> taken;   // whose marker each line shows; none: no marker
        };
        const int first = 40;
        const auto e = [first](int row) { return first + row; };
        const Case cases[] = {
            {"two loans, lines in their order", {a.movement(e(0), "180"), b.movement(e(0), "95.5")}, {"052 180", "052 95.50"},
             {&a, &b}},
            {"two loans, lines the other way", {a.movement(e(1), "180"), b.movement(e(1), "95.5")}, {"052 95.50", "052 180.00"},
             {&b, &a}},
            // A plain deduction of the number (no installment), first in line order.
            {"a loan and a plain movement",
             {Mov(e(2), 10, "D", 52, "Prestamo", false, "004", "95.5", "0", "0"), a.movement(e(2), "180")},
             {"052 180", "052 95.5"}, {&a, none}},
            {"a loan and a hidden one",
             {a.movement(e(3), "180"), Mov(e(3), 10, "D", 52, "Prestamo", false, "004", "95.5", "0", "0", "I", 60, 47, "5730",
                                         "4488.5", "_interno", 3)},
             {"052 95.50", "052 180"}, {none, &a}},
            // The tables hold the second loan at another amount than the receipt (changed after
            // the stamp): the first line takes its own, the second what is left of its number; a
            // number without movements gets nothing.
            {"an amount the tables do not hold", {a.movement(e(4), "180"), b.movement(e(4), "95.49")},
             {"052 95.50", "052 180", "053 180"}, {&b, &a, none}},
            // As many lines as movements, one loan changed after the stamp to the other's amount:
            // both movements have the amount of one line, and that line takes the one at its own
            // place among the number's lines; the other line, the one left.
            {"the first loan changed to the second's amount", {a.movement(e(5), "95.5"), b.movement(e(5), "95.5")},
             {"052 180", "052 95.50"}, {&a, &b}},
            {"the second loan changed to the first's amount", {a.movement(e(6), "180"), b.movement(e(6), "180")},
             {"052 180", "052 95.50"}, {&a, &b}},
            // A line of the number with no movement (gone after the stamp) ahead of two loans of
            // one amount: the places after it no longer match, and the loans' lines take them in
            // their order.
            {"a line with no movement before two equal loans", {a.movement(e(7), "95.5"), b.movement(e(7), "95.5")},
             {"052 70", "052 95.50", "052 95.50"}, {none, &a, &b}},
            // A loan with no line (granted after the stamp), the lines in another order than the
            // movements: the lines of one amount take that amount's loans in their order.
            {"a movement with no line",
             {a.movement(e(8), "95.5"), b.movement(e(8), "95.5"), c.movement(e(8), "180"), d.movement(e(8), "40")},
             {"052 180", "052 95.50", "052 95.50"}, {&c, &a, &b}},
        };
        for (const Case &k : cases) {
            for (const QString &row : k.movements)
                gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Movs ") + row);
            QStringList described;
            for (const Loan *loan : k.taken)
                described << (loan ? loan->described() : QStringLiteral("Prestamo"));
            QTest::newRow(k.name) << e(int(&k - cases)) << k.lines << described;
        }
    }

    void stampedLinesTakeTheirOwnMovement()
    {
        QFETCH(int, employee);
        QFETCH(QStringList, lines);
        ReceiptConceptArrays c;
        for (const QString &line : std::as_const(lines))
            c.deductions.push_back({line.section(QLatin1Char(' '), 0, 0), QStringLiteral("Prestamo"), QString(), QStringLiteral("004"),
                                    *Currency::parse(line.section(QLatin1Char(' '), 1))});
        LoadInstallments(employee, 10, c);
        QStringList described;
        for (const DeductionLine &d : c.deductions)
            described << d.description;
        QTEST(described, "described");
    }

    // Many receipts a statement give each receipt the lines its own statements give it, in the
    // same order, whatever road it takes and wherever a read of many begins or ends.
    void manyReceiptsAStatement()
    {
        // Receipt 3/10 holds two movements of concept 60 (two loans) and two in-kind deductions
        // without a key of the same number; 500 receipts of period 20 make more than one read.
        QStringList rows{
            Mov(3, 10, "D", 60, "Prestamo A", false, "004", "100", "0", "0", "I", 10, 2, "1000", "200", "Prestamo A", 9),
            Mov(3, 10, "D", 60, "Prestamo B", false, "004", "50", "0", "0", "I", 4, 1, "400", "100", "Prestamo B", 8),
            Mov(3, 10, "D", 70, "Comedor", true, "", "45", "0", "0"),
            Mov(3, 10, "D", 70, "Comedor 2", true, "", "15", "0", "0"),
            Mov(3, 10, "P", 5, "Despensa", true, "029", "80", "0", "80"),
            Mov(3, 10, "N", 999, "Neto", false, "", "10", "0", "0"),
        };
        for (const QString &row : std::as_const(rows))
            gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Movs ") + row);
        std::vector<ReceiptMovementReads::Receipt> receipts{{1, 10, false}, {1, 11, true}, {2, 10, true}, {3, 10, false}};
        for (int i = 0; i < 500; ++i) {
            const int employee = 100 + i;
            receipts.push_back({employee, 20, i % 2 == 1});
            gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Movs ") +
                         Mov(employee, 20, "P", 1, "Sueldo", false, "001", "150", "100", "50"));
            gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Movs ") +
                         Mov(employee, 20, "D", 60 + i % 3, "Prestamo", i % 5 == 0, i % 7 == 0 ? "" : "004", "20", "0", "0", "I",
                             12, 3, "600", "60", "Prestamo", i));
            gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Movs ") + Mov(employee, 20, "N", 999, "Neto", false, "", "130", "0", "0"));
        }

        // The run's pattern: a stamped receipt completes its XML lines, the others read theirs.
        int reads = 0;
        gStatementSeen = [&reads](const QString &text) {
            if (text.contains(QLatin1String("\"#Temp_Movs\" WHERE")))
                ++reads;
        };
        ReceiptMovementReads many(receipts);
        std::vector<QStringList> fromMany;
        for (const ReceiptMovementReads::Receipt &r : receipts) {
            ReceiptConceptArrays c = r.tableRoad ? ReceiptConceptArrays() : FromXml();
            Currency net;
            if (r.tableRoad) {
                many.movements(r.employeeId, r.periodId, c, net);
            } else {
                many.inKindLines(r.employeeId, r.periodId, c);
                many.installments(r.employeeId, r.periodId, c);
            }
            fromMany.push_back(Lines(c, net));
        }
        gStatementSeen = {};
        // 252 receipts a road: two reads of each kind, not one a receipt.
        QCOMPARE(reads, 6);

        for (size_t i = 0; i < receipts.size(); ++i) {
            const ReceiptMovementReads::Receipt &r = receipts[i];
            ReceiptConceptArrays c = r.tableRoad ? ReceiptConceptArrays() : FromXml();
            Currency net;
            if (r.tableRoad) {
                LoadReceiptMovements(r.employeeId, r.periodId, c, net);
            } else {
                LoadInKindLines(r.employeeId, r.periodId, c);
                LoadInstallments(r.employeeId, r.periodId, c);
            }
            QCOMPARE(fromMany[i], Lines(c, net));
        }
        // Two loans of number 60 in receipt 3/10, neither of the line's amount: the first in the
        // receipt's line order (concept "Prestamo A", made first) marks it, 2 of 10 paid, 1000 -
        // 200 left.
        QVERIFY(fromMany[3].contains(QStringLiteral("D|060|Prestamo|2/10|800||004|1.0000")));

        // A receipt that had to leave its XML for the tables, and one the run never listed, read
        // the same lines as alone; every road read again from there on gives the same.
        ReceiptMovementReads again(receipts);
        for (const auto &[employee, period] : {std::pair{3, 10}, std::pair{1, 10}, std::pair{999, 10}, std::pair{101, 20}}) {
            ReceiptConceptArrays a, b;
            Currency netA, netB;
            again.movements(employee, period, a, netA);
            LoadReceiptMovements(employee, period, b, netB);
            QCOMPARE(Lines(a, netA), Lines(b, netB));
        }
    }

    void obligation108PerReceipt()
    {
        QCOMPARE(ReadOblig108(1, 10), Currency::fromUnits(200));
        QCOMPARE(ReadOblig108(1, 11), Currency::fromUnits(900));
        QCOMPARE(ReadOblig108(2, 10), Currency());
    }
};

VIRELDO_TEST_MAIN(TestReceiptMovements)
#include "tst_receiptmovements.moc"
