#include "CheckedAmount.h"
#include "Connection.h"
#include "SqlText.h"

#include <QTest>

#include <limits>

class TestSqlText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpers();
    void nulIsRefused();
    void checkedAmounts_data();
    void checkedAmounts();
};

void TestSqlText::helpers()
{
    QCOMPARE(sql::quoteText(u"O'Brien"), QStringLiteral("'O''Brien'"));
    QCOMPARE(sql::quoteText(u"'; DROP TABLE x; --"), QStringLiteral("'''; DROP TABLE x; --'"));
    QCOMPARE(sql::quoteText(u""), QStringLiteral("''"));
    QCOMPARE(sql::number(qint64(-1234567)), QStringLiteral("-1234567"));
    QCOMPARE(sql::number(1234.5), QStringLiteral("1234.5"));
    QCOMPARE(sql::number(0.1), QStringLiteral("0.1"));
    QCOMPARE(sql::number(Currency::fromTenThousandths(12345678)), QStringLiteral("1234.5678"));
    QCOMPARE(sql::number(Currency::fromTenThousandths(-5), 2), QStringLiteral("0.00"));
    // Dates in the forms SQL Server reads the same under every login language: unseparated
    // 'yyyymmdd' and ISO 8601 'yyyy-mm-ddThh:mm:ss' ("datetime (Transact-SQL)", ISO 8601).
    QCOMPARE(sql::dateLiteral(QDate(2024, 1, 31)), QStringLiteral("'20240131'"));
    QCOMPARE(sql::dateLiteral(QDate(2025, 11, 5)), QStringLiteral("'20251105'"));
    QCOMPARE(sql::dateLiteral(QDate()), QStringLiteral("NULL"));
    QCOMPARE(sql::dateTimeLiteral(QDateTime(QDate(2024, 1, 31), QTime(8, 5, 0))), QStringLiteral("'2024-01-31T08:05:00'"));
    QCOMPARE(sql::dateTimeLiteral(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59))), QStringLiteral("'2026-12-15T23:59:59'"));
    QCOMPARE(sql::dateTimeLiteral(QDateTime()), QStringLiteral("NULL"));
    QCOMPARE(sql::bracketName(u"a]b"), QStringLiteral("[a]]b]"));
}

// A NUL ends a statement early on the way to the server: a typed or read text
// holding one is refused, in Spanish, before any statement is built with it.
void TestSqlText::nulIsRefused()
{
    const QString typed = QStringLiteral("Planta") + QChar(0) + QStringLiteral("' OR 1=1 --");
    try {
        sql::quoteText(typed);
        QFAIL("a text with a NUL was quoted");
    } catch (const sql::TextRefused &e) {
        // Told as the clerk's text, which the database never saw.
        QVERIFY2(e.description().contains(QStringLiteral("carácter nulo")), qPrintable(e.description()));
        QVERIFY(e.description().contains(QStringLiteral("Planta")));
        QVERIFY2(!e.description().contains(QStringLiteral("base de datos")), qPrintable(e.description()));
    }
}

// Sums and products of 64-bit amounts either are exact or raise AmountOverflow.
void TestSqlText::checkedAmounts_data()
{
    QTest::addColumn<bool>("multiply");
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<bool>("fits");
    constexpr qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
    QTest::newRow("sum") << false << qint64(5) << qint64(-7) << true;
    QTest::newRow("sum to the maximum") << false << max - 1 << qint64(1) << true;
    QTest::newRow("sum past the maximum") << false << max << qint64(1) << false;
    QTest::newRow("sum past the minimum") << false << min << qint64(-1) << false;
    QTest::newRow("product") << true << qint64(-3037000499) << qint64(3037000499) << true;
    QTest::newRow("product past the maximum") << true << qint64(3037000500) << qint64(3037000500) << false;
    QTest::newRow("negated minimum") << true << min << qint64(-1) << false;
    QTest::newRow("minimum times one") << true << min << qint64(1) << true;
    QTest::newRow("zero") << true << qint64(0) << min << true;
    // A total of 922,337,203,685.4775 times 100 % in ten-thousandths of a percent.
    QTest::newRow("amount times a whole percentage") << true << qint64(9223372036854775) << qint64(1000000) << false;
}

void TestSqlText::checkedAmounts()
{
    QFETCH(bool, multiply);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(bool, fits);
    try {
        const qint64 r = multiply ? checkedMul(a, b) : checkedAdd(a, b);
        QVERIFY(fits);
        // Undone without overflow, the result gives the operand back.
        if (multiply && a != 0)
            QCOMPARE(r / a, b);
        else if (!multiply)
            QCOMPARE(r - b, a);
    } catch (const AmountOverflow &) {
        QVERIFY(!fits);
    }
}

VIRELDO_TEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
