#include "DocxWriter.h"

#include <algorithm>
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

// Children in the order the schema requires, or Word asks to repair the file.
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

// The document defaults of the styles part: what a run without a font name or size gets.
const char *const kDefaultFontName = "Calibri";
constexpr double kDefaultFontSize = 11;

Font withDefaults(Font f)
{
    if (f.Name.isEmpty())
        f.Name = QString::fromLatin1(kDefaultFontName);
    if (f.Size <= 0)
        f.Size = kDefaultFontSize;
    return f;
}

// Character styles: one per combination of bold, italic and underline in use, numbered
// bold + 2 italic + 4 underline (the underline's place in kUnderlines).
const int kUnderlines[] = {wdUnderlineNone, wdUnderlineSingle, wdUnderlineWords, wdUnderlineDouble, wdUnderlineDotted,
                           wdUnderlineThick};
constexpr int kCharacterStyles = 2 * 2 * 6;

int characterStyle(const Font &f)
{
    int u = 0;
    for (int k = 0; k < 6; ++k)
        if (kUnderlines[k] == f.Underline)
            u = k;
    if (f.Underline != wdUnderlineNone && u == 0)
        u = 1; // written as single, as underlineName does
    return (f.Bold ? 1 : 0) + (f.Italic ? 2 : 0) + 4 * u;
}

Font characterStyleFont(int style)
{
    Font f;
    f.Bold = style & 1;
    f.Italic = style & 2;
    f.Underline = kUnderlines[style / 4];
    return f;
}

// Its words, the first of each capitalised in the id and the name kept as Word shows names.
QStringList characterStyleWords(int style)
{
    static const char *const underlines[] = {"", "Subrayado", "Subrayado palabras", "Subrayado doble",
                                             "Subrayado punteado", "Subrayado grueso"};
    QStringList words;
    if (style & 1)
        words << QStringLiteral("Negrita");
    if (style & 2)
        words << QStringLiteral("Cursiva");
    if (style / 4)
        words << QString::fromLatin1(underlines[style / 4]);
    return words;
}

// Short, as the id is written on every run of the style: N bold, C italic, S and the
// underline's kind (the name says it whole).
QByteArray characterStyleId(int style)
{
    static const char *const underlines[] = {"", "S", "SPa", "SDo", "SPu", "SGr"};
    return QByteArray(style & 1 ? "N" : "") + (style & 2 ? "C" : "") + underlines[style / 4];
}

QString characterStyleName(int style)
{
    const QString name = characterStyleWords(style).join(QLatin1Char(' ')).toLower();
    return name.left(1).toUpper() + name.mid(1);
}

// Run properties of a font as it differs from the Normal style: its character style,
// then the name and size where they are not the style's; nothing when it is the same.
void rPrInto(QByteArray &out, const Font &font, TypedStyles &styles)
{
    const Font f = withDefaults(font);
    const int style = characterStyle(f);
    const bool name = f.Name != styles.font.Name, size = qRound(f.Size * 2) != qRound(styles.font.Size * 2);
    if (style == 0 && !name && !size)
        return;
    out += "<w:rPr>";
    if (style != 0) {
        styles.used |= quint32(1) << style;
        out += "<w:rStyle w:val=\"" + characterStyleId(style) + "\"/>";
    }
    Font direct;
    if (name)
        direct.Name = f.Name;
    if (size)
        direct.Size = f.Size;
    runPropertiesInto(out, direct);
    out += "</w:rPr>";
}

// One run of text: w:t keeps its spaces at the ends only when told to.
void textInto(QByteArray &out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const bool keepSpaces = utf8.startsWith(' ') || utf8.endsWith(' ');
    out += keepSpaces ? "<w:t xml:space=\"preserve\">" : "<w:t>";
    escapeInto(out, utf8, false);
    out += "</w:t>";
}

void runInto(QByteArray &out, const QString &text, const Font &font, TypedStyles &styles)
{
    out += "<w:r>";
    rPrInto(out, font, styles);
    const QString safe = xmlSafe(text);
    const qsizetype n = safe.size();
    qsizetype from = 0;   // of the text not written yet
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = safe.at(i);
        if (c != QLatin1Char('\t') && c != QLatin1Char('\v') && c != QLatin1Char('\f'))
            continue;
        if (i > from)
            textInto(out, QStringView(safe).mid(from, i - from));
        from = i + 1;
        if (c == QLatin1Char('\t'))
            out += "<w:tab/>";
        else if (c == QLatin1Char('\v'))
            out += "<w:br/>";
        else
            out += "<w:br w:type=\"page\"/>";
    }
    if (n > from)
        textInto(out, QStringView(safe).mid(from));
    out += "</w:r>";
}

