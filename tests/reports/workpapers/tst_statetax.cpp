// The state-tax rate read from a concept's description and from the rate field.

#include <QTest>

#include "StateTax.h"

using namespace statetax;

class TestStateTax : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rateFromDescription();
    void typedRate();
};

void TestStateTax::rateFromDescription()
{
    const QList<QPair<const char *, const char *>> cases = {
        {"3% Impuesto estatal sobre nóminas", "3.00"},
        {"Impuesto estatal 2.5 %", "2.50"},
        {"  impuesto ESTATAL sobre nominas 3%", "3.00"},
        // The first number only: a year after the rate is not part of it.
        {"Impuesto estatal sobre nóminas 3% 2019", "3.00"},
        // A number before the phrase that cannot be a rate gives way to the one after it.
        {"2019 Impuesto estatal 3%", "3.00"},
        {"Impuesto estatal 12%", "0.00"},
        {"Impuesto estatal sobre nóminas", "0.00"},
        {"Nómina 3%", "0.00"},
    };
    for (const auto &[description, rate] : cases)
        QVERIFY2(RateText(RateFromDescription(QString::fromUtf8(description))) == QLatin1String(rate), description);
}

void TestStateTax::typedRate()
{
    const QList<QPair<const char *, const char *>> cases = {
        {"2.5", "2.50"}, {"", "0.00"}, {"3", "3.00"}, {".5", "0.50"}, {"2.", "2.00"}, {"1.255", "1.26"}, {"x", "0.00"}};
    for (const auto &[typed, shown] : cases)
        QVERIFY2(RateText(LeadingAmount(QString::fromLatin1(typed))) == QLatin1String(shown), typed);
}

VIRELDO_TEST_MAIN(TestStateTax)
#include "tst_statetax.moc"
