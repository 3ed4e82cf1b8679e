#pragma once

// A saved .xlsx read into plain structures (cells, formats, formulas with their
// cached values, column widths, row heights, merges, comments) and written again straight
// through libxlsxwriter: what writing a report's cells costs at the least.

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace floorbench {

struct RawFormat
{
    std::string numFormat;      // custom code; empty for a built-in index
    int numFormatIndex = 0;
    std::string fontName;
    double fontSize = 0;
    bool bold = false, italic = false, strike = false;
    int underline = 0;          // 0 none, 1 single, 2 double
    long fontColor = -1;
    int pattern = 0;
    long fgColor = -1, bgColor = -1;
    int hAlign = 0, vAlign = 0;  // libxlsxwriter's LXW_ALIGN_* values, 0 = none
    bool wrap = false;
    int indent = 0, rotation = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    long leftColor = -1, rightColor = -1, topColor = -1, bottomColor = -1;
    bool unlocked = false, hidden = false;
};

struct RawCell
{
    enum class Kind { Blank, Number, Text, Bool, Formula };
    int row = 0, col = 0;        // from 0
    int xf = 0;
    Kind kind = Kind::Blank;
    double number = 0;
    std::string text;            // text, or the formula's cached text
    std::string formula;         // without "="
    enum class Cached { None, Number, Text } cached = Cached::None;
};

struct RawRow
{
    int row = 0;
    double height = -1;
    bool hidden = false;
};

struct RawColumns
{
    int first = 0, last = 0;
    double width = -1;
    int xf = 0;
    bool hidden = false;
};

struct RawMerge
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
};

struct RawComment
{
    int row = 0, col = 0;
    std::string text;
    std::string author;
};

// A picture as the drawing part anchors it, with its bytes in RawWorkbook::media.
struct RawPicture
{
    int row = 0, col = 0;        // from 0
    double xScale = 1, yScale = 1;
    size_t media = 0;
};

struct RawSheet
{
    std::string name;
    std::vector<RawCell> cells;   // in row order, then column order
    std::vector<RawRow> rows;
    std::vector<RawColumns> columns;
    std::vector<RawMerge> merges;
    std::vector<RawComment> comments;
    std::vector<RawPicture> pictures;
    double defaultRowHeight = -1;   // the sheet's own default height of rows; -1 = Excel's
    bool unusedRowsHidden = false;
};

struct RawWorkbook
{
    std::vector<RawFormat> formats;   // by cellXfs index
    std::vector<RawSheet> sheets;
    std::vector<std::string> media;   // picture files, as stored in the package
    qint64 cellCount() const;
    qint64 pictureCount() const;
};

// Throws std::runtime_error when the file cannot be read.
RawWorkbook readRawWorkbook(const QString &path);
// Writes the workbook to path through libxlsxwriter; throws on failure.
void writeRawWorkbook(const RawWorkbook &book, const QString &path);

} // namespace floorbench
