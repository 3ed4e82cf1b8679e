// The .docx reader of Word models: the XML of the main document, its header and the
// relationships, separated by "\n@@\n", zipped here; an input that starts with "PK" is the
// whole file. A model is opened, its fields replaced across runs, and saved again.

#include "FuzzZip.h"

#include "platform/word/Application.h"
#include "platform/word/Document.h"
#include "platform/word/WordTypes.h"


namespace {

const QStringList kParts = {QStringLiteral("word/document.xml"), QStringLiteral("word/header1.xml"),
                            QStringLiteral("word/_rels/document.xml.rels"), QStringLiteral("_rels/.rels")};

const word::ZipEntries &defaults()
{
    static const word::ZipEntries d = {
        {QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("word/document.xml"),
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p/></w:body></w:document>"},
        {QStringLiteral("word/_rels/document.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("word/header1.xml"),
         "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:r><w:t>«Empresa»</w:t></w:r></w:p></w:hdr>"},
    };
    return d;
}

} // namespace

// A model as our own writer saves it, taken apart, and one with fields split across runs.
std::vector<QByteArray> fuzzSeeds()
{
    word::Application app;
    auto doc = app.Documents().Add();
    word::Selection &sel = app.Selection();
    sel.Font().setBold(true);
    sel.TypeText(QStringLiteral("Constancia para «Nombre» con RFC «RFC»"));
    sel.TypeParagraph();
    sel.Font().setBold(false);
    sel.TypeText(QStringLiteral("Sueldo: «Sueldo»\tñ 😀"));
    const QString path = fuzzFolder() + QStringLiteral("/semilla.docx");
    doc->SaveAs(path);
    std::vector<QByteArray> seeds = fuzzSeedsFromFile(path, kParts);
    seeds.push_back(
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:pPr><w:spacing w:before=\"120\" w:line=\"360\"/><w:rPr><w:b/></w:rPr></w:pPr>"
        "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"24\"/><w:u w:val=\"double\"/></w:rPr><w:t>«Nom</w:t></w:r>"
        "<w:r><w:t>bre»</w:t><w:tab/><w:br w:type=\"page\"/></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>«RFC»</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\" w:orient=\"landscape\"/><w:pgMar w:top=\"1440\"/></w:sectPr>"
        "</w:body></w:document>");
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzWriteFile(QStringLiteral("modelo.docx"), fuzzPackageInput(data, size, kParts, defaults()));
    word::Application app;
    try {
        auto doc = app.Documents().Open(path);
        doc->Content().Find().Execute(QStringLiteral("«Nombre»"), QStringLiteral("JOSÉ <PEÑA> & 'Cía'"), word::wdReplaceAll);
        doc->Content().Find().Execute(QStringLiteral("«RFC»"), QStringLiteral("ABCD800101AB1"), word::wdReplaceOne);
        doc->SaveAs(fuzzFolder() + QStringLiteral("/salida.docx"));
    } catch (const word::Error &) {
    }
    return 0;
}
