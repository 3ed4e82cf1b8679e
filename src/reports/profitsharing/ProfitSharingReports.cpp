/*
 * Registers the two yearly profit-sharing windows with the report picker by name, each with a
 * factory that builds it under the given parent.
 */
#include "ProfitSharingReports.h"

#include "ReportRegistry.h"
#include "frmRep_406.h"
#include "frmRep_503.h"

void RegisterProfitSharingWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_406"), [](QWidget *parent) { return new frmRep_406(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_503"), [](QWidget *parent) { return new frmRep_503(parent); });
}
