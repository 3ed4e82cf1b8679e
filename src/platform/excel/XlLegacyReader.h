#pragma once

// Old Excel workbooks (.xls, the binary format of Office 97 to 2003) read for their
// cell values through FreeXL: numbers, texts and dates of the first worksheet.
// Formats, formulas (their last values are read) and the other sheets are left out,
// so this serves data files, not models.

#include <QString>

class XlWorksheet;

// True for a name ending in ".xls" (any case).
bool IsXlsPath(const QString &path);

// Writes the values of the first worksheet of path into sheet, at the same cells.
// Throws XlException when FreeXL cannot read the file (damaged, protected, not BIFF).
void ReadXlsValues(const QString &path, XlWorksheet &sheet);
