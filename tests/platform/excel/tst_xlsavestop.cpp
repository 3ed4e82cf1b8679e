// A workbook whose sheets fail or are stopped while they are written is dropped as it is: its
// parts are never compressed into a file, and no file is left, in the folder or held open by
// the process (libxlsxwriter streams each sheet into a file of its own, gone from its folder
// but taking its disk until it is closed). Whether libxlsxwriter was asked to compress is seen
// here: this program's own workbook_close stands in front of the library's and passes the call
// on. So does its lxw_tmpfile, which can give the library's temporary files as streams in
// memory, as a library built to keep them so does, and its lxw_version_id and lxw_version, which
// can report a library of another release.

#include "FilesByHandle.h"
#include "HeldFiles.h"
#include "WorkPulse.h"
#include "WriteFailures.h"
#include "XlModel.h"
#include "XlWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <xlsxwriter.h>

#include <cstdio>

namespace {
int closes = 0;
int memoryFilesToGive = 0;
}

extern "C" lxw_error workbook_close(lxw_workbook *workbook)
{
    ++closes;
    using Close = lxw_error (*)(lxw_workbook *);
    static const Close library = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "workbook_close"));
    return library(workbook);
}

extern "C" FILE *lxw_tmpfile(char *tmpdir)
{
    if (memoryFilesToGive > 0) {
        --memoryFilesToGive;
        return fmemopen(nullptr, 1 << 20, "w+");
    }
    using Make = FILE *(*)(char *);
    static const Make library = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "lxw_tmpfile"));
    return library(tmpdir);
}

namespace {
// The release the library reports, as its id (major, minor and patch digits) and text; 0: its own.
uint16_t reportedId = 0;
const char *reportedText = nullptr;
} // namespace

extern "C" uint16_t lxw_version_id(void)
{
    if (reportedId) return reportedId;
    using Id = uint16_t (*)();
    static const Id library = reinterpret_cast<Id>(dlsym(RTLD_NEXT, "lxw_version_id"));
    return library();
}

extern "C" const char *lxw_version(void)
{
    if (reportedText) return reportedText;
    using Text = const char *(*)();
    static const Text library = reinterpret_cast<Text>(dlsym(RTLD_NEXT, "lxw_version"));
    return library();
}

class TestXlSaveStop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { workpulse::uninstall(); }
    void unfinishedSheetsAreNotCompressed_data();
    void unfinishedSheetsAreNotCompressed();
    void sheetTemporaryInMemory();
    void libraryOfAnotherRelease_data();
    void libraryOfAnotherRelease();
};

void TestXlSaveStop::unfinishedSheetsAreNotCompressed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("saved whole") << QStringLiteral("whole");
    QTest::newRow("saved whole, a sheet without rows") << QStringLiteral("empty sheet");
    QTest::newRow("an abort while the rows are written") << QStringLiteral("abort");
    QTest::newRow("a sheet the library refuses") << QStringLiteral("refused");
    QTest::newRow("the disk fills while the sheets are compressed") << QStringLiteral("full");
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
    if (how == QLatin1String("empty sheet"))
        wb->addWorksheet(nullptr, first);
    // A disk that is full once the sheets are written: compressing fails on the first sheet,
    // before the second one's turn.
    SmallDisk disk(256);
    if (how == QLatin1String("full")) {
        if (!disk.mounted())
            QSKIP("mounting a tmpfs needs root");
        wb->addWorksheet(nullptr, first)->cells(1, 1).setValue(QStringLiteral("dos"));
        xlSetBeforeCompress([&disk] { disk.fill(); });
    }
    if (how == QLatin1String("refused")) {
        // Excel's page headers hold 255 characters; libxlsxwriter refuses more.
        XlWorksheet *second = wb->addWorksheet(nullptr, first);
        second->cells(1, 1).setValue(QStringLiteral("dos"));
        second->pageSetup().centerHeader = QString(300, QLatin1Char('x'));
    }
    if (how == QLatin1String("abort"))
        workpulse::install([] { throw workpulse::Stopped(); }, 0);
    closes = 0;
    const QStringList heldBefore = heldDeletedFiles();
    const QString folder = how == QLatin1String("full") ? disk.path() : dir.path();
    const QString path = QDir(folder).filePath(QStringLiteral("libro.xlsx"));
    bool stopped = false, failed = false;
    try {
        xlWriteWorkbook(*wb, path);
    } catch (const workpulse::Stopped &) {
        stopped = true;
    } catch (const XlException &) {
        failed = true;
    }
    xlSetBeforeCompress({});
    // Reached by name, the library keeps its own sheet files and closes what it closes.
    if (files::kFilesByHandle)
        QCOMPARE(heldDeletedFiles(), heldBefore);
    QCOMPARE(stopped, how == QLatin1String("abort"));
    QCOMPARE(failed, how == QLatin1String("refused") || how == QLatin1String("full"));
    if (how == QLatin1String("whole") || how == QLatin1String("empty sheet")) {
        QCOMPARE(closes, 1);   // what the count sees
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.xlsx")});
        return;
    }
    QCOMPARE(closes, how == QLatin1String("full") ? 1 : 0);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("relleno.bin"));
    QCOMPARE(left, QStringList());
}

