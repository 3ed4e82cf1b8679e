#include "XlDrawingAnchors.h"

#include "XlPackage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

constexpr uint32_t kEmuPerPixel = 9525;
constexpr uint32_t kMaxRow = 1048576, kMaxCol = 16384;

// One axis of the sheet: the size of each cell along it and where each starts.
class Axis
{
public:
    Axis(const std::vector<uint32_t> &sizes, uint32_t fallback, uint32_t count) : m_sizes(sizes), m_fallback(fallback), m_count(count)
    {
        m_starts.resize(sizes.size() + 1);
        for (size_t i = 0; i < sizes.size(); ++i) m_starts[i + 1] = m_starts[i] + sizes[i];
    }
    uint32_t size(uint32_t i) const { return i < m_sizes.size() ? m_sizes[i] : m_fallback; }
    uint64_t start(uint32_t i) const
    {
        if (i < m_starts.size()) return m_starts[i];
        return m_starts.back() + uint64_t(i - m_sizes.size()) * m_fallback;
    }
    uint32_t count() const { return m_count; }

private:
    const std::vector<uint32_t> &m_sizes;
    uint32_t m_fallback;
    uint32_t m_count;
    std::vector<uint64_t> m_starts;
};

struct Corner
{
    uint32_t cell = 0;
    uint64_t offset = 0;   // EMU
};

// The start and end cells along one axis of a picture `length` pixels long whose corner is
// `offset` pixels into `cell` (offsets past the cell, negative ones and hidden cells taken as
// Excel takes them); `absolute` is where it starts from the sheet's edge.
void place(const Axis &axis, uint32_t cell, int32_t offset, double length, Corner &from, Corner &to, uint64_t &absolute)
{
    int64_t o = offset;
    while (o < 0 && cell > 0) {
        o += axis.size(cell - 1);
        --cell;
    }
    if (o < 0) o = 0;
    absolute = (axis.start(cell) + uint64_t(o)) * kEmuPerPixel;
    while (o >= int64_t(axis.size(cell)) && cell + 1 < axis.count()) {
        o -= axis.size(cell);
        ++cell;
    }
    uint32_t end = cell;
    double rest = length;
    if (axis.size(cell) > 0) rest += double(o);
    while (rest >= axis.size(end) && end + 1 < axis.count()) {
        rest -= axis.size(end);
        ++end;
    }
    from = {cell, uint64_t(o) * kEmuPerPixel};
    to = {end, uint64_t(rest * kEmuPerPixel + 0.5)};
}

void setText(pugi::xml_node parent, const char *name, uint64_t value)
{
    pugi::xml_node n = parent.child(name);
    if (!n) return;
    n.text().set(static_cast<unsigned long long>(value));
}

void setCorner(pugi::xml_node n, const Corner &col, const Corner &row)
{
    setText(n, "xdr:col", col.cell);
    setText(n, "xdr:colOff", col.offset);
    setText(n, "xdr:row", row.cell);
    setText(n, "xdr:rowOff", row.offset);
}

// The drawing part a sheet's relationships point at, as a name inside the package.
std::string drawingPart(XlPackage &pkg, int sheetNumber)
{
    std::string rels;
    if (!pkg.read("xl/worksheets/_rels/sheet" + std::to_string(sheetNumber) + ".xml.rels", rels)) return {};
    pugi::xml_document doc;
    if (!doc.load_buffer(rels.data(), rels.size())) return {};
    for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
        const char *type = r.attribute("Type").value();
        const size_t n = std::strlen(type);
        static const char suffix[] = "/drawing";
        if (n < sizeof suffix - 1 || std::strcmp(type + n - (sizeof suffix - 1), suffix) != 0) continue;
        std::string target = r.attribute("Target").value();   // "../drawings/drawingN.xml"
        if (target.rfind("../", 0) == 0) return "xl/" + target.substr(3);
        if (target.rfind("/", 0) == 0) return target.substr(1);
        return "xl/worksheets/" + target;
    }
    return {};
}

} // namespace

uint32_t xlRowPixels(double points)
{
    return points <= 0 ? 0 : uint32_t(points / 0.75);
}

uint32_t xlColumnPixels(double width)
{
    if (width <= 0) return 0;
    if (width < 1) return uint32_t(width * 12 + 0.5);
    return uint32_t(width * 7 + 0.5) + 5;
}

void xlPlacePictures(XlPackage &pkg, const std::vector<XlSheetPictureLayout> &sheets)
{
    for (const XlSheetPictureLayout &sheet : sheets) {
        if (sheet.spots.empty()) continue;
        const std::string part = drawingPart(pkg, sheet.sheetNumber);
        std::string xml;
        if (part.empty() || !pkg.read(part, xml))
            throw pkg.error(QStringLiteral("falta el dibujo de la hoja %1").arg(sheet.sheetNumber));
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration))
            throw pkg.error(QStringLiteral("dibujo de la hoja %1 ilegible").arg(sheet.sheetNumber));
        const Axis rows(sheet.rowPixels, sheet.defaultRowPixels, kMaxRow);
        const Axis cols(sheet.columnPixels, 64, kMaxCol);
        size_t i = 0;
        for (pugi::xml_node anchor : doc.child("xdr:wsDr").children("xdr:twoCellAnchor")) {
            if (i >= sheet.spots.size()) break;
            const XlSheetPictureLayout::Spot &spot = sheet.spots[i++];
            pugi::xml_node xfrm = anchor.child("xdr:pic").child("xdr:spPr").child("a:xfrm");
            pugi::xml_node ext = xfrm.child("a:ext");
            const double width = ext.attribute("cx").as_double() / kEmuPerPixel;
            const double height = ext.attribute("cy").as_double() / kEmuPerPixel;
            Corner fromCol, toCol, fromRow, toRow;
            uint64_t x = 0, y = 0;
            place(cols, uint32_t(std::max(0, spot.col - 1)), spot.xOffset, width, fromCol, toCol, x);
            place(rows, uint32_t(std::max(0, spot.row - 1)), spot.yOffset, height, fromRow, toRow, y);
            setCorner(anchor.child("xdr:from"), fromCol, fromRow);
            setCorner(anchor.child("xdr:to"), toCol, toRow);
            if (!spot.aspectLocked)
                anchor.child("xdr:pic").child("xdr:nvPicPr").child("xdr:cNvPicPr").child("a:picLocks").remove_attribute(
                    "noChangeAspect");
            pugi::xml_node off = xfrm.child("a:off");
            off.attribute("x").set_value(static_cast<unsigned long long>(x));
            off.attribute("y").set_value(static_cast<unsigned long long>(y));
        }
        if (i != sheet.spots.size())
            throw pkg.error(QStringLiteral("el dibujo de la hoja %1 no tiene todas las imágenes").arg(sheet.sheetNumber));
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        pkg.replace(part, out.str());
    }
}
