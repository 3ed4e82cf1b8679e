/*
 * Reads an .xlsx package into a RawWorkbook with libzip and pugixml, and writes such a book out
 * again with libxlsxwriter. readRawWorkbook reads styles.xml first, so a cell's s index is a
 * position in book.formats. It then reads the shared strings and walks the sheets named in
 * workbook.xml, taking each sheet's cells, merges, comments and drawing pictures; a media file is
 * read once per package path and shared by every sheet that uses it. writeRawWorkbook replays the
 * book sheet by sheet, streaming rows unless a merge spans rows, creating formats only for the
 * styles actually used, and putting each row's height, merges and comments in place before its
 * first cell. A failed entry read, a failed open and any libxlsxwriter error become
 * std::runtime_error.
 */
#include "RawWorkbook.h"

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace floorbench {

namespace {

// Returns the whole entry, or an empty string when the package has no such entry or it cannot be
// opened, so optional parts such as sharedStrings.xml or a sheet's .rels simply read as empty. A
// failing read throws instead. The buffer is sized from zip_stat and then cut to the byte count
// zip_fread actually returned.
std::string readEntry(zip_t *zip, const std::string &name)
{
    zip_stat_t st;
    if (zip_stat(zip, name.c_str(), 0, &st) != 0)
        return std::string();
    zip_file_t *f = zip_fopen(zip, name.c_str(), 0);
    if (!f)
        return std::string();
    std::string data(st.size, '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n < 0)
        throw std::runtime_error("cannot read " + name);
    data.resize(size_t(n));
    return data;
}

// Empty data leaves the document empty, and pugixml's null nodes then make every child() lookup
// null and every loop over children run zero times. A missing part therefore adds nothing and
// raises no error.
void load(pugi::xml_document &doc, const std::string &data)
{
    if (!data.empty())
        doc.load_buffer(data.data(), data.size());
}

// Gives the position of value in names. A name not in the list gives 0, which each table below
// reserves for "none" or "" (no setting), so an unknown value falls back to no setting.
template<size_t N>
int indexOf(const char *const (&names)[N], const char *value)
{
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], value) == 0)
            return int(i);
    return 0;
}

// Listed in the order of the format_set_pattern values, so a position is passed straight to
// libxlsxwriter; for example "solid" gives 1, the value makeFormat checks as LXW_PATTERN_SOLID.
const char *const kPatterns[] = {"none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal",
                                 "darkVertical", "darkDown", "darkUp", "darkGrid", "darkTrellis",
                                 "lightHorizontal", "lightVertical", "lightDown", "lightUp", "lightGrid",
                                 "lightTrellis", "gray125", "gray0625"};
// Positions double as the border style numbers passed to format_set_left and the other side
// setters; "thin" gives 1.
const char *const kBorders[] = {"none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
                                "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot",
                                "slantDashDot"};
// The empty first entry makes an absent or unknown horizontal alignment index 0, which makeFormat
// skips.
const char *const kHAligns[] = {"", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"};
// Position 0 again means "not set"; readStyles remaps the other positions onto libxlsxwriter's
// vertical constants.
const char *const kVAligns[] = {"", "top", "bottom", "center", "justify", "distributed"};

// Keeps only the low 24 bits, which drops the alpha byte: "FF1F4E79" becomes 0x1F4E79. A colour
// given without an rgb attribute, such as a theme or indexed colour, gives -1, which every caller
// reads as "leave the default".
long rgbOf(const pugi::xml_node &color)
{
    const char *rgb = color.attribute("rgb").value();
    if (!*rgb)
        return -1;
    return long(std::strtoul(rgb, nullptr, 16) & 0xFFFFFF);
}

// "AB12" -> row 11, column 27 (from 0).
void cellRef(const char *ref, int &row, int &col)
{
    // Letters are read as base 26 with A = 1, so "AB" gives 1*26 + 2 = 28, then minus 1. An empty
    // or unreadable reference gives row and column -1.
    int c = 0, r = 0;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref)
        c = c * 26 + (*ref - 'A' + 1);
    for (; *ref >= '0' && *ref <= '9'; ++ref)
        r = r * 10 + (*ref - '0');
    row = r - 1;
    col = c - 1;
}

