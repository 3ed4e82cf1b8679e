#include "StatementReports.h"

#include "ReportRegistry.h"
#include "frmRep_401.h"

void RegisterStatementWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_401"), [](QWidget *parent) { return new frmRep_401(parent); });
}
