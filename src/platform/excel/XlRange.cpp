/*
 * Implements XlRange, a rectangle of cells on one worksheet, along with the XlFont, XlInterior,
 * XlBorder and XlCharacters views, each of which holds its own copy of a range. Getters read the
 * top-left cell's computed value, style or border. Setters go through the worksheet's applyStyle,
 * applyBorder, setCellValue, setCellFormula and clearCell over the area, and most layout changes
 * then call the workbook's touch. The XlRange constructor checks the area against the sheet
 * limits, so methods index rows and columns from 1 without further checks. Loops over whole rows
 * or columns are clipped to the used area or to cells that exist.
 */
#include "XlModel.h"
#include "XlPageModel.h"

#include "XlNumberFormat.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

void checkArea(const XlArea &a)
{
    // Bounds are 1-based and inclusive, and the corners may not be inverted.
    if (a.r1 < 1 || a.c1 < 1 || a.r2 > Xl::MaxRows || a.c2 > Xl::MaxCols || a.r1 > a.r2 || a.c1 > a.c2)
        throw XlException(QStringLiteral("Rango fuera de la hoja: filas %1-%2, columnas %3-%4")
                              .arg(a.r1).arg(a.r2).arg(a.c1).arg(a.c2));
}

// Cells of the area that exist, clipped for whole rows or columns.
template <typename Fn>
void forExisting(XlWorksheet *ws, const XlArea &a, Fn fn)
{
    auto &rows = ws->rowData();
    // Only rows present in rowData are visited, and within each row only cells up to its stored
    // length whose `used` flag is set. A whole-column range therefore walks the written cells, not
    // the full sheet height.
    const int lastRow = std::min<int>(a.r2, int(rows.size()));
    for (int r = a.r1; r <= lastRow; ++r) {
        const int lastCol = std::min<int>(a.c2, int(rows[r - 1].cells.size()));
        for (int c = a.c1; c <= lastCol; ++c)
            if (rows[r - 1].cells[c - 1].used) fn(r, c);
    }
}

// Points of a row that has no height of its own: the largest font in it decides.
double autoRowHeight(XlWorksheet *ws, int row)
{
    // The font size starts at 11 points and grows to the largest font among the used cells.
    // Wrapped cells with content also raise the line count.
    double maxSize = 11;
    int maxLines = 1;
    const auto &rows = ws->rowData();
    if (row <= int(rows.size())) {
        const auto &cells = rows[row - 1].cells;
        for (int c = 1; c <= int(cells.size()); ++c) {
            if (!cells[c - 1].used) continue;
            const XlStyle &s = ws->styleAt(row, c);
            maxSize = std::max(maxSize, s.fontSize);
            if (s.wrap && cells[c - 1].hasContent()) {
                QString text;
                // A cell whose text cannot be produced counts as one line.
                try { text = XlRange(ws, {row, c, row, c}).text(); } catch (const XlException &) {}
                const auto it = ws->columnData().find(c);
                const double width = it != ws->columnData().end() && it->second.width >= 0 ? it->second.width : 8.43;
                // Characters per line scale the column width by 11 over the font size. At 8.43
                // characters and 11 points, a 20-character part takes ceil(20 / 8.43) = 3 lines.
                const double charsPerLine = std::max(1.0, width * 11.0 / s.fontSize);
                int lines = 0;
                for (const QString &part : text.split(QLatin1Char('\n')))
                    lines += std::max(1, int(std::ceil(part.size() / charsPerLine)));
                maxLines = std::max(maxLines, lines);
            }
        }
    }
    // The font size times 4/3 is turned into pixels, rounded up to a whole pixel and turned back
    // into points. 11 points gives ceil(19.56) = 20 pixels, or 15 points, and the total is capped
    // at 409.
    const double lineHeight = std::ceil(maxSize * 4.0 / 3.0 / 0.75) * 0.75;
    return std::min(409.0, lineHeight * maxLines);
}

} // namespace

XlRange::XlRange(XlWorksheet *ws, const XlArea &a) : m_ws(ws), m_a(a)
{
    if (!ws) throw XlException(QStringLiteral("Rango sin hoja"));
    checkArea(a);
}

QString XlRange::address(bool absolute) const { return xlAreaAddress(m_a, absolute); }
bool XlRange::isEntireRows() const { return m_a.c1 == 1 && m_a.c2 == Xl::MaxCols; }
bool XlRange::isEntireColumns() const { return m_a.r1 == 1 && m_a.r2 == Xl::MaxRows; }

XlRange XlRange::cells(int row, int col) const
{
    // Offsets are 1-based from the top-left, so cells(1,1) is that cell. A result off the sheet
    // throws in the constructor, as can resize and offset.
    const int r = m_a.r1 + row - 1, c = m_a.c1 + col - 1;
    return XlRange(m_ws, {r, c, r, c});
}
XlRange XlRange::entireRow() const { return XlRange(m_ws, {m_a.r1, 1, m_a.r2, Xl::MaxCols}); }
XlRange XlRange::entireColumn() const { return XlRange(m_ws, {1, m_a.c1, Xl::MaxRows, m_a.c2}); }
XlRange XlRange::resize(int rows, int cols) const
{
    return XlRange(m_ws, {m_a.r1, m_a.c1, m_a.r1 + rows - 1, m_a.c1 + cols - 1});
}
XlRange XlRange::offset(int rows, int cols) const
{
    return XlRange(m_ws, {m_a.r1 + rows, m_a.c1 + cols, m_a.r2 + rows, m_a.c2 + cols});
}
XlRange XlRange::mergeArea() const
{
    // The first merge that holds the top-left cell, or that cell alone.
    for (const XlArea &m : m_ws->merges())
        if (m.contains(m_a.r1, m_a.c1)) return XlRange(m_ws, m);
    return XlRange(m_ws, {m_a.r1, m_a.c1, m_a.r1, m_a.c1});
}