std::string textOf(const pugi::xml_node &si)
{
    // A plain <t>, or the runs of a rich text one after another.
    if (pugi::xml_node t = si.child("t"))
        return t.text().get();
    std::string s;
    for (pugi::xml_node r = si.child("r"); r; r = r.next_sibling("r"))
        s += r.child("t").text().get();
    return s;
}

// Builds one RawFormat per cellXfs entry, in file order, so a cell's s attribute indexes
// book.formats directly. Fonts, fills and borders are collected first because an xf only names
// them by position.
void readStyles(const pugi::xml_document &doc, RawWorkbook &book)
{
    const pugi::xml_node ss = doc.child("styleSheet");
    // Only custom number formats are listed in numFmts; a numFmtId missing from this map is a
    // built-in format and is kept as an index instead.
    std::map<int, std::string> numFmts;
    for (pugi::xml_node n : ss.child("numFmts").children("numFmt"))
        numFmts[n.attribute("numFmtId").as_int()] = n.attribute("formatCode").value();
    std::vector<pugi::xml_node> fonts, fills, borders;
    for (pugi::xml_node n : ss.child("fonts").children("font")) fonts.push_back(n);
    for (pugi::xml_node n : ss.child("fills").children("fill")) fills.push_back(n);
    for (pugi::xml_node n : ss.child("borders").children("border")) borders.push_back(n);
    for (pugi::xml_node xf : ss.child("cellXfs").children("xf")) {
        RawFormat f;
        const int numId = xf.attribute("numFmtId").as_int();
        if (numFmts.count(numId)) f.numFormat = numFmts[numId];
        else f.numFormatIndex = numId;
        const size_t fontId = xf.attribute("fontId").as_uint();
        // An id past the end of its list leaves the RawFormat's defaults, so a damaged styles part
        // still yields one format per xf.
        if (fontId < fonts.size()) {
            const pugi::xml_node font = fonts[fontId];
            f.fontName = font.child("name").attribute("val").value();
            f.fontSize = font.child("sz").attribute("val").as_double();
            f.bold = bool(font.child("b"));
            f.italic = bool(font.child("i"));
            f.strike = bool(font.child("strike"));
            // Any u element counts as underlined; only val="double" gives 2, and every other
            // value, or none at all, gives single (1).
            if (pugi::xml_node u = font.child("u"))
                f.underline = std::strcmp(u.attribute("val").value(), "double") == 0 ? 2 : 1;
            f.fontColor = rgbOf(font.child("color"));
        }
        const size_t fillId = xf.attribute("fillId").as_uint();
        if (fillId < fills.size()) {
            const pugi::xml_node p = fills[fillId].child("patternFill");
            f.pattern = indexOf(kPatterns, p.attribute("patternType").value());
            f.fgColor = rgbOf(p.child("fgColor"));
            f.bgColor = rgbOf(p.child("bgColor"));
        }
        const size_t borderId = xf.attribute("borderId").as_uint();
        if (borderId < borders.size()) {
            const pugi::xml_node b = borders[borderId];
            auto side = [&b](const char *name, int &style, long &color) {
                const pugi::xml_node s = b.child(name);
                style = indexOf(kBorders, s.attribute("style").value());
                color = rgbOf(s.child("color"));
            };
            side("left", f.left, f.leftColor);
            side("right", f.right, f.rightColor);
            side("top", f.top, f.topColor);
            side("bottom", f.bottom, f.bottomColor);
        }
        if (pugi::xml_node a = xf.child("alignment")) {
            // A zero index (no setting or an unknown name) leaves hAlign untouched, which is why
            // the assignment sits inside the if.
            if (const int h = indexOf(kHAligns, a.attribute("horizontal").value()))
                f.hAlign = h;   // LXW_ALIGN_LEFT.. in the same order
            // Maps top, bottom, center, justify and distributed (positions 1 to 5) onto offsets 0
            // to 4 from LXW_ALIGN_VERTICAL_TOP; for example "center" is position 3 and gives TOP +
            // 2.
            if (const int v = indexOf(kVAligns, a.attribute("vertical").value()))
                f.vAlign = LXW_ALIGN_VERTICAL_TOP + (v == 1 ? 0 : v == 2 ? 1 : v == 3 ? 2 : v == 4 ? 3 : 4);
            f.wrap = a.attribute("wrapText").as_bool();
            f.indent = a.attribute("indent").as_int();
            f.rotation = a.attribute("textRotation").as_int();
        }
        if (pugi::xml_node p = xf.child("protection")) {
            // A protection element without a locked attribute counts as locked (the default of
            // true), so only locked="0" or locked="false" sets unlocked.
            f.unlocked = !p.attribute("locked").as_bool(true);
            f.hidden = p.attribute("hidden").as_bool();
        }
        book.formats.push_back(std::move(f));
    }
}

