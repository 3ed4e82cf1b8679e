#include "SqlText.h"

#include <QTest>

class TestSqlText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpers();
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
    QCOMPARE(sql::dateEscape(QDate(2024, 1, 31)), QStringLiteral("{d'2024-01-31'}"));
    QCOMPARE(sql::dateEscape(QDate()), QStringLiteral("NULL"));
    QCOMPARE(sql::dateTimeEscape(QDateTime(QDate(2024, 1, 31), QTime(8, 5, 0))), QStringLiteral("{ts'2024-01-31 08:05:00'}"));
    QCOMPARE(sql::bracketName(u"a]b"), QStringLiteral("[a]]b]"));
}

VIRELDO_TEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
