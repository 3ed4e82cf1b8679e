/*
 * Registers three employee report windows under their names, each with a factory lambda that
 * builds the window as a child of the given parent widget.
 */
#include "EmployeeReports.h"

#include "ReportRegistry.h"
#include "frmRep_101.h"
#include "frmRep_102.h"
#include "frmRep_103.h"

void RegisterEmployeeReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_101"), [](QWidget *parent) { return new frmRep_101(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_102"), [](QWidget *parent) { return new frmRep_102(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_103"), [](QWidget *parent) { return new frmRep_103(parent); });
}
