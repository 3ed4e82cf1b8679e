#pragma once

class XlWorkbook;
class QString;

// Writes the workbook as .xlsx through libxlsxwriter. Formula cells carry their computed value;
// a formula the engine does not compute is written without one, for Excel to work out on
// opening. Throws XlException when the file cannot be written.
void xlWriteWorkbook(XlWorkbook &book, const QString &path);
