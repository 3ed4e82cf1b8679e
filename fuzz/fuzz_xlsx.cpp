// The .xlsx reader. The input is the XML of a workbook's parts (sheet, shared strings,
// styles, comments, workbook) separated by "\n@@\n"; an input that starts with "PK" is
// taken as the whole file instead, for the zip layer and its limits.

#include "FuzzZip.h"

#include "XlModel.h"


namespace {

const QStringList kParts = {
    QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/styles.xml"),
    QStringLiteral("xl/comments1.xml"), QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/worksheets/sheet2.xml")};

const word::ZipEntries &defaults()
{
    static const word::ZipEntries d = {
        {QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Hoja2\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
         "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Hoja1!$1:$2</definedName></definedNames></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData/></worksheet>"},
        {QStringLiteral("xl/worksheets/sheet2.xml"), "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f>Hoja1!A1*2</f></c></row></sheetData></worksheet>"},
        {QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" Target=\"../comments1.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/comments1.xml"), "<comments><authors><author>a</author></authors><commentList/></comments>"},
        {QStringLiteral("xl/sharedStrings.xml"), "<sst/>"},
        {QStringLiteral("xl/styles.xml"), "<styleSheet/>"},
    };
    return d;
}

} // namespace

// A workbook written by our own writer, with what a report puts in one, taken apart.
std::vector<QByteArray> fuzzSeeds()
{
    XlApplication app;
    XlWorkbook *wb = app.addWorkbook();
    XlWorksheet *ws = wb->worksheet(1);
    ws->setName(QStringLiteral("Hoja1"));
    ws->range(QStringLiteral("A1")).setValue(XlValue(QStringLiteral("Nómina ñ 😀")));
    ws->range(QStringLiteral("A1:C1")).merge();
    ws->range(QStringLiteral("A2")).setValue(XlValue(1234.5));
    ws->range(QStringLiteral("B2")).setValue(XlValue(QDate(2024, 1, 31)));
    ws->range(QStringLiteral("B2")).setNumberFormat(QStringLiteral("dd/mmm/yyyy"));
    ws->range(QStringLiteral("C2")).setFormula(QStringLiteral("=IF(A2>0,ROUND(A2*1.16,2),\"\")"));
    ws->range(QStringLiteral("C3")).setFormula(QStringLiteral("=SUM(A2:C2)&TEXT(B2,\"mmmm\")"));
    ws->range(QStringLiteral("A3")).font().setBold(true);
    ws->range(QStringLiteral("A3")).addComment(QStringLiteral("nota"));
    ws->hPageBreaks().add(ws->range(QStringLiteral("A3")));
    ws->range(QStringLiteral("B3")).select();
    app.activeWindow().setFreezePanes(true);
    XlWorksheet *ws2 = wb->addWorksheet(nullptr, ws);
    ws2->setName(QStringLiteral("Hoja2"));
    ws2->range(QStringLiteral("A1")).setFormula(QStringLiteral("=Hoja1!A2*2"));
    const QString path = fuzzFolder() + QStringLiteral("/semilla.xlsx");
    wb->saveAs(path);
    std::vector<QByteArray> seeds = fuzzSeedsFromFile(path, kParts);
    seeds.push_back(
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c><f t=\"shared\" si=\"0\">A1&amp;\"x\"</f></c>"
        "<c><f t=\"shared\" si=\"0\"/></c></row><row><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c>"
        "<c t=\"inlineStr\"><is><r><t>x</t></r></is></c></row></sheetData><mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>"
        "<sheetViews><sheetView><pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" state=\"frozen\"/></sheetView></sheetViews>"
        "<rowBreaks><brk id=\"5\"/></rowBreaks></worksheet>\n@@\n<sst><si><t>uno</t></si></sst>");
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzWriteFile(QStringLiteral("libro.xlsx"), fuzzPackageInput(data, size, kParts, defaults()));
    XlApplication app;
    try {
        XlWorkbook *wb = app.openWorkbook(path);
        for (int s = 1; s <= wb->worksheetsCount(); ++s) {
            XlWorksheet *ws = wb->worksheet(s);
            const XlRange used = ws->usedRange();
            const int rows = std::min(used.rowsCount(), 40), cols = std::min(used.columnsCount(), 20);
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= cols; ++c) {
                    const XlRange cell = used.cells(r, c);
                    try {
                        (void)cell.text();
                        (void)cell.formula();
                    } catch (const XlException &) {
                    }
                }
        }
    } catch (const XlException &) {
    }
    return 0;
}
