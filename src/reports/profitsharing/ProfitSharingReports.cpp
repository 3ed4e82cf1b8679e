#include "ProfitSharingReports.h"

#include "ReportRegistry.h"
#include "frmRep_406.h"

void RegisterProfitSharingWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_406"), [](QWidget *parent) { return new frmRep_406(parent); });
}
