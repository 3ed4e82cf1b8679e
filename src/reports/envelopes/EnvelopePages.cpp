/*
 * Returns the first row the walker breaks before, scanning at most maxRows rows from row.
 */
#include "EnvelopePages.h"

#include "XlPageModel.h"

int NextPageRow(XlPageWalker &walker, int row, int maxRows)
{
    for (int r = row; r < row + maxRows; ++r) {
        if (walker.breakBefore(r))
            return r;
    }
    return row + maxRows;
}
