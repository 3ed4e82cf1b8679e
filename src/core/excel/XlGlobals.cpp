#include "XlGlobals.h"

std::unique_ptr<XlApplication> gXlApp;
XlWorkbook *gXlBook = nullptr;
XlWorksheet *gXlSheet = nullptr;
