#include "DimReports.h"

#include "ReportRegistry.h"
#include "frmRep_405.h"

void RegisterDimReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_405"), [](QWidget *parent) { return new frmRep_405(parent); });
}
