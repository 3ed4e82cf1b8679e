#include "AttendanceReports.h"

#include "ReportRegistry.h"
#include "frmRep_305.h"
#include "frmRep_306.h"

void RegisterAttendanceReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_305"), [](QWidget *parent) { return new frmRep_305(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_306"), [](QWidget *parent) { return new frmRep_306(parent); });
}
