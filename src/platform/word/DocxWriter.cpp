#include "DocxWriter.h"

#include <cmath>

namespace word {

namespace {

const char *kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char *kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray serialize(const pugi::xml_document &doc)
{
    return serializeXml(doc);
}

pugi::xml_document newPart()
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    return doc;
}

void setVal(pugi::xml_node node, const char *name, const QString &value)
{
    node.append_child(name).append_attribute("w:val") = value.toUtf8().constData();
}

const char *underlineName(int u)
{
    switch (u) {
    case wdUnderlineWords: return "words";
    case wdUnderlineDouble: return "double";
    case wdUnderlineDotted: return "dotted";
    case wdUnderlineThick: return "thick";
    default: return "single";
    }
}

// Children in the order the schema requires, or Word asks to repair the file.
void writeRunProperties(pugi::xml_node rPr, const Font &f)
{
    if (!f.Name.isEmpty()) {
        pugi::xml_node fonts = rPr.append_child("w:rFonts");
        const QByteArray name = f.Name.toUtf8();
        for (const char *attr : {"w:ascii", "w:hAnsi", "w:cs"})
            fonts.append_attribute(attr) = name.constData();
    }
    if (f.Bold) {
        rPr.append_child("w:b");
        rPr.append_child("w:bCs");
    }
    if (f.Italic) {
        rPr.append_child("w:i");
        rPr.append_child("w:iCs");
    }
    if (f.Size > 0) {
        const QString halfPoints = QString::number(qRound(f.Size * 2));
        setVal(rPr, "w:sz", halfPoints);
        setVal(rPr, "w:szCs", halfPoints);
    }
    if (f.Underline != wdUnderlineNone)
        rPr.append_child("w:u").append_attribute("w:val") = underlineName(f.Underline);
}

// w:line and w:lineRule of a paragraph's line spacing (single spacing is 240 twentieths).
struct LineSpacing
{
    int line = 240;
    const char *rule = "auto";
};

LineSpacing lineSpacing(const ParagraphFormat &pf)
{
    LineSpacing ls;
    switch (pf.LineSpacingRule) {
    case wdLineSpace1pt5: ls.line = 360; break;
    case wdLineSpaceDouble: ls.line = 480; break;
    case wdLineSpaceAtLeast: ls.line = toTwips(pf.LineSpacing); ls.rule = "atLeast"; break;
    case wdLineSpaceExactly: ls.line = toTwips(pf.LineSpacing); ls.rule = "exact"; break;
    case wdLineSpaceMultiple: ls.line = qRound(pf.LineSpacing / 12.0 * 240); break;
    default: break;
    }
    return ls;
}

void writeSpacing(pugi::xml_node pPr, const ParagraphFormat &pf)
{
    pugi::xml_node sp = pPr.append_child("w:spacing");
    sp.append_attribute("w:before") = toTwips(pf.SpaceBefore);
    if (pf.LineUnitBefore != 0)
        sp.append_attribute("w:beforeLines") = qRound(pf.LineUnitBefore * 100);
    if (pf.SpaceBeforeAuto)
        sp.append_attribute("w:beforeAutospacing") = "1";
    sp.append_attribute("w:after") = toTwips(pf.SpaceAfter);
    if (pf.LineUnitAfter != 0)
        sp.append_attribute("w:afterLines") = qRound(pf.LineUnitAfter * 100);
    if (pf.SpaceAfterAuto)
        sp.append_attribute("w:afterAutospacing") = "1";
    const LineSpacing ls = lineSpacing(pf);
    sp.append_attribute("w:line") = ls.line;
    sp.append_attribute("w:lineRule") = ls.rule;
}

// A paragraph's markup written straight as text, as pugixml prints such a tree (raw
// format): a typed document of thousands of pages is no tree of a million nodes.
void escapeInto(QByteArray &out, const QByteArray &text, bool attribute)
{
    bool plain = true;
    for (const char c : text)
        plain = plain && c != '&' && c != '<' && c != '>' && c != '"' && static_cast<unsigned char>(c) >= 32;
    if (plain) {
        out += text;
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < 32) {
                out += "&#";
                out += QByteArray::number(int(c));
                out += ';';
            } else {
                out += c;
            }
        }
    }
}

void attrInto(QByteArray &out, const char *name, int value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += QByteArray::number(value);
    out += '"';
}

