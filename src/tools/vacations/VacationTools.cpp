/*
 * Makes the vacation loader window openable from the report picker by its name.
 */
#include "VacationTools.h"

#include "ReportRegistry.h"
#include "frmRep_208.h"

void RegisterVacationToolWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_208"), [](QWidget *parent) { return new frmRep_208(parent); });
}
