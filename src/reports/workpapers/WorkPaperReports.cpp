/*
 * Registers the two work-paper windows by name, each with a factory that builds a new window on
 * the given parent.
 */
#include "WorkPaperReports.h"

#include "ReportRegistry.h"
#include "frmRep_301.h"
#include "frmRep_302.h"

void RegisterWorkPaperWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_301"), [](QWidget *parent) { return new frmRep_301(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_302"), [](QWidget *parent) { return new frmRep_302(parent); });
}
