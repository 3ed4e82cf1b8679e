#include "DocxReader.h"

#include "DocxWriter.h"
#include "TextReplace.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace word {

namespace {

bool is(pugi::xml_node n, const char *name)
{
    return std::strcmp(n.name(), name) == 0;
}

// w:b, w:i: present means on unless w:val says off.
bool onOff(pugi::xml_node n)
{
    if (!n)
        return false;
    const char *v = n.attribute("w:val").value();
    return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "off") == 0);
}

int underlineValue(pugi::xml_node u)
{
    if (!u)
        return wdUnderlineNone;
    const char *v = u.attribute("w:val").value();
    if (!*v || std::strcmp(v, "single") == 0)
        return wdUnderlineSingle;
    if (std::strcmp(v, "none") == 0)
        return wdUnderlineNone;
    if (std::strcmp(v, "words") == 0)
        return wdUnderlineWords;
    if (std::strcmp(v, "double") == 0)
        return wdUnderlineDouble;
    if (std::strcmp(v, "dotted") == 0)
        return wdUnderlineDotted;
    if (std::strcmp(v, "thick") == 0)
        return wdUnderlineThick;
    return wdUnderlineSingle;
}

// Sets what a w:rPr states on a font, leaving the rest as it was.
void applyRunProperties(pugi::xml_node rPr, Font &f)
{
    if (!rPr)
        return;
    pugi::xml_node fonts = rPr.child("w:rFonts");
    QString name = QString::fromUtf8(fonts.attribute("w:ascii").value());
    if (name.isEmpty())
        name = QString::fromUtf8(fonts.attribute("w:hAnsi").value());
    if (!name.isEmpty())
        f.Name = name;
    if (pugi::xml_node sz = rPr.child("w:sz"))
        f.Size = sz.attribute("w:val").as_double() / 2;
    if (pugi::xml_node b = rPr.child("w:b"))
        f.Bold = onOff(b);
    if (pugi::xml_node i = rPr.child("w:i"))
        f.Italic = onOff(i);
    if (pugi::xml_node u = rPr.child("w:u"))
        f.Underline = underlineValue(u);
}

// The styles part as the body's paragraphs and runs take from it.
struct StyleSheet
{
    pugi::xml_node defaultsRPr;
    pugi::xml_node defaultsSpacing;
    pugi::xml_node defaultParagraph;
    std::vector<std::pair<std::string, pugi::xml_node>> byId;

    explicit StyleSheet(pugi::xml_node styles)
    {
        pugi::xml_node defaults = styles.child("w:docDefaults");
        defaultsRPr = defaults.child("w:rPrDefault").child("w:rPr");
        defaultsSpacing = defaults.child("w:pPrDefault").child("w:pPr").child("w:spacing");
        for (pugi::xml_node st : styles.children("w:style")) {
            byId.emplace_back(st.attribute("w:styleId").value(), st);
            const char *isDefault = st.attribute("w:default").value();
            if (!defaultParagraph && std::strcmp(st.attribute("w:type").value(), "paragraph") == 0
                && (std::strcmp(isDefault, "1") == 0 || std::strcmp(isDefault, "true") == 0 || std::strcmp(isDefault, "on") == 0))
                defaultParagraph = st;
        }
    }
    pugi::xml_node find(const char *id) const
    {
        for (const auto &[key, st] : byId)
            if (key == id)
                return st;
        return {};
    }
    // A style and those it is based on, the farthest first; a loop of them ends the walk.
    std::vector<pugi::xml_node> chain(pugi::xml_node style) const
    {
        std::vector<pugi::xml_node> out;
        while (style && std::find(out.begin(), out.end(), style) == out.end()) {
            out.insert(out.begin(), style);
            style = find(style.child("w:basedOn").attribute("w:val").value());
        }
        return out;
    }
    pugi::xml_node paragraphStyle(pugi::xml_node pPr) const
    {
        pugi::xml_node named = find(pPr.child("w:pStyle").attribute("w:val").value());
        return pPr.child("w:pStyle") && named ? named : defaultParagraph;
    }
    // The font a w:rPr of a paragraph of that style comes to: the document's defaults, the
    // paragraph style's, the character style the properties name, then their own.
    Font font(const Font &paragraphFont, pugi::xml_node rPr) const
    {
        Font f = paragraphFont;
        if (pugi::xml_node rStyle = rPr.child("w:rStyle"))
            for (pugi::xml_node st : chain(find(rStyle.attribute("w:val").value())))
                applyRunProperties(st.child("w:rPr"), f);
        applyRunProperties(rPr, f);
        return f;
    }
};