// The file holds the width with Excel's cell padding; libxlsxwriter adds it again.
double userWidth(double fileWidth)
{
    // Removes the 5/7 of a character of padding, about 0.714: a file width of 10.7142857 becomes
    // 10. Widths of 1 or less are passed through unchanged.
    return fileWidth > 1 ? fileWidth - 5.0 / 7.0 : fileWidth;
}

void readSheet(const pugi::xml_document &doc, const std::vector<std::string> &shared, RawSheet &sheet)
{
    const pugi::xml_node ws = doc.child("worksheet");
    // A default height of its own changes where every comment box is placed, which costs the
    // writer a walk over the rows above each comment: the floor pays it too.
    const pugi::xml_node format = ws.child("sheetFormatPr");
    // The default height is copied only when the sheet marks it custom or hides unused rows;
    // otherwise defaultRowHeight keeps its default and the writer leaves the default row alone. An
    // absent defaultRowHeight attribute gives -1.
    if (format.attribute("customHeight").as_bool() || format.attribute("zeroHeight").as_bool()) {
        sheet.defaultRowHeight = format.attribute("defaultRowHeight").as_double(-1);
        sheet.unusedRowsHidden = format.attribute("zeroHeight").as_bool();
    }
    // The 1-based min and max become a 0-based first and last column. A missing width is stored as
    // -1, which the writer turns into LXW_DEF_COL_WIDTH.
    for (pugi::xml_node c : ws.child("cols").children("col"))
        sheet.columns.push_back({c.attribute("min").as_int() - 1, c.attribute("max").as_int() - 1,
                                 c.attribute("width") ? userWidth(c.attribute("width").as_double()) : -1,
                                 c.attribute("style").as_int(), c.attribute("hidden").as_bool()});
    for (pugi::xml_node r : ws.child("sheetData").children("row")) {
        RawRow row;
        row.row = r.attribute("r").as_int() - 1;
        // ht is read only under customHeight; otherwise height keeps its default.
        if (r.attribute("customHeight").as_bool())
            row.height = r.attribute("ht").as_double();
        row.hidden = r.attribute("hidden").as_bool();
        // Only rows with a height of 0 or more, or hidden rows, go into sheet.rows; every other
        // row is left to the default height. Cells are collected whether or not their row was
        // kept.
        if (row.height >= 0 || row.hidden)
            sheet.rows.push_back(row);
        for (pugi::xml_node c : r.children("c")) {
            RawCell cell;
            cellRef(c.attribute("r").value(), cell.row, cell.col);
            cell.xf = c.attribute("s").as_int();
            const std::string t = c.attribute("t").value();
            const pugi::xml_node v = c.child("v");
            // A formula's cached value follows its t attribute: "str" is text, "e" (an error)
            // keeps no cache, and anything else with a v, booleans included, is stored as a
            // number.
            if (pugi::xml_node f = c.child("f")) {
                cell.kind = RawCell::Kind::Formula;
                cell.formula = f.text().get();
                if (v && t == "str") {
                    cell.cached = RawCell::Cached::Text;
                    cell.text = v.text().get();
                } else if (v && t != "e") {
                    cell.cached = RawCell::Cached::Number;
                    cell.number = v.text().as_double();
                }
            } else if (t == "s") {
                cell.kind = RawCell::Kind::Text;
                // A shared-string index past the end of the table leaves the text empty rather
                // than failing.
                const size_t i = v.text().as_uint();
                if (i < shared.size()) cell.text = shared[i];
            } else if (t == "inlineStr") {
                cell.kind = RawCell::Kind::Text;
                cell.text = textOf(c.child("is"));
            } else if (t == "str") {
                cell.kind = RawCell::Kind::Text;
                cell.text = v.text().get();
            } else if (t == "b") {
                cell.kind = RawCell::Kind::Bool;
                cell.number = v.text().as_int();
            } else if (v) {
                cell.kind = RawCell::Kind::Number;
                cell.number = v.text().as_double();
            }
            sheet.cells.push_back(std::move(cell));
        }
    }
    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
        // "A1:C2" gives r1 0, c1 0, r2 1, c2 2. With no colon, find returns npos, and npos + 1
        // wraps to 0, so both corners are read from the whole reference and the merge covers a
        // single cell.
        const std::string ref = m.attribute("ref").value();
        const size_t colon = ref.find(':');
        RawMerge merge;
        cellRef(ref.substr(0, colon).c_str(), merge.r1, merge.c1);
        cellRef(ref.substr(colon + 1).c_str(), merge.r2, merge.c2);
        sheet.merges.push_back(merge);
    }
}

