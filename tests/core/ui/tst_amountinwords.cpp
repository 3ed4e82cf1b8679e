/*
 * Checks AmountInWords row by row. Each row gives an amount in ten-thousandths of a peso, which
 * Currency::fromTenThousandths wraps, and the exact text expected back. That text is uppercase
 * Spanish without accents, framed by asterisks, with the cents as NN/100 M.N. The rows cover
 * singular and plural, the single-word numbers up to twenty-nine, CIEN against CIENTO, MIL,
 * MILLON, BILLON, rounding to cents and both 64-bit extremes.
 */
#include <QTest>

#include "AmountInWords.h"

class TestAmountInWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void words_data();
    void words();
};

void TestAmountInWords::words_data()
{
    // The value has four decimal places: 10000 is one peso and 100 is one cent, and the separators
    // make 115'0500 read as 115.0500.
    QTest::addColumn<qint64>("tenThousandths");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, qint64 v, const char *text) {
        QTest::newRow(name) << v << QString::fromLatin1(text);
    };
    row("zero", 0, "* CERO PESOS 00/100 M.N. *");
    row("one", 10000, "* UN PESO 00/100 M.N. *");
    // 15000 is 1.50, so the plural PESOS follows UN; only exactly one peso takes the singular.
    row("one fifty is plural", 15000, "* UN PESOS 50/100 M.N. *");
    row("one cent", 100, "* CERO PESOS 01/100 M.N. *");
    // The sign is dropped: -115.0500 gives the same text as the 115.0500 row below.
    row("negative like its absolute value", -115'0500, "* CIENTO QUINCE PESOS 05/100 M.N. *");
    row("ten", 10'0000, "* DIEZ PESOS 00/100 M.N. *");
    row("eleven", 11'0000, "* ONCE PESOS 00/100 M.N. *");
    row("fifteen", 15'0000, "* QUINCE PESOS 00/100 M.N. *");
    // 16 to 29: one word each, in capitals without accents (dieciséis, veintiún, veintidós...).
    row("sixteen", 16'0000, "* DIECISEIS PESOS 00/100 M.N. *");
    row("seventeen", 17'0000, "* DIECISIETE PESOS 00/100 M.N. *");
    row("eighteen", 18'0000, "* DIECIOCHO PESOS 00/100 M.N. *");
    row("nineteen", 19'0000, "* DIECINUEVE PESOS 00/100 M.N. *");
    row("twenty", 20'0000, "* VEINTE PESOS 00/100 M.N. *");
    row("twenty-one", 21'0000, "* VEINTIUN PESOS 00/100 M.N. *");
    row("twenty-two", 22'0000, "* VEINTIDOS PESOS 00/100 M.N. *");
    row("twenty-three", 23'0000, "* VEINTITRES PESOS 00/100 M.N. *");
    row("twenty-four", 24'0000, "* VEINTICUATRO PESOS 00/100 M.N. *");
    row("twenty-five", 25'0000, "* VEINTICINCO PESOS 00/100 M.N. *");
    row("twenty-six", 26'0000, "* VEINTISEIS PESOS 00/100 M.N. *");
    row("twenty-seven", 27'0000, "* VEINTISIETE PESOS 00/100 M.N. *");
    row("twenty-eight", 28'0000, "* VEINTIOCHO PESOS 00/100 M.N. *");
    row("twenty-nine", 29'0000, "* VEINTINUEVE PESOS 00/100 M.N. *");
    row("thirty-one keeps its Y", 31'0000, "* TREINTA Y UN PESOS 00/100 M.N. *");
    row("hundred twenty-two", 122'0000, "* CIENTO VEINTIDOS PESOS 00/100 M.N. *");
    row("twenty-three thousand", 23000'0000, "* VEINTITRES MIL PESOS 00/100 M.N. *");
    row("hundred sixteen thousand nineteen", 116019'0000, "* CIENTO DIECISEIS MIL DIECINUEVE PESOS 00/100 M.N. *");
    row("thirty", 30'0000, "* TREINTA PESOS 00/100 M.N. *");
    // Exactly one hundred reads CIEN; 101 and 110 switch to CIENTO.
    row("hundred", 100'0000, "* CIEN PESOS 00/100 M.N. *");
    row("hundred and one", 101'0000, "* CIENTO UN PESOS 00/100 M.N. *");
    row("hundred ten", 110'0000, "* CIENTO DIEZ PESOS 00/100 M.N. *");
    row("hundred fifteen cents", 115'0500, "* CIENTO QUINCE PESOS 05/100 M.N. *");
    row("two hundred", 200'0000, "* DOSCIENTOS PESOS 00/100 M.N. *");
    // A bare thousand reads UN MIL, not MIL.
    row("thousand", 1000'0000, "* UN MIL PESOS 00/100 M.N. *");
    row("hundred thousand", 100000'0000, "* CIEN MIL PESOS 00/100 M.N. *");
    row("thousand one", 1001'0000, "* UN MIL UN PESOS 00/100 M.N. *");
    row("million", 1000000'0000, "* UN MILLON PESOS 00/100 M.N. *");
    row("ten million", 10000000'0000, "* DIEZ MILLONES PESOS 00/100 M.N. *");
    row("twenty-one million", 21000000'0000, "* VEINTIUN MILLONES PESOS 00/100 M.N. *");
    row("million and thousands", 1234567'8900,
        "* UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE PESOS 89/100 M.N. *");
    row("two million one", 2000001'0000, "* DOS MILLONES UN PESOS 00/100 M.N. *");
    // A thousand millions is still UN MIL MILLONES; BILLON first appears at a million millions.
    row("thousand millions", 1000000000'0000, "* UN MIL MILLONES PESOS 00/100 M.N. *");
    row("two and a half thousand millions", 2500000000'0000,
        "* DOS MIL QUINIENTOS MILLONES PESOS 00/100 M.N. *");
    row("thousand one millions", 1001000000'0000, "* UN MIL UN MILLONES PESOS 00/100 M.N. *");
    row("thousand millions and one", 1000000001'0000, "* UN MIL MILLONES UN PESOS 00/100 M.N. *");
    // More than two decimals: rounded to cents first, half to even.
    row("third decimal rounds up", 12'3460, "* DOCE PESOS 35/100 M.N. *");
    // 12.3450 is 1234.5 cents, a tie that goes to the even 1234.
    row("half cent to even, down", 12'3450, "* DOCE PESOS 34/100 M.N. *");
    // 12.3350 is 1233.5 cents, a tie that also goes to the even 1234, so both rows read 34.
    row("half cent to even, up", 12'3350, "* DOCE PESOS 34/100 M.N. *");
    // 1.9950 is 199.5 cents, a tie that goes to the even 200, which becomes two whole pesos.
    row("rounding carries into the pesos", 1'9950, "* DOS PESOS 00/100 M.N. *");
    // 1.0001 rounds to exactly 100 cents, so the singular PESO is chosen after rounding.
    row("rounding to exactly one peso", 1'0001, "* UN PESO 00/100 M.N. *");
    // 999.9999 is 99999.99 cents, which rounds to 100000, so the carry reaches the thousands.
    row("rounding carries into a thousand", 999'9999, "* UN MIL PESOS 00/100 M.N. *");
    // This is the last amount below a million millions, so no BILLON word appears yet.
    row("largest amount the words cover", 999999999999'9900,
        "* NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
        "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS 99/100 M.N. *");
    row("million of millions", 1000000000000'0000, "* UN BILLON PESOS 00/100 M.N. *");
    // 922,337,203,685,477.5807, rounded to cents.
    row("largest 64-bit amount", std::numeric_limits<qint64>::max(),
        "* NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL DOSCIENTOS TRES MILLONES "
        "SEISCIENTOS OCHENTA Y CINCO MIL CUATROCIENTOS SETENTA Y SIETE PESOS 58/100 M.N. *");
    // Its magnitude, 922,337,203,685,477.5808, has no positive qint64, yet it must read the same
    // as the maximum because .5808 also rounds to 58 cents.
    row("lowest 64-bit amount", std::numeric_limits<qint64>::min(),
        "* NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL DOSCIENTOS TRES MILLONES "
        "SEISCIENTOS OCHENTA Y CINCO MIL CUATROCIENTOS SETENTA Y SIETE PESOS 58/100 M.N. *");
}

void TestAmountInWords::words()
{
    QFETCH(qint64, tenThousandths);
    QFETCH(QString, expected);
    QCOMPARE(AmountInWords(Currency::fromTenThousandths(tenThousandths)), expected);
}

VIRELDO_TEST_MAIN(TestAmountInWords)
#include "tst_amountinwords.moc"
