#include "PeriodReports.h"

#include "ReportRegistry.h"
#include "frmRep_201.h"
#include "frmRep_202.h"

void RegisterPeriodReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_201"), [](QWidget *parent) { return new frmRep_201(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_202"), [](QWidget *parent) { return new frmRep_202(parent); });
}
