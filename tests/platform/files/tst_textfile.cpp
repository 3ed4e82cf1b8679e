#include "CodePage.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

    void plainLetters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("changed");
        QTest::newRow("letter with a stroke") << QStringLiteral("ŁUCJA Łódź") << QStringLiteral("LUCJA Lódz") << true;
        QTest::newRow("marks the code page lacks") << QStringLiteral("Čapek Đorđe Győr") << QStringLiteral("Capek Dorde Gyor")
                                                   << true;
        QTest::newRow("ligature") << QStringLiteral("ﬁn") << QStringLiteral("fin") << true;
        QTest::newRow("Spanish letters stay") << QStringLiteral("Ñandú Güera") << QStringLiteral("Ñandú Güera") << false;
        QTest::newRow("no plain letter") << QStringLiteral("李 😀") << QStringLiteral("李 😀") << false;
        QTest::newRow("mixed") << QStringLiteral("Ł李") << QStringLiteral("L李") << true;
    }
    void plainLetters()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(bool, changed);
        bool was = !changed;
        QCOMPARE(plainCp1252(text, &was), plain);
        QCOMPARE(was, changed);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");   // a word of the reason; empty: a name of the folder's file
        QTest::newRow("plain") << "NOMINA1" << "";
        QTest::newRow("with extension") << "pagos.2025.txt" << "";
        QTest::newRow("empty") << "" << "vacío";
        QTest::newRow("blanks") << "   " << "vacío";
        QTest::newRow("parent folder") << "../fuera" << "/";
        QTest::newRow("backslash") << "sub\\fuera" << "\\";
        QTest::newRow("absolute") << "/tmp/x" << "/";
        QTest::newRow("subfolder") << "sub/x" << "/";
        QTest::newRow("two dots alone") << ".." << "..";
        QTest::newRow("two dots inside") << "a..b" << "..";
        // What Windows and a FAT stick cannot hold: the clerk carries these files to a bank portal.
        for (const char *bad : {"a:b", "a*b", "a?b", "a<b", "a>b", "a|b", "a\"b", "a\tb", "a\x1f" "b"})
            QTest::newRow(qPrintable(QStringLiteral("refused character in %1").arg(QString::fromLatin1(bad).toHtmlEscaped())))
                << QString::fromLatin1(bad) << "< > :";
        QTest::newRow("the BBVA box's name") << "A:B*C?<>|\".txt" << "< > :";
        QTest::newRow("trailing dot") << "pagos." << "punto";
        for (const char *device : {"CON", "prn", "Aux", "NUL", "COM1", "com9", "LPT1", "LPT9", "CON.txt", "nul.pag", "COM3.TXT"})
            QTest::newRow(qPrintable(QStringLiteral("device %1").arg(QLatin1String(device)))) << device << "reservado";
        QTest::newRow("device-like but a name") << "CONSOLA.txt" << "";
        QTest::newRow("COM0 is no device") << "COM0" << "";
        QTest::newRow("LPT10 is no device") << "LPT10.txt" << "";
        QTest::newRow("blank before the extension") << "pago final.txt" << "";
        QTest::newRow("Spanish letters") << "Nómina Año.txt" << "";
    }

    // Names made of database text are cleaned into names the check accepts.
    void cleanFileNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("clean");
        QTest::newRow("period type leaving the folder") << "../_01_2025_1_Ventas" << "_.__01_2025_1_Ventas";
        QTest::newRow("backslashes") << "..\\..\\x" << "_.__._x";
        QTest::newRow("windows characters") << "a:b*c?<>|\"" << "a_b_c_____";
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << "a_b_c";
        QTest::newRow("trailing dots and blanks") << "Ventas. . " << "Ventas";
        QTest::newRow("leading dot") << ".oculto" << "_oculto";
        QTest::newRow("device") << "CON" << "CON_";
        QTest::newRow("device with extension") << "lpt1.xlsx" << "lpt1_.xlsx";
        QTest::newRow("a plain name stays") << "Qui_01_2025_3_Ventas Norte" << "Qui_01_2025_3_Ventas Norte";
        QTest::newRow("nothing left") << " . " << "";
    }
    void cleanFileNames()
    {
        QFETCH(QString, raw);
        QFETCH(QString, clean);
        QCOMPARE(cleanFileName(raw), clean);
        if (!clean.isEmpty())
            QCOMPARE(fileNameProblem(clean), QString());
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        const QString why = fileNameProblem(name);
        if (problem.isEmpty())
            QCOMPARE(why, QString());
        else
            QVERIFY2(why.contains(problem), qPrintable(why));
    }

    // The reason a file cannot be written or read, in the user's language.
    void spanishReasons()
    {
        QTemporaryDir dir;
        QString error;
        // A folder where the file should be.
        const QString folder = dir.filePath("BBVA.txt");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(!writeLines(folder, {"x"}, Encoding::Cp1252, false, &error));
        QCOMPARE(error, QStringLiteral("es una carpeta, no un archivo"));
        QVERIFY(!writeLines(dir.filePath("no/such/f.txt"), {"x"}, Encoding::Cp1252, false, &error));
        QCOMPARE(error, QStringLiteral("la carpeta no existe"));
        ReadResult r = files::readLines(dir.filePath("missing.txt"));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("el archivo no existe"));
        // Permissions mean nothing to the superuser.
        const QString locked = dir.filePath("locked");
        QVERIFY(QDir().mkdir(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!QFileInfo(locked).isWritable()) {
            QVERIFY(!writeLines(locked + "/f.txt", {"x"}, Encoding::Cp1252, false, &error));
            QCOMPARE(error, QStringLiteral("sin permiso de escritura"));
        }
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        const QString text = fromCp1252(all);
        QCOMPARE(text.size(), 256);
        // The five undefined bytes read as the C1 controls of the same value, as Windows
        // reads them, and go back to those bytes: a file read and written again keeps them.
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            QCOMPARE(text[b].unicode(), char16_t(b));
        bool lossless = false;
        QCOMPARE(toCp1252(text, &lossless), all);
        QVERIFY(lossless);
    }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("refused");   // the words naming each refused line
        const QStringList none;
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << -1 << QStringList{"a", "b"} << none;
        QTest::newRow("lf and no final end") << QByteArray("a\nb") << -1 << QStringList{"a", "b"} << none;
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << -1 << QStringList{"a", "b"} << none;
        QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n") << -1 << QStringList{"", "", "x"} << none;
        QTest::newRow("empty file") << QByteArray() << -1 << QStringList{} << none;
        QTest::newRow("limited") << QByteArray("1\n2\n3\n4\n") << 2 << QStringList{"1", "2"} << none;
        // A NUL would cut a statement or a path short: the line is refused, its reader keeps its default.
        QTest::newRow("binary") << QByteArray("\x00\xff\n\x01", 4) << -1 << QStringList{QString(), QString(QChar(1))}
                                << QStringList{"renglón 1 tiene un carácter nulo"};
        // A damaged defaults file of one huge line once became a folder that took minutes to draw.
        QTest::newRow("one huge line") << QByteArray("C:\\Reportes\r\n") + QByteArray(3 * 1024 * 1024, 'x') + "\r\nfin"
                                       << -1 << QStringList{"C:\\Reportes", "", "fin"}
                                       << QStringList{"renglón 2 es demasiado largo"};
        QTest::newRow("longest line taken") << QByteArray(4096, 'y') << -1 << QStringList{QString(4096, 'y')} << none;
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
        QFETCH(QStringList, refused);
        QCOMPARE(r.refused.size(), refused.size());
        for (int i = 0; i < refused.size(); ++i)
            QVERIFY2(r.refused[i].contains(refused[i]), qPrintable(r.refused[i]));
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

    void unwritableFolderFails()
    {
        QString error;
        QVERIFY(!writeLines("/nonexistent-folder/x.txt", {"a"}, Encoding::Cp1252, false, &error));
        QVERIFY(!error.isEmpty());
    }
};

VIRELDO_TEST_GUILESS_MAIN(TstTextFile)
#include "tst_textfile.moc"