// ---------------------------------------------------------------- values

XlValue XlRange::value() const
{
    XlValue v = m_ws->computedValue(m_a.r1, m_a.c1);
    // A number shown with a date format is returned as a date serial.
    if (v.type() == XlValue::Type::Number && xlIsDateFormat(m_ws->styleAt(m_a.r1, m_a.c1).numberFormat))
        return XlValue::dateSerial(v.number());
    return v;
}

void XlRange::setValue(const XlValue &v)
{
    XlArea a = m_a;
    // Whole rows or columns are clipped to the used area, and an empty sheet takes nothing.
    if (isEntireRows() || isEntireColumns()) {
        const XlArea used = m_ws->usedArea();
        if (used.r1 == 0) return;
        a.r2 = std::min(a.r2, used.r2);
        a.c2 = std::min(a.c2, used.c2);
    }
    for (int r = a.r1; r <= a.r2; ++r) {
        for (int c = a.c1; c <= a.c2; ++c) {
            // An empty value or empty text clears the cell instead of storing anything.
            if (v.isEmpty() || (v.isText() && v.text().isEmpty())) {
                m_ws->clearCell(r, c);
                continue;
            }
            if (!v.isText() && !v.isDate()) {   // a number, boolean or error goes in whatever the format
                m_ws->setCellValue(r, c, v);
                continue;
            }
            const QString &fmt = m_ws->styleAt(r, c).numberFormat;   // read before any style changes
            const bool textFormat = fmt == QLatin1String("@"), general = fmt == QLatin1String("General");
            if (v.isText()) {
                const QString &t = v.text();
                // A text-formatted cell keeps the text as typed. Otherwise "=…" of two or more
                // characters becomes a formula, a leading apostrophe is dropped and the rest kept
                // as text, and other text may be parsed into a typed value. That value's format
                // hint is applied only to a General cell, so "=" alone stays text.
                if (textFormat) {
                    m_ws->setCellValue(r, c, v);
                } else if (t.size() > 1 && t.startsWith(QLatin1Char('='))) {
                    m_ws->setCellFormula(r, c, XlFormula::parseA1(t));
                } else if (t.startsWith(QLatin1Char('\''))) {
                    m_ws->setCellValue(r, c, XlValue(t.mid(1)));
                } else {
                    XlValue parsed;
                    QString hint;
                    if (xlParseTypedEntry(t, parsed, hint)) {
                        m_ws->setCellValue(r, c, parsed);
                        if (!hint.isEmpty() && general)
                            m_ws->applyStyle({r, c, r, c}, [&](XlStyle &s) { s.numberFormat = hint; });
                    } else {
                        m_ws->setCellValue(r, c, v);
                    }
                }
                continue;
            }
            // A date written into a General cell gets a date format, with time when the serial has
            // a fraction: 45000.5 takes "m/d/yyyy h:mm".
            if (v.isDate() && general) {
                const bool hasTime = v.number() != std::floor(v.number());
                m_ws->applyStyle({r, c, r, c}, [&](XlStyle &s) {
                    s.numberFormat = hasTime ? QStringLiteral("m/d/yyyy h:mm") : QStringLiteral("m/d/yyyy");
                });
            }
            m_ws->setCellValue(r, c, v);
        }
    }
}

QString XlRange::formula() const
{
    // Reads the top-left cell. A missing cell gives an empty string, and a constant number is
    // written as a formula would show it.
    const XlCell *c = m_ws->cellAt(m_a.r1, m_a.c1);
    if (!c) return QString();
    if (c->formula()) return c->formula()->toA1();
    const XlValue v = c->value();
    if (v.isNumber()) return xlNumberToText(v.number());
    return v.toString();
}

QString XlRange::formulaR1C1() const
{
    const XlCell *c = m_ws->cellAt(m_a.r1, m_a.c1);
    if (!c) return QString();
    // R1C1 references are written relative to the top-left cell.
    if (c->formula()) return c->formula()->toR1C1(m_a.r1, m_a.c1);
    return formula();
}

bool XlRange::hasFormula() const
{
    const XlCell *c = m_ws->cellAt(m_a.r1, m_a.c1);
    return c && c->formula();
}

// Copies of one formula over the range, moved as Excel moves them; a cell formatted as text
// takes the formula's text instead.
void XlRange::fill(const XlFormula &parsed, const QString &f)
{
    // Whether the formula moves cleanly is decided once for the whole extent; each cell then gets
    // a copy offset by its distance from the top-left.
    const bool clean = parsed.movesCleanly(m_a.r2 - m_a.r1, m_a.c2 - m_a.c1);
    for (int r = m_a.r1; r <= m_a.r2; ++r)
        for (int c = m_a.c1; c <= m_a.c2; ++c) {
            if (m_ws->styleAt(r, c).numberFormat == QLatin1String("@")) m_ws->setCellValue(r, c, XlValue(f));
            else if (clean) m_ws->setCellFormula(r, c, parsed.cloneClean(r - m_a.r1, c - m_a.c1));
            else m_ws->setCellFormula(r, c, parsed.clone(r - m_a.r1, c - m_a.c1));
        }
}