// The comments part named by the sheet's relationships ("xl/worksheets/_rels/sheetN.xml.rels").
void readComments(zip_t *zip, const std::string &sheetPath, RawSheet &sheet)
{
    // "xl/worksheets/sheet1.xml" gives folder "xl/worksheets" and rels path
    // "xl/worksheets/_rels/sheet1.xml.rels".
    const size_t slash = sheetPath.rfind('/');
    const std::string folder = sheetPath.substr(0, slash);
    pugi::xml_document rels;
    load(rels, readEntry(zip, folder + "/_rels" + sheetPath.substr(slash) + ".rels"));
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        const std::string type = r.attribute("Type").value();
        // 9 is the length of "/comments", so only relationship types ending in it are taken;
        // others, such as drawings, are skipped.
        if (type.size() < 9 || type.compare(type.size() - 9, 9, "/comments") != 0)
            continue;
        std::string target = r.attribute("Target").value();
        std::string base = folder;
        // Each leading "../" moves one folder up, so "../comments1.xml" from "xl/worksheets" is
        // read as "xl/comments1.xml".
        while (target.rfind("../", 0) == 0) {
            target = target.substr(3);
            base = base.substr(0, base.rfind('/'));
        }
        pugi::xml_document doc;
        load(doc, readEntry(zip, base + "/" + target));
        std::vector<std::string> authors;
        for (pugi::xml_node a : doc.child("comments").child("authors").children("author"))
            authors.push_back(a.text().get());
        for (pugi::xml_node c : doc.child("comments").child("commentList").children("comment")) {
            RawComment comment;
            cellRef(c.attribute("ref").value(), comment.row, comment.col);
            comment.text = textOf(c.child("text"));
            // An authorId with no matching author leaves the comment's author empty, which the
            // writer passes as a null author.
            const size_t author = c.attribute("authorId").as_uint();
            if (author < authors.size())
                comment.author = authors[author];
            sheet.comments.push_back(std::move(comment));
        }
    }
}

// "../media/image1.png" seen from "xl/drawings" gives "xl/media/image1.png".
std::string resolve(std::string folder, std::string target)
{
    // A target starting with "/" is rooted at the package, so "/xl/media/a.png" becomes
    // "xl/media/a.png" whatever the folder.
    if (target.rfind("/", 0) == 0)
        return target.substr(1);
    while (target.rfind("../", 0) == 0) {
        target = target.substr(3);
        folder = folder.substr(0, folder.rfind('/'));
    }
    return folder + "/" + target;
}

