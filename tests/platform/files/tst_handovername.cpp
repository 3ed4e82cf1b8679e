#include "HandOverName.h"

#include <QTest>

using namespace files;

// The names a report's file, a document or a run's log may take when its own is taken: the name
// itself first, then " (2)", " (3)"... before its extension, in the same folder. Which of them a
// file takes is the save's (tst_wholefile).
class TstHandOverName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void handOverPathNumbersBeforeTheExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        const QString book = QStringLiteral("/carpeta/Reportes/Reporte 2026-12-14 22.31.18.xlsx");
        QTest::newRow("the first, the name itself") << book << 1 << book;
        QTest::newRow("the second") << book << 2 << "/carpeta/Reportes/Reporte 2026-12-14 22.31.18 (2).xlsx";
        QTest::newRow("the tenth") << book << 10 << "/carpeta/Reportes/Reporte 2026-12-14 22.31.18 (10).xlsx";
        QTest::newRow("a run's log") << "/c/_20261214_223118.txt" << 2 << "/c/_20261214_223118 (2).txt";
        QTest::newRow("a document") << "/c/Contrato 2026-12-14 22.31.18.docx" << 3 << "/c/Contrato 2026-12-14 22.31.18 (3).docx";
        QTest::newRow("no extension") << "/c/Defs" << 2 << "/c/Defs (2)";
    }
    void handOverPathNumbersBeforeTheExtension()
    {
        QFETCH(QString, path);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(handOverPath(path, n), expected);
    }
};

VIRELDO_TEST_GUILESS_MAIN(TstHandOverName)
#include "tst_handovername.moc"
