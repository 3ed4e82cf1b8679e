#pragma once

#include <functional>

class XlWorkbook;
class QString;

// Writes the workbook as .xlsx through libxlsxwriter. Formula cells carry their computed value;
// a formula the engine does not compute is written without one, for Excel to work out on
// opening. Throws XlException when the file cannot be written.
void xlWriteWorkbook(XlWorkbook &book, const QString &path);

// For tests: runs on the compressing thread just before the workbook's parts are compressed
// (a slow disk, say). Empty: nothing.
void xlSetBeforeCompress(std::function<void()> hook);