void XlRange::setFormula(const QString &f)
{
    // Anything that is not "=" followed by more text goes through setValue, with its typed-entry
    // parsing.
    if (f.size() < 2 || !f.startsWith(QLatin1Char('='))) { setValue(XlValue(f)); return; }
    auto parsed = XlFormula::parseA1(f);
    // A single cell not formatted as text takes the parsed formula as is. Every other case goes
    // through fill, which gives "@" cells the text.
    if (m_a.r1 == m_a.r2 && m_a.c1 == m_a.c2 && m_ws->styleAt(m_a.r1, m_a.c1).numberFormat != QLatin1String("@")) {
        m_ws->setCellFormula(m_a.r1, m_a.c1, std::move(parsed));
        return;
    }
    fill(*parsed, f);
}

void XlRange::setFormulaR1C1(const QString &f)
{
    if (f.size() < 2 || !f.startsWith(QLatin1Char('='))) { setValue(XlValue(f)); return; }
    // Parsed relative to the top-left cell, so relative offsets resolve from there.
    auto parsed = XlFormula::parseR1C1(f, m_a.r1, m_a.c1);
    if (m_a.r1 == m_a.r2 && m_a.c1 == m_a.c2 && m_ws->styleAt(m_a.r1, m_a.c1).numberFormat != QLatin1String("@")) {
        m_ws->setCellFormula(m_a.r1, m_a.c1, std::move(parsed));
        return;
    }
    fill(*parsed, f);
}

QString XlRange::text() const
{
    // Uses the computed value directly, without value()'s date conversion, formatted with the
    // cell's number format.
    return xlFormatValue(m_ws->computedValue(m_a.r1, m_a.c1), m_ws->styleAt(m_a.r1, m_a.c1).numberFormat);
}

// ---------------------------------------------------------------- formats

QString XlRange::numberFormat() const { return m_ws->styleAt(m_a.r1, m_a.c1).numberFormat; }
void XlRange::setNumberFormat(const QString &f)
{
    // An empty format stores "General".
    m_ws->applyStyle(m_a, [&](XlStyle &s) { s.numberFormat = f.isEmpty() ? QStringLiteral("General") : f; });
}
int XlRange::horizontalAlignment() const { return m_ws->styleAt(m_a.r1, m_a.c1).hAlign; }
void XlRange::setHorizontalAlignment(int v)
{
    // Values outside this list throw before any cell changes.
    static const int ok[] = {Xl::General, Xl::Left, Xl::Center, Xl::Right, Xl::Fill, Xl::Justify, Xl::CenterAcrossSelection, -4117};
    if (std::find(std::begin(ok), std::end(ok), v) == std::end(ok))
        throw XlException(QStringLiteral("Alineación horizontal no válida: %1").arg(v));
    m_ws->applyStyle(m_a, [&](XlStyle &s) { s.hAlign = v; });
}
int XlRange::verticalAlignment() const { return m_ws->styleAt(m_a.r1, m_a.c1).vAlign; }
void XlRange::setVerticalAlignment(int v)
{
    static const int ok[] = {Xl::Top, Xl::Center, Xl::Bottom, Xl::Justify, -4117};
    if (std::find(std::begin(ok), std::end(ok), v) == std::end(ok))
        throw XlException(QStringLiteral("Alineación vertical no válida: %1").arg(v));
    m_ws->applyStyle(m_a, [&](XlStyle &s) { s.vAlign = v; });
}
bool XlRange::wrapText() const { return m_ws->styleAt(m_a.r1, m_a.c1).wrap; }
void XlRange::setWrapText(bool v) { m_ws->applyStyle(m_a, [&](XlStyle &s) { s.wrap = v; }); }
bool XlRange::shrinkToFit() const { return m_ws->styleAt(m_a.r1, m_a.c1).shrink; }
void XlRange::setShrinkToFit(bool v) { m_ws->applyStyle(m_a, [&](XlStyle &s) { s.shrink = v; }); }
int XlRange::indentLevel() const { return m_ws->styleAt(m_a.r1, m_a.c1).indent; }
void XlRange::setIndentLevel(int v) { m_ws->applyStyle(m_a, [&](XlStyle &s) { s.indent = v; }); }
bool XlRange::locked() const { return m_ws->styleAt(m_a.r1, m_a.c1).locked; }
void XlRange::setLocked(bool v) { m_ws->applyStyle(m_a, [&](XlStyle &s) { s.locked = v; }); }
bool XlRange::formulaHidden() const { return m_ws->styleAt(m_a.r1, m_a.c1).formulaHidden; }
void XlRange::setFormulaHidden(bool v) { m_ws->applyStyle(m_a, [&](XlStyle &s) { s.formulaHidden = v; }); }

bool XlRange::mergeCells() const
{
    // Reports only whether the top-left cell is inside a merge.
    for (const XlArea &m : m_ws->merges())
        if (m.contains(m_a.r1, m_a.c1)) return true;
    return false;
}

