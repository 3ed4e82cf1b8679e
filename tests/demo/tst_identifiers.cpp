/*
 * Qt Test cases for the demo::ids identifier helpers: the name letters, the RFC and CURP builders,
 * and the RFC, CURP, CLABE and NSS validators. Each _data slot declares named columns and rows,
 * and QTest runs its twin slot once per row, reading each row back with QFETCH by column name and
 * type. builtIdentifiersPassTheirChecks feeds two hundred generated people through every builder
 * and then into the matching validator, so builders and validators must agree.
 */
#include "Identifiers.h"

#include <QTest>

using namespace demo;

class TestIdentifiers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rfcOfPublishedExample();
    void rfcLetters_data();
    void rfcLetters();
    void checkDigits_data();
    void checkDigits();
    void builtIdentifiersPassTheirChecks();
    void curpParts();
    void normalizeKeepsEnye();
};

void TestIdentifiers::rfcOfPublishedExample()
{
    // The tax authority's worked example: Emma Gómez Díaz, born 31 December 1956.
    QCOMPARE(ids::rfcPersona(QStringLiteral("Emma"), QStringLiteral("Gómez"), QStringLiteral("Díaz"), QDate(1956, 12, 31)),
             QStringLiteral("GODE561231GR8"));
    // homonymyKey takes the names already upper-cased and without accents, and yields the two
    // characters after the date in the RFC above.
    QCOMPARE(ids::homonymyKey(QStringLiteral("EMMA"), QStringLiteral("GOMEZ"), QStringLiteral("DIAZ")), QStringLiteral("GR"));
}

void TestIdentifiers::rfcLetters_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("paterno");
    QTest::addColumn<QString>("materno");
    QTest::addColumn<bool>("forCurp");
    QTest::addColumn<QString>("expected");
    // A leading José or María is skipped only when another given name follows it, the "De la"
    // particle is dropped, and a too-short surname gives one letter while the given name gives two
    // (Oh, Kim, Rosa: O, K, RO).
    QTest::newRow("plain") << "Juan" << "Pérez" << "López" << false << "PELJ";
    QTest::newRow("compound José skipped") << "José Luis" << "Hernández" << "García" << false << "HEGL";
    QTest::newRow("compound María skipped") << "María Guadalupe" << "Ramírez" << "Ortiz" << true << "RAOG";
    QTest::newRow("single María kept") << "María" << "Ramírez" << "Ortiz" << false << "RAOM";
    QTest::newRow("particle dropped") << "Ana" << "De la Cruz" << "Núñez" << false << "CUNA";
    QTest::newRow("short surname") << "Rosa" << "Oh" << "Kim" << false << "OKRO";
    // The flag changes two cases: a missing mother's surname adds nothing for the RFC (SO + PE)
    // but an X for the CURP (SO + X + P), and an inconvenient word has its last letter masked for
    // the RFC (CAGX) but its second for the CURP (CXGO).
    QTest::newRow("no mother's surname rfc") << "Pedro" << "Sosa" << "" << false << "SOPE";
    QTest::newRow("no mother's surname curp") << "Pedro" << "Sosa" << "" << true << "SOXP";
    QTest::newRow("enye becomes X") << "Luis" << "Ñúñez" << "Mora" << false << "XUML";
    QTest::newRow("inconvenient rfc") << "Ofelia" << "Cabrera" << "Gómez" << false << "CAGX";
    QTest::newRow("inconvenient curp") << "Ofelia" << "Cabrera" << "Gómez" << true << "CXGO";
}

void TestIdentifiers::rfcLetters()
{
    QFETCH(QString, nombre);
    QFETCH(QString, paterno);
    QFETCH(QString, materno);
    QFETCH(bool, forCurp);
    QFETCH(QString, expected);
    QCOMPARE(ids::nameLetters(nombre, paterno, materno, forCurp), expected);
}