// Maps each relationship Id of the part whose Type ends in typeEnd to the package path it points
// at. Readers look pictures up by Id, and a part without a .rels file gives an empty map.
std::map<std::string, std::string> relationships(zip_t *zip, const std::string &part, const char *typeEnd)
{
    const size_t slash = part.rfind('/');
    const std::string folder = part.substr(0, slash);
    pugi::xml_document rels;
    load(rels, readEntry(zip, folder + "/_rels" + part.substr(slash) + ".rels"));
    std::map<std::string, std::string> out;
    const size_t n = std::strlen(typeEnd);
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        const std::string type = r.attribute("Type").value();
        if (type.size() >= n && type.compare(type.size() - n, n, typeEnd) == 0)
            out[r.attribute("Id").value()] = resolve(folder, r.attribute("Target").value());
    }
    return out;
}

// Width of a PNG in pixels (its IHDR), 0 for another kind of file.
unsigned pngWidth(const std::string &data)
{
    // Checks only the "PNG" after the first signature byte. The IHDR width sits big-endian at byte
    // 16 and the height at byte 20, so at least 24 bytes are required.
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0)
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(data.data()) + 16;
    return (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | unsigned(b[3]);
}
unsigned pngHeight(const std::string &data)
{
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0)
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(data.data()) + 20;
    return (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | unsigned(b[3]);
}

// The pictures of the sheet's drawing part, each media file read once.
void readPictures(zip_t *zip, const std::string &sheetPath, RawSheet &sheet, RawWorkbook &book,
                  std::map<std::string, size_t> &mediaIndex)
{
    // A sheet can name several drawing parts; each is read, along with its own image
    // relationships.
    for (const auto &[id, drawingPath] : relationships(zip, sheetPath, "/drawing")) {
        pugi::xml_document doc;
        load(doc, readEntry(zip, drawingPath));
        const std::map<std::string, std::string> images = relationships(zip, drawingPath, "/image");
        // Every child of the drawing's root is taken as an anchor, and only anchors holding an
        // xdr:pic are used. The element names are matched with their xdr: and a: prefixes exactly
        // as written.
        for (pugi::xml_node anchor : doc.first_child().children()) {
            pugi::xml_node pic = anchor.child("xdr:pic");
            if (!pic)
                continue;
            const auto found = images.find(pic.child("xdr:blipFill").child("a:blip").attribute("r:embed").value());
            if (found == images.end())
                continue;
            // mediaIndex is keyed by package path and shared across sheets, so an image used by
            // many pictures or sheets is read and stored once; p.media is its position in
            // book.media.
            auto [at, added] = mediaIndex.try_emplace(found->second, book.media.size());
            if (added)
                book.media.push_back(readEntry(zip, found->second));
            const std::string &data = book.media[at->second];
            RawPicture p;
            p.media = at->second;
            // The anchor's from row and column are 0-based and are kept even though the writer
            // places every picture at A1.
            p.row = anchor.child("xdr:from").child("xdr:row").text().as_int();
            p.col = anchor.child("xdr:from").child("xdr:col").text().as_int();
            const pugi::xml_node ext = pic.child("xdr:spPr").child("a:xfrm").child("a:ext");
            // EMU: 9525 to a pixel at 96 dpi.
            if (const unsigned w = pngWidth(data))
                p.xScale = ext.attribute("cx").as_double() / 9525.0 / w;
            if (const unsigned h = pngHeight(data))
                p.yScale = ext.attribute("cy").as_double() / 9525.0 / h;
            sheet.pictures.push_back(p);
        }
    }
}