// A paragraph's text as it is written: neighbouring runs of one formatting are one run;
// runs without text are none.
struct Piece
{
    QString text;
    Font font;
};

std::vector<Piece> writtenRuns(const Paragraph &para)
{
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < para.runs.size();) {
        const Font &font = para.runs[i].font;
        QString text = para.runs[i].Text;
        qsizetype next = i + 1;
        for (; next < para.runs.size() && (para.runs[next].Text.isEmpty() || para.runs[next].font == font); ++next)
            text += para.runs[next].Text;
        if (!text.isEmpty())
            pieces.push_back({std::move(text), font});
        i = next;
    }
    return pieces;
}

// Fonts whose every character is six tenths of the size wide.
bool fixedPitch(const QString &name)
{
    return name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0;
}

constexpr int kMinColumnGap = 4;        // blanks a tab stands for, at the least (two after a figure)
constexpr int kMaxColumnStyles = 200;   // past them a line states its own tab stops
constexpr int kColumnStyleBytes = 37;   // <w:pPr><w:pStyle w:val="Col12"/></w:pPr>

// Text of a figure: digits with their signs and separators; its column ends where it ends.
bool isFigure(QStringView text)
{
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u" .,-$%()").contains(c))
            return false;
    }
    return digit;
}

// A line typed in columns of the fixed-pitch typing font: its gaps of blanks become tabs,
// and tabs holds the stops that put every character where the blanks put it: a field
// after a gap starts at a left stop, a figure inside the line ends at a right stop (so
// that figures of any width share the stop). False, the pieces untouched, for a line in
// another font or size, longer than a line of the page, holding a tab or break of its
// own, or whose gaps are too few blanks to gain from it.
bool asColumns(std::vector<Piece> &pieces, QByteArray &tabs, const TypedStyles &styles)
{
    if (styles.pitch <= 0 || pieces.empty())
        return false;
    QString text;
    std::vector<int> pieceOf;
    for (int k = 0; k < int(pieces.size()); ++k) {
        const Font f = withDefaults(pieces[k].font);
        if (f.Name != styles.font.Name || qRound(f.Size * 2) != qRound(styles.font.Size * 2))
            return false;
        text += pieces[k].text;
        pieceOf.insert(pieceOf.end(), pieces[k].text.size(), k);
    }
    const int n = int(text.size());
    if (n > styles.columns)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.unicode() >= 0x300)
            return false;   // tabs and breaks; beyond Latin, marks and letters of other widths
    // A gap is blanks all underlined or all not; an underlined tab shows its underline as the
    // blanks did, but not at the end of a line, where blanks show none.
    const auto underlined = [&](int i) { return pieces[pieceOf[i]].font.Underline != wdUnderlineNone; };
    std::vector<std::pair<int, int>> gaps;
    int fieldFrom = 0;
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && text[j] == QLatin1Char(' ') && underlined(j) == underlined(i))
            ++j;
        const bool wide = j - i >= kMinColumnGap
            || (j - i >= 2 && isFigure(QStringView(text).mid(fieldFrom, i - fieldFrom)));
        if (wide && !(j == n && underlined(i))) {
            gaps.emplace_back(i, j);
            fieldFrom = j;
        }
        i = std::max(i + 1, j);
    }
    // Only where it is shorter: a tab (8 bytes) and the paragraph's style against the blanks
    // and the xml:space (21) a text with blanks at its end needs, about one a gap.
    int saved = 0;
    for (const auto &[from, to] : gaps)
        saved += to - from + 21 - 8 - 11;   // a tab inside a text also splits its w:t
    if (gaps.empty() || saved <= kColumnStyleBytes)
        return false;

    tabs = "<w:tabs>";
    for (size_t k = 0; k < gaps.size(); ++k) {
        const int to = gaps[k].second, fieldEnd = k + 1 < gaps.size() ? gaps[k + 1].first : n;
        // Not the line's last figure: LibreOffice ends text at a right stop there short of it.
        const bool right = fieldEnd < n && isFigure(QStringView(text).mid(to, fieldEnd - to));
        tabs += right ? "<w:tab w:val=\"right\"" : "<w:tab w:val=\"left\"";
        attrInto(tabs, "w:pos", (right ? fieldEnd : to) * styles.pitch);
        tabs += "/>";
    }
    tabs += "</w:tabs>";

    // A gap's tab takes the formatting of what it follows, its blanks' own not showing, or
    // their underline.
    std::vector<Piece> out;
    int last = -1;   // the piece out's last text came from
    const auto put = [&](QStringView t, int piece) {
        if (last != piece && (last < 0 || !(pieces[last].font == pieces[piece].font)))
            out.push_back({QString(), pieces[piece].font});
        out.back().text += t;
        last = piece;
    };
    const auto putText = [&](int from, int to) {   // piece by piece
        while (from < to) {
            int end = from + 1;
            while (end < to && pieceOf[end] == pieceOf[from])
                ++end;
            put(QStringView(text).mid(from, end - from), pieceOf[from]);
            from = end;
        }
    };
    int from = 0;
    for (const auto &[gapFrom, gapTo] : gaps) {
        putText(from, gapFrom);
        const int i = gapFrom;
        put(u"\t", pieceOf[i > 0 && !underlined(i) && !underlined(i - 1) ? i - 1 : i]);
        from = gapTo;
    }
    putText(from, n);
    pieces = std::move(out);
    return true;
}

