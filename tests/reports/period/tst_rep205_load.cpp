// The voucher-card load's records against the layout as the card service
// defines it, field by field, and the window's defaults file.

#include <QTest>

#include "Rep205Load.h"

#include <QTemporaryDir>

using namespace rep205;

namespace {

// Slices of a record by the layout's 1-based positions.
QString at(const QString &record, int from, int to) { return record.mid(from - 1, to - from + 1); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A QVERIFY in this void helper returns from the helper only; the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Builds the records as text and compares slices, so the counts of characters per field are
// checked directly.
class TestRep205Load : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void detailRecord_data();
    void detailRecord();
    void summaryRecord_data();
    void summaryRecord();
    void cardRefusal();
    void edenRedHeader();
    void digitsText();
    void rangeItems();
    void defaultsFile();
};

// "06" (35 characters): 1-2 "06", 3-9 sequence "0000000", 10-25 card number
// (16 characters, zeros on the left), 26-35 amount "0000000.00".
void TestRep205Load::detailRecord_data()
{
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("seqField");
    QTest::addColumn<QString>("cardField");
    // A row with an empty amount expects DetailRecord to refuse the record.
    QTest::addColumn<QString>("amountField");   // empty: the record cannot hold it
    QTest::newRow("full card") << 1 << "4189143012345678" << qint64(123456) << "0000001" << "4189143012345678"
                               << "0001234.56";
    // A short card is padded on the left with zeros to sixteen digits; no card gives sixteen
    // zeros.
    QTest::newRow("short card") << 27 << "12345" << qint64(5) << "0000027" << "0000000000012345" << "0000000.05";
    QTest::newRow("no card") << 3 << "" << qint64(100) << "0000003" << "0000000000000000" << "0000001.00";
    // 999999999 cents is 9999999.99, the widest amount the ten characters hold.
    QTest::newRow("largest amount") << 9999999 << "1" << qint64(999999999) << "9999999" << "0000000000000001"
                                    << "9999999.99";
    // 1000000000 cents is 10000000.00, which needs eight whole digits, so the record is refused.
    QTest::newRow("ten million") << 1 << "1" << qint64(1000000000) << "" << "" << "";
    // An eight-digit sequence and a 17-digit card are refused the same way.
    QTest::newRow("sequence too long") << 10000000 << "1" << qint64(100) << "" << "" << "";
    QTest::newRow("card of 17") << 1 << "12345678901234567" << qint64(100) << "" << "" << "";
}

void TestRep205Load::detailRecord()
{
    QFETCH(int, sequence);
    QFETCH(QString, card);
    QFETCH(qint64, cents);
    QFETCH(QString, seqField);
    QFETCH(QString, cardField);
    QFETCH(QString, amountField);
    const std::optional<QString> r = DetailRecord(sequence, card, cents);
    if (amountField.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    // 2 + 7 + 16 + 10 makes the 35 characters.
    QCOMPARE(r->size(), 35);
    QCOMPARE(at(*r, 1, 2), QStringLiteral("06"));
    QCOMPARE(at(*r, 3, 9), seqField);
    QCOMPARE(at(*r, 10, 25), cardField);
    QCOMPARE(at(*r, 26, 35), amountField);
}

// "05" (61 characters): 1-2 "05", 3-10 client (8 digits), 11-40 thirty "0",
// 41-47 record count "0000000", 48-59 total "000000000.00", 60-61 "88".
void TestRep205Load::summaryRecord_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("countField");
    QTest::addColumn<QString>("totalField");   // empty: the record cannot hold it
    QTest::newRow("usual") << "00001234" << 3 << qint64(1500075) << "0000003" << "000015000.75";
    // 99999999999 cents is 999999999.99, the widest total the twelve characters hold; 100000000000
    // cents needs ten whole digits.
    QTest::newRow("largest total") << "99999999" << 9999999 << qint64(99999999999) << "9999999" << "999999999.99";
    QTest::newRow("a thousand million") << "00000001" << 1 << qint64(100000000000) << "" << "";
    QTest::newRow("count too long") << "00000001" << 10000000 << qint64(1) << "" << "";
}

void TestRep205Load::summaryRecord()
{
    QFETCH(QString, client);
    QFETCH(int, count);
    QFETCH(qint64, cents);
    QFETCH(QString, countField);
    QFETCH(QString, totalField);
    const std::optional<QString> r = SummaryRecord(client, count, cents);
    if (totalField.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    // 2 + 8 + 30 + 7 + 12 + 2 makes the 61 characters.
    QCOMPARE(r->size(), 61);
    QCOMPARE(at(*r, 1, 2), QStringLiteral("05"));
    QCOMPARE(at(*r, 3, 10), client);
    QCOMPARE(at(*r, 11, 40), QString(30, QLatin1Char('0')));
    QCOMPARE(at(*r, 41, 47), countField);
    QCOMPARE(at(*r, 48, 59), totalField);
    QCOMPARE(at(*r, 60, 61), QStringLiteral("88"));
    QCOMPARE(MarkerLine(), QStringLiteral("STK.SALTIT.P88"));
}

void TestRep205Load::cardRefusal()
{
    // The second argument of CardRefusal picks the standard layout when true and EDENRED when
    // false; an empty result means the card is accepted.
    const struct { const char *card; bool standardOk, edenRedOk; } cases[] = {
        {"4189143012345678", true, true},
        {"", false, false},                    // a load onto no card
        {"12345678901234567", false, true},   // the standard record would cut it
        {"4189 1430 1212 3434", false, false},
        {"4189-1430", false, false},
        {"A123", false, false},
    };
    for (const auto &c : cases) {
        const QString card = QString::fromLatin1(c.card);
        QCOMPARE(CardRefusal(card, true).isEmpty(), c.standardOk);
        QCOMPARE(CardRefusal(card, false).isEmpty(), c.edenRedOk);
        // Each refused non-empty card is quoted in the standard refusal text.
        if (!c.standardOk && !card.isEmpty())
            QVERIFY2(CardRefusal(card, true).contains(card), qPrintable(CardRefusal(card, true)));
    }
}

// EDENRED row 1: A "03", B branch (3), C "012", D group (5), E client (4),
// F company name, G count in plain digits, H total "#0.00", I date "yyyyMMdd" or empty.
void TestRep205Load::edenRedHeader()
{
    EdenRedHeader h{QStringLiteral("007"), QStringLiteral("00012"), QStringLiteral("0003"),
                    QStringLiteral("EMPRESA VALES SA"), QDate(2025, 11, 30)};
    // 150050 cents is shown as "1500.50", and the count as plain digits.
    QCOMPARE(EdenRedHeaderCells(h, 12, 150050),
             (QStringList{"03", "007", "012", "00012", "0003", "EMPRESA VALES SA", "12", "1500.50", "20251130"}));
    // A null dispersal date leaves the last cell empty.
    h.dispersal = QDate();
    // mid(6) keeps cells G, H and I; 1234567890 cents gives "12345678.90" with no thousands
    // separator.
    QCOMPARE(EdenRedHeaderCells(h, 1, 1234567890).mid(6), (QStringList{"1", "12345678.90", ""}));
}

void TestRep205Load::digitsText()
{
    const struct { const char *typed; int width; const char *shown; } cases[] = {
        {"7", 3, "007"}, {"12", 8, "00000012"}, {"123456", 3, "456"}, {"", 5, "00000"},
        {"abc", 4, "0000"}, {"0042x", 4, "0042"}, {"00000000", 8, "00000000"},
    };
    for (const auto &c : cases)
        QCOMPARE(DigitsText(QString::fromLatin1(c.typed), c.width), QString::fromLatin1(c.shown));
}

void TestRep205Load::rangeItems()
{
    // One period: its end date; a range: the first's start and the last's end.
    const QString one = RangeItemText(false, QStringLiteral("Periodo Quincenal"), 5, 5, QDate(2025, 3, 1),
                                      QDate(2025, 3, 15));
    // "h_" marks a period that is not vigente. Three letters of the type's word are taken as
    // written ("Qui"), the single period shows its end date, and both numbers are padded to three
    // digits.
    QCOMPARE(one, QStringLiteral("h_Qui (5, 2025/03/15)  005_005"));
    const QString range = RangeItemText(true, QStringLiteral("SEMANAL periodo"), 3, 12, QDate(2025, 1, 13),
                                        QDate(2025, 3, 23));
    // "v_" marks vigente; a range shows the first period's start and the last period's end, joined
    // by "  al  ".
    QCOMPARE(range, QStringLiteral("v_SEM (3, 2025/01/13  al  12, 2025/03/23)  003_012"));
    // Parses back the mark, the abbreviation and both numbers from the item text.
    const RangeItem item = ParseRangeItem(range);
    QVERIFY(item.vigente);
    QCOMPARE(item.abbreviation, QStringLiteral("SEM"));
    QCOMPARE(item.first, 3);
    QCOMPARE(item.last, 12);
    QVERIFY(!ParseRangeItem(one).vigente);
    // Joins the abbreviation, the given year and the padded numbers.
    QCOMPARE(PeriodLabel(range, 2025), QStringLiteral("SEM_2025 (003_012)"));
}

void TestRep205Load::defaultsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Defs_205.Key"));
    // No file: every default.
    Defaults d = ReadDefaults(path);
    // A missing file gives client "0", card field 1, no EDENRED, no dispersal choice and no
    // concepts.
    QCOMPARE(d.client, QStringLiteral("0"));
    QCOMPARE(d.cardField, 1);
    QVERIFY(!d.edenRed && !d.dispersalSet && d.concepts.isEmpty());
    // Any card field but 3 is 1; only "1" sets the layout and the choice of a dispersal date.
    writeFile(path, "0032/\r\n12\r\n2\r\n1 \r\n7\r\n12\r\n3\r\n1\r\nEmpresa\r\nextra\r\n");
    // Lines are concepts, client, card field, layout, three lines kept as written, the dispersal
    // choice and the company. The card field "2" reads as 1, "1 " still sets the layout, and the
    // extra line is ignored.
    d = ReadDefaults(path);
    QCOMPARE(d.concepts, QStringLiteral("0032/"));
    QCOMPARE(d.client, QStringLiteral("12"));
    QCOMPARE(d.cardField, 1);
    QVERIFY(d.edenRed);
    QVERIFY(d.dispersalSet);
    QCOMPARE(d.company, QStringLiteral("Empresa"));
    // The choice is kept, never a day: an old file holding a date reads as no choice.
    d.cardField = 3;
    QVERIFY(WriteDefaults(path, d));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The trailing blank and the extra line are not written back, and the card field is written as
    // 3.
    QCOMPARE(f.readAll(), QByteArray("0032/\r\n12\r\n3\r\n1\r\n7\r\n12\r\n3\r\n1\r\nEmpresa\r\n"));
    f.close();
    const Defaults back = ReadDefaults(path);
    QCOMPARE(back.cardField, 3);
    QVERIFY(back.dispersalSet);
    // "2025-11-30" on the dispersal line is not "1", so it reads as no choice.
    writeFile(path, "\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n2025-11-30\r\n\r\n");
    QVERIFY(!ReadDefaults(path).dispersalSet);
}

VIRELDO_TEST_GUILESS_MAIN(TestRep205Load)
#include "tst_rep205_load.moc"
