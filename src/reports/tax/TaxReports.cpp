#include "TaxReports.h"

#include "ReportRegistry.h"
#include "frmRep_308.h"
#include "frmRep_507.h"

void RegisterTaxReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_308"), [](QWidget *parent) { return new frmRep_308(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_507"), [](QWidget *parent) { return new frmRep_507(parent); });
}
