#include "ClientReports.h"

#include "ReportRegistry.h"
#include "frmRep_508.h"
#include "frmRep_510.h"
#include "frmRep_514.h"
#include "frmRep_516.h"

void RegisterClientReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_508"), [](QWidget *parent) { return new frmRep_508(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_510"), [](QWidget *parent) { return new frmRep_510(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_514"), [](QWidget *parent) { return new frmRep_514(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_516"), [](QWidget *parent) { return new frmRep_516(parent); });
}
