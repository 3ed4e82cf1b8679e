#pragma once

#include <QString>

// Whole-row, whole-column and title-block helpers of the report sheets; they act on gXlSheet and
// the Selection of gXlApp like the cell helpers.

void SetRowHeight(int firstRow, float height, int lastRow = 0);
// Leaves gXlBook with its first sheet only, made gXlSheet and selected, every cell in the given
// font size and row height, A1 selected.
void UseFirstSheetOnly(double fontSize, double rowHeight);
void FormatColumn(int col, double width, bool text, const QString &format, bool right, bool center,
                  int fontSize, bool bold, const QString &title, int titleRow);
// Lays out company name, title, optional subtitle (third size above 0), print titles, frozen
// panes and the column-title row; row comes in as the subtitle row and goes out as the row of
// the column titles.
void WriteReportTitles(int titleRows, int freezeRow, int freezeCol, int firstSize, const QString &title,
                       int secondSize, const QString &subtitle, int thirdSize, int lastCol, bool innerBorders,
                       int &row, bool wrap, int gap);
void FormatTitleRow(int row, int lastCol, bool innerBorders, bool wrap, int firstCol = 1);
void DrawSheetGrid(int startRow, int startCol, int endRow, int endCol, bool left, bool top, bool right,
                   bool bottom, bool insideHorizontal, bool insideVertical, int colorIndex);
