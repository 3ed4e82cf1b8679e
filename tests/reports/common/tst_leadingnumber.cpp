#include "LeadingNumber.h"

#include <QTest>

class TestLeadingNumber : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void digits_data();
    void digits();
};

void TestLeadingNumber::digits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("signAllowed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("combo item") << QStringLiteral("3  Sindicato") << false << QStringLiteral("3");
    QTest::newRow("blanks before") << QStringLiteral("  42 x") << false << QStringLiteral("42");
    QTest::newRow("no digits") << QStringLiteral("Todos") << false << QString();
    QTest::newRow("empty") << QString() << true << QString();
    QTest::newRow("minus refused") << QStringLiteral("-7") << false << QString();
    QTest::newRow("plus refused") << QStringLiteral("+7") << false << QString();
    QTest::newRow("minus allowed") << QStringLiteral(" -99") << true << QStringLiteral("-99");
    QTest::newRow("plus allowed") << QStringLiteral("+12abc") << true << QStringLiteral("+12");
    QTest::newRow("one sign only") << QStringLiteral("--5") << true << QStringLiteral("-");
    QTest::newRow("sign after digits ends") << QStringLiteral("12-3") << true << QStringLiteral("12");
    QTest::newRow("blank inside ends") << QStringLiteral("1 2") << true << QStringLiteral("1");
}

void TestLeadingNumber::digits()
{
    QFETCH(QString, text);
    QFETCH(bool, signAllowed);
    QFETCH(QString, expected);
    QCOMPARE(LeadingNumberText(text, signAllowed), expected);
}

VIRELDO_TEST_APPLESS_MAIN(TestLeadingNumber)
#include "tst_leadingnumber.moc"
