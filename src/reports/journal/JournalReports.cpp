#include "JournalReports.h"

#include "ReportRegistry.h"
#include "frmRep_501.h"
#include "frmRep_506.h"
#include "frmRep_513.h"
#include "frmRep_515.h"

void RegisterJournalWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_501"), [](QWidget *parent) { return new frmRep_501(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_506"), [](QWidget *parent) { return new frmRep_506(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_513"), [](QWidget *parent) { return new frmRep_513(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_515"), [](QWidget *parent) { return new frmRep_515(parent); });
}
