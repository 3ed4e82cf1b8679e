/*
 * Loads an .xlsx workbook from its zip archive into a new XlWorkbook. xlReadWorkbook checks the
 * path and then runs a Reader. Reader::run reads workbook.xml, its relationships, the shared
 * strings and the styles, creates and names every sheet, then fills each sheet from its own part,
 * and finally applies defined names and the active tab. Styles are interned into the book's style
 * table, and m_xf maps each cellXfs position to the interned id, so readStyles must run after the
 * book exists and before any sheet is read. Elements are matched by local name only, so namespace
 * prefixes do not matter, and damaged parts raise XlException through Zip::bad.
 */
#include "XlReader.h"

#include "XlModel.h"
#include "ZipArchive.h"

#include <QFileInfo>
#include <pugixml.hpp>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Wraps the archive opened with the workbook size limits; the constructor throws when opening
// fails, so every Zip holds a usable archive.
class Zip
{
public:
    explicit Zip(const QString &path)
        : m_path(path), m_zip(files::ZipArchive::openFile(path, files::workbookZipLimits()))
    {
        if (!m_zip) throw XlException(QStringLiteral("\"%1\" no es un libro de Excel (.xlsx) válido").arg(path));
    }

    // find gives a negative index when the entry is absent.
    bool has(const QString &name) const { return m_zip->find(name) >= 0; }

    // An absent entry returns an empty array instead of throwing, and load treats that the same as
    // an empty entry; only a failed read of a present entry throws.
    QByteArray read(const QString &name) const
    {
        const qint64 i = m_zip->find(name);
        if (i < 0) return QByteArray();
        QByteArray data;
        QString why;
        if (!m_zip->read(i, data, why)) throw bad(why);
        return data;
    }

    // Only builds the exception, with the workbook path and the detail; callers throw the result
    // themselves.
    XlException bad(const QString &what) const
    {
        return XlException(QStringLiteral("El libro \"%1\" está dañado (%2)").arg(m_path, what));
    }

private:
    QString m_path;
    std::unique_ptr<files::ZipArchive> m_zip;
};

// Attribute and text getters in pugixml return an empty string rather than null when nothing is
// there, so this gives an empty QString in that case.
QString str(const pugi::char_t *s) { return QString::fromUtf8(s); }

// Local names, so that prefixed documents read the same.
const char *local(const pugi::xml_node &n)
{
    const char *name = n.name();
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Returns the first child with that local name, or an empty node; pugixml lets an empty node be
// queried again, so nested calls like child(child(root, "a"), "b") need no checks in between.
pugi::xml_node child(const pugi::xml_node &n, const char *name)
{
    for (pugi::xml_node c : n.children())
        if (std::strcmp(local(c), name) == 0) return c;
    return {};
}

// Calls fn on every child with that local name, in document order.
template <typename Fn>
void children(const pugi::xml_node &n, const char *name, Fn fn)
{
    for (pugi::xml_node c : n.children())
        if (std::strcmp(local(c), name) == 0) fn(c);
}

// Letters build the column in base 26 with A as 1; for example "$AB$12" gives 1, then 1*26+2 = 28,
// and row 12. Each loop stops as soon as a limit is passed, so the ints cannot overflow. Trailing
// characters, a missing row or a missing column make it return false, and row and col are then
// left unchanged.
bool parseCellRef(const char *ref, int &row, int &col)
{
    // Clearing bit 0x20 upper-cases an ASCII letter, so "ab1" reads the same as "AB1".
    int c = 0, r = 0;
    const char *p = ref;
    while (*p == '$') ++p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + ((*p & 0xDF) - 'A' + 1);
        ++p;
        if (c > Xl::MaxCols) return false;
    }
    while (*p == '$') ++p;
    while (*p >= '0' && *p <= '9') { r = r * 10 + (*p - '0'); ++p; if (r > Xl::MaxRows) return false; }
    if (*p != '\0' || c < 1 || c > Xl::MaxCols || r < 1) return false;
    row = r;
    col = c;
    return true;
}

// Text of a string item: plain <t> or the runs of rich text.
QString itemText(const pugi::xml_node &si)
{
    // Only top-level <t> and the <t> of each <r> run are joined; any other child adds nothing.
    QString out;
    for (pugi::xml_node c : si.children()) {
        if (std::strcmp(local(c), "t") == 0) out += str(c.text().get());
        else if (std::strcmp(local(c), "r") == 0) out += str(child(c, "t").text().get());
    }
    return out;
}

