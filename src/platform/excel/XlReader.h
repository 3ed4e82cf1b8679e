#pragma once

#include <memory>

class XlApplication;
class XlWorkbook;
class QString;

// Reads an .xlsx file (values, formulas, styles, merges, sizes, panes, page setup, comments)
// through libzip and pugixml. Throws XlException for a missing, corrupt or non-xlsx file.
std::unique_ptr<XlWorkbook> xlReadWorkbook(XlApplication *app, const QString &path);
