#include "ClientReports.h"

#include "ReportRegistry.h"
#include "frmRep_510.h"

void RegisterClientReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_510"), [](QWidget *parent) { return new frmRep_510(parent); });
}
