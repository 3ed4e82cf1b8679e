// The check of a sheet's size before a report writes it, against a small sheet of 10 rows
// and 4 columns: what fits is let through, one row or column more is refused by name.

#include "SheetLimits.h"
#include "XlTypes.h"

#include <QTest>

class TestSheetLimits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void smallSheet_data();
    void smallSheet();
    void realSheet();
};

void TestSheetLimits::smallSheet_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<QStringList>("named");   // the passages the refusal holds; none: it fits

    QTest::newRow("empty") << qint64(0) << qint64(0) << QStringList();
    QTest::newRow("exactly full") << qint64(10) << qint64(4) << QStringList();
    QTest::newRow("one row more") << qint64(11) << qint64(4)
                                  << QStringList{QStringLiteral("necesita 11 renglones y una hoja admite 10 renglones")};
    QTest::newRow("one column more") << qint64(10) << qint64(5)
                                     << QStringList{QStringLiteral("necesita 5 columnas y una hoja admite 4 columnas")};
    QTest::newRow("both") << qint64(2000000) << qint64(20000)
                          << QStringList{QStringLiteral("necesita 2,000,000 renglones y una hoja admite 10 renglones"),
                                         QStringLiteral("necesita 20,000 columnas y una hoja admite 4 columnas")};
    QTest::newRow("past 32 bits") << qint64(5000000000) << qint64(1)
                                  << QStringList{QStringLiteral("necesita 5,000,000,000 renglones")};
}

void TestSheetLimits::smallSheet()
{
    QFETCH(qint64, rows);
    QFETCH(qint64, columns);
    QFETCH(QStringList, named);
    const QString text = SheetOverflowText(rows, columns, QStringLiteral("Genere el reporte por departamento."), {10, 4});
    QCOMPARE(text.isEmpty(), named.isEmpty());
    for (const QString &n : named)
        QVERIFY2(text.contains(n), qPrintable(text));
    if (!named.isEmpty()) {
        QVERIFY(text.contains(QStringLiteral("NO cabe en una hoja de Excel")));
        QVERIFY(text.endsWith(QStringLiteral("Genere el reporte por departamento.")));
    }
}

void TestSheetLimits::realSheet()
{
    // A worksheet holds 2^20 rows and 2^14 columns.
    QCOMPARE(WorksheetLimits().rows, qint64(1) << 20);
    QCOMPARE(WorksheetLimits().columns, qint64(1) << 14);
    QVERIFY(SheetOverflowText(qint64(1) << 20, qint64(1) << 14, QString()).isEmpty());
    QVERIFY(SheetOverflowText((qint64(1) << 20) + 1, 1, QString()).contains(QStringLiteral("1,048,576 renglones")));
}

VIRELDO_TEST_APPLESS_MAIN(TestSheetLimits)
#include "tst_sheetlimits.moc"
