/*
 * Defines the format record a cell carries and a per-workbook table that interns it, so equal
 * formats share one numeric id. intern looks a style up through the hash index and appends it only
 * when it is new; at turns an id back into the style. Font runs and comments are separate plain
 * records for spans of text and for cell notes.
 */
#pragma once

#include "XlTypes.h"

#include <QHash>
#include <cstdint>
#include <optional>
#include <vector>

struct XlBorderLine
{
    int lineStyle = Xl::None;
    int weight = Xl::Thin;
    long color = 0;
    bool colorAuto = true;
    bool operator==(const XlBorderLine &) const = default;
};

// Everything a cell's format holds. Cells point at shared, interned copies.
struct XlStyle
{
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    int underline = Xl::None;
    long fontColor = 0;
    bool fontColorAuto = true;

    int pattern = Xl::None;
    long fillColor = 0xFFFFFF;
    long patternColor = 0;
    bool patternColorAuto = true;

    int hAlign = Xl::General;
    int vAlign = Xl::Bottom;
    bool wrap = false;
    bool shrink = false;   // ShrinkToFit
    int indent = 0;
    int orientation = 0;

    QString numberFormat = QStringLiteral("General");
    bool locked = true;
    bool formulaHidden = false;

    XlBorderLine left, top, right, bottom;

    bool operator==(const XlStyle &) const = default;
};

// Only some of the fields are hashed. Because operator== compares every field, equal styles still
// always hash alike; styles that differ only in unhashed fields simply collide.
inline size_t qHash(const XlStyle &s, size_t seed = 0)
{
    return qHashMulti(seed, s.fontName, s.fontSize, s.bold, s.italic, s.underline, s.fontColor, s.pattern,
                      s.fillColor, s.hAlign, s.vAlign, s.wrap, s.shrink, s.numberFormat, s.left.lineStyle, s.top.lineStyle,
                      s.right.lineStyle, s.bottom.lineStyle, s.bottom.weight, s.left.color);
}

// Interned styles of one workbook; id 0 is the default style.
class XlStyleTable
{
public:
    XlStyleTable() { intern(XlStyle()); }
    // An equal style gets its existing id back, and a new one is appended, so ids are dense, start
    // at 0 and never change. A duplicate adds nothing.
    uint32_t intern(const XlStyle &s)
    {
        auto it = m_index.constFind(s);
        if (it != m_index.constEnd())
            return it.value();
        const auto id = uint32_t(m_styles.size());
        m_styles.push_back(s);
        m_index.insert(s, id);
        return id;
    }
    // The id must be one that intern returned; the vector is indexed without a range check.
    const XlStyle &at(uint32_t id) const { return m_styles[id]; }
    size_t size() const { return m_styles.size(); }

private:
    // Indexed by id; m_index maps each stored style back to its position here.
    std::vector<XlStyle> m_styles;
    QHash<XlStyle, uint32_t> m_index;
};

// Font changes on a span of a cell's text (Characters(start, length).Font).
struct XlFontRun
{
    int start = 1;       // 1-based, as Characters takes it
    int length = 0;
    std::optional<bool> bold, italic;
    std::optional<double> size;
    std::optional<int> underline;
    std::optional<long> color;
    std::optional<QString> name;
};

struct XlComment
{
    QString text;
    bool visible = false;
    bool autoSize = false;
    QString author;
};
