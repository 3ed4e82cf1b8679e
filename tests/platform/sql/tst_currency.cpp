#include "Connection.h"
#include "Currency.h"
#include "FailureText.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using MakeCurrency = std::function<Currency()>;
Q_DECLARE_METATYPE(MakeCurrency)

namespace {
// Money's range as SQL Server defines it: -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
constexpr qlonglong kMaxMoney = 9223372036854775807LL;
constexpr qlonglong kMinMoney = -kMaxMoney - 1;
const Currency kMax = Currency::fromTenThousandths(kMaxMoney);
const Currency kMin = Currency::fromTenThousandths(kMinMoney);
const Currency kOne = Currency::fromTenThousandths(1);
// 2^53 + 1: the first integer a double cannot hold, read from a bigint.
constexpr qlonglong kBeyondDouble = 9007199254740993LL;
} // namespace

class TestCurrency : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void rounded_data();
    void rounded();
    void fromDouble_data();
    void fromDouble();
    void arithmetic();
    void range_data();
    void range();
    void overflowIsReportedAsARefusal();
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
    QTest::newRow("long number, malformed") << "99999999999999999999x" << false << 0LL;
    QTest::newRow("leading zeros") << "000000000000000000000012.5" << true << 125000LL;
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

// The ten-thousandth nearest the double's exact binary value, halves away from zero. Each
// row gives the exact value of its double (a double is m * 2^e, written out in full).
void TestCurrency::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qlonglong>("tenThousandths");
    QTest::newRow("0.1 + 0.2 = 0.3000000000000000444...") << 0.1 + 0.2 << 3000LL;
    QTest::newRow("400.25, exact") << 400.25 << 4002500LL;
    // 0.03125 = 2^-5 is 312.5 ten-thousandths exactly.
    QTest::newRow("exact half away from zero") << 0.03125 << 313LL;
    QTest::newRow("exact half away from zero, negative") << -0.03125 << -313LL;
    // The double written -2.00005 is -2.0000499999999998834..., below the half.
    QTest::newRow("-2.00005 is just short of a half") << -2.00005 << -20000LL;
    QTest::newRow("1.00005 is 1.0000500000000001055..., past the half") << 1.00005 << 10001LL;
    // Near money's edges a double steps by 1/8: d * 10000 rounded as a double would be off
    // by hundreds of ten-thousandths.
    QTest::newRow("562949953421311.9 is ...311.875") << 562949953421311.9 << 5629499534213118750LL;
    QTest::newRow("922337203685477.5, the largest double in range") << 922337203685477.5 << 9223372036854775000LL;
    QTest::newRow("-922337203685477.5, the smallest double in range") << -922337203685477.5 << -9223372036854775000LL;
    QTest::newRow("negative zero") << -0.0 << 0LL;
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << 0LL;
}

void TestCurrency::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qlonglong, tenThousandths);
    QCOMPARE(static_cast<qlonglong>(Currency::fromDouble(value).tenThousandths()), tenThousandths);
}

void TestCurrency::arithmetic()
{
    QCOMPARE(Currency::fromDouble(400.25).toString(2), QStringLiteral("400.25"));
    QCOMPARE((Currency::fromUnits(3) * 2 - Currency::fromTenThousandths(5)).toString(), QStringLiteral("5.9995"));
}

