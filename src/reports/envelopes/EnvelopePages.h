#pragma once

// Spacing envelopes two to a printed page, from the page model instead of a printer's page
// breaks: the filler rows below the second envelope of a page end where the next page starts.

class XlPageWalker;

// The first row at or after `row` with which a printed page starts. Rows up to it are the
// filler rows; the search ends after `maxRows` rows (a page never holds more), returning the
// row it reached, so it cannot loop.
int NextPageRow(XlPageWalker &walker, int row, int maxRows = 1000);