void XlRange::setMergeCells(bool v)
{
    auto &merges = m_ws->merges();
    if (!v) {
        // Unmerging removes every merge that touches the range, even in part.
        std::erase_if(merges, [&](const XlArea &m) { return m.intersects(m_a); });
        m_ws->workbook()->touch();
        return;
    }
    if (isEntireRows() || isEntireColumns())
        throw XlException(QStringLiteral("No se combinan filas o columnas completas"));
    // a merge swallows every merge it touches, as Excel grows the block to cover them
    XlArea a = m_a;
    bool grown = true;
    // Repeats until no touched merge sticks out of the block, since each growth can reach new
    // merges. A1:B1 against an existing B1:B3 becomes A1:B3.
    while (grown) {
        grown = false;
        for (const XlArea &m : merges)
            if (m.intersects(a) && !(m.r1 >= a.r1 && m.r2 <= a.r2 && m.c1 >= a.c1 && m.c2 <= a.c2)) {
                a = {std::min(a.r1, m.r1), std::min(a.c1, m.c1), std::max(a.r2, m.r2), std::max(a.c2, m.c2)};
                grown = true;
            }
    }
    // Every merge left touching the grown block now lies inside it and is replaced by it.
    std::erase_if(merges, [&](const XlArea &m) { return m.intersects(a); });
    // A single cell only loses the merges it touched and is not merged itself.
    if (a.r1 == a.r2 && a.c1 == a.c2) return;
    // only the top-left value survives a merge
    for (int r = a.r1; r <= a.r2; ++r)
        for (int c = a.c1; c <= a.c2; ++c)
            if (r != a.r1 || c != a.c1) m_ws->clearCell(r, c);
    merges.push_back(a);
    m_ws->workbook()->touch();
}

double XlRange::columnWidth() const
{
    const auto it = m_ws->columnData().find(m_a.c1);
    // Width in characters of the first column, 8.43 when unset.
    return it != m_ws->columnData().end() && it->second.width >= 0 ? it->second.width : 8.43;
}

double XlRange::width() const
{
    double points = 0;
    // Hidden columns add 0 points.
    for (int c = m_a.c1; c <= m_a.c2; ++c) points += xlColumnPoints(*m_ws, c);
    return points;
}

double XlRange::height() const
{
    double points = 0;
    for (int r = m_a.r1; r <= m_a.r2; ++r) {
        XlRange row(m_ws, {r, 1, r, 1});
        // Hidden rows are skipped; the others add their own, default or fitted height.
        if (!row.entireRow().hidden()) points += row.rowHeight();
    }
    return points;
}

void XlRange::setColumnWidth(double w)
{
    if (w < 0 || w > 255) throw XlException(QStringLiteral("Ancho de columna no válido: %1").arg(w));
    // Sets each column's width in characters, creating entries for columns that had none.
    for (int c = m_a.c1; c <= m_a.c2; ++c) m_ws->columnData()[c].width = w;
    m_ws->workbook()->touch();
}

double XlRange::rowHeight() const
{
    const auto &rows = m_ws->rowData();
    // A negative stored height means the row has none of its own. kRowFitted always measures the
    // content, and the other negative values use the sheet's default height when one is set.
    const double own = m_a.r1 <= int(rows.size()) ? rows[m_a.r1 - 1].height : -1;
    if (own >= 0) return own;
    if (own != kRowFitted && m_ws->defaultRowHeight() >= 0) return m_ws->defaultRowHeight();
    return autoRowHeight(m_ws, m_a.r1);
}

void XlRange::setRowHeight(double h)
{
    // Heights run from 0 to 409 points.
    if (h < 0 || h > 409) throw XlException(QStringLiteral("Alto de fila no válido: %1").arg(h));
    auto &rows = m_ws->rowData();
    if (isEntireColumns()) {
        // Whole columns span every row of the sheet, those still to be written included.
        m_ws->setDefaultRowHeight(h);
        // Clearing each row's own height lets every row fall back to the new default.
        for (XlRowData &rd : rows) rd.height = -1;
    } else {
        // rowData grows to cover the range.
        if (m_a.r2 > int(rows.size())) rows.resize(size_t(m_a.r2));
        for (int r = m_a.r1; r <= m_a.r2; ++r) rows[r - 1].height = h;
    }
    m_ws->workbook()->touch();
}

bool XlRange::hidden() const
{
    if (isEntireColumns()) {
        // Whole columns report the first column; any other range reports its first row.
        const auto it = m_ws->columnData().find(m_a.c1);
        return it != m_ws->columnData().end() && it->second.hidden;
    }
    const auto &rows = m_ws->rowData();
    return m_a.r1 <= int(rows.size()) && rows[m_a.r1 - 1].hidden;
}

void XlRange::setHidden(bool v)
{
    // A full-sheet range counts as whole columns, since that test comes first.
    if (isEntireColumns()) {
        for (int c = m_a.c1; c <= m_a.c2; ++c) m_ws->columnData()[c].hidden = v;
    } else if (isEntireRows()) {
        auto &rows = m_ws->rowData();
        if (m_a.r2 > int(rows.size())) rows.resize(size_t(m_a.r2));
        for (int r = m_a.r1; r <= m_a.r2; ++r) rows[r - 1].hidden = v;
    } else {
        throw XlException(QStringLiteral("Solo se ocultan filas o columnas completas"));
    }
    m_ws->workbook()->touch();
}