// The character a run child stands for; 0 when it is no text.
QChar specialChar(pugi::xml_node n)
{
    if (is(n, "w:tab"))
        return QLatin1Char('\t');
    if (is(n, "w:br"))
        return std::strcmp(n.attribute("w:type").value(), "page") == 0 ? QLatin1Char('\f')
                                                                        : QLatin1Char('\v');
    if (is(n, "w:cr"))
        return QLatin1Char('\v');
    return QChar();
}

void readRuns(pugi::xml_node node, Paragraph &para, const StyleSheet &styles, const Font &paragraphFont)
{
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element || is(c, "w:p") || is(c, "w:pPr"))
            continue;
        if (!is(c, "w:r")) {
            readRuns(c, para, styles, paragraphFont);
            continue;
        }
        Run run;
        run.font = styles.font(paragraphFont, c.child("w:rPr"));
        for (pugi::xml_node k : c.children()) {
            if (is(k, "w:t"))
                run.Text += QString::fromUtf8(k.text().get());
            else if (QChar ch = specialChar(k); !ch.isNull())
                run.Text += ch;
        }
        if (!para.runs.isEmpty() && para.runs.last().font == run.font)
            para.runs.last().Text += run.Text;
        else if (!run.Text.isEmpty())
            para.runs.append(run);
    }
}

// A paragraph's spacing is its own w:spacing, else its style's (or of those it is based
// on), else the document's default; a paragraph without any keeps the model's default.
Paragraph readParagraph(pugi::xml_node p, const StyleSheet &styles)
{
    Paragraph para;
    pugi::xml_node pPr = p.child("w:pPr");
    const std::vector<pugi::xml_node> chain = styles.chain(styles.paragraphStyle(pPr));
    Font paragraphFont;
    applyRunProperties(styles.defaultsRPr, paragraphFont);
    pugi::xml_node spacing = styles.defaultsSpacing;
    for (pugi::xml_node st : chain) {
        applyRunProperties(st.child("w:rPr"), paragraphFont);
        if (pugi::xml_node sp = st.child("w:pPr").child("w:spacing"))
            spacing = sp;
    }
    if (pugi::xml_node sp = pPr.child("w:spacing"))
        spacing = sp;
    para.markFont = styles.font(paragraphFont, pPr.child("w:rPr"));
    if (pugi::xml_node sp = spacing) {
        ParagraphFormat &f = para.format;
        f.SpaceBefore = sp.attribute("w:before").as_double() / 20;
        f.SpaceAfter = sp.attribute("w:after").as_double() / 20;
        f.SpaceBeforeAuto = QByteArray(sp.attribute("w:beforeAutospacing").value()) == "1";
        f.SpaceAfterAuto = QByteArray(sp.attribute("w:afterAutospacing").value()) == "1";
        f.LineUnitBefore = sp.attribute("w:beforeLines").as_double() / 100;
        f.LineUnitAfter = sp.attribute("w:afterLines").as_double() / 100;
        const double line = sp.attribute("w:line").as_double(240);
        const QByteArray rule = sp.attribute("w:lineRule").value();
        if (rule == "exact") {
            f.LineSpacingRule = wdLineSpaceExactly;
            f.LineSpacing = line / 20;
        } else if (rule == "atLeast") {
            f.LineSpacingRule = wdLineSpaceAtLeast;
            f.LineSpacing = line / 20;
        } else {
            f.LineSpacingRule = line == 240 ? wdLineSpaceSingle
                : line == 360               ? wdLineSpace1pt5
                : line == 480               ? wdLineSpaceDouble
                                            : wdLineSpaceMultiple;
            f.LineSpacing = line / 240 * 12;
        }
    }
    readRuns(p, para, styles, paragraphFont);
    return para;
}

