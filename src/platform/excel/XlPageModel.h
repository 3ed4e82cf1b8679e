#pragma once

#include <vector>

class XlWorksheet;

// Where printing starts a new page down the sheet: the manual breaks and the automatic ones that
// paper size, orientation, margins, scaling, row heights and repeated title rows give. Rows are
// those before which a page breaks, in order. Excel measures fonts on the printer; this follows
// its row heights and so lands on the same rows for sheets of ordinary rows.
std::vector<int> xlPageBreakRows(const XlWorksheet &ws);

// Printable size of the paper in points (width, height) for the orientation.
void xlPaperSize(int paperSize, int orientation, double &width, double &height);
