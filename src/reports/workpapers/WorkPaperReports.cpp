#include "WorkPaperReports.h"

#include "ReportRegistry.h"
#include "frmRep_301.h"

void RegisterWorkPaperWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_301"), [](QWidget *parent) { return new frmRep_301(parent); });
}
