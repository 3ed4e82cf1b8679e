#include "AnnualReports.h"

#include "ReportRegistry.h"
#include "frmRep_403.h"
#include "frmRep_404.h"

void RegisterAnnualReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_403"), [](QWidget *parent) { return new frmRep_403(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_404"), [](QWidget *parent) { return new frmRep_404(parent); });
}
