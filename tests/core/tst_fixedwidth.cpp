#include "FixedWidth.h"

#include <QLocale>
#include <QTest>

using namespace fixedwidth;

class TestFixedWidth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void field_data();
    void field();
    void mustFit_data();
    void mustFit();
    void cents_data();
    void cents();
    void numbersIgnoreTheLocale();
    void digitsOnly();
};

void TestFixedWidth::field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("pad");
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("expected");

    const int L = int(Align::Left), R = int(Align::Right), S = int(Keep::Start), E = int(Keep::End);
    QTest::newRow("name left, blanks") << "PEREZ" << 8 << L << " " << S << "PEREZ   ";
    QTest::newRow("account right, zeros") << "12345" << 10 << R << "0" << S << "0000012345";
    QTest::newRow("exact width untouched") << "ABC" << 3 << R << "0" << E << "ABC";
    QTest::newRow("long name keeps its start") << "GUTIERREZ" << 5 << L << " " << S << "GUTIE";
    QTest::newRow("long account keeps its end") << "012345678901234567" << 10 << R << "0" << E << "8901234567";
    QTest::newRow("empty text is all pad") << "" << 4 << L << " " << S << "    ";
    QTest::newRow("no width, no field") << "X" << 0 << L << " " << S << "";
}

void TestFixedWidth::field()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, align);
    QFETCH(QString, pad);
    QFETCH(int, keep);
    QFETCH(QString, expected);
    QCOMPARE(Field(text, width, Align(align), pad.at(0), Keep(keep)), expected);
    QCOMPARE(Field(text, width, Align(align), pad.at(0), Keep(keep)).size(), qMax(width, 0));
}

void TestFixedWidth::mustFit_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("amount");
    QTest::addColumn<QString>("expected");   // empty: refused

    // An amount field "0000000.00" holds 9,999,999.99 at most; one cent more needs
    // an eighth whole digit and would shift every later field of the record.
    QTest::newRow("amount zero") << qint64(0) << 7 << true << "0000000.00";
    QTest::newRow("amount cents") << qint64(123456) << 7 << true << "0001234.56";
    QTest::newRow("amount five cents") << qint64(5) << 7 << true << "0000000.05";
    QTest::newRow("amount largest") << qint64(999999999) << 7 << true << "9999999.99";
    QTest::newRow("amount one cent too much") << qint64(1000000000) << 7 << true << "";
    QTest::newRow("amount negative") << qint64(-1) << 7 << true << "";
    QTest::newRow("count") << qint64(42) << 7 << false << "0000042";
    QTest::newRow("count too wide") << qint64(12345678) << 7 << false << "";
    QTest::newRow("count negative") << qint64(-3) << 7 << false << "";
}

void TestFixedWidth::mustFit()
{
    QFETCH(qint64, value);
    QFETCH(int, width);
    QFETCH(bool, amount);
    QFETCH(QString, expected);
    const std::optional<QString> got = amount ? AmountField(value, width) : DigitsField(value, width);
    QCOMPARE(got.has_value(), !expected.isEmpty());
    if (got)
        QCOMPARE(*got, expected);
}

void TestFixedWidth::cents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("floor");
    QTest::addColumn<qint64>("round");

    // 0.29, 1.15 and 4.35 times 100 fall just under a whole number in binary.
    QTest::newRow("0.29") << 0.29 << qint64(29) << qint64(29);
    QTest::newRow("1.15") << 1.15 << qint64(115) << qint64(115);
    QTest::newRow("4.35") << 4.35 << qint64(435) << qint64(435);
    QTest::newRow("a third of a cent") << 10.333 << qint64(1033) << qint64(1033);
    QTest::newRow("half a cent") << 10.335 << qint64(1033) << qint64(1034);
    QTest::newRow("large net") << 123456.78 << qint64(12345678) << qint64(12345678);
    QTest::newRow("negative half") << -0.005 << qint64(-1) << qint64(-1);
}

void TestFixedWidth::cents()
{
    QFETCH(double, amount);
    QFETCH(qint64, floor);
    QFETCH(qint64, round);
    QCOMPARE(CentsFloor(amount), floor);
    QCOMPARE(CentsRound(amount), round);
}

void TestFixedWidth::numbersIgnoreTheLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));   // "," as the decimal sign
    QCOMPARE(CentsText(123456), QStringLiteral("1234.56"));
    QCOMPARE(CentsText(-5), QStringLiteral("-0.05"));
    QCOMPARE(CentsText(0), QStringLiteral("0.00"));
    QCOMPARE(NumericValue(QStringLiteral(" 1 234.5x")), 1234.5);
    QCOMPARE(NumericValue(QStringLiteral("12,5")), 12.0);
    QLocale::setDefault(before);
}

void TestFixedWidth::digitsOnly()
{
    QCOMPARE(DigitsOnly(QStringLiteral("012-345.678 9")), QStringLiteral("0123456789"));
    QCOMPARE(DigitsOnly(QStringLiteral("ABC")), QString());
}

VIRELDO_TEST_GUILESS_MAIN(TestFixedWidth)
#include "tst_fixedwidth.moc"
