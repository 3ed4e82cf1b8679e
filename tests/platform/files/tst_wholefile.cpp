#include "TextFile.h"
#include "WholeFile.h"
#include "WriteFailures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>

using namespace files;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// What is in a folder besides the given names: a temporary file left behind shows here.
QStringList othersIn(const QString &folder, const QStringList &known)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &k : known)
        names.removeAll(k);
    return names;
}

} // namespace

class TstWholeFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A disk that fills during the save: the old file stays whole, the failure is
    // told in Spanish, and no temporary file is left behind.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("realDisk");
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<QString>("reason");   // a word of the reason
        QTest::newRow("injected write failure") << false << false << "excede";
        QTest::newRow("injected, a settings file") << false << true << "excede";
        QTest::newRow("tmpfs full") << true << false << "espacio";
        QTest::newRow("tmpfs full, a settings file") << true << true << "espacio";
    }
    void fullDisk()
    {
        QFETCH(bool, realDisk);
        QFETCH(bool, ownerOnly);
        QFETCH(QString, reason);
        QTemporaryDir plain;
        SmallDisk disk(64);
        if (realDisk && !disk.mounted())
            QSKIP("mounting a tmpfs needs root");
        const QString folder = realDisk ? disk.path() : plain.path();
        const QString path = QDir(folder).filePath(QStringLiteral("NI0000001.ALT"));
        const QByteArray good("1234567890123456789012345678901234567\r\n");
        put(path, good);
        // Ten lines of a bank layout's 300 characters: more than the disk holds, less than
        // what a buffered writer keeps before it first writes.
        const QStringList lines(10, QString(300, QLatin1Char('9')));
        QString error;
        bool written = true;
        if (realDisk) {
            disk.fill();
            written = writeLines(path, lines, Encoding::Cp1252, ownerOnly, &error);
        } else {
            FileSizeLimit limit(1024);
            written = writeLines(path, lines, Encoding::Cp1252, ownerOnly, &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(contents(path), good);
        QCOMPARE(othersIn(folder, {QStringLiteral("NI0000001.ALT"), QStringLiteral("relleno.bin")}), QStringList());
    }

    // A link under the output name is replaced as a link: its target, in another
    // folder or missing, is never written.
    void linksAreReplacedNotFollowed_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file elsewhere") << true;
        QTest::newRow("dangling link") << false;
    }
    void linksAreReplacedNotFollowed()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QDir().mkpath(dir.filePath("Reportes")));
        const QString target = dir.filePath("elsewhere/NI0000003.pag");
        if (targetExists)
            put(target, "ajeno\r\n");
        const QString path = dir.filePath("Reportes/NI0000003.pag");
        QVERIFY(QFile::link(target, path));
        QVERIFY(nameTaken(path));
        QString error;
        QVERIFY2(writeLines(path, {QStringLiteral("nuevo")}, Encoding::Cp1252, false, &error), qPrintable(error));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(contents(path), QByteArray("nuevo\r\n"));
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(contents(target), QByteArray("ajeno\r\n"));
    }

    // Another program swaps the temporary file for a link to a file of its own, or for a file,
    // while it is written, whether the file is still open or was closed for a writer that
    // opens it by name. Whatever is written through the held name lands in the file made,
    // never in the other program's; the commit refuses, saying so, and the final name keeps
    // the file that was there.
    void swappedTemporaryIsNotCommitted_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::addColumn<bool>("byLink");
        QTest::newRow("kept open, a link") << false << true;
        QTest::newRow("kept open, a file") << false << false;
        QTest::newRow("closed, a link") << true << true;
        QTest::newRow("closed, a file") << true << false;
    }
    void swappedTemporaryIsNotCommitted()
    {
        QFETCH(bool, closedFirst);
        QFETCH(bool, byLink);
        if (!kFilesByHandle)
            QSKIP("reached by name, the held file is whatever its name names (the path for systems that keep an open file's name)");
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QDir().mkpath(dir.filePath("Reportes")));
        const QString theirs = dir.filePath("elsewhere/suyo.xlsx");
        put(theirs, "ajeno");
        const QString path = dir.filePath("Reportes/Libro.xlsx");
        put(path, "anterior");
        WholeFile file(path);
        QVERIFY(file.create());
        const std::shared_ptr<const HeldFile> held = file.hold();
        QVERIFY(held);
        QVERIFY(QFile::remove(file.tempPath()));
        if (byLink)
            QVERIFY(QFile::link(theirs, file.tempPath()));
        else
            put(file.tempPath(), "puesto por otro");
        {
            QFile writer(QFile::decodeName(held->name()));
            QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(writer.write("PK nuevo"), qint64(8));
        }
        if (closedFirst)
            QVERIFY(file.close());
        QVERIFY(!file.commit());
        QCOMPARE(file.error(), QStringLiteral("otro programa puso otro archivo en lugar del que se escribía"));
        QCOMPARE(contents(theirs), QByteArray("ajeno"));
        QCOMPARE(contents(path), QByteArray("anterior"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(othersIn(dir.filePath("Reportes"), {QStringLiteral("Libro.xlsx")}), QStringList());
    }

    // Another program flips the temporary name between the file written and a link of its own
    // (renaming each into the other's place, again and again) while the file is committed,
    // kept open or closed first: the commit may look at one and rename the other. The save is
    // told as done only when the final name then holds the file written; otherwise it fails
    // saying why, nothing of the other program's stays under the final name, and nothing is
    // written through its link.
    void flippedTemporaryIsNeverCommittedAsTheirs_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("kept open") << false;
        QTest::newRow("closed") << true;
    }
    void flippedTemporaryIsNeverCommittedAsTheirs()
    {
        QFETCH(bool, closedFirst);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QDir().mkpath(dir.filePath("Reportes")));
        const QString theirs = dir.filePath("elsewhere/suyo.xlsx");
        put(theirs, "ajeno");
        const QString side = dir.filePath("elsewhere/enlace");
        const QString path = dir.filePath("Reportes/Libro.xlsx");
        const QString refusal = QStringLiteral("otro programa puso otro archivo en lugar del que se escribía");
        constexpr int kTries = 100;
        int saved = 0, refused = 0;
        for (int i = 0; i < kTries; ++i) {
            QFile::remove(path);
            put(path, "anterior");
            QFile::remove(side);
            QVERIFY(QFile::link(theirs, side));
            WholeFile file(path);
            QVERIFY(file.create());
            QVERIFY(file.write("PK nuevo"));
            if (closedFirst)
                QVERIFY(file.close());
            const QByteArray temp = QFile::encodeName(file.tempPath()), other = QFile::encodeName(side);
            std::atomic<bool> stop{false};
            std::thread flipper([&] {
                while (!stop && ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE) == 0) {
                }
            });
            const bool committed = file.commit();
            stop = true;
            flipper.join();
            const QString at = QStringLiteral("try %1 of %2").arg(i + 1).arg(kTries);
            QVERIFY2(!QFileInfo(path).isSymLink(), qPrintable(at + QStringLiteral(": their link under the final name")));
            if (committed) {
                ++saved;
                QVERIFY2(contents(path) == "PK nuevo", qPrintable(at));
            } else {
                ++refused;
                QVERIFY2(file.error() == refusal, qPrintable(at + QStringLiteral(": ") + file.error()));
                QVERIFY2(!QFileInfo::exists(path) || contents(path) == "anterior", qPrintable(at));
            }
            QCOMPARE(contents(theirs), QByteArray("ajeno"));
            QCOMPARE(othersIn(dir.filePath("Reportes"), {QStringLiteral("Libro.xlsx")}), QStringList());
        }
        qInfo("%d of %d commits saved, %d refused", saved, kTries, refused);
    }

    // Written through the held name, closed and committed untouched: the file written takes the
    // final name.
    void heldFileIsCommitted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Libro.xlsx");
        WholeFile file(path);
        QVERIFY(file.create());
        const std::shared_ptr<const HeldFile> held = file.hold();
        QVERIFY(held);
        {
            QFile writer(QFile::decodeName(held->name()));
            QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(writer.write("PK nuevo"), qint64(8));
        }
        held->sync();
        QVERIFY(file.close());
        QVERIFY2(file.commit(), qPrintable(file.error()));
        QCOMPARE(contents(path), QByteArray("PK nuevo"));
        QCOMPARE(othersIn(dir.path(), {QStringLiteral("Libro.xlsx")}), QStringList());
    }

    // A save killed half-way leaves its temporary file behind. The next save in that folder
    // removes such files once nobody has touched them for a day; a younger one may belong to
    // another instance saving into a shared folder right now, and a file that only looks alike
    // is not ours.
    void staleTemporariesGoAtTheNextSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");    // "file", "folder" or "link" (to a file elsewhere)
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("removed");
        const qint64 day = 24 * 60 * 60;
        const QString ours = QStringLiteral(".~vireldo0a1b2c3d.tmp");
        QTest::newRow("ours, two days old") << ours << "file" << 2 * day << true;
        QTest::newRow("ours, a day and a minute old") << ours << "file" << day + 60 << true;
        QTest::newRow("ours, a minute short of a day") << ours << "file" << day - 60 << false;
        QTest::newRow("ours, being written now") << ours << "file" << qint64(0) << false;
        QTest::newRow("ours, dated tomorrow by another clock") << ours << "file" << -day << false;
        QTest::newRow("not hexadecimal") << ".~vireldozzzzzzzz.tmp" << "file" << 2 * day << false;
        QTest::newRow("seven digits") << ".~vireldo0a1b2c3.tmp" << "file" << 2 * day << false;
        QTest::newRow("another ending") << ".~vireldo0a1b2c3d.tmp.bak" << "file" << 2 * day << false;
        QTest::newRow("without the dot") << "~vireldo0a1b2c3d.tmp" << "file" << 2 * day << false;
        QTest::newRow("another program's") << ".~lock.informe.xlsx#" << "file" << 2 * day << false;
        QTest::newRow("a folder of that name") << ours << "folder" << 2 * day << false;
        QTest::newRow("a link of that name") << ours << "link" << 2 * day << false;
    }
    void staleTemporariesGoAtTheNextSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Bancos")) && QDir().mkpath(dir.filePath("elsewhere")));
        const QString left = dir.filePath("Bancos/" + name);
        const QString target = dir.filePath("elsewhere/ajeno.txt");
        put(target, "ajeno\r\n");
        if (kind == QLatin1String("file"))
            put(left, QByteArray(4096, 'x'));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(left));
        else
            QVERIFY(QFile::link(target, left));
        QVERIFY(ageFile(left, ageSeconds));

        // A save in another folder leaves this one alone.
        QVERIFY(writeLines(dir.filePath("elsewhere/otro.txt"), {QStringLiteral("otro")}));
        QVERIFY(QFileInfo(left).exists() || QFileInfo(left).isSymLink());

        QString error;
        QVERIFY2(writeLines(dir.filePath("Bancos/NI0000001.ALT"), {QStringLiteral("nuevo")}, Encoding::Cp1252, false,
                            &error),
                 qPrintable(error));
        QCOMPARE(!(QFileInfo(left).exists() || QFileInfo(left).isSymLink()), removed);
        QCOMPARE(contents(target), QByteArray("ajeno\r\n"));
        QCOMPARE(contents(dir.filePath("Bancos/NI0000001.ALT")), QByteArray("nuevo\r\n"));
        QStringList expected = {QStringLiteral("NI0000001.ALT")};
        if (!removed)
            expected << name;
        expected.sort();
        QStringList present =
            QDir(dir.filePath("Bancos")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        present.sort();
        QCOMPARE(present, expected);
    }
};

VIRELDO_TEST_GUILESS_MAIN(TstWholeFile)
#include "tst_wholefile.moc"
