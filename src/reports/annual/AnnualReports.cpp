#include "AnnualReports.h"

#include "ReportRegistry.h"
#include "frmRep_403.h"

void RegisterAnnualReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_403"), [](QWidget *parent) { return new frmRep_403(parent); });
}
