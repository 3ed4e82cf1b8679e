/*
 * Registers the frmRep_304 window under its name, with a factory that builds it on the given
 * parent.
 */
#include "ImssReports.h"

#include "ReportRegistry.h"
#include "frmRep_304.h"

void RegisterImssReportWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_304"), [](QWidget *parent) { return new frmRep_304(parent); });
}
