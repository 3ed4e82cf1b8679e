#include "BonusReports.h"

#include "ReportRegistry.h"
#include "frmRep_303.h"

void RegisterBonusReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_303"), [](QWidget *parent) { return new frmRep_303(parent); });
}