void XlRange::autoFit()
{
    if (isEntireColumns()) {
        // Width in characters of the widest shown text; merged cells do not count, as in Excel.
        for (int c = m_a.c1; c <= m_a.c2; ++c) {
            double best = -1;
            forExisting(m_ws, {1, c, Xl::MaxRows, c}, [&](int r, int col) {
                // Cells in merges that span more than one column are skipped.
                for (const XlArea &m : m_ws->merges()) if (m.contains(r, col) && (m.c1 != m.c2)) return;
                QString t;
                try { t = XlRange(m_ws, {r, col, r, col}).text(); } catch (const XlException &) { return; }
                if (t.isEmpty()) return;
                const XlStyle &s = m_ws->styleAt(r, col);
                double len = 0;
                for (const QString &line : t.split(QLatin1Char('\n'))) len = std::max<double>(len, line.size());
                // The longest line is scaled by font size relative to 11, widened 10% for bold,
                // plus 0.71. Ten characters at 11 points, not bold, give 10.71.
                len = len * s.fontSize / 11.0 * (s.bold ? 1.1 : 1.0) + 0.71;
                best = std::max(best, len);
            });
            // Columns with no shown text keep their width, and widths are capped at 255.
            if (best > 0) m_ws->columnData()[c].width = std::min(255.0, best);
        }
    } else {
        auto &rows = m_ws->rowData();
        // The height follows the content from now on: text and wrapping set later count.
        // Under a sheet's own default height, a row not written yet must remember it too.
        const bool keepEmpty = m_ws->defaultRowHeight() >= 0 && m_a.r2 < Xl::MaxRows;
        // Otherwise only rows that exist are marked, so a whole-column range does not grow rowData
        // to the sheet height.
        const int last = keepEmpty ? m_a.r2 : std::min<int>(m_a.r2, int(rows.size()));
        if (last > int(rows.size())) rows.resize(size_t(last));
        // kRowFitted makes rowHeight measure the row each time it is asked.
        for (int r = m_a.r1; r <= last; ++r) rows[r - 1].height = kRowFitted;
    }
    m_ws->workbook()->touch();
}

// ---------------------------------------------------------------- comments

XlCommentRef XlRange::addComment(const QString &text)
{
    // cellRef creates the top-left cell when needed; a second comment on it throws.
    XlCell &c = m_ws->cellRef(m_a.r1, m_a.c1);
    if (c.extra() && c.extra()->comment)
        throw XlException(QStringLiteral("La celda %1 ya tiene un comentario").arg(xlCellAddress(m_a.r1, m_a.c1)));
    XlComment com;
    com.text = text;
    c.extraRef().comment = com;
    m_ws->workbook()->touch();
    return XlCommentRef(m_ws, m_a.r1, m_a.c1);
}

std::optional<XlCommentRef> XlRange::comment() const
{
    const XlCell *c = m_ws->cellAt(m_a.r1, m_a.c1);
    // Gives nullopt when the cell, its extra data or its comment is absent.
    if (!c || !c->extra() || !c->extra()->comment) return std::nullopt;
    return XlCommentRef(m_ws, m_a.r1, m_a.c1);
}

void XlRange::clearComments()
{
    // Only cells that exist are visited; their other extra data stays.
    forExisting(m_ws, m_a, [&](int r, int c) {
        XlCell &cell = m_ws->cellRef(r, c);
        if (cell.extra()) cell.extraRef().comment.reset();
    });
    m_ws->workbook()->touch();
}

// ---------------------------------------------------------------- selection and clipboard

void XlRange::select()
{
    // Only the active sheet can hold a selection.
    if (m_ws->workbook()->activeSheet() != m_ws)
        throw XlException(QStringLiteral("No se puede seleccionar en la hoja \"%1\": no es la hoja activa").arg(m_ws->name()));
    // As in Excel, a selection that touches a merged block takes in the whole block, so what is
    // then set on the Selection covers it (a border under a merged title runs its full width).
    XlArea a = m_a;
    for (bool grown = true; grown;) {
        grown = false;
        for (const XlArea &m : m_ws->merges())
            if (m.intersects(a) && !(m.r1 >= a.r1 && m.r2 <= a.r2 && m.c1 >= a.c1 && m.c2 <= a.c2)) {
                a = {std::min(a.r1, m.r1), std::min(a.c1, m.c1), std::max(a.r2, m.r2), std::max(a.c2, m.c2)};
                grown = true;
            }
    }
    // The active cell stays the range's own top-left, even when the block grew.
    m_ws->setSelection(a, m_a.r1, m_a.c1);
}

void XlRange::activate()
{
    const XlArea sel = m_ws->selection();
    // A single cell inside the current selection keeps that selection and only moves the active
    // cell; anything else is selected.
    if (m_a.r1 == m_a.r2 && m_a.c1 == m_a.c2 && sel.contains(m_a.r1, m_a.c1)) {
        if (m_ws->workbook()->activeSheet() != m_ws)
            throw XlException(QStringLiteral("La hoja \"%1\" no es la hoja activa").arg(m_ws->name()));
        m_ws->setSelection(sel, m_a.r1, m_a.c1);
        return;
    }
    select();
}

// Only the sheet and area are stored; pasteSpecialAll and insert read the cells from them when
// they run.
void XlRange::copy() { m_ws->workbook()->application()->setClipboard(m_ws, m_a); }

void XlRange::copy(const XlRange &destination)
{
    // Copies straight to the destination's top-left, from this sheet to the destination's.
    destination.m_ws->copyArea(*m_ws, m_a, destination.m_a.r1, destination.m_a.c1);
}

