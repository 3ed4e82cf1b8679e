#include "DocumentReports.h"

#include "ReportRegistry.h"
#include "frmRep_504.h"

void RegisterDocumentWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_504"), [](QWidget *parent) { return new frmRep_504(parent); });
}
