#include "Globals.h"
#include "OutputFolder.h"
#include "Settings.h"
#include "TextFile.h"
#include "WriteFailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TstSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString settingsPath() const { return m_dir.filePath(QString::fromLatin1(kSettingsFileName)); }

    // A file whose first lines are coded as the program codes them.
    void writeCoded(const QStringList &plainValues, const QStringList &rawTail = {})
    {
        QStringList lines;
        for (const QString &v : plainValues)
            lines << CodeSettingText(v, false);
        lines << rawTail;
        QVERIFY(files::writeLines(settingsPath(), lines));
    }

private Q_SLOTS:
    void init()
    {
        gAppPath = m_dir.path();
        QFile::remove(settingsPath());
    }

    void codingIsReversibleAndKeepsShape_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("instance") << QStringLiteral("srv01\\sqlexpress");
        QTest::newRow("every printable") << QString::fromLatin1(
            " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
        QTest::newRow("accents and inner blanks") << QStringLiteral("Contraseña de Peña");
        QTest::newRow("long") << QString(500, QLatin1Char('z'));
    }
    void codingIsReversibleAndKeepsShape()
    {
        QFETCH(QString, value);
        const QString coded = CodeSettingText(value, false);
        QCOMPARE(coded.size(), value.size());
        QCOMPARE(CodeSettingText(coded, true), value);
        // The reader trims lines: blanks must stay blanks, and nothing else may become one.
        for (qsizetype i = 0; i < value.size(); ++i)
            QCOMPARE(coded[i] == QLatin1Char(' '), value[i] == QLatin1Char(' '));
        QVERIFY(!coded.contains(QLatin1Char('\r')) && !coded.contains(QLatin1Char('\n')));
        if (value.size() > 3)
            QVERIFY(coded != value);
    }

    void missingFileGivesDefaults()
    {
        gSqlInstance = "old";
        gSqlProvider = 3;
        ReadSettingsFile();
        QCOMPARE(gSqlInstance, QString());
        QCOMPARE(gSqlUser, QString());
        QCOMPARE(gSqlPassword, QString());
        QCOMPARE(gSqlHost, QString());
        QCOMPARE(int(gSqlProvider), 2);
        QCOMPARE(gFilePath, settingsPath());
    }

    void readsLines_data()
    {
        QTest::addColumn<QStringList>("coded");     // lines 1..8, coded by the test
        QTest::addColumn<QStringList>("raw");       // lines 9.., written as they are
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("provider");
        const QStringList eight{"srv01\\sqlexpress", "reportes", "s3cr3t", "", "", "", "", ""};
        QTest::newRow("ten lines, provider 1") << eight << QStringList{"1", ""} << "srv01\\sqlexpress" << "srv01" << 2;
        QTest::newRow("empty line 9 is the first provider") << eight << QStringList{"", ""} << "srv01\\sqlexpress" << "srv01" << 1;
        QTest::newRow("line 9 zero") << eight << QStringList{"0", ""} << "srv01\\sqlexpress" << "srv01" << 1;
        QTest::newRow("line 9 trimmed") << eight << QStringList{"  2  ", ""} << "srv01\\sqlexpress" << "srv01" << 3;
        QTest::newRow("line 9 garbage") << eight << QStringList{"x", ""} << "srv01\\sqlexpress" << "srv01" << 1;
        QTest::newRow("eight lines keep the default provider") << eight << QStringList{} << "srv01\\sqlexpress" << "srv01" << 2;
        QTest::newRow("three lines leave the host empty") << QStringList{"srv01\\sqlexpress", "u", "p"} << QStringList{}
                                                        << "srv01\\sqlexpress" << "" << 2;
        QTest::newRow("bare host has no host part") << QStringList{"srv02", "u", "p", ""} << QStringList{}
                                                   << "srv02" << "" << 2;
        QTest::newRow("leading backslash") << QStringList{"\\inst", "u", "p", ""} << QStringList{} << "\\inst" << "" << 2;
        QTest::newRow("twelve lines") << eight << QStringList{"2", "", "garbage", "more"} << "srv01\\sqlexpress" << "srv01" << 3;
    }
    void readsLines()
    {
        QFETCH(QStringList, coded);
        QFETCH(QStringList, raw);
        QFETCH(QString, instance);
        QFETCH(QString, host);
        QFETCH(int, provider);
        writeCoded(coded, raw);
        ReadSettingsFile();
        QCOMPARE(gSqlInstance, instance);
        QCOMPARE(gSqlHost, host);
        QCOMPARE(gSettingLines[4], host);
        QCOMPARE(int(gSqlProvider), provider);
        if (coded.size() >= 3) {
            QCOMPARE(gSqlUser, coded[1]);
            QCOMPARE(gSqlPassword, coded[2]);
        }
    }

    void blanksAroundStoredLinesAreRemoved()
    {
        QVERIFY(files::writeLines(settingsPath(), {"   " + CodeSettingText("host\\inst", false) + "\t ",
                                                   CodeSettingText("user", false) + "  "}));
        ReadSettingsFile();
        QCOMPARE(gSqlInstance, QStringLiteral("host\\inst"));
        QCOMPARE(gSqlUser, QStringLiteral("user"));
    }

    void badFilesNeverCrash_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\r\n\x80\x81\x00", 9);
        QTest::newRow("one huge line") << QByteArray(1 << 20, 'a');
        QTest::newRow("many lines") << QByteArray(200000, '\n');
    }
    void badFilesNeverCrash()
    {
        QFETCH(QByteArray, content);
        QFile f(settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ReadSettingsFile();
        QVERIFY(gSqlInstance.size() <= content.size());
        QVERIFY(gSqlProvider >= 1 && gSqlProvider <= 3);
    }

    void writeThenRead_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("line9");
        QTest::addColumn<int>("provider");
        QTest::newRow("2005") << 0 << "0" << 1;
        QTest::newRow("2008") << 1 << "1" << 2;
        QTest::newRow("2012") << 2 << "2" << 3;
    }
    void writeThenRead()
    {
        QFETCH(int, option);
        QFETCH(QString, line9);
        QFETCH(int, provider);
        QVERIFY(WriteSettingsFile("srv01\\sqlexpress", "Reportes", "Pa ss'word", option));
        const files::ReadResult file = files::readLines(settingsPath());
        QVERIFY(file.ok);
        QCOMPARE(file.lines.size(), 10);
        QCOMPARE(file.lines[8], line9);
        QCOMPARE(file.lines[9], QString());
        for (int n = 4; n <= 8; ++n)
            QCOMPARE(file.lines[n - 1], QString());
        QVERIFY(!file.lines[2].contains("Pa ss'word"));
        QCOMPARE(gSqlInstance, QStringLiteral("srv01\\sqlexpress"));
        QCOMPARE(gSqlUser, QStringLiteral("Reportes"));
        QCOMPARE(gSqlPassword, QStringLiteral("Pa ss'word"));
        QCOMPARE(gSettingLines[4], QStringLiteral("srv01"));
        QCOMPARE(int(gSqlProvider), provider);
        QFile raw(settingsPath());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll().endsWith("\r\n\r\n"));