void attrInto(QByteArray &out, const char *name, const char *value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

void runPropertiesInto(QByteArray &out, const Font &f)
{
    if (!f.Name.isEmpty()) {
        QByteArray name;
        escapeInto(name, f.Name.toUtf8(), true);
        out += "<w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\" w:cs=\"" + name + "\"/>";
    }
    if (f.Bold)
        out += "<w:b/><w:bCs/>";
    if (f.Italic)
        out += "<w:i/><w:iCs/>";
    if (f.Size > 0) {
        const QByteArray halfPoints = QByteArray::number(qRound(f.Size * 2));
        out += "<w:sz w:val=\"" + halfPoints + "\"/><w:szCs w:val=\"" + halfPoints + "\"/>";
    }
    if (f.Underline != wdUnderlineNone) {
        out += "<w:u w:val=\"";
        out += underlineName(f.Underline);
        out += "\"/>";
    }
}

void spacingInto(QByteArray &out, const ParagraphFormat &pf)
{
    out += "<w:spacing";
    attrInto(out, "w:before", toTwips(pf.SpaceBefore));
    if (pf.LineUnitBefore != 0)
        attrInto(out, "w:beforeLines", qRound(pf.LineUnitBefore * 100));
    if (pf.SpaceBeforeAuto)
        attrInto(out, "w:beforeAutospacing", "1");
    attrInto(out, "w:after", toTwips(pf.SpaceAfter));
    if (pf.LineUnitAfter != 0)
        attrInto(out, "w:afterLines", qRound(pf.LineUnitAfter * 100));
    if (pf.SpaceAfterAuto)
        attrInto(out, "w:afterAutospacing", "1");
    const LineSpacing ls = lineSpacing(pf);
    attrInto(out, "w:line", ls.line);
    attrInto(out, "w:lineRule", ls.rule);
    out += "/>";
}

// An element's opening tag and its children; written as an empty element when it has none.
void closeElement(QByteArray &out, qsizetype openedAt, const char *name, qsizetype openLength)
{
    if (out.size() == openedAt + openLength) {
        out.chop(1);
        out += "/>";
        return;
    }
    out += "</";
    out += name;
    out += '>';
}

// <w:rPr> with the font's properties, left out when it would be empty.
void rPrInto(QByteArray &out, const Font &f)
{
    const qsizetype openedAt = out.size();
    out += "<w:rPr>";
    runPropertiesInto(out, f);
    if (out.size() == openedAt + 7)
        out.chop(7);
    else
        out += "</w:rPr>";
}

void runInto(QByteArray &out, const Run &run)
{
    const qsizetype runAt = out.size();
    out += "<w:r>";
    rPrInto(out, run.font);
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        out += "<w:t xml:space=\"preserve\">";
        escapeInto(out, pending.toUtf8(), false);
        out += "</w:t>";
        pending.clear();
    };
    for (QChar c : xmlSafe(run.Text)) {
        if (c != QLatin1Char('\t') && c != QLatin1Char('\v') && c != QLatin1Char('\f')) {
            pending += c;
            continue;
        }
        flush();
        if (c == QLatin1Char('\t'))
            out += "<w:tab/>";
        else if (c == QLatin1Char('\v'))
            out += "<w:br/>";
        else
            out += "<w:br w:type=\"page\"/>";
    }
    flush();
    closeElement(out, runAt, "w:r", 5);
}

void paragraphInto(QByteArray &out, const Paragraph &para)
{
    out += "<w:p><w:pPr>";
    spacingInto(out, para.format);
    rPrInto(out, para.markFont);
    out += "</w:pPr>";
    for (const Run &run : para.runs)
        if (!run.Text.isEmpty())
            runInto(out, run);
    out += "</w:p>";
}

struct AppendWriter : pugi::xml_writer
{
    QByteArray &out;
    explicit AppendWriter(QByteArray &o) : out(o) {}
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
};

QByteArray documentXml(const std::vector<Paragraph> &paragraphs, const PageSetup &ps)
{
    QByteArray xml = documentXmlHead();
    // About what a typed paragraph of a line takes: the part grows without being copied over and over.
    xml.reserve(xml.size() + qsizetype(paragraphs.size()) * 400);
    appendParagraphsXml(xml, paragraphs.data(), paragraphs.data() + paragraphs.size());
    xml += documentXmlTail(ps);
    return xml;
}

QByteArray stylesXml()
{
    pugi::xml_document doc = newPart();
    pugi::xml_node root = doc.append_child("w:styles");
    root.append_attribute("xmlns:w") = kW;
    pugi::xml_node defaults = root.append_child("w:docDefaults");
    pugi::xml_node rPr = defaults.append_child("w:rPrDefault").append_child("w:rPr");
    Font f;
    f.Name = QStringLiteral("Calibri");
    f.Size = 11;
    writeRunProperties(rPr, f);
    rPr.append_child("w:lang").append_attribute("w:val") = "es-MX";
    writeSpacing(defaults.append_child("w:pPrDefault").append_child("w:pPr"), ParagraphFormat());
    pugi::xml_node normal = root.append_child("w:style");
    normal.append_attribute("w:type") = "paragraph";
    normal.append_attribute("w:default") = "1";
    normal.append_attribute("w:styleId") = "Normal";
    setVal(normal, "w:name", QStringLiteral("Normal"));
    normal.append_child("w:qFormat");
    return serialize(doc);
}

// Without it Word opens the file in compatibility mode.
QByteArray settingsXml()
{
    pugi::xml_document doc = newPart();
    pugi::xml_node root = doc.append_child("w:settings");
    root.append_attribute("xmlns:w") = kW;
    pugi::xml_node compat = root.append_child("w:compat").append_child("w:compatSetting");
    compat.append_attribute("w:name") = "compatibilityMode";
    compat.append_attribute("w:uri") = "http://schemas.microsoft.com/office/word";
    compat.append_attribute("w:val") = "15";
    return serialize(doc);
}

