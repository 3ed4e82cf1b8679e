#include "TaxReports.h"

#include "ReportRegistry.h"
#include "frmRep_308.h"

void RegisterTaxReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_308"), [](QWidget *parent) { return new frmRep_308(parent); });
}