void TestIdentifiers::checkDigits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("rfc example") << "rfc" << "GODE561231GR8" << true;
    // Each negative row changes one thing: the check character, month 13, an unknown state pair, a
    // missing digit or a letter.
    QTest::newRow("rfc wrong digit") << "rfc" << "GODE561231GR9" << false;
    QTest::newRow("rfc bad date") << "rfc" << "GODE561331GR8" << false;
    QTest::newRow("rfc company") << "rfc" << QString(ids::rfcMoral("ABC", QDate(1968, 5, 24), "P7")) << true;
    QTest::newRow("curp published") << "curp" << "HEGG560427MVZRRL04" << true;
    QTest::newRow("curp wrong digit") << "curp" << "HEGG560427MVZRRL05" << false;
    QTest::newRow("curp bad state") << "curp" << "HEGG560427MXXRRL04" << false;
    QTest::newRow("clabe wikipedia") << "clabe" << "032180000118359719" << true;
    QTest::newRow("clabe banamex") << "clabe" << "002010077777777771" << true;
    QTest::newRow("clabe wrong digit") << "clabe" << "032180000118359718" << false;
    QTest::newRow("clabe short") << "clabe" << "03218000011835971" << false;
    QTest::newRow("nss luhn example") << "nss" << "79927398713" << true;
    QTest::newRow("nss wrong digit") << "nss" << "79927398710" << false;
    QTest::newRow("nss letters") << "nss" << "7992739871A" << false;
}

void TestIdentifiers::checkDigits()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(bool, valid);
    bool got = false;
    // Any kind other than rfc, curp or clabe falls through to the NSS check.
    if (kind == QLatin1String("rfc"))
        got = ids::isValidRfc(value);
    else if (kind == QLatin1String("curp"))
        got = ids::isValidCurp(value);
    else if (kind == QLatin1String("clabe"))
        got = ids::isValidClabe(value);
    else
        got = ids::isValidNss(value);
    QCOMPARE(got, valid);
}

void TestIdentifiers::builtIdentifiersPassTheirChecks()
{
    const QStringList names{"José Ángel", "María Inés", "Sofía", "Ramón", "Iñaki"};
    const QStringList surnames{"Hernández", "Muñoz", "Ávila", "De la Peña", "Ibáñez"};
    // Names cycle every 5 rows and mothers' surnames every 25, so all pairs meet; births step 97
    // days from 1960 and reach 2012 at i = 199, so dates on both sides of 2000 are built.
    for (int i = 0; i < 200; ++i) {
        const QString n = names[i % names.size()];
        const QString p = surnames[i % surnames.size()];
        const QString m = surnames[(i / 5) % surnames.size()];
        const QDate birth = QDate(1960, 1, 1).addDays(i * 97);
        const QString rfc = ids::rfcPersona(n, p, m, birth);
        QVERIFY2(ids::isValidRfc(rfc), qPrintable(rfc));
        // The state index i % 32 needs curpStateCodes to hold at least 32 entries.
        const QString curp = ids::curp(n, p, m, birth, i % 2 ? QLatin1Char('H') : QLatin1Char('M'),
                                       ids::curpStateCodes()[i % 32], i);
        QVERIFY2(ids::isValidCurp(curp), qPrintable(curp));
        // Characters 4 to 9 of both are the yymmdd birth date; the leading letters are not
        // compared because each masks inconvenient words differently.
        QCOMPARE(curp.left(10).mid(4), rfc.mid(4, 6));
        QVERIFY(ids::isValidNss(ids::nss(i % 100, 2000 + i % 25, birth.year(), i * 37)));
        QVERIFY(ids::isValidClabe(ids::clabe(QStringLiteral("072"), 320, 1000000LL * i + 7)));
    }
}

void TestIdentifiers::curpParts()
{
    const QString c = ids::curp(QStringLiteral("Gabriela"), QStringLiteral("Hernández"), QStringLiteral("García"),
                                QDate(1956, 4, 27), QLatin1Char('M'), QStringLiteral("VZ"), 0);
    QCOMPARE(c.left(13), QStringLiteral("HEGG560427MVZ"));
    // These three are the first inner consonants of Hernández, García and Gabriela: R, R, B.
    QCOMPARE(c.mid(13, 3), QStringLiteral("RRB"));
    QCOMPARE(c[16], QLatin1Char('0')); // born before 2000: a digit
    const QString young = ids::curp(QStringLiteral("Ana"), QStringLiteral("Ruiz"), QStringLiteral("Vega"),
                                    QDate(2003, 2, 1), QLatin1Char('M'), QStringLiteral("JC"), 2);
    QCOMPARE(young[16], QLatin1Char('C')); // from 2000 on: a letter
}

void TestIdentifiers::normalizeKeepsEnye()
{
    // Blanks are trimmed and collapsed, the hyphen becomes a blank and accents go, but Ñ stays.
    QCOMPARE(ids::normalizeName(QStringLiteral("  peña   Ávila-Núñez ")), QStringLiteral("PEÑA AVILA NUÑEZ"));
}

VIRELDO_TEST_GUILESS_MAIN(TestIdentifiers)
#include "tst_identifiers.moc"
