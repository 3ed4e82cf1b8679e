#pragma once

#include <vector>

class XlWorksheet;

// Where printing starts a new page down the sheet: the manual breaks and the automatic ones that
// paper size, orientation, margins, scaling, row heights and repeated title rows give. Rows are
// those before which a page breaks, in order. Excel measures fonts on the printer; this follows
// its row heights and so lands on the same rows for sheets of ordinary rows.
std::vector<int> xlPageBreakRows(const XlWorksheet &ws);

// The automatic breaks found row by row while a sheet is written top-down, for a sheet
// printed at its zoom (not fitted to pages): the rows before a row keep the heights they had
// when it was asked about. Each row is measured once.
class XlPageWalker
{
public:
    explicit XlPageWalker(const XlWorksheet &ws);
    // True when a page starts at row (rows at or after the last one asked).
    bool breakBefore(int row);

private:
    const XlWorksheet &m_ws;
    double m_printHeight = 0, m_titleHeight = 0, m_scale = 1;
    int m_titleLast = 0;
    int m_next = 1;          // the next row to measure
    int m_lastBreak = 0;
    double m_used = 0, m_available = 0;
};

// Width of a column in points as Excel draws it (0 when hidden).
double xlColumnPoints(const XlWorksheet &ws, int col);

// Printable size of the paper in points (width, height) for the orientation.
void xlPaperSize(int paperSize, int orientation, double &width, double &height);
