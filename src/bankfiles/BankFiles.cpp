#include "BankFiles.h"

#include "ReportRegistry.h"
#include "frmRep_203.h"
#include "frmRep_509.h"

void RegisterBankFileWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_203"), [](QWidget *parent) { return new frmRep_203(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_509"), [](QWidget *parent) { return new frmRep_509(parent); });
}

