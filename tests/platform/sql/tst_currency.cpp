#include "Currency.h"

#include <QTest>

class TestCurrency : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void rounded_data();
    void rounded();
    void fromDouble();
};

void TestCurrency::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qlonglong>("tenThousandths");
    QTest::newRow("integer") << "12" << true << 120000LL;
    QTest::newRow("decimals") << "1234.5" << true << 12345000LL;
    QTest::newRow("negative") << "-0.0001" << true << -1LL;
    QTest::newRow("plus and blanks") << " +3.25 " << true << 32500LL;
    QTest::newRow("leading point") << ".5" << true << 5000LL;
    QTest::newRow("fifth decimal rounds half to even, down") << "0.00005" << true << 0LL;
    QTest::newRow("fifth decimal rounds half to even, up") << "0.00015" << true << 2LL;
    QTest::newRow("above half rounds up") << "0.000051" << true << 1LL;
    QTest::newRow("empty") << "" << false << 0LL;
    QTest::newRow("comma") << "1,5" << false << 0LL;
    QTest::newRow("letters") << "12a" << false << 0LL;
    QTest::newRow("sign only") << "-" << false << 0LL;
    QTest::newRow("overflow") << "99999999999999999999" << false << 0LL;
}

void TestCurrency::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qlonglong, tenThousandths);
    const auto c = Currency::parse(text);
    QCOMPARE(c.has_value(), valid);
    if (valid)
        QCOMPARE(static_cast<qlonglong>(c->tenThousandths()), tenThousandths);
}

void TestCurrency::rounded_data()
{
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("half to even down") << 12250LL << 2 << "1.22";
    QTest::newRow("half to even up") << 12350LL << 2 << "1.24";
    QTest::newRow("above half") << 12251LL << 2 << "1.23";
    QTest::newRow("negative half") << -12250LL << 2 << "-1.22";
    QTest::newRow("negative above half") << -12251LL << 2 << "-1.23";
    QTest::newRow("to units") << 25000LL << 0 << "2";
    QTest::newRow("to units odd") << 35000LL << 0 << "4";
    QTest::newRow("four decimals") << 1LL << 4 << "0.0001";
    QTest::newRow("small negative rounds to zero") << -1LL << 2 << "0.00";
}

void TestCurrency::rounded()
{
    QFETCH(qlonglong, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(Currency::fromTenThousandths(value).rounded(decimals).toString(decimals), text);
}

void TestCurrency::fromDouble()
{
    QCOMPARE(Currency::fromDouble(0.1 + 0.2).tenThousandths(), 3000);
    QCOMPARE(Currency::fromDouble(-2.00005).tenThousandths(), -20001);
    QCOMPARE(Currency::fromDouble(400.25).toString(2), QStringLiteral("400.25"));
    QCOMPARE((Currency::fromUnits(3) * 2 - Currency::fromTenThousandths(5)).toString(), QStringLiteral("5.9995"));
}

VIRELDO_TEST_GUILESS_MAIN(TestCurrency)
#include "tst_currency.moc"
