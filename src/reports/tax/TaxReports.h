#pragma once

// The monthly tax recalculation windows.
void RegisterTaxReportWindows();
