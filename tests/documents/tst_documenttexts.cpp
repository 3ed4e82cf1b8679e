// Texts of the printed documents: grouped amounts and "@" pictures.

#include <QTest>

#include "DocumentTexts.h"

class TestDocumentTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void groupedAmount_data();
    void groupedAmount();
    void placeholders_data();
    void placeholders();
};

void TestDocumentTexts::groupedAmount_data()
{
    // Amounts are given in ten-thousandths, so 1234'5000 is 1,234.5000 and prints with two
    // decimals and comma groups of three: 1,234.50.
    QTest::addColumn<qint64>("tenThousandths");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00");
    QTest::newRow("below a thousand") << qint64(999'9900) << QStringLiteral("999.99");
    QTest::newRow("thousands") << qint64(1234'5000) << QStringLiteral("1,234.50");
    QTest::newRow("millions") << qint64(1234567'8900) << QStringLiteral("1,234,567.89");
    QTest::newRow("negative keeps its sign") << qint64(-1234'5000) << QStringLiteral("-1,234.50");
    // Half a cent goes to the even cent.
    QTest::newRow("half cent down") << qint64(12'3450) << QStringLiteral("12.34");
    // 12.3350 lies halfway between 12.33 and 12.34, so it goes to the even cent, 12.34.
    QTest::newRow("half cent up") << qint64(12'3350) << QStringLiteral("12.34");
    // 999.9999 rounds to 1000.00 before grouping, which then adds the comma.
    QTest::newRow("rounds into a thousand") << qint64(999'9999) << QStringLiteral("1,000.00");
}

void TestDocumentTexts::groupedAmount()
{
    QFETCH(qint64, tenThousandths);
    QFETCH(QString, expected);
    QCOMPARE(GroupedAmount(Currency::fromTenThousandths(tenThousandths)), expected);
}

void TestDocumentTexts::placeholders_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // An IMSS number has 11 digits, shown as 2-2-2-4-1.
    QTest::newRow("eleven digits") << QStringLiteral("12345678901") << QStringLiteral("12-34-56-7890-1");
    // Each @ takes one character, filled from the right: nine digits leave the first two @ blank,
    // and an empty value blanks them all.
    QTest::newRow("short value padded on the left") << QStringLiteral("123456789") << QStringLiteral("  -12-34-5678-9");
    QTest::newRow("empty") << QString() << QStringLiteral("  -  -  -    - ");
    // Characters beyond the eleven @ are kept and written in front of the first group.
    QTest::newRow("surplus in front") << QStringLiteral("9912345678901") << QStringLiteral("9912-34-56-7890-1");
}

void TestDocumentTexts::placeholders()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatPlaceholders(value, QStringLiteral("@@-@@-@@-@@@@-@")), expected);
}

VIRELDO_TEST_MAIN(TestDocumentTexts)
#include "tst_documenttexts.moc"
