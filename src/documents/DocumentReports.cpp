#include "DocumentReports.h"

#include "ReportRegistry.h"
#include "frmRep_504.h"
#include "frmRep_505.h"

void RegisterDocumentWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_504"), [](QWidget *parent) { return new frmRep_504(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_505"), [](QWidget *parent) { return new frmRep_505(parent); });
}