#ifdef Q_OS_UNIX
        QVERIFY(!(QFile::permissions(settingsPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
#endif
    }

    void valueOutsideTheCodePageIsRefused()
    {
        QString error;
        QVERIFY(!WriteSettingsFile("srv", "user", QStringLiteral("clave→"), 1, &error));
        QVERIFY(error.contains(QStringLiteral("la contraseña")));
        QVERIFY(!error.contains(QStringLiteral("→")));
        QVERIFY(!QFile::exists(settingsPath()));
    }

    // An output folder with nothing stored starts in the program folder, or, where that takes
    // no file (a read-only share), in its folder Reportes when that one does. Trying a folder
    // leaves nothing in it.
    void outputFolderStartsWhereFilesCanBeMade_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reports");   // Reportes: "none", "writable" or "read-only"
        QTest::addColumn<bool>("inReports");
        QTest::newRow("the program folder takes files") << false << "writable" << false;
        QTest::newRow("read-only, no Reportes") << true << "none" << false;
        QTest::newRow("read-only, Reportes takes files") << true << "writable" << true;
        QTest::newRow("read-only, Reportes too") << true << "read-only" << false;
    }

    void outputFolderStartsWhereFilesCanBeMade()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, reports);
        QFETCH(bool, inReports);
        const QString reportsPath = QDir(gAppPath).filePath(QStringLiteral("Reportes"));
        if (reports != QLatin1String("none"))
            QVERIFY(QDir().mkpath(reportsPath));
        std::optional<ReadOnlyFolder> lockedReports, locked;
        QTemporaryDir writable;
        std::optional<BoundFolder> bound;
        if (reports == QLatin1String("read-only")) {
            lockedReports.emplace(reportsPath);
            if (!lockedReports->readOnly())
                QSKIP("this machine lets no folder be made read-only");
        }
        if (readOnly) {
            locked.emplace(gAppPath);
            if (!locked->readOnly())
                QSKIP("this machine lets no folder be made read-only");
            // Root's read-only mount covers the folders inside: a writable Reportes is a folder
            // of elsewhere mounted there.
            if (reports == QLatin1String("writable") && geteuid() == 0) {
                bound.emplace(writable.path(), reportsPath);
                QVERIFY(bound->mounted());
            }
        }
        QCOMPARE(files::defaultOutputFolder(gAppPath), inReports ? reportsPath : gAppPath);
        QCOMPARE(QDir(gAppPath).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(reportsPath).entryList(QDir::Files | QDir::Hidden), QStringList());
        bound.reset();
        locked.reset();
        lockedReports.reset();
        QVERIFY(QDir(reportsPath).removeRecursively());
    }
};

VIRELDO_TEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