QByteArray columnStyleId(size_t style)
{
    return "Col" + QByteArray::number(qulonglong(style + 1));
}

void paragraphInto(QByteArray &out, const Paragraph &para, TypedStyles &styles)
{
    std::vector<Piece> pieces = writtenRuns(para);
    QByteArray tabs;
    const bool columns = asColumns(pieces, tabs, styles);
    out += "<w:p>";
    const qsizetype propsAt = out.size();
    out += "<w:pPr>";
    if (columns) {
        auto found = styles.columnStyleOf.constFind(tabs);
        if (found == styles.columnStyleOf.constEnd() && int(styles.columnStyles.size()) < kMaxColumnStyles) {
            found = styles.columnStyleOf.insert(tabs, int(styles.columnStyles.size()));
            styles.columnStyles.push_back(tabs);
        }
        if (found != styles.columnStyleOf.constEnd())
            out += "<w:pStyle w:val=\"" + columnStyleId(size_t(*found)) + "\"/>";
        else
            out += tabs;
    }
    if (!(para.format == styles.format))
        spacingInto(out, para.format);
    rPrInto(out, para.markFont, styles);
    if (out.size() == propsAt + 7)
        out.chop(7);
    else
        out += "</w:pPr>";
    for (const Piece &piece : pieces)
        runInto(out, piece.text, piece.font, styles);
    if (out.size() == propsAt) {
        out.chop(5);
        out += "<w:p/>";
    } else {
        out += "</w:p>";
    }
}

size_t fontHash(const Font &f, size_t seed)
{
    return qHashMulti(seed, f.Name, f.Size, int(f.Bold), int(f.Italic), f.Underline);
}

size_t paragraphHash(const Paragraph &p)
{
    const ParagraphFormat &f = p.format;
    size_t h = qHashMulti(fontHash(p.markFont, 0), f.SpaceBefore, int(f.SpaceBeforeAuto), f.SpaceAfter,
                          int(f.SpaceAfterAuto), f.LineUnitBefore, f.LineUnitAfter, f.LineSpacing, f.LineSpacingRule);
    for (const Run &r : p.runs)
        h = fontHash(r.font, qHash(r.Text, h));
    return h;
}

struct AppendWriter : pugi::xml_writer
{
    QByteArray &out;
    explicit AppendWriter(QByteArray &o) : out(o) {}
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
};

QByteArray documentXml(const std::vector<Paragraph> &paragraphs, const PageSetup &ps, TypedStyles &styles)
{
    QByteArray xml = documentXmlHead();
    // About what a typed paragraph of a line takes: the part grows without being copied over and over.
    xml.reserve(xml.size() + qsizetype(paragraphs.size()) * 160);
    appendParagraphsXml(xml, paragraphs.data(), paragraphs.data() + paragraphs.size(), styles);
    xml += documentXmlTail(ps);
    return xml;
}

