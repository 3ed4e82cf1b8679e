/*
 * Registers the frmRep_205 window under its name, with a factory that creates it on the given
 * parent.
 */
#include "VoucherCardReports.h"

#include "ReportRegistry.h"
#include "frmRep_205.h"

void RegisterVoucherCardWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_205"), [](QWidget *parent) { return new frmRep_205(parent); });
}
