// The envelope's texts: masks, amounts, salary type, overtime hours and use of the receipt.

#include "EnvelopeTexts.h"

#include <QLocale>
#include <QTest>

class TestEnvelopeTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixed conventions whatever the machine says.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void atMask_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        // Employer registration: groups of 3, 5, 2 and 1 characters.
        QTest::newRow("registration") << "Y1234567103" << "@@@-@@@@@-@@-@" << "Y12-34567-10-3";
        QTest::newRow("short fills from the right") << "12345" << "@@@-@@@@@-@@-@" << "   -   12-34-5";
        QTest::newRow("nss") << "12345678901" << "@@-@@-@@-@@@@-@" << "12-34-56-7890-1";
        QTest::newRow("empty") << "" << "@@-@" << "  - ";
        QTest::newRow("long keeps the rest in front") << "ABCDE" << "@@-@" << "AB" "CD-E";
    }
    void atMask()
    {
        QFETCH(QString, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(FormatAtMask(value, mask), expected);
    }

    void numbers()
    {
        QCOMPARE(AmountText(1234567.891), QStringLiteral("1,234,567.89"));
        QCOMPARE(AmountText(*Currency::parse(u"350.5")), QStringLiteral("350.50"));
        QCOMPARE(AmountText(0.0), QStringLiteral("0.00"));
        QCOMPARE(PlainNumber(7), QStringLiteral("7"));
        QCOMPARE(PlainNumber(6.5), QStringLiteral("6.5"));
    }

    void salaryType_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("word");
        QTest::newRow("F") << "F" << "Fijo";
        QTest::newRow("V") << "V" << "Variable";
        QTest::newRow("M") << "M" << "Mixto";
        QTest::newRow("v") << "v" << "Variable";
        QTest::newRow("empty") << "" << "Fijo";
        QTest::newRow("X") << "X" << "?";
    }
    void salaryType()
    {
        QFETCH(QString, code);
        QFETCH(QString, word);
        QCOMPARE(SalaryTypeWord(code), word);
    }

    void overtime_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.30 is two and a half hours") << 2.0 << 0.30 << "2.5";
        QTest::newRow("3.00") << 3.0 << 0.0 << "3";
        QTest::newRow("none") << 0.0 << 0.0 << "0";
        QTest::newRow("1.45 + 1.15 = 3 h") << 2.0 << 0.60 << "3";
    }
    void overtime()
    {
        QFETCH(double, hours);
        QFETCH(double, minutes);
        QFETCH(QString, text);
        QCOMPARE(OvertimeHoursText(hours, minutes), text);
    }

    void useOfReceipt()
    {
        QCOMPARE(UseOfReceiptText(QStringLiteral("cn01")), QStringLiteral("CN01  Nómina"));
        QCOMPARE(UseOfReceiptText(QStringLiteral("P01")), QStringLiteral("P01  Por Definir"));
        QCOMPARE(UseOfReceiptText(QStringLiteral("G03")), QStringLiteral("G03"));
    }
};

VIRELDO_TEST_MAIN(TestEnvelopeTexts)
#include "tst_envelopetexts.moc"
