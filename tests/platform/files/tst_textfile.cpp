#include "CodePage.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace files;

class TstTextFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cp1252_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("ascii") << QStringLiteral("Nomina 01") << QByteArray("Nomina 01") << true;
        QTest::newRow("spanish") << QStringLiteral("Año Méx ÑÜ") << QByteArray("A\xF1o M\xE9x \xD1\xDC") << true;
        QTest::newRow("euro and quotes") << QStringLiteral("€ “x” – …")
                                         << QByteArray("\x80 \x93x\x94 \x96 \x85") << true;
        QTest::newRow("outside the code page") << QStringLiteral("a→b") << QByteArray("a?b") << false;
    }
    void cp1252()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, lossless);
        bool ok = !lossless;
        QCOMPARE(toCp1252(text, &ok), bytes);
        QCOMPARE(ok, lossless);
        if (lossless)
            QCOMPARE(fromCp1252(bytes), text);
    }

    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        const QString text = fromCp1252(all);
        QCOMPARE(text.size(), 256);
        // The five undefined bytes come back as C1 controls, which have no byte of their own.
        QByteArray back = toCp1252(text);
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            back[b] = char(b);
        QCOMPARE(back, all);
    }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << -1 << QStringList{"a", "b"};
        QTest::newRow("lf and no final end") << QByteArray("a\nb") << -1 << QStringList{"a", "b"};
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << -1 << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n") << -1 << QStringList{"", "", "x"};
        QTest::newRow("empty file") << QByteArray() << -1 << QStringList{};
        QTest::newRow("limited") << QByteArray("1\n2\n3\n4\n") << 2 << QStringList{"1", "2"};
        QTest::newRow("binary") << QByteArray("\x00\xff\n\x01", 4) << -1
                                << QStringList{QString(QChar(0)) + QChar(0xFF), QString(QChar(1))};
    }
    void readLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, maxLines);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const ReadResult r = files::readLines(path, Encoding::Cp1252, maxLines);
        QVERIFY(r.ok);
        QCOMPARE(r.lines, lines);
    }

    void missingFileIsNotOk()
    {
        QTemporaryDir dir;
        const ReadResult r = files::readLines(dir.filePath("none.txt"));
        QVERIFY(!r.ok);
        QVERIFY(r.lines.isEmpty());
    }

    void byteCapBoundsMemory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'x'));
        f.close();
        const ReadResult r = files::readLines(path, Encoding::Cp1252, -1, 100);
        QCOMPARE(r.lines, QStringList{QString(100, 'x')});
    }

    void writeLinesUsesCrLfAndCodePage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.txt");
        QVERIFY(writeLines(path, {"Año", "", "x"}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("A\xF1o\r\n\r\nx\r\n"));
    }

    void ownerOnlyPermissions()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const QString path = dir.filePath("secret.set");
        QVERIFY(writeLines(path, {"a"}, Encoding::Cp1252, true));
        const auto perms = QFile::permissions(path);
        QVERIFY(perms & QFileDevice::ReadOwner);
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
        // Rewriting an existing file keeps it private.
        QVERIFY(writeLines(path, {"b"}, Encoding::Cp1252, true));
        QVERIFY(!(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
#else
        QSKIP("permissions are POSIX only");
#endif
    }

    // The reason is told in Spanish, never in the system's words ("Not a directory").
    void unwritableFolderFails()
    {
        QTemporaryDir dir;
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QDir(dir.path()).mkdir("Defs.Key"));
        const struct {
            QString path, reason;
        } cases[] = {
            {dir.filePath("missing/x.txt"), "no existe"},
            {dir.filePath("plain/x.txt"), "no es una carpeta"},
            {dir.filePath("Defs.Key"), "hay una carpeta del mismo nombre"},
        };
        for (const auto &c : cases) {
            QString error;
            QVERIFY(!writeLines(c.path, {"a"}, Encoding::Cp1252, false, &error));
            QVERIFY2(error.contains(c.reason), qPrintable(error));
        }
    }
};

VIRELDO_TEST_GUILESS_MAIN(TstTextFile)
#include "tst_textfile.moc"
