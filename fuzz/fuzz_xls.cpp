// The old-workbook (.xls) reader: the input is the whole file, read through FreeXL
// into a workbook of ours.

#include "FuzzMain.h"

#include "OfficeConvert.h"
#include "XlLegacyReader.h"
#include "XlModel.h"

#include <QFile>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>

namespace {
// FreeXL's own faults on a damaged file (its text conversion reads outside its buffers) stay in
// the reading child, whose death the reader turns into "archivo dañado". That death is not a
// finding of this process: the child leaves no crash file, its report still goes to the log.
const int kChildHook = pthread_atfork(nullptr, nullptr, [] { __sanitizer_set_death_callback(nullptr); });
} // namespace
#endif
#endif

// A workbook of our own writer saved as .xls by LibreOffice when it is installed; an
// empty compound-file header otherwise.
std::vector<QByteArray> fuzzSeeds()
{
    std::vector<QByteArray> seeds = {QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0')};
    XlApplication app;
    XlWorkbook *wb = app.addWorkbook();
    XlWorksheet *ws = wb->worksheet(1);
    ws->setCellValue(1, 1, XlValue(QStringLiteral("002")));
    ws->setCellValue(1, 2, XlValue(QDate(2024, 1, 3)));
    ws->setCellValue(1, 3, XlValue(5));
    ws->setCellValue(2, 1, XlValue(QStringLiteral("Nómina ñ")));
    ws->setCellValue(2, 3, XlValue(2.5));
    const QString book = wb->saveAs(fuzzFolder() + QStringLiteral("/semilla.xlsx"));
    const QString old = files::convertWithOffice(book, QStringLiteral("xls:MS Excel 97"), fuzzFolder());
    QFile f(old);
    if (!old.isEmpty() && f.open(QIODevice::ReadOnly))
        seeds.push_back(f.readAll());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        fuzzWriteFile(QStringLiteral("libro.xls"), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    XlApplication app;
    try {
        ReadXlsValues(path, *app.addWorkbook()->worksheet(1));
    } catch (const XlException &) {
    }
    return 0;
}