long themeColor(int i)
{
    static const unsigned theme[] = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                                     0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
    // An index outside the twelve entries falls back to hex 0, which is converted the same way as
    // a table entry.
    const unsigned hex = (i >= 0 && i < 12) ? theme[i] : 0;
    return Xl::rgb(int(hex >> 16), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

// Colour of a <color>/<fgColor> node; false for automatic or absent.
bool readColor(const pugi::xml_node &n, long &out)
{
    if (!n) return false;
    if (n.attribute("auto").as_bool()) return false;
    if (auto rgb = n.attribute("rgb")) {
        // An rgb value may carry two extra leading hex digits; right(6) keeps the last six, so
        // "FF336699" becomes 0x336699 and then rgb(0x33, 0x66, 0x99). Text that is not hex reads
        // as 0.
        const unsigned v = unsigned(QString::fromLatin1(rgb.value()).right(6).toUInt(nullptr, 16));
        out = Xl::rgb(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF));
        return true;
    }
    if (auto idx = n.attribute("indexed")) {
        const int i = idx.as_int();
        // Indexed 8 to 63 shift down by 7 and 0 to 7 shift up by 1; for example, indexed 10 and
        // indexed 2 both give paletteColor(3).
        if (i >= 8 && i <= 63) { out = Xl::paletteColor(i - 7); return true; }
        if (i >= 0 && i < 8) { out = Xl::paletteColor(i + 1); return true; }
        return false;   // 64 and up: system colours, i.e. automatic
    }
    // The theme is used only when neither rgb nor indexed is present, and only its index is read.
    if (auto th = n.attribute("theme")) { out = themeColor(th.as_int()); return true; }
    return false;
}

// Maps an OOXML border style name to a (lineStyle, weight) pair. An unknown or absent style
// returns a default XlBorderLine, and its colour is not read at all.
XlBorderLine borderLine(const pugi::xml_node &n)
{
    XlBorderLine l;
    const std::string style = n.attribute("style").value();
    static const std::unordered_map<std::string, std::pair<int, int>> map = {
        {"thin", {Xl::Continuous, Xl::Thin}},          {"medium", {Xl::Continuous, Xl::Medium}},
        {"thick", {Xl::Continuous, Xl::Thick}},        {"double", {Xl::Double, Xl::Thick}},
        {"hair", {Xl::Continuous, Xl::Hairline}},      {"dashed", {Xl::Dash, Xl::Thin}},
        {"mediumDashed", {Xl::Dash, Xl::Medium}},      {"dotted", {Xl::Dot, Xl::Thin}},
        {"dashDot", {Xl::DashDot, Xl::Thin}},          {"mediumDashDot", {Xl::DashDot, Xl::Medium}},
        {"dashDotDot", {Xl::DashDotDot, Xl::Thin}},    {"mediumDashDotDot", {Xl::DashDotDot, Xl::Medium}},
        {"slantDashDot", {Xl::SlantDashDot, Xl::Medium}}};
    auto it = map.find(style);
    if (it == map.end()) return l;
    l.lineStyle = it->second.first;
    l.weight = it->second.second;
    long c;
    // Colour stays automatic unless the node carries a colour that readColor accepts.
    if (readColor(child(n, "color"), c)) { l.color = c; l.colorAuto = false; }
    return l;
}

// Names missing from the table, including an absent patternType, give Xl::None.
int patternFromName(const std::string &p)
{
    static const std::unordered_map<std::string, int> map = {
        {"none", Xl::None}, {"solid", Xl::Solid}, {"mediumGray", Xl::Gray50}, {"darkGray", Xl::Gray75},
        {"lightGray", Xl::Gray25}, {"darkHorizontal", -4128}, {"darkVertical", -4166}, {"darkDown", -4121},
        {"darkUp", -4162}, {"darkGrid", 9}, {"darkTrellis", 10}, {"lightHorizontal", 11}, {"lightVertical", 12},
        {"lightDown", 13}, {"lightUp", 14}, {"lightGrid", 15}, {"lightTrellis", 16}, {"gray125", 17}, {"gray0625", 18}};
    auto it = map.find(p);
    return it == map.end() ? Xl::None : it->second;
}

// Fallback for number format ids the file does not define itself; the caller checks the file's own
// numFmts first, and any id in neither place becomes "General".
QString builtInFormat(int id)
{
    static const std::unordered_map<int, const char *> map = {
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
        {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"}, {14, "m/d/yyyy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
        {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
        {22, "m/d/yyyy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"}, {49, "@"}};
    auto it = map.find(id);
    return it == map.end() ? QStringLiteral("General") : QString::fromLatin1(it->second);
}

// The file keeps widths with the cell padding (5 pixels at 7 pixels a character) added.
double storedWidthToChars(double stored)
{
    // Worked example: a stored 8.43 is round(59.01) = 59 pixels, and (59 - 5) / 7 gives 7.71
    // characters. At 12 pixels or less the width scales linearly instead, so a stored 1 is 7
    // pixels, which gives 0.58.
    const double pixels = std::round(stored * 7.0);
    if (pixels <= 12) return std::max(0.0, std::round(pixels / 12.0 * 100) / 100);
    return std::round((pixels - 5) / 7.0 * 100) / 100;
}

// Single-use loader: run moves the finished book out of m_book, so it must be called once per
// Reader.
class Reader
{
public:
    // m_zip opens the archive here, so a file that is not a zip throws before run starts.
    Reader(XlApplication *app, const QString &path) : m_app(app), m_path(path), m_zip(path) {}

    std::unique_ptr<XlWorkbook> run()
    {
        // workbook.xml is required and throws if missing; the relationships and shared strings
        // that follow are optional.
        const pugi::xml_document wbDoc = load(QStringLiteral("xl/workbook.xml"), true);
        const pugi::xml_node wbRoot = child(wbDoc, "workbook");
        if (!wbRoot) throw m_zip.bad(QStringLiteral("falta el libro"));
        readRels(QStringLiteral("xl/_rels/workbook.xml.rels"), m_bookRels);
        readSharedStrings();
        // The book must exist before readStyles, which interns every xf into its style table.
        m_book = std::make_unique<XlWorkbook>(m_app, 1);
        readStyles();
        struct SheetRef { QString name, target; };
        std::vector<SheetRef> refs;
        // The relationship id attribute is found by its ":id" suffix, so any prefix is accepted;
        // an id with no relationship gives an empty target.
        children(child(wbRoot, "sheets"), "sheet", [&](const pugi::xml_node &s) {
            QString rid;
            for (pugi::xml_attribute a : s.attributes())
                if (QByteArray(a.name()).endsWith(":id")) rid = str(a.value());
            refs.push_back({str(s.attribute("name").value()), m_bookRels.value(rid)});
        });
        if (refs.empty()) throw m_zip.bad(QStringLiteral("no tiene hojas"));
        // Every sheet is created and named before any sheet part is read. The first entry reuses
        // worksheet(1), and each later one goes to addWorksheet with worksheet(i), which under the
        // 1-based numbering used for the first is the sheet created just before it.
        for (size_t i = 0; i < refs.size(); ++i) {
            XlWorksheet *ws = i == 0 ? m_book->worksheet(1) : m_book->addWorksheet(nullptr, m_book->worksheet(int(i)));
            ws->setName(refs[i].name);
            m_sheets.push_back(ws);
        }
        // Targets resolve against "xl", so "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml", and an absolute "/xl/worksheets/sheet2.xml" loses its
        // leading slash.
        for (size_t i = 0; i < refs.size(); ++i) readSheet(m_sheets[i], partPath(QStringLiteral("xl"), refs[i].target));
        children(child(wbRoot, "definedNames"), "definedName", [&](const pugi::xml_node &d) { definedName(d); });
        // A missing or out-of-range activeTab falls back to the first sheet.
        int active = child(child(wbRoot, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
        if (active < 0 || active >= int(m_sheets.size())) active = 0;
        m_book->setActiveSheet(m_sheets[size_t(active)]);
        m_book->setPath(QFileInfo(m_path).absoluteFilePath());
        // Records the generation reached after loading and marks the book saved, so that later
        // comparisons start from the loaded state.
        m_book->openedGeneration = m_book->generation();
        m_book->markSaved();
        // m_book is empty after this move.
        return std::move(m_book);
    }

private:
    XlApplication *m_app;
    QString m_path;
    Zip m_zip;
    std::unique_ptr<XlWorkbook> m_book;
    std::vector<XlWorksheet *> m_sheets;
    QHash<QString, QString> m_bookRels;
    std::vector<QString> m_strings;
    // Indexed by position in cellXfs and holding interned style ids; filled only by readStyles.
    std::vector<uint32_t> m_xf;

    // A missing part and an empty part are treated alike. An optional one yields an empty
    // document, so chained child() calls find nothing in it.
    pugi::xml_document load(const QString &part, bool required)
    {
        pugi::xml_document doc;
        const QByteArray data = m_zip.read(part);
        if (data.isEmpty()) {
            if (required) throw m_zip.bad(QStringLiteral("falta %1").arg(part));
            return doc;
        }
        // a text of blanks only is the cell's value, not layout between elements
        const auto res = doc.load_buffer(data.constData(), size_t(data.size()),
                                         pugi::parse_default | pugi::parse_ws_pcdata_single);
        // A parse error names the part and pugixml's description of the error.
        if (!res) throw m_zip.bad(QStringLiteral("%1: %2").arg(part, QString::fromUtf8(res.description())));
        return doc;
    }

    // Resolves a relationship target like a relative path. For example, base "xl/worksheets" with
    // "../comments1.xml" gives "xl/comments1.xml"; a ".." past the top is dropped, and "."
    // segments are skipped.
    static QString partPath(const QString &base, const QString &target)
    {
        if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
        QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString &p : target.split(QLatin1Char('/'))) {
            if (p == QLatin1String("..")) { if (!parts.isEmpty()) parts.removeLast(); }
            else if (p != QLatin1String(".")) parts << p;
        }
        return parts.join(QLatin1Char('/'));
    }

    // QHash::insert replaces an existing key, so with a duplicate Id the last relationship wins.
    void readRels(const QString &part, QHash<QString, QString> &out)
    {
        const pugi::xml_document doc = load(part, false);
        children(child(doc, "Relationships"), "Relationship", [&](const pugi::xml_node &r) {
            out.insert(str(r.attribute("Id").value()), str(r.attribute("Target").value()));
        });
    }

    void readSharedStrings()
    {
        QString part = QStringLiteral("xl/sharedStrings.xml");
        // Without this part m_strings stays empty, and any cell with t="s" and a <v> then throws
        // in readCell.
        if (!m_zip.has(part)) return;
        const pugi::xml_document doc = load(part, false);
        children(child(doc, "sst"), "si", [&](const pugi::xml_node &si) { m_strings.push_back(itemText(si)); });
    }

    void readStyles()
    {
        const pugi::xml_document doc = load(QStringLiteral("xl/styles.xml"), false);
        const pugi::xml_node root = child(doc, "styleSheet");
        // Format ids declared in the file take precedence over the built-in table when the xfs are
        // resolved.
        QHash<int, QString> numFmts;
        children(child(root, "numFmts"), "numFmt", [&](const pugi::xml_node &n) {
            numFmts.insert(n.attribute("numFmtId").as_int(), str(n.attribute("formatCode").value()));
        });
        // These defaults apply to whatever a <font> element does not specify.
        struct Font { QString name = QStringLiteral("Calibri"); double size = 11; bool b = false, i = false, s = false; int u = Xl::None; bool hasColor = false; long color = 0; };
        std::vector<Font> fonts;
        children(child(root, "fonts"), "font", [&](const pugi::xml_node &f) {
            Font ft;
            if (auto n = child(f, "name")) ft.name = str(n.attribute("val").value());
            if (auto n = child(f, "sz")) ft.size = n.attribute("val").as_double(11);
            // A flag element with no val means on; with val it follows that value, so <b val="0"/>
            // is off.
            auto flag = [&](const char *name) {
                const pugi::xml_node n = child(f, name);
                return n && (!n.attribute("val") || n.attribute("val").as_bool());
            };
            ft.b = flag("b");
            ft.i = flag("i");
            ft.s = flag("strike");
            if (auto u = child(f, "u")) {
                const std::string v = u.attribute("val").value();
                // A <u> with no val is a single underline, because the empty value is neither
                // "none" nor a double kind.
                ft.u = (v == "double" || v == "doubleAccounting") ? Xl::UnderlineDouble : (v == "none" ? Xl::None : Xl::UnderlineSingle);
            }
            ft.hasColor = readColor(child(f, "color"), ft.color);
            fonts.push_back(ft);
        });
        struct Fill { int pattern = Xl::None; long fill = 0xFFFFFF; bool hasPatternColor = false; long patternColor = 0; };
        std::vector<Fill> fills;
        children(child(root, "fills"), "fill", [&](const pugi::xml_node &f) {
            Fill fl;
            const pugi::xml_node pf = child(f, "patternFill");
            fl.pattern = patternFromName(pf.attribute("patternType").value());
            long fg = 0, bg = 0;
            const bool hasFg = readColor(child(pf, "fgColor"), fg), hasBg = readColor(child(pf, "bgColor"), bg);
            // For a solid fill, fgColor is the cell colour. For other patterns, bgColor is the
            // background and fgColor the pattern colour. With no pattern, the white default fill
            // stays.
            if (fl.pattern == Xl::Solid) { if (hasFg) fl.fill = fg; }
            else if (fl.pattern != Xl::None) {
                if (hasBg) fl.fill = bg;
                fl.hasPatternColor = hasFg;
                fl.patternColor = fg;
            }
            fills.push_back(fl);
        });
        struct Border { XlBorderLine l, t, r, b; };
        std::vector<Border> borders;
        children(child(root, "borders"), "border", [&](const pugi::xml_node &b) {
            Border br;
            br.l = borderLine(child(b, "left"));
            // start and end are read only when left or right is absent.
            if (!child(b, "left")) br.l = borderLine(child(b, "start"));
            br.r = borderLine(child(b, "right"));
            if (!child(b, "right")) br.r = borderLine(child(b, "end"));
            br.t = borderLine(child(b, "top"));
            br.b = borderLine(child(b, "bottom"));
            borders.push_back(br);
        });
        // xfs are appended in document order, so an index in m_xf matches the xf index that the s
        // attributes refer to.
        children(child(root, "cellXfs"), "xf", [&](const pugi::xml_node &x) {
            XlStyle s;
            const int numFmt = x.attribute("numFmtId").as_int(0);
            s.numberFormat = numFmts.contains(numFmt) ? numFmts.value(numFmt) : builtInFormat(numFmt);
            const size_t fi = x.attribute("fontId").as_uint(0), fl = x.attribute("fillId").as_uint(0), bi = x.attribute("borderId").as_uint(0);
            // An id with no matching font, fill or border leaves the XlStyle defaults for that
            // group.
            if (fi < fonts.size()) {
                const Font &f = fonts[fi];
                s.fontName = f.name; s.fontSize = f.size; s.bold = f.b; s.italic = f.i; s.strike = f.s; s.underline = f.u;
                s.fontColorAuto = !f.hasColor; s.fontColor = f.hasColor ? f.color : 0;
            }
            if (fl < fills.size()) {
                const Fill &f = fills[fl];
                s.pattern = f.pattern; s.fillColor = f.fill;
                s.patternColorAuto = !f.hasPatternColor; s.patternColor = f.hasPatternColor ? f.patternColor : 0;
            }
            if (bi < borders.size()) {
                s.left = borders[bi].l; s.right = borders[bi].r; s.top = borders[bi].t; s.bottom = borders[bi].b;
            }
            if (const pugi::xml_node a = child(x, "alignment")) {
                static const std::unordered_map<std::string, int> h = {
                    {"left", Xl::Left}, {"center", Xl::Center}, {"right", Xl::Right}, {"fill", Xl::Fill},
                    {"justify", Xl::Justify}, {"centerContinuous", Xl::CenterAcrossSelection}, {"distributed", -4117}};
                static const std::unordered_map<std::string, int> v = {
                    {"top", Xl::Top}, {"center", Xl::Center}, {"bottom", Xl::Bottom}, {"justify", Xl::Justify}, {"distributed", -4117}};
                if (auto it = h.find(a.attribute("horizontal").value()); it != h.end()) s.hAlign = it->second;
                if (auto it = v.find(a.attribute("vertical").value()); it != v.end()) s.vAlign = it->second;
                s.wrap = a.attribute("wrapText").as_bool();
                s.shrink = a.attribute("shrinkToFit").as_bool();
                // Missing indent and textRotation read as 0.
                s.indent = a.attribute("indent").as_int();
                s.orientation = a.attribute("textRotation").as_int();
            }
            if (const pugi::xml_node p = child(x, "protection")) {
                // locked defaults to true only when <protection> is present without it; with no
                // <protection> element the XlStyle default stays.
                s.locked = p.attribute("locked").as_bool(true);
                s.formulaHidden = p.attribute("hidden").as_bool();
            }
            m_xf.push_back(m_book->styles().intern(s));
        });
    }

    // A missing attribute reads as index 0 and so maps to the first xf's interned id. The result
    // is 0 only when the index is past the end of m_xf.
    uint32_t style(const pugi::xml_attribute &a) const
    {
        const size_t i = a.as_uint(0);
        return i < m_xf.size() ? m_xf[i] : 0;
    }

    void readSheet(XlWorksheet *ws, const QString &part)
    {
        const pugi::xml_document doc = load(part, true);
        const pugi::xml_node root = child(doc, "worksheet");
        if (!root) throw m_zip.bad(part);
        auto &cols = ws->columnData();
        int colsDone = 0;   // column ranges come in order without overlaps: each column is read once
        children(child(root, "cols"), "col", [&](const pugi::xml_node &c) {
            // Column ranges are clipped to start after the last column already read. For example,
            // min=1 max=3 followed by min=2 max=5 gives 4..5 for the second, so columns 2 and 3
            // keep the first range. A missing max means a single column.
            const int lo = std::max(colsDone + 1, c.attribute("min").as_int(1)), hi = std::min(Xl::MaxCols, c.attribute("max").as_int(lo));
            colsDone = std::max(colsDone, hi);
            for (int i = lo; i <= hi; ++i) {
                XlColumnData &cd = cols[i];
                // customWidth without a width attribute reads as width 0, which converts to 0
                // characters.
                if (c.attribute("customWidth").as_bool() || c.attribute("width")) cd.width = storedWidthToChars(c.attribute("width").as_double());
                cd.hidden = c.attribute("hidden").as_bool();
                if (c.attribute("style")) { cd.hasStyle = true; cd.style = style(c.attribute("style")); }
            }
        });
        // shared formulas: the master's formula and position, by index
        std::unordered_map<int, std::pair<std::shared_ptr<XlFormula>, std::pair<int, int>>> shared;
        auto &rows = ws->rowData();
        int nextRow = 1;
        children(child(root, "sheetData"), "row", [&](const pugi::xml_node &rn) {
            // A row without r takes the number after the previous row; out-of-range numbers throw.
            // Rows are stored 0-based, so row r lives at r - 1.
            const int r = rn.attribute("r").as_int(nextRow);
            if (r < 1 || r > Xl::MaxRows) throw m_zip.bad(QStringLiteral("fila %1").arg(r));
            nextRow = r + 1;
            if (r > int(rows.size())) rows.resize(size_t(r));
            XlRowData &rd = rows[size_t(r - 1)];
            // A height is kept only when customHeight and ht are both present.
            if (rn.attribute("customHeight").as_bool() && rn.attribute("ht")) rd.height = rn.attribute("ht").as_double();
            rd.hidden = rn.attribute("hidden").as_bool();
            // A row style counts only with customFormat; a missing s then maps through xf 0.
            if (rn.attribute("customFormat").as_bool()) { rd.hasStyle = true; rd.style = style(rn.attribute("s")); }
            int nextCol = 1;
            children(rn, "c", [&](const pugi::xml_node &cn) {
                // A cell without r takes the column after the previous cell. A reference that
                // fails to parse, or that names another row, marks the workbook damaged.
                int row = r, col = nextCol;
                if (auto ref = cn.attribute("r"); ref && !parseCellRef(ref.value(), row, col))
                    throw m_zip.bad(QStringLiteral("celda %1").arg(str(ref.value())));
                if (row != r) throw m_zip.bad(QStringLiteral("celda %1 fuera de su fila").arg(xlCellAddress(row, col)));
                nextCol = col + 1;
                readCell(ws, row, col, cn, shared);
            });
        });
        // A merge reference that xlParseArea rejects is reported as damage, naming that reference.
        children(child(root, "mergeCells"), "mergeCell", [&](const pugi::xml_node &m) {
            try {
                const XlArea a = xlParseArea(str(m.attribute("ref").value()));
                ws->merges().push_back(a);
            } catch (const XlException &) {
                throw m_zip.bad(QStringLiteral("combinación %1").arg(str(m.attribute("ref").value())));
            }
        });
        const pugi::xml_node pane = child(child(child(root, "sheetViews"), "sheetView"), "pane");
        // Only a non-split pane sets a freeze, at the first unfrozen cell: ySplit=1 with xSplit=0
        // gives setFreeze(2, 1). With no pane the freeze is left as it is.
        if (pane && std::string(pane.attribute("state").value()) != "split") {
            // a split past the sheet's last row or column is no freeze a sheet can have
            const int ys = std::clamp(pane.attribute("ySplit").as_int(0), 0, Xl::MaxRows - 1);
            const int xs = std::clamp(pane.attribute("xSplit").as_int(0), 0, Xl::MaxCols - 1);
            ws->setFreeze(ys + 1, xs + 1);
        }
        XlPageSetup &ps = ws->pageSetup();
        if (const pugi::xml_node m = child(root, "pageMargins")) {
            // Margins are stored in inches and kept in points (×72), so the default 0.7 becomes
            // 50.4. The defaults apply only to attributes missing from an existing element.
            ps.leftMargin = m.attribute("left").as_double(0.7) * 72;
            ps.rightMargin = m.attribute("right").as_double(0.7) * 72;
            ps.topMargin = m.attribute("top").as_double(0.75) * 72;
            ps.bottomMargin = m.attribute("bottom").as_double(0.75) * 72;
            ps.headerMargin = m.attribute("header").as_double(0.3) * 72;
            ps.footerMargin = m.attribute("footer").as_double(0.3) * 72;
        }
        if (const pugi::xml_node p = child(root, "pageSetup")) {
            ps.orientation = std::string(p.attribute("orientation").value()) == "landscape" ? Xl::Landscape : Xl::Portrait;
            ps.paperSize = p.attribute("paperSize").as_int(Xl::PaperLetter);
            ps.zoom = p.attribute("scale").as_int(100);
            ps.fitToPagesWide = p.attribute("fitToWidth").as_int(1);
            ps.fitToPagesTall = p.attribute("fitToHeight").as_int(1);
        }
        // This runs after pageSetup, so fitToPage overrides any scale with zoom 0.
        if (child(child(root, "sheetPr"), "pageSetUpPr").attribute("fitToPage").as_bool()) ps.zoom = 0;
        if (const pugi::xml_node o = child(root, "printOptions")) {
            ps.centerHorizontally = o.attribute("horizontalCentered").as_bool();
            ps.centerVertically = o.attribute("verticalCentered").as_bool();
            ps.printGridlines = o.attribute("gridLines").as_bool();
        }
        if (const pugi::xml_node hf = child(root, "headerFooter")) {
            // Only the odd-page header and footer are read, each split into left, centre and right
            // parts.
            splitHeader(str(child(hf, "oddHeader").text().get()), ps.leftHeader, ps.centerHeader, ps.rightHeader);
            splitHeader(str(child(hf, "oddFooter").text().get()), ps.leftFooter, ps.centerFooter, ps.rightFooter);
        }
        children(child(root, "rowBreaks"), "brk", [&](const pugi::xml_node &b) {
            const int id = b.attribute("id").as_int(0);
            // A break id is stored plus one, so id 20 becomes 21; id 0 and ids at or beyond
            // MaxRows are dropped.
            if (id > 0 && id < Xl::MaxRows) ws->pageBreaks().push_back(id + 1);
        });
        // Only the protected flag is carried over, with an empty string for the password.
        if (child(root, "sheetProtection").attribute("sheet").as_bool()) ws->setProtectedRaw(true, QString());
        readComments(ws, part);
    }

    // Sets the cell's style, then its value according to the t attribute, then any formula,
    // keeping the file's value as the formula's cached value.
    void readCell(XlWorksheet *ws, int r, int c, const pugi::xml_node &cn,
                  std::unordered_map<int, std::pair<std::shared_ptr<XlFormula>, std::pair<int, int>>> &shared)
    {
        XlCell &cell = ws->cellRef(r, c);
        cell.style = style(cn.attribute("s"));
        const std::string t = cn.attribute("t").value();
        const pugi::xml_node v = child(cn, "v");
        XlValue value;
        if (t == "s") {
            // A t="s" cell with no <v> keeps an empty value; an index past the shared-string table
            // throws.
            const size_t i = v.text().as_uint(0);
            if (v && i >= m_strings.size()) throw m_zip.bad(QStringLiteral("texto compartido %1").arg(i));
            if (v) value = XlValue(m_strings[i]);
        } else if (t == "inlineStr") {
            value = XlValue(itemText(child(cn, "is")));
        } else if (t == "str") {
            value = XlValue(str(v.text().get()));
        } else if (t == "b") {
            // Any non-zero integer is true.
            value = XlValue(v.text().as_int() != 0);
        } else if (t == "e") {
            static const QStringList errs = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
            // The position of the text in this list is cast to XlError; unknown error text becomes
            // XlError::Value.
            const int i = errs.indexOf(str(v.text().get()));
            value = XlValue::error(i >= 0 ? XlError(i) : XlError::Value);
        } else if (t == "d") {
            const QDateTime dt = QDateTime::fromString(str(v.text().get()), Qt::ISODate);
            // An ISO date that fails to parse leaves the value empty instead of throwing.
            if (dt.isValid()) value = XlValue(xlDateToSerial(dt));
        } else if (v) {
            bool ok = false;
            const double d = QString::fromLatin1(v.text().get()).toDouble(&ok);
            if (!ok) throw m_zip.bad(QStringLiteral("número en %1").arg(xlCellAddress(r, c)));
            value = XlValue(d);
        }
        cell.setValue(value);
        const pugi::xml_node f = child(cn, "f");
        if (!f) return;
        const QString text = str(f.text().get());
        std::unique_ptr<XlFormula> formula;
        // The cell with formula text is the master: its parsed formula and its position are stored
        // under si. Each later follower with empty text clones it shifted by its offset; for
        // example, a master at (2,3) and a follower at (5,3) give clone(3, 0). A follower that
        // comes before its master, or whose si is unknown, gets no formula.
        if (std::string(f.attribute("t").value()) == "shared") {
            const int si = f.attribute("si").as_int(-1);
            if (!text.isEmpty()) {
                formula = parse(text, value);
                shared[si] = {std::shared_ptr<XlFormula>(formula->clone()), {r, c}};
            } else if (auto it = shared.find(si); it != shared.end() && it->second.first->isParsed()) {
                formula = it->second.first->clone(r - it->second.second.first, c - it->second.second.second);
            }
            // a copy of a formula we cannot parse cannot be shifted either: the cell keeps
            // the file's value rather than a formula pointing at the wrong cells
        } else if (!text.isEmpty()) {
            formula = parse(text, value);
        }
        if (formula) {
            formula->cachedValue = value;   // the file's value, kept for what the engine does not compute
            cell.setFormula(std::move(formula));
        }
    }

    // Only XlException is caught; the text is then kept unparsed together with the file's value,
    // and any other exception propagates.
    static std::unique_ptr<XlFormula> parse(const QString &text, const XlValue &cached)
    {
        try {
            return XlFormula::parseA1(text);
        } catch (const XlException &) {
            return XlFormula::unparsed(text, cached);
        }
    }

    // Text before any &L, &C or &R goes to the centre. Other & codes are kept as they are, so
    // "&LPage &P&RTotal" gives l = "Page &P" and r = "Total". Text is appended to whatever the
    // strings already hold.
    static void splitHeader(const QString &s, QString &l, QString &c, QString &r)
    {
        QString *cur = &c;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
                const QChar k = s[i + 1];
                if (k == QLatin1Char('L')) { cur = &l; ++i; continue; }
                if (k == QLatin1Char('C')) { cur = &c; ++i; continue; }
                if (k == QLatin1Char('R')) { cur = &r; ++i; continue; }
            }
            *cur += s[i];
        }
    }

    void readComments(XlWorksheet *ws, const QString &sheetPart)
    {
        // The sheet's relationships live beside it, so "xl/worksheets/sheet1.xml" looks in
        // "xl/worksheets/_rels/sheet1.xml.rels".
        const int slash = int(sheetPart.lastIndexOf(QLatin1Char('/')));
        const QString dir = sheetPart.left(slash);
        const QString relsPart = dir + QStringLiteral("/_rels/") + sheetPart.mid(slash + 1) + QStringLiteral(".rels");
        if (!m_zip.has(relsPart)) return;
        const pugi::xml_document rels = load(relsPart, false);
        children(child(rels, "Relationships"), "Relationship", [&](const pugi::xml_node &rel) {
            // Only relationships whose Type ends in "/comments" are followed.
            if (!QByteArray(rel.attribute("Type").value()).endsWith("/comments")) return;
            const pugi::xml_document doc = load(partPath(dir, str(rel.attribute("Target").value())), false);
            const pugi::xml_node root = child(doc, "comments");
            QStringList authors;
            children(child(root, "authors"), "author", [&](const pugi::xml_node &a) { authors << str(a.text().get()); });
            children(child(root, "commentList"), "comment", [&](const pugi::xml_node &cm) {
                int r, c;
                // Comments with a bad reference are skipped silently. An out-of-range authorId
                // gives an empty author through QStringList::value, and a later comment on the
                // same cell replaces an earlier one.
                if (!parseCellRef(cm.attribute("ref").value(), r, c)) return;
                XlCell &cell = ws->cellRef(r, c);
                XlComment com;
                com.text = itemText(child(cm, "text"));
                com.author = authors.value(cm.attribute("authorId").as_int());
                cell.extraRef().comment = com;
            });
        });
    }

    // Only sheet-local names are used: Print_Titles and Print_Area go into that sheet's page
    // setup, and other names and global names are ignored.
    void definedName(const pugi::xml_node &d)
    {
        const std::string name = d.attribute("name").value();
        if (!d.attribute("localSheetId")) return;
        const int idx = d.attribute("localSheetId").as_int(-1);
        if (idx < 0 || idx >= int(m_sheets.size())) return;
        XlPageSetup &ps = m_sheets[size_t(idx)]->pageSetup();
        const QString text = str(d.text().get());
        for (const QString &part : text.split(QLatin1Char(','))) {
            // Drops any sheet prefix, so "Sheet1!$1:$2" becomes "$1:$2". A part that parses as a
            // row span sets the title rows; any other part sets the title columns. For Print_Area
            // the last part wins.
            const QString ref = part.section(QLatin1Char('!'), -1);
            if (name == "_xlnm.Print_Titles") {
                int first = 0, last = 0;
                if (xlParseRowSpan(ref, first, last)) ps.printTitleRows = ref;
                else ps.printTitleColumns = ref;
            } else if (name == "_xlnm.Print_Area") {
                ps.printArea = ref;
            }
        }
    }
};

} // namespace

// Rejects a missing file, and rejects a .xls extension before opening it. XlException passes
// through unchanged, and any other std::exception is rewrapped with the path and its message.
std::unique_ptr<XlWorkbook> xlReadWorkbook(XlApplication *app, const QString &path)
{
    if (!QFileInfo(path).isFile()) throw XlException(QStringLiteral("No se encontró el libro \"%1\"").arg(path));
    if (QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        throw XlException(QStringLiteral("\"%1\" es un libro en el formato antiguo .xls; guárdelo como .xlsx").arg(path));
    try {
        return Reader(app, path).run();
    } catch (const XlException &) {
        throw;
    } catch (const std::exception &e) {
        throw XlException(QStringLiteral("No se pudo leer \"%1\": %2").arg(path, QString::fromUtf8(e.what())));
    }
}