void XlRange::pasteSpecialAll()
{
    XlApplication *app = m_ws->workbook()->application();
    if (!app->clipboardSheet()) throw XlException(QStringLiteral("No hay nada copiado para pegar"));
    m_ws->copyArea(*app->clipboardSheet(), app->clipboardArea(), m_a.r1, m_a.c1);
}

void XlRange::insert(int shift)
{
    // Only whole rows with a downward shift, or 0, are accepted.
    if (!isEntireRows() || (shift != Xl::ShiftDown && shift != 0))
        throw XlException(QStringLiteral("Solo se insertan filas completas con desplazamiento hacia abajo"));
    XlApplication *app = m_ws->workbook()->application();
    XlWorksheet *src = app->clipboardSheet();
    if (src) {
        XlArea from = app->clipboardArea();
        if (!(from.c1 == 1 && from.c2 == Xl::MaxCols))
            throw XlException(QStringLiteral("Para insertar lo copiado, copie filas completas"));
        const int count = from.rows();
        // A selection that holds a whole number of copies gets them all, as in Excel.
        const int copies = m_a.rows() % count == 0 ? m_a.rows() / count : 1;
        m_ws->insertRows(m_a.r1, count * copies);
        // Copied rows on this sheet at or below the insertion point have moved down, so the area
        // read, and the clipboard, follow them.
        if (src == m_ws && from.r1 >= m_a.r1) { from.r1 += count * copies; from.r2 += count * copies; }
        for (int k = 0; k < copies; ++k)
            m_ws->copyArea(*src, from, m_a.r1 + k * count, 1);
        app->setClipboard(src, from);
        return;
    }
    // Without a clipboard, as many blank rows are inserted as the range holds.
    m_ws->insertRows(m_a.r1, m_a.rows());
}

void XlRange::remove(int)
{
    if (!isEntireRows())
        throw XlException(QStringLiteral("Solo se eliminan filas completas"));
    // The shift argument is ignored; rows below move up.
    m_ws->deleteRows(m_a.r1, m_a.rows());
}

void XlRange::clearContents()
{
    // Only cells that exist are cleared; styles stay.
    forExisting(m_ws, m_a, [&](int r, int c) { m_ws->clearCell(r, c); });
}

void XlRange::clearFormats()
{
    // Resets the style of every cell in the area to the default.
    m_ws->applyStyle(m_a, [](XlStyle &s) { s = XlStyle(); });
}

void XlRange::clear()
{
    clearContents();
    clearComments();
    clearFormats();
}

// ---------------------------------------------------------------- XlFont

XlFont::XlFont(const XlRange &r) : m_r(std::make_unique<XlRange>(r)) {}

// Style of the range's top-left cell, and applyStyle over its area with the style bound as `s`.
#define XL_STYLE(r) (r)->worksheet()->styleAt((r)->area().r1, (r)->area().c1)
#define XL_APPLY(r, body) (r)->worksheet()->applyStyle((r)->area(), [&](XlStyle &s) { body; })

namespace {
// Font and pattern colours may be "automatic": a flag beside the colour.
int autoColorIndex(const XlRange &r, bool XlStyle::*isAuto, long XlStyle::*color)
{
    // A set flag reports Automatic whatever colour is stored; otherwise the nearest palette index.
    const XlStyle &s = XL_STYLE(&r);
    return s.*isAuto ? Xl::Automatic : Xl::nearestColorIndex(s.*color);
}
void setAutoColorIndex(const XlRange &r, bool XlStyle::*isAuto, long XlStyle::*color, int v)
{
    // Automatic and None both set the flag and zero the colour; a palette index clears the flag.
    if (v == Xl::Automatic || v == Xl::None) { XL_APPLY(&r, s.*isAuto = true; s.*color = 0); return; }
    const long c = Xl::paletteColor(v);
    XL_APPLY(&r, s.*isAuto = false; s.*color = c);
}
} // namespace

QString XlFont::name() const { return XL_STYLE(m_r).fontName; }
void XlFont::setName(const QString &v) { XL_APPLY(m_r, s.fontName = v); }
double XlFont::size() const { return XL_STYLE(m_r).fontSize; }
void XlFont::setSize(double v)
{
    if (v < 1 || v > 409) throw XlException(QStringLiteral("Tamaño de letra no válido: %1").arg(v));
    XL_APPLY(m_r, s.fontSize = v);
}
bool XlFont::bold() const { return XL_STYLE(m_r).bold; }
void XlFont::setBold(bool v) { XL_APPLY(m_r, s.bold = v); }
bool XlFont::italic() const { return XL_STYLE(m_r).italic; }
void XlFont::setItalic(bool v) { XL_APPLY(m_r, s.italic = v); }
int XlFont::underline() const { return XL_STYLE(m_r).underline; }
void XlFont::setUnderline(int v) { XL_APPLY(m_r, s.underline = v); }
int XlFont::colorIndex() const { return autoColorIndex(*m_r, &XlStyle::fontColorAuto, &XlStyle::fontColor); }
void XlFont::setColorIndex(int v) { setAutoColorIndex(*m_r, &XlStyle::fontColorAuto, &XlStyle::fontColor, v); }
long XlFont::color() const { return XL_STYLE(m_r).fontColor; }
void XlFont::setColor(long v) { XL_APPLY(m_r, s.fontColorAuto = false; s.fontColor = v); }