// A libxlsxwriter built to keep its sheets' temporaries in memory (1.1.5 on) gives them as
// streams with no file of the system behind them: rows written through the sheet's file would go
// nowhere and the sheet would be saved empty. Where the sheet's file is taken over by its handle
// the save is refused, saying why, and nothing is saved or held; reached by name, the library
// writes its own stream and every row is saved.
void TestXlSaveStop::sheetTemporaryInMemory()
{
    QTemporaryDir dir;
    XlApplication app;
    XlWorksheet *sheet = app.addWorkbook()->worksheet(1);
    for (int r = 1; r <= 300; ++r)
        sheet->cells(r, 1).setValue(QStringLiteral("Empleado %1").arg(r));
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    const QStringList heldBefore = heldDeletedFiles();
    memoryFilesToGive = 1;   // the sheet's: the first the library asks for
    QString message;
    try {
        xlWriteWorkbook(*app.activeWorkbook(), path);
    } catch (const XlException &e) {
        message = e.message();
    }
    memoryFilesToGive = 0;
    if (files::kFilesByHandle) {
        QVERIFY2(message.startsWith(QStringLiteral("No se pudo guardar \"%1\": ").arg(path)) && message.contains(QLatin1String("Hoja1"))
                     && message.contains(QLatin1String("archivo temporal")),
                 qPrintable(message));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QCOMPARE(heldDeletedFiles(), heldBefore);
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    XlApplication reader;
    XlWorksheet *saved = reader.openWorkbook(path)->worksheet(1);
    QCOMPARE(saved->computedValue(1, 1).toString(), QStringLiteral("Empleado 1"));
    QCOMPARE(saved->computedValue(300, 1).toString(), QStringLiteral("Empleado 300"));
}

// The worksheet's members this program writes through lie where the headers it was built with
// put them; another release of the library (same soname, so loaded all the same) may have moved
// them. A library other than the one built against is refused before anything is written,
// naming both releases; the one built against saves.
void TestXlSaveStop::libraryOfAnotherRelease_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("a later release") << 115 << QStringLiteral("1.1.5");
    QTest::newRow("a much later release") << 120 << QStringLiteral("1.2.0");
    QTest::newRow("an earlier release") << 113 << QStringLiteral("1.1.3");
    QTest::newRow("the release built against") << int(LXW_VERSION_ID) << QStringLiteral(LXW_VERSION);
}

void TestXlSaveStop::libraryOfAnotherRelease()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QTemporaryDir dir;
    XlApplication app;
    app.addWorkbook()->worksheet(1)->cells(1, 1).setValue(QStringLiteral("Empleado"));
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    const QStringList heldBefore = heldDeletedFiles();
    const QByteArray textBytes = text.toLatin1();
    reportedId = uint16_t(id);
    reportedText = textBytes.constData();
    closes = 0;
    QString message;
    try {
        xlWriteWorkbook(*app.activeWorkbook(), path);
    } catch (const XlException &e) {
        message = e.message();
    }
    reportedId = 0;
    reportedText = nullptr;
    if (id == LXW_VERSION_ID) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        XlApplication reader;
        QCOMPARE(reader.openWorkbook(path)->worksheet(1)->computedValue(1, 1).toString(), QStringLiteral("Empleado"));
        return;
    }
    QVERIFY2(message.startsWith(QStringLiteral("No se pudo guardar \"%1\": la biblioteca de Excel instalada").arg(path))
                 && message.contains(QStringLiteral("libxlsxwriter ") + text) && message.contains(QLatin1String(LXW_VERSION)),
             qPrintable(message));
    QCOMPARE(closes, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    QCOMPARE(heldDeletedFiles(), heldBefore);
}

VIRELDO_TEST_GUILESS_MAIN(TestXlSaveStop)
#include "tst_xlsavestop.moc"