lxw_format *makeFormat(lxw_workbook *wb, const RawFormat &f)
{
    // The format is owned by the workbook and lives until workbook_close. Each setter below runs
    // only for a value the file actually gave, so the rest of the format stays at libxlsxwriter's
    // defaults.
    lxw_format *x = workbook_add_format(wb);
    if (!f.numFormat.empty()) format_set_num_format(x, f.numFormat.c_str());
    else if (f.numFormatIndex) format_set_num_format_index(x, uint8_t(f.numFormatIndex));
    if (!f.fontName.empty()) format_set_font_name(x, f.fontName.c_str());
    if (f.fontSize > 0) format_set_font_size(x, f.fontSize);
    if (f.bold) format_set_bold(x);
    if (f.italic) format_set_italic(x);
    if (f.strike) format_set_font_strikeout(x);
    if (f.underline) format_set_underline(x, f.underline == 2 ? LXW_UNDERLINE_DOUBLE : LXW_UNDERLINE_SINGLE);
    if (f.fontColor >= 0) format_set_font_color(x, lxw_color_t(f.fontColor));
    if (f.pattern) {
        format_set_pattern(x, uint8_t(f.pattern));
        // libxlsxwriter swaps the colours of a solid fill when it writes them.
        if (f.pattern == LXW_PATTERN_SOLID) {
            if (f.fgColor >= 0) format_set_bg_color(x, lxw_color_t(f.fgColor));
        } else {
            if (f.fgColor >= 0) format_set_fg_color(x, lxw_color_t(f.fgColor));
            if (f.bgColor >= 0) format_set_bg_color(x, lxw_color_t(f.bgColor));
        }
    }
    if (f.hAlign) format_set_align(x, uint8_t(f.hAlign));
    if (f.vAlign) format_set_align(x, uint8_t(f.vAlign));
    if (f.wrap) format_set_text_wrap(x);
    if (f.indent) format_set_indent(x, uint8_t(f.indent));
    if (f.rotation) format_set_rotation(x, int16_t(f.rotation));
    // A side with style 0 gets neither style nor colour; a colour of -1 keeps the default colour
    // on a styled side.
    auto border = [x](int style, long color, void (*set)(lxw_format *, uint8_t), void (*setColor)(lxw_format *, lxw_color_t)) {
        if (!style) return;
        set(x, uint8_t(style));
        if (color >= 0) setColor(x, lxw_color_t(color));
    };
    border(f.left, f.leftColor, format_set_left, format_set_left_color);
    border(f.right, f.rightColor, format_set_right, format_set_right_color);
    border(f.top, f.topColor, format_set_top, format_set_top_color);
    border(f.bottom, f.bottomColor, format_set_bottom, format_set_bottom_color);
    if (f.unlocked) format_set_unlocked(x);
    if (f.hidden) format_set_hidden(x);
    return x;
}

// Turns any libxlsxwriter status other than LXW_NO_ERROR into an exception whose message names the
// step and carries lxw_strerror's text.
void check(lxw_error e, const char *what)
{
    if (e != LXW_NO_ERROR)
        throw std::runtime_error(std::string("libxlsxwriter: ") + what + ": " + lxw_strerror(e));
}

} // namespace

// Sums the pictures of all sheets; shared media is counted once per picture, not once per file.
qint64 RawWorkbook::pictureCount() const
{
    qint64 n = 0;
    for (const RawSheet &s : sheets)
        n += qint64(s.pictures.size());
    return n;
}

qint64 RawWorkbook::cellCount() const
{
    qint64 n = 0;
    for (const RawSheet &s : sheets)
        n += qint64(s.cells.size());
    return n;
}

RawWorkbook readRawWorkbook(const QString &path)
{
    int err = 0;
    // The path goes to libzip in the local 8-bit encoding.
    zip_t *zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!zip)
        throw std::runtime_error("cannot open " + path.toStdString());
    RawWorkbook book;
    try {
        pugi::xml_document styles, strings, wbDoc, rels;
        // Styles come first, so book.formats holds every xf before any cell refers to one.
        load(styles, readEntry(zip, "xl/styles.xml"));
        readStyles(styles, book);
        load(strings, readEntry(zip, "xl/sharedStrings.xml"));
        // One index for the whole package, so a media file shared by several sheets is stored once
        // in book.media.
        std::map<std::string, size_t> mediaIndex;
        std::vector<std::string> shared;
        for (pugi::xml_node si : strings.child("sst").children("si"))
            shared.push_back(textOf(si));
        load(wbDoc, readEntry(zip, "xl/workbook.xml"));
        load(rels, readEntry(zip, "xl/_rels/workbook.xml.rels"));
        std::map<std::string, std::string> targets;
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            targets[r.attribute("Id").value()] = r.attribute("Target").value();
        for (pugi::xml_node s : wbDoc.child("workbook").child("sheets").children("sheet")) {
            RawSheet sheet;
            sheet.name = s.attribute("name").value();
            // A relationship Id that is not in the map yields an empty target, so the sheet is
            // read from "xl/" and, being empty, gives no cells.
            std::string target = targets[s.attribute("r:id").value()];
            // A rooted target such as "/xl/worksheets/sheet1.xml" is cut to
            // "worksheets/sheet1.xml", the same form as the relative targets, which are relative
            // to xl/.
            if (target.rfind("/xl/", 0) == 0) target = target.substr(4);
            pugi::xml_document doc;
            load(doc, readEntry(zip, "xl/" + target));
            readSheet(doc, shared, sheet);
            readComments(zip, "xl/" + target, sheet);
            readPictures(zip, "xl/" + target, sheet, book, mediaIndex);
            book.sheets.push_back(std::move(sheet));
        }
    } catch (...) {
        zip_close(zip);
        throw;
    }
    zip_close(zip);
    return book;
}

