#include "HandOverName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace files;

// The free name a report's file, a document or a run's log takes beside files of the same
// name: the name itself, else " (2)", " (3)"... before its extension. Anything under a name
// takes it: a file, a folder, a link even where it points at nothing.
class TstHandOverName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unusedPathSkipsEveryTakenName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("taken");   // "name" a file, "name/" a folder, "name@" a dangling link
        QTest::addColumn<QString>("expected");
        const QString book = QStringLiteral("Reporte 2026-12-14 22.31.18.xlsx");
        QTest::newRow("free") << book << QStringList{} << book;
        QTest::newRow("a file") << book << QStringList{book} << "Reporte 2026-12-14 22.31.18 (2).xlsx";
        QTest::newRow("a folder") << book << QStringList{book + "/"} << "Reporte 2026-12-14 22.31.18 (2).xlsx";
        QTest::newRow("a link to nothing") << book << QStringList{book + "@"} << "Reporte 2026-12-14 22.31.18 (2).xlsx";
        QTest::newRow("the second taken too")
            << book << QStringList{book, "Reporte 2026-12-14 22.31.18 (2).xlsx"} << "Reporte 2026-12-14 22.31.18 (3).xlsx";
        QTest::newRow("a run's log") << "_20261214_223118.txt" << QStringList{"_20261214_223118.txt"} << "_20261214_223118 (2).txt";
        QTest::newRow("no extension") << "Defs" << QStringList{"Defs"} << "Defs (2)";
    }
    void unusedPathSkipsEveryTakenName()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString &name : taken) {
            if (name.endsWith(u'/')) {
                QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
            } else if (name.endsWith(u'@')) {
                QVERIFY(QFile::link(dir.filePath("nada"), dir.filePath(name.chopped(1))));
            } else {
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(unusedPath(dir.path(), fileName), dir.filePath(expected));
    }
};

VIRELDO_TEST_GUILESS_MAIN(TstHandOverName)
#include "tst_handovername.moc"
