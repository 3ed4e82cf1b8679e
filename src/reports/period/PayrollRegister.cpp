#include "PayrollRegister.h"

#include "ReportRegistry.h"
#include "frmRep_207.h"

void RegisterPayrollRegisterWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_207"), [](QWidget *parent) { return new frmRep_207(parent); });
}
