#include "JournalReports.h"

#include "ReportRegistry.h"
#include "frmRep_501.h"

void RegisterJournalWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_501"), [](QWidget *parent) { return new frmRep_501(parent); });
}
