/*
 * Works out where printed pages break down a worksheet from paper size, margins, scaling and row
 * heights. xlPaperSize gives the paper in points, and xlColumnPoints turns column widths in
 * characters into points. xlPageBreakRows lays out all rows at once, with manual breaks and
 * fit-to-pages scaling. XlPageWalker does the same step by step at the zoom alone, measuring each
 * row once as rows are asked in rising order. Both take the height of repeated title rows off
 * every page that starts below them.
 */
#include "XlPageModel.h"

#include "XlModel.h"

#include <algorithm>
#include <cmath>

void xlPaperSize(int paperSize, int orientation, double &width, double &height)
{
    struct Paper { int code; double w, h; };
    static const Paper papers[] = {
        {1, 612, 792},         // Letter
        {3, 792, 1224},        // Tabloid
        {4, 1224, 792},        // Ledger
        {5, 612, 1008},        // Legal
        {7, 522, 756},         // Executive
        {8, 841.9, 1190.55},   // A3
        {9, 595.3, 841.9},     // A4
        {11, 419.55, 595.3},   // A5
        {13, 515.9, 728.5},    // B5
        {14, 612, 936},        // Folio
    };
    // Paper codes missing from the table keep 612 by 792 points.
    width = 612;
    height = 792;
    for (const Paper &p : papers)
        if (p.code == paperSize) { width = p.w; height = p.h; }
    if (orientation == Xl::Landscape) std::swap(width, height);
}

double xlColumnPoints(const XlWorksheet &ws, int col)
{
    const auto it = ws.columnData().find(col);
    if (it != ws.columnData().end() && it->second.hidden) return 0;
    // A missing or negative width counts as 8.43 characters. That gives trunc(8.43 × 7 + 5) = 64
    // pixels, or 48 points. Widths under one character use 12 pixels per character instead, so 0.5
    // gives 6 pixels, or 4.5 points.
    const double chars = it != ws.columnData().end() && it->second.width >= 0 ? it->second.width : 8.43;
    const double pixels = chars < 1 ? std::round(chars * 12) : std::trunc(chars * 7 + 5);
    return pixels * 0.75;
}