QByteArray contentTypesXml()
{
    pugi::xml_document doc = newPart();
    pugi::xml_node root = doc.append_child("Types");
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    auto def = [&](const char *ext, const char *type) {
        pugi::xml_node d = root.append_child("Default");
        d.append_attribute("Extension") = ext;
        d.append_attribute("ContentType") = type;
    };
    auto over = [&](const char *part, const char *type) {
        pugi::xml_node o = root.append_child("Override");
        o.append_attribute("PartName") = part;
        o.append_attribute("ContentType") = type;
    };
    def("rels", "application/vnd.openxmlformats-package.relationships+xml");
    def("xml", "application/xml");
    over("/word/document.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    over("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    over("/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    return serialize(doc);
}

// Relationships rId1, rId2, ... to (type, target) pairs.
QByteArray relsXml(std::initializer_list<std::pair<const char *, const char *>> rels)
{
    pugi::xml_document doc = newPart();
    pugi::xml_node root = doc.append_child("Relationships");
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    int id = 0;
    for (const auto &[type, target] : rels) {
        pugi::xml_node r = root.append_child("Relationship");
        r.append_attribute("Id") = QStringLiteral("rId%1").arg(++id).toUtf8().constData();
        r.append_attribute("Type") = type;
        r.append_attribute("Target") = target;
    }
    return serialize(doc);
}

} // namespace

QByteArray documentXmlHead()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\"")
           + kW + QByteArrayLiteral("\" xmlns:r=\"") + kR + QByteArrayLiteral("\"><w:body>");
}

void appendParagraphsXml(QByteArray &out, const Paragraph *first, const Paragraph *end)
{
    for (const Paragraph *para = first; para != end; ++para)
        paragraphInto(out, *para);
}

QByteArray documentXmlTail(const PageSetup &ps)
{
    pugi::xml_document doc;
    writePageSetup(doc.append_child("w:sectPr"), ps);
    QByteArray out;
    AppendWriter writer(out);
    doc.first_child().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out + QByteArrayLiteral("</w:body></w:document>");
}

QByteArray serializeXml(const pugi::xml_document &doc)
{
    struct Writer : pugi::xml_writer
    {
        QByteArray out;
        void write(const void *data, size_t size) override
        {
            out.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

int toTwips(double points)
{
    return int(std::lround(points * 20));
}

QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != '\t' && u != '\v' && u != '\f')
            continue;
        out += c;
    }
    return out;
}

void writePageSetup(pugi::xml_node sectPr, const PageSetup &ps)
{
    pugi::xml_node sz = sectPr.append_child("w:pgSz");
    sz.append_attribute("w:w") = toTwips(ps.PageWidth);
    sz.append_attribute("w:h") = toTwips(ps.PageHeight);
    if (ps.Orientation == wdOrientLandscape)
        sz.append_attribute("w:orient") = "landscape";
    pugi::xml_node mar = sectPr.append_child("w:pgMar");
    mar.append_attribute("w:top") = toTwips(ps.TopMargin);
    mar.append_attribute("w:right") = toTwips(ps.RightMargin);
    mar.append_attribute("w:bottom") = toTwips(ps.BottomMargin);
    mar.append_attribute("w:left") = toTwips(ps.LeftMargin);
    mar.append_attribute("w:header") = toTwips(ps.HeaderDistance);
    mar.append_attribute("w:footer") = toTwips(ps.FooterDistance);
    mar.append_attribute("w:gutter") = toTwips(ps.Gutter);
    if (ps.LineNumberingActive)
        sectPr.append_child("w:lnNumType").append_attribute("w:countBy") = 1;
    static const char *vAlign[] = {"top", "center", "both", "bottom"};
    if (ps.VerticalAlignment > 0 && ps.VerticalAlignment < 4)
        sectPr.append_child("w:vAlign").append_attribute("w:val") = vAlign[ps.VerticalAlignment];
    if (ps.DifferentFirstPageHeaderFooter)
        sectPr.append_child("w:titlePg");
}

ZipEntries writeDocx(const std::vector<Paragraph> &paragraphs, const PageSetup &pageSetup, bool documentApart)
{
    const char *officeDocument =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    const char *styles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
    const char *settings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
    return {
        {QStringLiteral("[Content_Types].xml"), contentTypesXml()},
        {QStringLiteral("_rels/.rels"), relsXml({{officeDocument, "word/document.xml"}})},
        {QStringLiteral("word/document.xml"), documentApart ? QByteArray() : documentXml(paragraphs, pageSetup)},
        {QStringLiteral("word/_rels/document.xml.rels"),
         relsXml({{styles, "styles.xml"}, {settings, "settings.xml"}})},
        {QStringLiteral("word/styles.xml"), stylesXml()},
        {QStringLiteral("word/settings.xml"), settingsXml()},
    };
}

} // namespace word