// Every way into money and all its arithmetic, at the edges of money's range: inside it the
// value, past it MoneyOverflow (the server's 8115), never a wrapped amount.
void TestCurrency::range_data()
{
    QTest::addColumn<MakeCurrency>("make");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<qlonglong>("tenThousandths");
    const auto row = [](const char *name, MakeCurrency make, bool overflows, qlonglong v = 0) {
        QTest::newRow(name) << make << overflows << v;
    };
    row("parse max", [] { return *Currency::parse(u"922337203685477.5807"); }, false, kMaxMoney);
    row("parse min", [] { return *Currency::parse(u"-922337203685477.5808"); }, false, kMinMoney);
    row("parse max+1", [] { return *Currency::parse(u"922337203685477.5808"); }, true);
    row("parse min-1", [] { return *Currency::parse(u"-922337203685477.5809"); }, true);
    row("parse max, fifth decimal rounds past it", [] { return *Currency::parse(u"922337203685477.58075"); }, true);
    row("parse below max, half to even stays", [] { return *Currency::parse(u"922337203685477.58065"); }, false,
        kMaxMoney - 1);
    row("parse 20 digits", [] { return *Currency::parse(u"99999999999999999999"); }, true);
    row("parse 2^64 units", [] { return *Currency::parse(u"18446744073709551616"); }, true);
    row("fromUnits max", [] { return Currency::fromUnits(922337203685477LL); }, false, 9223372036854770000LL);
    row("fromUnits min", [] { return Currency::fromUnits(-922337203685477LL); }, false, -9223372036854770000LL);
    row("fromUnits max+1", [] { return Currency::fromUnits(922337203685478LL); }, true);
    row("fromUnits min-1", [] { return Currency::fromUnits(-922337203685478LL); }, true);
    row("fromUnits 2^53+1", [] { return Currency::fromUnits(kBeyondDouble); }, true);
    row("fromDouble NaN", [] { return Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()); }, true);
    row("fromDouble inf", [] { return Currency::fromDouble(std::numeric_limits<double>::infinity()); }, true);
    row("fromDouble -inf", [] { return Currency::fromDouble(-std::numeric_limits<double>::infinity()); }, true);
    row("fromDouble 2^53+1", [] { return Currency::fromDouble(double(kBeyondDouble)); }, true);
    row("fromDouble 1e15", [] { return Currency::fromDouble(1e15); }, true);
    // Money's maximum and minimum read through a double are 922337203685477.625 and its
    // negative, the nearest doubles: both lie past the range, so both are refused alike (the
    // server's CONVERT of that float to money fails too). Money's edges read exactly only as
    // text or whole ten-thousandths.
    row("fromDouble max through a double, ...477.625", [] { return Currency::fromDouble(922337203685477.5807); }, true);
    row("fromDouble min through a double, -...477.625", [] { return Currency::fromDouble(-922337203685477.5808); }, true);
    row("fromDouble 2^52", [] { return Currency::fromDouble(4503599627370496.0); }, true);
    // 2^49 units: large, and exact in a double times 10000.
    row("fromDouble 2^49", [] { return Currency::fromDouble(562949953421312.0); }, false, 5629499534213120000LL);
    row("fromDouble -2^49", [] { return Currency::fromDouble(-562949953421312.0); }, false, -5629499534213120000LL);
    row("fromWholeTenThousandths 2^63", [] { return Currency::fromWholeTenThousandths(9223372036854775808.0); }, true);
    row("fromWholeTenThousandths -2^63", [] { return Currency::fromWholeTenThousandths(-9223372036854775808.0); },
        false, kMinMoney);
    row("fromWideTenThousandths max+1", [] { return Currency::fromWideTenThousandths(__int128(kMaxMoney) + 1); }, true);
    row("fromWideTenThousandths min-1", [] { return Currency::fromWideTenThousandths(__int128(kMinMoney) - 1); }, true);
    row("fromWideTenThousandths min", [] { return Currency::fromWideTenThousandths(__int128(kMinMoney)); }, false,
        kMinMoney);
    row("max + 0.0001", [] { return kMax + kOne; }, true);
    row("min - 0.0001", [] { return kMin - kOne; }, true);
    row("max += 0.0001", [] { Currency c = kMax; c += kOne; return c; }, true);
    row("min -= 0.0001", [] { Currency c = kMin; c -= kOne; return c; }, true);
    row("max + min", [] { return kMax + kMin; }, false, -1);
    row("max - max", [] { return kMax - kMax; }, false, 0);
    row("-min", [] { return -kMin; }, true);
    row("-max", [] { return -kMax; }, false, kMinMoney + 1);
    row("max * 2", [] { return kMax * 2; }, true);
    row("min * -1", [] { return kMin * -1; }, true);
    row("max * -1", [] { return kMax * -1; }, false, kMinMoney + 1);
    row("max rounded to units", [] { return kMax.rounded(0); }, true);
    row("min rounded to 3 decimals", [] { return kMin.rounded(3); }, true);
    row("max rounded to cents", [] { return kMax.rounded(2); }, false, 9223372036854775800LL);
    row("bigint 2^53+1 read as money", [] { return sql::Field(QStringLiteral("b"), QVariant(kBeyondDouble)).toCurrency(); },
        true);
    row("bigint read as money, max", [] { return sql::Field(QStringLiteral("b"), QVariant(922337203685477LL)).toCurrency(); },
        false, 9223372036854770000LL);
    row("text past max read as money",
        [] { return sql::Field(QStringLiteral("t"), QVariant(QStringLiteral("922337203685477.5808"))).toCurrency(); }, true);
    row("float past max read as money", [] { return sql::Field(QStringLiteral("f"), QVariant(1e300)).toCurrency(); }, true);
}

void TestCurrency::range()
{
    QFETCH(MakeCurrency, make);
    QFETCH(bool, overflows);
    QFETCH(qlonglong, tenThousandths);
    if (overflows) {
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, make());
    } else {
        QCOMPARE(static_cast<qlonglong>(make().tenThousandths()), tenThousandths);
    }
}

// The run tells the clerk, in Spanish and as a refusal of the program's own, what the server
// would have answered with its error 8115.
void TestCurrency::overflowIsReportedAsARefusal()
{
    try {
        (void)Currency::fromUnits(kBeyondDouble);
        QFAIL("no overflow raised");
    } catch (const AmountOverflow &e) {
        QVERIFY(RefusedBeforeSending(e));
        QCOMPARE(RunFailureText(e), QStringLiteral("Un importe está fuera del rango que admite la moneda "
                                                   "(de -922,337,203,685,477.5808 a 922,337,203,685,477.5807)."));
        QVERIFY(dynamic_cast<const MoneyOverflow *>(&e));
        QCOMPARE(static_cast<const MoneyOverflow &>(e).number(), 8115);
    }
}

VIRELDO_TEST_GUILESS_MAIN(TestCurrency)
#include "tst_currency.moc"