void readBlocks(pugi::xml_node node, std::vector<Paragraph> &out, const StyleSheet &styles)
{
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element || is(c, "w:sectPr"))
            continue;
        if (is(c, "w:p"))
            out.push_back(readParagraph(c, styles));
        else
            readBlocks(c, out, styles);
    }
}

void collectPieces(pugi::xml_node node, std::vector<TextPiece> &pieces, std::vector<pugi::xml_node> &nodes,
                   bool inRun)
{
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element || is(c, "w:p") || is(c, "w:pPr") || is(c, "w:rPr"))
            continue;
        if (inRun && is(c, "w:t")) {
            pieces.push_back({QString::fromUtf8(c.text().get()), true});
            nodes.push_back(c);
        } else if (QChar ch = inRun ? specialChar(c) : QChar(); !ch.isNull()) {
            pieces.push_back({QString(ch), false});
            nodes.push_back(c);
        } else {
            collectPieces(c, pieces, nodes, is(c, "w:r"));
        }
    }
}

void findParagraphs(pugi::xml_node node, std::vector<pugi::xml_node> &out)
{
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        if (is(c, "w:p"))
            out.push_back(c);
        findParagraphs(c, out); // text boxes hold paragraphs of their own
    }
}

void setTwips(pugi::xml_node n, const char *attr, double points)
{
    pugi::xml_attribute a = n.attribute(attr);
    if (!a)
        a = n.append_attribute(attr);
    a = toTwips(points);
}

} // namespace

std::vector<Paragraph> readParagraphs(pugi::xml_node body, pugi::xml_node styles)
{
    std::vector<Paragraph> out;
    readBlocks(body, out, StyleSheet(styles));
    if (out.empty())
        out.emplace_back();
    return out;
}

PageSetup readPageSetup(pugi::xml_node body)
{
    PageSetup ps;
    pugi::xml_node sect = body.child("w:sectPr");
    if (pugi::xml_node sz = sect.child("w:pgSz")) {
        ps.PageWidth = sz.attribute("w:w").as_double(ps.PageWidth * 20) / 20;
        ps.PageHeight = sz.attribute("w:h").as_double(ps.PageHeight * 20) / 20;
        ps.Orientation = QByteArray(sz.attribute("w:orient").value()) == "landscape" ? wdOrientLandscape
                                                                                       : wdOrientPortrait;
    }
    if (pugi::xml_node m = sect.child("w:pgMar")) {
        auto get = [&](const char *attr, double fallback) { return m.attribute(attr).as_double(fallback * 20) / 20; };
        ps.TopMargin = get("w:top", ps.TopMargin);
        ps.BottomMargin = get("w:bottom", ps.BottomMargin);
        ps.LeftMargin = get("w:left", ps.LeftMargin);
        ps.RightMargin = get("w:right", ps.RightMargin);
        ps.Gutter = get("w:gutter", ps.Gutter);
        ps.HeaderDistance = get("w:header", ps.HeaderDistance);
        ps.FooterDistance = get("w:footer", ps.FooterDistance);
    }
    static const char *vAlign[] = {"top", "center", "both", "bottom"};
    const QByteArray va = sect.child("w:vAlign").attribute("w:val").value();
    for (int i = 0; i < 4; ++i)
        if (va == vAlign[i])
            ps.VerticalAlignment = i;
    ps.DifferentFirstPageHeaderFooter = onOff(sect.child("w:titlePg"));
    ps.LineNumberingActive = bool(sect.child("w:lnNumType"));
    return ps;
}

