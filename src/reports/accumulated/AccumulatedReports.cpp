#include "AccumulatedReports.h"

#include "ReportRegistry.h"
#include "frmRep_309.h"
#include "frmRep_402.h"

void RegisterAccumulatedReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_309"), [](QWidget *parent) { return new frmRep_309(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_402"), [](QWidget *parent) { return new frmRep_402(parent); });
}