std::vector<int> xlPageBreakRows(const XlWorksheet &constWs)
{
    // Row heights come through the range, which needs a mutable sheet; nothing is changed.
    auto &ws = const_cast<XlWorksheet &>(constWs);
    std::vector<int> breaks;
    const XlArea used = ws.usedArea();
    // When r1 is 0 the used area is empty; manual breaks below the used rows still stretch the
    // range that is laid out.
    int lastRow = used.r1 == 0 ? 0 : used.r2;
    int lastCol = used.r1 == 0 ? 0 : used.c2;
    for (int b : ws.pageBreaks()) lastRow = std::max(lastRow, b);
    if (lastRow == 0) return breaks;

    const XlPageSetup &ps = ws.pageSetup();
    double paperW, paperH;
    xlPaperSize(ps.paperSize, ps.orientation, paperW, paperH);
    // The printable area never drops below 36 points, even when the margins add up to more than
    // the paper.
    const double printW = std::max(36.0, paperW - ps.leftMargin - ps.rightMargin);
    const double printH = std::max(36.0, paperH - ps.topMargin - ps.bottomMargin);

    // Indexed from 1; hidden rows count 0 points.
    std::vector<double> heights(size_t(lastRow) + 1, 0);
    double total = 0;
    for (int r = 1; r <= lastRow; ++r) {
        const auto &rows = ws.rowData();
        const bool hidden = r <= int(rows.size()) && rows[r - 1].hidden;
        heights[size_t(r)] = hidden ? 0 : XlRange(&ws, {r, 1, r, 1}).rowHeight();
        total += heights[size_t(r)];
    }
    // An explicit zoom wins. Otherwise fit-to-pages scales down only, never above 1 and never
    // below 0.1. For example, columns 1000 points wide on a 500-point page, one page wide, give
    // 0.5.
    double scale = 1;
    if (ps.zoom > 0) {
        scale = ps.zoom / 100.0;
    } else {
        double width = 0;
        for (int c = 1; c <= std::max(1, lastCol); ++c) width += xlColumnPoints(ws, c);
        if (ps.fitToPagesWide > 0 && width > 0) scale = std::min(scale, printW * ps.fitToPagesWide / width);
        if (ps.fitToPagesTall > 0 && total > 0) scale = std::min(scale, printH * ps.fitToPagesTall / total);
        scale = std::max(scale, 0.1);
    }

    int titleFirst = 0, titleLast = 0;
    // A title setting that cannot be parsed means no repeated titles.
    if (!xlParseRowSpan(QStringView(ps.printTitleRows).trimmed(), titleFirst, titleLast))
        titleFirst = titleLast = 0;
    // A page that starts below the title block loses the scaled heights of those title rows,
    // clipped to the rows laid out, but keeps at least 1 point.
    auto available = [&](int pageStart) {
        double h = printH;
        if (titleFirst > 0 && pageStart > titleLast)
            for (int r = titleFirst; r <= std::min(titleLast, lastRow); ++r) h -= heights[size_t(r)] * scale;
        return std::max(h, 1.0);
    };
    const std::vector<int> &manual = ws.pageBreaks();
    double used_ = 0;
    double avail = available(1);
    for (int r = 1; r <= lastRow; ++r) {
        const double h = heights[size_t(r)] * scale;
        const bool manualHere = std::find(manual.begin(), manual.end(), r) != manual.end();
        // A row breaks when a manual break sits there or when it does not fit on a page that
        // already holds rows. The used_ > 0 test puts a row taller than the page alone on its own
        // page. The 1e-9 absorbs rounding in the sums: with avail 720 and used_ 700, a 30-point
        // row breaks.
        if (manualHere || (used_ > 0 && used_ + h > avail + 1e-9)) {
            breaks.push_back(r);
            used_ = 0;
            avail = available(r);
        }
        used_ += h;
    }
    return breaks;
}

XlPageWalker::XlPageWalker(const XlWorksheet &ws) : m_ws(ws)
{
    const XlPageSetup &ps = ws.pageSetup();
    double paperW, paperH;
    xlPaperSize(ps.paperSize, ps.orientation, paperW, paperH);
    m_printHeight = std::max(36.0, paperH - ps.topMargin - ps.bottomMargin);
    // No fit-to-pages here: only the zoom scales.
    m_scale = ps.zoom > 0 ? ps.zoom / 100.0 : 1;
    if (int titleFirst = 0, titleLast = 0; xlParseRowSpan(QStringView(ps.printTitleRows).trimmed(), titleFirst, titleLast)) {
        m_titleLast = titleLast;
        // The title rows are measured once, here, and are not clipped to the used rows.
        for (int r = titleFirst; r <= m_titleLast; ++r)
            m_titleHeight += XlRange(const_cast<XlWorksheet *>(&ws), {r, 1, r, 1}).rowHeight() * m_scale;
    }
    // The first page has the full printable height.
    m_available = m_printHeight;
}

bool XlPageWalker::breakBefore(int row)
{
    const auto &rows = m_ws.rowData();
    // Rows from m_next up to `row` are measured and laid out once, so heights changed later never
    // move earlier breaks. Manual breaks are not counted here.
    for (; m_next <= row; ++m_next) {
        const int r = m_next;
        const bool hidden = r <= int(rows.size()) && rows[r - 1].hidden;
        const double h = hidden ? 0 : XlRange(const_cast<XlWorksheet *>(&m_ws), {r, 1, r, 1}).rowHeight() * m_scale;
        if (m_used > 0 && m_used + h > m_available + 1e-9) {
            m_lastBreak = r;
            m_used = 0;
            // Pages that start after the last title row lose the title height, keeping at least 1
            // point.
            m_available = std::max(1.0, m_printHeight - (r > m_titleLast ? m_titleHeight : 0));
        }
        m_used += h;
    }
    // True only when the latest break found falls exactly on `row`.
    return m_lastBreak == row;
}
