// The envelope windows' defaults files and the tax catalogues they print.

#include "CoreFixture.h"
#include "EnvelopeDefaults.h"
#include "TextFile.h"

#include <QTest>

class TestEnvelopeDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileIsCreatedEmpty_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("1.1") << kDefaultsLines11;
        QTest::newRow("1.2") << kDefaultsLines12;
    }
    // Reading a defaults path that does not exist still succeeds. It writes a file of blank CRLF
    // lines, as many as the version's line count, and leaves the options at their defaults, with
    // 14 concepts per envelope.
    void missingFileIsCreatedEmpty()
    {
        QFETCH(int, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Defs.Key"));
        EnvelopeOptions o;
        QVERIFY(ReadEnvelopeDefaults(path, lines, o));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\r\n").repeated(lines));
        QVERIFY(o.logoPath.isEmpty() && !o.useAltRoot && !o.twoPerEmployee && !o.extNum5);
        QCOMPARE(o.conceptsPerEnvelope, 14);
    }

    void linesAsRead_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("twoPer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("concepts");
        const QString logo = QStringLiteral("/Datos/Logos/Empresa.JPG");
        // The logo loses its leading blanks but keeps its case. "1xyz" on the fourth line still
        // sets two per employee, while "y" in the "nine" row does not. The title is trimmed and
        // lower-cased, and the count " 12 " is trimmed.
        QTest::newRow("full") << QStringList{QStringLiteral("  ") + logo, QString(), QStringLiteral("0"), QStringLiteral("1xyz"),
                                             QStringLiteral("1"), QStringLiteral(" Bono TOTAL "), QStringLiteral(" 12 ")}
                              << logo << true << QStringLiteral("bono total") << 12;
        QTest::newRow("four lines") << QStringList{logo, QString(), QStringLiteral("1"), QStringLiteral("0")} << logo
                                    << false << QString() << 14;
        // 9 and 15 fall back to 14, as does 010 written with three digits, while 10, 11 and 12 are
        // kept.
        QTest::newRow("nine") << QStringList{QString(), QString(), QString(), QStringLiteral("y"), QString(), QString(), QStringLiteral("9")}
                              << QString() << false << QString() << 14;
        QTest::newRow("fifteen") << QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("15")}
                                 << QString() << false << QString() << 14;
        QTest::newRow("three digits") << QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("010")}
                                      << QString() << false << QString() << 14;
        QTest::newRow("ten") << QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("10")}
                             << QString() << false << QString() << 10;
    }
    void linesAsRead()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, logo);
        QFETCH(bool, twoPer);
        QFETCH(QString, title);
        QFETCH(int, concepts);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Defs_209.Key"));
        QVERIFY(files::writeLines(path, lines));
        EnvelopeOptions o;
        QVERIFY(ReadEnvelopeDefaults(path, kDefaultsLines12, o));
        QCOMPARE(o.logoPath, logo);   // a path keeps its letter case
        QCOMPARE(o.twoPerEmployee, twoPer);
        QCOMPARE(o.extNum5Title, title);
        QCOMPARE(o.conceptsPerEnvelope, concepts);
    }

    void writtenAndReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Defs_209.Key"));
        EnvelopeOptions o;
        // On writing, the logo is trimmed, the title is kept as given and the flags become 1 or 0.
        // Reading back trims and lower-cases the title.
        o.logoPath = QStringLiteral(" /Logos/A.jpg ");
        o.altRoot = QStringLiteral("/Srv/Index");
        o.useAltRoot = true;
        o.extNum5 = true;
        o.extNum5Title = QStringLiteral(" Vales ");
        o.conceptsPerEnvelope = 11;
        QVERIFY(WriteEnvelopeDefaults(path, kDefaultsLines12, o));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("/Logos/A.jpg\r\n/Srv/Index\r\n1\r\n0\r\n1\r\n Vales \r\n11\r\n"));
        EnvelopeOptions back;
        QVERIFY(ReadEnvelopeDefaults(path, kDefaultsLines12, back));
        QCOMPARE(back.altRoot, QStringLiteral("/Srv/Index"));
        QVERIFY(back.useAltRoot);
        QCOMPARE(back.extNum5Title, QStringLiteral("vales"));
        QCOMPARE(back.conceptsPerEnvelope, 11);

        // The 1.1 file keeps four lines only.
        QVERIFY(WriteEnvelopeDefaults(path, kDefaultsLines11, o));
        // The file is closed and reopened so that the read sees the rewritten contents from the
        // start.
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 4);
    }

    // Keys are padded with leading zeros to the list's width. A longer key keeps its last width
    // characters, and lookup trims and upper-cases the key. So at width 2, "104" finds key 04.
    void catalogueLookup_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("description");
        QTest::newRow("3 from '3'") << 3 << QStringLiteral("3") << QStringLiteral("Tres");
        QTest::newRow("3 from ' 003 '") << 3 << QStringLiteral(" 003 ") << QStringLiteral("Tres");
        QTest::newRow("3 missing") << 3 << QStringLiteral("05") << QString();
        QTest::newRow("2 from '04'") << 2 << QStringLiteral("04") << QStringLiteral("Cuatro");
        QTest::newRow("2 from '104' keeps last two") << 2 << QStringLiteral("104") << QStringLiteral("Cuatro");
        QTest::newRow("letters upper-cased") << 3 << QStringLiteral("p01") << QStringLiteral("Pe");
    }
    void catalogueLookup()
    {
        QFETCH(int, width);
        QFETCH(QString, key);
        QFETCH(QString, description);
        SATCatalogList list(width);
        list.add(QStringLiteral("02"), QStringLiteral(" Dos "));
        list.add(QStringLiteral("03"), QStringLiteral("Tres"));
        list.add(QStringLiteral("4"), QStringLiteral("Cuatro"));
        list.add(QStringLiteral("P01"), QStringLiteral("Pe"));
        if (width == 3)
            QCOMPARE(list.elements()[0], QStringLiteral("002/003/004/P01/"));
        const std::optional<QString> found = list.describe(key);
        // An empty expected description means no match, so describe must return an empty optional
        // rather than an empty string.
        if (description.isEmpty())
            QVERIFY(!found);
        else
            QCOMPARE(found.value_or(QStringLiteral("<none>")), description);
    }

    // Entry 8 of a receipt read from its XML: the 1.1 envelope prints the trimmed key, a blank
    // and the description; the 1.2 one the key as the XML gives it. Either keeps a key the
    // catalogue lacks as read.
    void keyWithDescription_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("trimmedKey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("found") << QStringLiteral("02") << true << QStringLiteral("02 Dos");
        QTest::newRow("found, as read") << QStringLiteral("02") << false << QStringLiteral("02 Dos");
        QTest::newRow("blanks around, trimmed") << QStringLiteral(" 2 ") << true << QStringLiteral("2 Dos");
        // An untrimmed key is joined to its description by a blank, so " 2 " gives two blanks
        // before "Dos". A key the catalogue lacks, and any key with a null list, comes back
        // unchanged.
        QTest::newRow("blanks around, as read") << QStringLiteral(" 2 ") << false << QStringLiteral(" 2  Dos");
        QTest::newRow("missing, trimmed") << QStringLiteral(" 05 ") << true << QStringLiteral(" 05 ");
        QTest::newRow("missing, as read") << QStringLiteral(" 05 ") << false << QStringLiteral(" 05 ");
    }
    void keyWithDescription()
    {
        QFETCH(QString, key);
        QFETCH(bool, trimmedKey);
        QFETCH(QString, expected);
        SATCatalogList list(3);
        list.add(QStringLiteral("02"), QStringLiteral("Dos"));
        QCOMPARE(KeyWithDescription(key, &list, trimmedKey), expected);
        QCOMPARE(KeyWithDescription(key, nullptr, trimmedKey), key);
    }

    // Needs the database fixture. Periodicity key "4" is padded to width 2 and found as 04; regime
    // key "2" is expected to match 02 in the same way.
    void cataloguesFromTheDatabase()
    {
        CoreFixture f;
        f.open();
        const SATCatalogList forms = LoadSATCatalog(SATCatalog::PaymentForms);
        QCOMPARE(forms.width(), 3);
        // Published keys: form 99 "Por definir", periodicity 04 "Quincenal", working day 01
        // "Diurna", regime 02 "Sueldos ...".
        QCOMPARE(forms.describe(QStringLiteral("99")).value_or(QString()).toLower(), QStringLiteral("por definir"));
        const SATCatalogList periods = LoadSATCatalog(SATCatalog::PaymentPeriodicities);
        QCOMPARE(periods.width(), 2);
        QCOMPARE(periods.describe(QStringLiteral("4")).value_or(QString()), QStringLiteral("Quincenal"));
        const SATCatalogList days = LoadSATCatalog(SATCatalog::WorkingDayTypes);
        QCOMPARE(days.describe(QStringLiteral("01")).value_or(QString()), QStringLiteral("Diurna"));
        const SATCatalogList regimes = LoadSATCatalog(SATCatalog::RegimeTypes);
        QVERIFY(regimes.describe(QStringLiteral("2")).value_or(QString()).startsWith(QStringLiteral("Sueldos")));
    }
};

VIRELDO_TEST_MAIN(TestEnvelopeDefaults)
#include "tst_envelopedefaults.moc"