void updatePageSetup(pugi::xml_node body, const PageSetup &ps)
{
    pugi::xml_node sect = body.child("w:sectPr");
    if (!sect)
        sect = body.append_child("w:sectPr");
    // pgSz and pgMar come before every other child but the header and footer references.
    pugi::xml_node sz = sect.child("w:pgSz");
    if (!sz) {
        pugi::xml_node after;
        for (pugi::xml_node c : sect.children())
            if (is(c, "w:headerReference") || is(c, "w:footerReference") || is(c, "w:footnotePr")
                || is(c, "w:endnotePr") || is(c, "w:type"))
                after = c;
        sz = after ? sect.insert_child_after("w:pgSz", after) : sect.prepend_child("w:pgSz");
    }
    pugi::xml_node mar = sect.child("w:pgMar");
    if (!mar)
        mar = sect.insert_child_after("w:pgMar", sz);
    setTwips(sz, "w:w", ps.PageWidth);
    setTwips(sz, "w:h", ps.PageHeight);
    sz.remove_attribute("w:orient");
    if (ps.Orientation == wdOrientLandscape)
        sz.append_attribute("w:orient") = "landscape";
    setTwips(mar, "w:top", ps.TopMargin);
    setTwips(mar, "w:right", ps.RightMargin);
    setTwips(mar, "w:bottom", ps.BottomMargin);
    setTwips(mar, "w:left", ps.LeftMargin);
    setTwips(mar, "w:header", ps.HeaderDistance);
    setTwips(mar, "w:footer", ps.FooterDistance);
    setTwips(mar, "w:gutter", ps.Gutter);
}

int replaceInPart(pugi::xml_node root, const QString &findText, const QString &replaceWith,
                  bool replace, bool all, Qt::CaseSensitivity cs)
{
    return replaceInPart(indexPart(root), findText, replaceWith, replace, all, cs);
}