void writeRawWorkbook(const RawWorkbook &book, const QString &path)
{
    // Rows are streamed, as the model's own writer does, unless a merge spans rows.
    bool mergeOverRows = false;
    // In constant-memory mode libxlsxwriter writes each row out once a later row is started, so a
    // merge reaching into later rows cannot be written; any such merge in any sheet switches the
    // whole workbook to in-memory mode.
    for (const RawSheet &s : book.sheets)
        for (const RawMerge &m : s.merges)
            mergeOverRows = mergeOverRows || m.r2 > m.r1;
    lxw_workbook_options opts{};
    opts.constant_memory = mergeOverRows ? LXW_FALSE : LXW_TRUE;
    // zip64 lets the saved package go past the classic zip size limits.
    opts.use_zip64 = LXW_TRUE;
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook *wb = workbook_new_opt(file.constData(), &opts);
    if (!wb)
        throw std::runtime_error("cannot create " + path.toStdString());
    std::vector<lxw_format *> formats(book.formats.size(), nullptr);
    // Creates an lxw_format only the first time a cell or column uses its xf, so unused styles
    // cost nothing. xf 0 and out-of-range indexes give nullptr, which libxlsxwriter treats as its
    // default format.
    auto format = [&](int xf) -> lxw_format * {
        if (xf <= 0 || size_t(xf) >= formats.size())
            return nullptr;
        if (!formats[xf])
            formats[xf] = makeFormat(wb, book.formats[xf]);
        return formats[xf];
    };
    for (const RawSheet &s : book.sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.name.c_str());
        const double rowHeight = s.defaultRowHeight >= 0 ? s.defaultRowHeight : LXW_DEF_ROW_HEIGHT;
        // Set only when the file gave its own default height or hid unused rows, matching what
        // readSheet kept.
        if (s.defaultRowHeight >= 0 || s.unusedRowsHidden)
            worksheet_set_default_row(ws, rowHeight, s.unusedRowsHidden ? LXW_TRUE : LXW_FALSE);
        for (const RawColumns &c : s.columns) {
            lxw_row_col_options o{};
            o.hidden = c.hidden;
            check(worksheet_set_column_opt(ws, lxw_col_t(c.first), lxw_col_t(c.last),
                                           c.width >= 0 ? c.width : LXW_DEF_COL_WIDTH, format(c.xf), &o),
                  "column");
        }
        size_t nextRow = 0, nextMerge = 0, nextComment = 0;
        // Comments are stable-sorted so ones on the same row keep their file order, and merges are
        // sorted by their first row. startRow consumes both lists in row order, which
        // constant-memory mode needs.
        std::vector<RawComment> comments = s.comments;
        std::stable_sort(comments.begin(), comments.end(), [](const RawComment &a, const RawComment &b) { return a.row < b.row; });
        std::vector<RawMerge> merges = s.merges;
        std::sort(merges.begin(), merges.end(), [](const RawMerge &a, const RawMerge &b) { return a.r1 < b.r1; });
        int currentRow = -1;
        // Before a row's first cell, writes every pending row height, merge and comment for that
        // row and the rows above it. Rows without cells still get their height and merges this
        // way, just before the next row that has cells.
        auto startRow = [&](int row) {
            // Heights and merges of rows up to this one, before its cells.
            for (; nextRow < s.rows.size() && s.rows[nextRow].row <= row; ++nextRow) {
                lxw_row_col_options o{};
                o.hidden = s.rows[nextRow].hidden;
                const double h = s.rows[nextRow].height;
                // A hidden row with no custom height gets the sheet's default height, so that
                // hiding does not change its size.
                check(worksheet_set_row_opt(ws, lxw_row_t(s.rows[nextRow].row), h >= 0 ? h : rowHeight, nullptr, &o),
                      "row");
            }
            for (; nextMerge < merges.size() && merges[nextMerge].r1 <= row; ++nextMerge) {
                const RawMerge &m = merges[nextMerge];
                check(worksheet_merge_range(ws, lxw_row_t(m.r1), lxw_col_t(m.c1), lxw_row_t(m.r2), lxw_col_t(m.c2), "", nullptr),
                      "merge");
            }
            // Streamed rows take their comments while the row is open.
            for (; nextComment < comments.size() && comments[nextComment].row <= row; ++nextComment) {
                const RawComment &c = comments[nextComment];
                lxw_comment_options o{};
                o.author = c.author.empty() ? nullptr : const_cast<char *>(c.author.c_str());
                check(worksheet_write_comment_opt(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.text.c_str(), &o), "comment");
            }
            currentRow = row;
        };
        // Cells are taken in the order the sheet XML stores them, row by row, so startRow runs
        // once for each new row.
        for (const RawCell &c : s.cells) {
            if (c.row != currentRow)
                startRow(c.row);
            const auto row = lxw_row_t(c.row);
            const auto col = lxw_col_t(c.col);
            lxw_format *f = format(c.xf);
            switch (c.kind) {
            case RawCell::Kind::Blank:
                check(worksheet_write_blank(ws, row, col, f), "blank");
                break;
            case RawCell::Kind::Number:
                check(worksheet_write_number(ws, row, col, c.number, f), "number");
                break;
            case RawCell::Kind::Bool:
                // A Bool cell holds 0 or 1 in number, as readSheet stored it.
                check(worksheet_write_boolean(ws, row, col, int(c.number), f), "boolean");
                break;
            case RawCell::Kind::Text:
                check(worksheet_write_string(ws, row, col, c.text.c_str(), f), "text");
                break;
            case RawCell::Kind::Formula:
                if (c.cached == RawCell::Cached::Number)
                    check(worksheet_write_formula_num(ws, row, col, c.formula.c_str(), f, c.number), "formula");
                else if (c.cached == RawCell::Cached::Text)
                    check(worksheet_write_formula_str(ws, row, col, c.formula.c_str(), f, c.text.c_str()), "formula");
                else
                    check(worksheet_write_formula(ws, row, col, c.formula.c_str(), f), "formula");
                break;
            }
        }
        // 1 << 20 is 1048576, past every 0-based row index of a sheet of 1048576 rows, so all
        // remaining heights, merges and comments are written after the last cell.
        startRow(1 << 20);
        // At A1 with their size, as the program's writer hands them over: libxlsxwriter finds
        // a lower anchor by adding up the heights of every row above it, for each picture,
        // which no program writing thousands of pictures can afford. The anchors the program
        // then sets in the drawing part are its own cost, not the floor's.
        for (const RawPicture &p : s.pictures) {
            lxw_image_options o{};
            o.x_scale = p.xScale;
            o.y_scale = p.yScale;
            // The picture's bytes come from the shared media list, so two pictures of the same
            // file pass the same buffer.
            const std::string &data = book.media[p.media];
            check(worksheet_insert_image_buffer_opt(ws, 0, 0, reinterpret_cast<const unsigned char *>(data.data()),
                                                    data.size(), &o),
                  "picture");
        }
    }
    // Closing writes the file; a failure here is reported as "save".
    check(workbook_close(wb), "save");
}

} // namespace floorbench