// ---------------------------------------------------------------- XlInterior

XlInterior::XlInterior(const XlRange &r) : m_r(std::make_unique<XlRange>(r)) {}

int XlInterior::colorIndex() const
{
    const XlStyle &s = XL_STYLE(m_r);
    // No pattern means no fill, whatever colour is stored.
    return s.pattern == Xl::None ? Xl::None : Xl::nearestColorIndex(s.fillColor);
}
void XlInterior::setColorIndex(int v)
{
    // Removing the fill also resets its colour to white. A colour given to an unfilled range turns
    // on a solid pattern, so the colour shows.
    if (v == Xl::None || v == Xl::Automatic) { XL_APPLY(m_r, s.pattern = Xl::None; s.fillColor = 0xFFFFFF); return; }
    const long c = Xl::paletteColor(v);
    XL_APPLY(m_r, s.fillColor = c; if (s.pattern == Xl::None) s.pattern = Xl::Solid);
}
long XlInterior::color() const
{
    const XlStyle &s = XL_STYLE(m_r);
    return s.pattern == Xl::None ? 0xFFFFFF : s.fillColor;
}
void XlInterior::setColor(long v) { XL_APPLY(m_r, s.fillColor = v; if (s.pattern == Xl::None) s.pattern = Xl::Solid); }
int XlInterior::pattern() const { return XL_STYLE(m_r).pattern; }
void XlInterior::setPattern(int v)
{
    static const int ok[] = {Xl::None, Xl::Automatic, Xl::Solid, Xl::Gray75, Xl::Gray50, Xl::Gray25, -4128, -4166, -4121, -4162,
                             9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    if (std::find(std::begin(ok), std::end(ok), v) == std::end(ok))
        throw XlException(QStringLiteral("Trama no válida: %1").arg(v));
    // Automatic is stored as a solid pattern, and no pattern also resets the fill colour.
    const int p = v == Xl::Automatic ? Xl::Solid : v;
    XL_APPLY(m_r, s.pattern = p; if (p == Xl::None) s.fillColor = 0xFFFFFF);
}
int XlInterior::patternColorIndex() const
{
    return autoColorIndex(*m_r, &XlStyle::patternColorAuto, &XlStyle::patternColor);
}
void XlInterior::setPatternColorIndex(int v)
{
    setAutoColorIndex(*m_r, &XlStyle::patternColorAuto, &XlStyle::patternColor, v);
}

// ---------------------------------------------------------------- XlBorder

XlBorder::XlBorder(const XlRange &r, int edge) : m_r(std::make_unique<XlRange>(r)), m_edge(edge)
{
    // Edge 0 stands for every edge; any other value must lie in the EdgeLeft to InsideHorizontal
    // span.
    if (edge != 0 && (edge < Xl::EdgeLeft || edge > Xl::InsideHorizontal))
        throw XlException(QStringLiteral("Borde no soportado: %1").arg(edge));
}

namespace {
const int kAllEdges[] = {Xl::EdgeLeft, Xl::EdgeTop, Xl::EdgeBottom, Xl::EdgeRight, Xl::InsideVertical, Xl::InsideHorizontal};

XlBorderLine lineOf(const XlRange &r, int edge)
{
    const XlArea &a = r.area();
    XlWorksheet *ws = r.worksheet();
    switch (edge) {
    // Each edge is read from the cell that carries it: the right edge from the top-right cell and
    // the bottom edge from the bottom-left cell. The inside edges are read from the top-left cell
    // and exist only when the range has more than one column or row.
    case Xl::EdgeLeft: return ws->borderAt(a.r1, a.c1, Xl::EdgeLeft);
    case Xl::EdgeTop: return ws->borderAt(a.r1, a.c1, Xl::EdgeTop);
    case Xl::EdgeRight: return ws->borderAt(a.r1, a.c2, Xl::EdgeRight);
    case Xl::EdgeBottom: return ws->borderAt(a.r2, a.c1, Xl::EdgeBottom);
    case Xl::InsideVertical: return a.c2 > a.c1 ? ws->borderAt(a.r1, a.c1, Xl::EdgeRight) : XlBorderLine();
    default: return a.r2 > a.r1 ? ws->borderAt(a.r1, a.c1, Xl::EdgeBottom) : XlBorderLine();
    }
}

// fn on the border's edge, or without one on every edge of the range (the inside ones where it has them).
void applyToEdges(const XlRange &r, int edge, const std::function<void(XlBorderLine &)> &fn)
{
    // A single edge is applied as given; otherwise every edge in kAllEdges is, skipping the inside
    // edges a single column or row lacks.
    if (edge) {
        r.worksheet()->applyBorder(r.area(), edge, fn);
        return;
    }
    for (int e : kAllEdges) {
        if ((e == Xl::InsideVertical && r.area().c1 == r.area().c2) || (e == Xl::InsideHorizontal && r.area().r1 == r.area().r2)) continue;
        r.worksheet()->applyBorder(r.area(), e, fn);
    }
}
} // namespace

// With no edge set, the getters report the left edge.
int XlBorder::lineStyle() const { return lineOf(*m_r, m_edge ? m_edge : Xl::EdgeLeft).lineStyle; }
int XlBorder::weight() const { return lineOf(*m_r, m_edge ? m_edge : Xl::EdgeLeft).weight; }
int XlBorder::colorIndex() const
{
    const XlBorderLine l = lineOf(*m_r, m_edge ? m_edge : Xl::EdgeLeft);
    // A line with no style reports None, whatever colour it keeps.
    if (l.lineStyle == Xl::None) return Xl::None;
    return l.colorAuto ? Xl::Automatic : Xl::nearestColorIndex(l.color);
}

namespace {
void checkLineStyle(int v)
{
    static const int ok[] = {Xl::None, Xl::Continuous, Xl::Dash, Xl::DashDot, Xl::DashDotDot, Xl::Dot, Xl::Double, Xl::SlantDashDot};
    if (std::find(std::begin(ok), std::end(ok), v) == std::end(ok))
        throw XlException(QStringLiteral("Estilo de línea no válido: %1").arg(v));
}

void checkWeight(int v)
{
    if (v != Xl::Hairline && v != Xl::Thin && v != Xl::Medium && v != Xl::Thick)
        throw XlException(QStringLiteral("Grosor de línea no válido: %1").arg(v));
}

void putLineStyle(XlBorderLine &l, int v)
{
    // None resets the whole line, weight and colour included.
    if (v == Xl::None) l = XlBorderLine();
    else l.lineStyle = v;
}

void putWeight(XlBorderLine &l, int v)
{
    // Giving a weight to a line with no style makes it continuous, so the weight shows; putColor
    // does the same.
    if (l.lineStyle == Xl::None) l.lineStyle = Xl::Continuous;
    l.weight = v;
}

void putColor(XlBorderLine &l, bool automatic, long c)
{
    if (l.lineStyle == Xl::None) l.lineStyle = Xl::Continuous;
    l.colorAuto = automatic;
    l.color = c;
}
} // namespace

void XlBorder::setLineStyle(int v)
{
    checkLineStyle(v);
    applyToEdges(*m_r, m_edge, [&](XlBorderLine &l) { putLineStyle(l, v); });
}

void XlBorder::setWeight(int v)
{
    checkWeight(v);
    applyToEdges(*m_r, m_edge, [&](XlBorderLine &l) { putWeight(l, v); });
}

void XlBorder::setColorIndex(int v)
{
    const bool automatic = v == Xl::Automatic || v == Xl::None;
    const long c = automatic ? 0 : Xl::paletteColor(v);
    applyToEdges(*m_r, m_edge, [&](XlBorderLine &l) { putColor(l, automatic, c); });
}

void XlBorder::setLine(int style, int weight, int colorIndex)
{
    // The three settings in that order, in one pass over the cells.
    checkLineStyle(style);
    // Both checks run before any cell changes, so a bad argument leaves the borders as they were.
    checkWeight(weight);
    const bool automatic = colorIndex == Xl::Automatic || colorIndex == Xl::None;
    const long c = automatic ? 0 : Xl::paletteColor(colorIndex);
    applyToEdges(*m_r, m_edge, [&](XlBorderLine &l) {
        putLineStyle(l, style);
        putWeight(l, weight);
        putColor(l, automatic, c);
    });
}

void XlBorder::setColor(long v)
{
    // An explicit colour clears the automatic flag and gives a styleless line a continuous style.
    auto fn = [&](XlBorderLine &l) {
        if (l.lineStyle == Xl::None) l.lineStyle = Xl::Continuous;
        l.colorAuto = false;
        l.color = v;
    };
    applyToEdges(*m_r, m_edge, fn);
}

// ---------------------------------------------------------------- XlCharacters

XlCharacters::XlCharacters(const XlRange &r, int start, int length)
    : m_r(std::make_unique<XlRange>(r)), m_start(start), m_length(length)
{
    // Start is 1-based and length non-negative; neither is checked against the text's length.
    if (start < 1 || length < 0) throw XlException(QStringLiteral("Caracteres fuera del texto"));
}

void XlCharacters::add(const std::function<void(XlFontRun &)> &fn)
{
    XlCell &c = m_r->worksheet()->cellRef(m_r->area().r1, m_r->area().c1);
    // Only constant text can carry runs; numbers, formulas and empty cells throw.
    if (c.valueType() != XlValue::Type::Text || c.formula())
        throw XlException(QStringLiteral("Solo un texto constante admite formato por caracteres"));
    XlFontRun run;
    run.start = m_start;
    run.length = m_length;
    // Each call appends a new run and changes no earlier one, so bold and then italic on the same
    // characters add two runs.
    fn(run);
    c.extraRef().runs.push_back(run);
    m_r->worksheet()->workbook()->touch();
}

void XlCharacters::setBold(bool v) { add([&](XlFontRun &r) { r.bold = v; }); }
void XlCharacters::setItalic(bool v) { add([&](XlFontRun &r) { r.italic = v; }); }
void XlCharacters::setSize(double v) { add([&](XlFontRun &r) { r.size = v; }); }
void XlCharacters::setUnderline(int v) { add([&](XlFontRun &r) { r.underline = v; }); }
void XlCharacters::setName(const QString &v) { add([&](XlFontRun &r) { r.name = v; }); }
void XlCharacters::setColorIndex(int v)
{
    // Always a palette colour; Automatic gets no special handling here.
    const long c = Xl::paletteColor(v);
    add([&](XlFontRun &r) { r.color = c; });
}
// A start or length past the end of the text gives a shorter or empty result.
QString XlCharacters::text() const { return m_r->value().toString().mid(m_start - 1, m_length); }
