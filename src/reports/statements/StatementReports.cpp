/*
 * Registers the two statement windows by name, each with a factory that creates it under a given
 * parent.
 */
#include "StatementReports.h"

#include "ReportRegistry.h"
#include "frmRep_401.h"
#include "frmRep_502.h"

void RegisterStatementWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_401"), [](QWidget *parent) { return new frmRep_401(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_502"), [](QWidget *parent) { return new frmRep_502(parent); });
}