PartText indexPart(pugi::xml_node root)
{
    std::vector<pugi::xml_node> paragraphs;
    findParagraphs(root, paragraphs);
    PartText index;
    index.paragraphs.reserve(paragraphs.size());
    for (pugi::xml_node p : paragraphs) {
        std::vector<TextPiece> pieces;
        std::vector<pugi::xml_node> nodes;
        collectPieces(p, pieces, nodes, false);
        std::vector<PartText::Piece> places(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            places[i] = {nodes[i], pieces[i].editable ? QChar() : pieces[i].text.front()};
        index.paragraphs.push_back(std::move(places));
    }
    return index;
}

namespace {
// Whether a paragraph's text, in UTF-8, may hold a match of an ASCII find text: every match
// holds the find text's caseless mark at markAt, and around it either the same ASCII
// letters in any case or a character outside ASCII (which the full search then judges).
bool mayHold(const std::string &text, const QByteArray &find, qsizetype markAt, Qt::CaseSensitivity cs)
{
    const char mark = find[markAt];
    const size_t len = size_t(find.size());
    for (size_t b = text.find(mark, size_t(markAt)); b != std::string::npos; b = text.find(mark, b + 1)) {
        const size_t start = b - size_t(markAt);
        if (start + len > text.size())
            return false;
        bool same = true;
        for (size_t i = 0; i < len && same; ++i) {
            const unsigned char t = static_cast<unsigned char>(text[start + i]);
            const unsigned char f = static_cast<unsigned char>(find[qsizetype(i)]);
            same = t == f || t >= 0x80
                || (cs == Qt::CaseInsensitive && (t | 0x20) == (f | 0x20) && (f | 0x20) >= 'a' && (f | 0x20) <= 'z');
        }
        if (same)
            return true;
    }
    return false;
}

// Whether the bytes are UTF-8 that QString reads and writes back unchanged: no malformed,
// overlong or surrogate sequence, no noncharacter and no byte order mark.
bool plainUtf8(std::string_view text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        char32_t cp = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, cp = c & 0x1F, least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, cp = c & 0x0F, least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + size_t(k) >= n || (s[i + size_t(k)] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF
            || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return false;
        i += size_t(more) + 1;
    }
    return true;
}

// The matches of an ASCII find text in one paragraph, found and replaced in the UTF-8 text
// of its elements as stored, when each lies within one text element and holds only ASCII
// (then it matches exactly where the QString search would). The element takes the same
// bytes the search over QStrings writes. -1 when the paragraph needs that search: a place
// that may match holds other characters or crosses an element, or the text is not plain UTF-8.
int replaceInUtf8(const PartText &part, size_t p, const QByteArray &find, qsizetype markAt, const QByteArray &with,
                  bool plainWith, bool replace, bool all, Qt::CaseSensitivity cs)
{
    std::string &text = part.texts[p];
    const std::vector<PartText::Piece> &places = part.paragraphs[p];
    if (part.plain[p] == 0)
        part.plain[p] = plainUtf8(text) ? 1 : 2;
    if (part.plain[p] != 1)
        return -1;
    const size_t len = size_t(find.size());
    const char mark = find[markAt];
    struct Match
    {
        size_t piece, at;   // the element and the offset in its text
        size_t start;       // the offset in the paragraph's text
    };
    std::vector<Match> matches;
    std::vector<size_t> pieceEnd;   // the end of each element's text in the paragraph's, made when needed
    size_t from = 0;
    for (size_t b = text.find(mark, size_t(markAt)); b != std::string::npos; b = text.find(mark, b + 1)) {
        const size_t start = b - size_t(markAt);
        if (start < from)
            continue;
        if (start + len > text.size())
            break;
        bool same = true, ascii = true;
        for (size_t i = 0; i < len && same; ++i) {
            const unsigned char t = static_cast<unsigned char>(text[start + i]);
            const unsigned char f = static_cast<unsigned char>(find[qsizetype(i)]);
            ascii = ascii && t < 0x80;
            same = t == f || t >= 0x80
                || (cs == Qt::CaseInsensitive && (t | 0x20) == (f | 0x20) && (f | 0x20) >= 'a' && (f | 0x20) <= 'z');
        }
        if (!same)
            continue;
        if (!ascii)
            return -1;
        if (pieceEnd.empty()) {
            size_t end = 0;
            for (const PartText::Piece &piece : places) {
                end += piece.special.isNull() ? std::strlen(piece.node.text().get()) : 1;
                pieceEnd.push_back(end);
            }
        }
        size_t k = 0;
        while (k < pieceEnd.size() && pieceEnd[k] <= start)
            ++k;
        const size_t pieceStart = k == 0 ? 0 : pieceEnd[k - 1];
        if (k == pieceEnd.size() || !places[k].special.isNull() || start + len > pieceEnd[k])
            return -1;
        matches.push_back({k, start - pieceStart, start});
        if (!all)
            break;
        from = start + len;
    }
    if (!replace || matches.empty())
        return int(matches.size());
    for (size_t m = 0; m < matches.size();) {
        const size_t k = matches[m].piece;
        pugi::xml_node node = places[k].node;
        const char *old = node.text().get();
        const size_t oldLen = std::strlen(old);
        std::string out;
        out.reserve(oldLen + size_t(with.size()) * 2);
        size_t copied = 0;
        for (; m < matches.size() && matches[m].piece == k; ++m) {
            out.append(old + copied, matches[m].at - copied);
            out.append(with.constData(), size_t(with.size()));
            copied = matches[m].at + len;
        }
        out.append(old + copied, oldLen - copied);
        if (out == old)
            continue;
        node.text().set(out.c_str());
        if (!node.attribute("xml:space"))
            node.append_attribute("xml:space") = "preserve";
    }
    // The paragraph's text takes the same edits; it stays plain when what was put in is.
    std::string edited;
    edited.reserve(text.size() + matches.size() * size_t(with.size()));
    size_t copied = 0;
    for (const Match &m : matches) {
        edited.append(text, copied, m.start - copied);
        edited.append(with.constData(), size_t(with.size()));
        copied = m.start + len;
    }
    edited.append(text, copied, std::string::npos);
    text = std::move(edited);
    if (!plainWith)
        part.plain[p] = 0;
    return int(matches.size());
}

} // namespace

int replaceInPart(const PartText &part, const QString &findText, const QString &replaceWith,
                  bool replace, bool all, Qt::CaseSensitivity cs)
{
    // An ASCII find text with a character no case can change (any one when case counts,
    // the '#' around a tag otherwise): a paragraph is looked into only where its text, in
    // UTF-8 as stored, may hold a match, without making its text a QString.
    qsizetype markAt = -1;
    bool ascii = !findText.isEmpty();
    for (qsizetype k = 0; k < findText.size(); ++k) {
        const char16_t u = findText[k].unicode();
        const char16_t lower = u | 0x20;
        ascii = ascii && u > 0 && u < 128;
        if (markAt < 0 && u > 0 && u < 128 && (cs == Qt::CaseSensitive || !(lower >= u'a' && lower <= u'z')))
            markAt = k;
    }
    const QByteArray find = findText.toLatin1();
    int total = 0;
    const QString safe = xmlSafe(replaceWith);
    const auto textOf = [](const std::vector<PartText::Piece> &places) {
        std::string text;
        for (const PartText::Piece &piece : places) {
            if (piece.special.isNull())
                text += piece.node.text().get();
            else
                text += char(piece.special.unicode());
        }
        return text;
    };
    const bool screen = ascii && markAt >= 0;
    if (screen && part.texts.size() != part.paragraphs.size()) {
        part.texts.clear();
        part.texts.reserve(part.paragraphs.size());
        part.plain.assign(part.paragraphs.size(), 0);
        for (const std::vector<PartText::Piece> &places : part.paragraphs)
            part.texts.push_back(textOf(places));
    }
    const QByteArray safeUtf8 = screen ? safe.toUtf8() : QByteArray();
    const bool plainSafe = screen && plainUtf8(std::string_view(safeUtf8.constData(), size_t(safeUtf8.size())));
    for (size_t p = 0; p < part.paragraphs.size(); ++p) {
        const std::vector<PartText::Piece> &places = part.paragraphs[p];
        if (screen && !mayHold(part.texts[p], find, markAt, cs))
            continue;
        if (screen) {
            if (const int n = replaceInUtf8(part, p, find, markAt, safeUtf8, plainSafe, replace, all, cs); n >= 0) {
                total += n;
                if (n > 0 && !all)
                    break;
                continue;
            }
        }
        std::vector<TextPiece> pieces;
        std::vector<pugi::xml_node> nodes;
        pieces.reserve(places.size());
        nodes.reserve(places.size());
        for (const PartText::Piece &piece : places) {
            pieces.push_back(piece.special.isNull() ? TextPiece{QString::fromUtf8(piece.node.text().get()), true}
                                                    : TextPiece{QString(piece.special), false});
            nodes.push_back(piece.node);
        }
        const int n = replaceInPieces(pieces, findText, safe, replace, all, cs);
        if (n > 0 && replace) {
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (!pieces[i].editable)
                    continue;
                const QByteArray utf8 = pieces[i].text.toUtf8();
                if (utf8 == QByteArray(nodes[i].text().get()))
                    continue;
                nodes[i].text().set(utf8.constData());
                if (!nodes[i].attribute("xml:space"))
                    nodes[i].append_attribute("xml:space") = "preserve";
            }
            if (part.texts.size() == part.paragraphs.size()) {
                part.texts[p] = textOf(places);
                part.plain[p] = 0;
            }
        }
        total += n;
        if (n > 0 && !all)
            break;
    }
    return total;
}

} // namespace word
