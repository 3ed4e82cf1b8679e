#pragma once

#include <functional>

class XlWorkbook;
class QString;

// Writes the workbook as .xlsx through libxlsxwriter. Formula cells carry their computed value;
// a formula the engine does not compute is written without one, for Excel to work out on
// opening. Throws XlException when the file cannot be written.
void xlWriteWorkbook(XlWorkbook &book, const QString &path);
// The same for a workbook handed over: under `path` only while that name is free at the move
// itself, else the first free of "(2)", "(3)"... (files::Naming::NewName). Returns the name it took.
QString xlWriteNewWorkbook(XlWorkbook &book, const QString &path);

// For tests: runs on the compressing thread just before the workbook's parts are compressed
// (a slow disk, say). Empty: nothing.
void xlSetBeforeCompress(std::function<void()> hook);
// For tests: runs on the thread that puts the compressed workbook on the disk, before it does.
void xlSetBeforeSync(std::function<void()> hook);
// For tests: runs on the writing thread once a sheet's rows are written (a big sheet, say).
void xlSetAfterSheetRows(std::function<void()> hook);
