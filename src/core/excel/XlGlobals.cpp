#include "XlGlobals.h"

std::unique_ptr<XlApplication> gXlApp;
XlWorkbook *gXlBook = nullptr;
XlWorksheet *gXlSheet = nullptr;
// gCompanyName is defined with the other shared variables in Globals.cpp.