QByteArray stylesXml(const TypedStyles &styles)
{
    QByteArray out = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:styles xmlns:w=\"")
                     + kW + QByteArrayLiteral("\"><w:docDefaults><w:rPrDefault><w:rPr>");
    runPropertiesInto(out, withDefaults(Font()));
    out += "<w:lang w:val=\"es-MX\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>";
    spacingInto(out, ParagraphFormat());
    out += "</w:pPr></w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/><w:pPr>";
    spacingInto(out, styles.format);
    out += "</w:pPr><w:rPr>";
    runPropertiesInto(out, styles.font);
    out += "</w:rPr></w:style>";
    for (size_t style = 0; style < styles.columnStyles.size(); ++style)
        out += "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"" + columnStyleId(style)
               + "\"><w:name w:val=\"Columnas " + QByteArray::number(qulonglong(style + 1))
               + "\"/><w:basedOn w:val=\"Normal\"/><w:pPr>" + styles.columnStyles[style] + "</w:pPr></w:style>";
    for (int style = 1; style < kCharacterStyles; ++style) {
        if (!(styles.used & (quint32(1) << style)))
            continue;
        out += "<w:style w:type=\"character\" w:customStyle=\"1\" w:styleId=\"" + characterStyleId(style)
               + "\"><w:name w:val=\"" + characterStyleName(style).toUtf8() + "\"/><w:qFormat/><w:rPr>";
        runPropertiesInto(out, characterStyleFont(style));
        out += "</w:rPr></w:style>";
    }
    out += "</w:styles>";
    return out;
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

void appendParagraphsXml(QByteArray &out, const Paragraph *first, const Paragraph *end, TypedStyles &styles)
{
    for (const Paragraph *para = first; para != end; ++para) {
        const size_t key = paragraphHash(*para);
        const auto found = styles.written.constFind(key);
        if (found != styles.written.constEnd()) {
            if (found->paragraph == *para)
                out += found->xml;
            else
                paragraphInto(out, *para, styles);
            continue;
        }
        const qsizetype from = out.size();
        paragraphInto(out, *para, styles);
        if (styles.writtenBytes < TypedStyles::kWrittenBytes) {
            QByteArray xml = out.sliced(from);
            styles.writtenBytes += 2 * xml.size();   // with the paragraph's own text
            styles.written.insert(key, {*para, std::move(xml)});
        }
    }
}

TypedStyles TypedStyles::of(const std::vector<Paragraph> &paragraphs, const PageSetup &page)
{
    TypedStyles styles;
    Font font;
    if (!paragraphs.empty()) {
        const Paragraph &first = paragraphs.front();
        styles.format = first.format;
        font = first.markFont;
        for (const Run &run : first.runs)
            if (!run.Text.isEmpty()) {
                font = run.font;
                break;
            }
    }
    styles.font.Name = font.Name;
    styles.font.Size = font.Size;
    styles.font = withDefaults(styles.font);
    if (fixedPitch(styles.font.Name)) {
        styles.pitch = qRound(styles.font.Size * 2) * 6;   // 0.6 of the size, in twentieths of a point
        const int width = toTwips(page.PageWidth - page.LeftMargin - page.RightMargin - page.Gutter);
        styles.columns = styles.pitch > 0 ? std::max(0, width) / styles.pitch : 0;
    }
    return styles;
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
    // Most texts hold nothing to drop: they are kept as they are, shared.
    const auto dropped = [](QChar c) {
        const char16_t u = c.unicode();
        return c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\v' && u != '\f');
    };
    if (std::none_of(text.cbegin(), text.cend(), dropped))
        return text;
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

ZipEntries writeDocx(const std::vector<Paragraph> &paragraphs, const PageSetup &pageSetup)
{
    TypedStyles styles = TypedStyles::of(paragraphs, pageSetup);
    // Written first: the styles part names the character styles its runs took.
    QByteArray xml = documentXml(paragraphs, pageSetup, styles);
    ZipEntries entries = writeDocx(styles);
    for (auto &[name, data] : entries)
        if (name == QLatin1String("word/document.xml"))
            data = std::move(xml);
    return entries;
}

ZipEntries writeDocx(const TypedStyles &styles)
{
    const char *officeDocument =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    const char *stylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
    const char *settings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
    return {
        {QStringLiteral("[Content_Types].xml"), contentTypesXml()},
        {QStringLiteral("_rels/.rels"), relsXml({{officeDocument, "word/document.xml"}})},
        {QStringLiteral("word/document.xml"), QByteArray()},
        {QStringLiteral("word/_rels/document.xml.rels"),
         relsXml({{stylesRel, "styles.xml"}, {settings, "settings.xml"}})},
        {QStringLiteral("word/styles.xml"), stylesXml(styles)},
        {QStringLiteral("word/settings.xml"), settingsXml()},
    };
}

} // namespace word
