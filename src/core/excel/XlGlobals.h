#pragma once

#include "Globals.h"
#include "XlModel.h"

#include <QString>
#include <memory>

// The Excel objects of the running report: the application, its workbook and the sheet being
// written. The cell and sheet helpers act on these.
extern std::unique_ptr<XlApplication> gXlApp;
extern XlWorkbook *gXlBook;
extern XlWorksheet *gXlSheet;
