// A workbook whose sheets fail or are stopped while they are written is dropped as it is: its
// parts are never compressed into a file, and no file is left. Whether libxlsxwriter was asked
// to compress is seen here: this program's own workbook_close stands in front of the library's
// and passes the call on.

#include "WorkPulse.h"
#include "XlModel.h"
#include "XlWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <xlsxwriter.h>

namespace {
int closes = 0;
}

extern "C" lxw_error workbook_close(lxw_workbook *workbook)
{
    ++closes;
    using Close = lxw_error (*)(lxw_workbook *);
    static const Close library = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "workbook_close"));
    return library(workbook);
}

class TestXlSaveStop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { workpulse::uninstall(); }
    void unfinishedSheetsAreNotCompressed_data();
    void unfinishedSheetsAreNotCompressed();
};

void TestXlSaveStop::unfinishedSheetsAreNotCompressed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("saved whole") << QStringLiteral("whole");
    QTest::newRow("an abort while the rows are written") << QStringLiteral("abort");
    QTest::newRow("a sheet the library refuses") << QStringLiteral("refused");
}

void TestXlSaveStop::unfinishedSheetsAreNotCompressed()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    XlApplication app;
    XlWorkbook *wb = app.addWorkbook();
    XlWorksheet *first = wb->worksheet(1);
    for (int r = 1; r <= 20000; ++r)
        first->cells(r, 1).setValue(r);
    if (how == QLatin1String("refused")) {
        // Excel's page headers hold 255 characters; libxlsxwriter refuses more.
        XlWorksheet *second = wb->addWorksheet(nullptr, first);
        second->cells(1, 1).setValue(QStringLiteral("dos"));
        second->pageSetup().centerHeader = QString(300, QLatin1Char('x'));
    }
    if (how == QLatin1String("abort"))
        workpulse::install([] { throw workpulse::Stopped(); }, 0);
    closes = 0;
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    bool stopped = false, failed = false;
    try {
        xlWriteWorkbook(*wb, path);
    } catch (const workpulse::Stopped &) {
        stopped = true;
    } catch (const XlException &) {
        failed = true;
    }
    QCOMPARE(stopped, how == QLatin1String("abort"));
    QCOMPARE(failed, how == QLatin1String("refused"));
    if (how == QLatin1String("whole")) {
        QCOMPARE(closes, 1);   // what the count sees
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.xlsx")});
        return;
    }
    QCOMPARE(closes, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

VIRELDO_TEST_GUILESS_MAIN(TestXlSaveStop)
#include "tst_xlsavestop.moc"
