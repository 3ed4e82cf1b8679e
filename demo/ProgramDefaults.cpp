#include "ProgramDefaults.h"

#include "ContractModel.h"
#include "DimAnnual.h"
#include "InstitutionPayroll.h"
#include "PensionPlan.h"
#include "SalaryChanges.h"
#include "Tabular309.h"
#include "VoucherReceipts.h"

namespace demo {

void writeProgramDefaults(const QString &programFolder, const QString &source)
{
    writeSalaryNoticeDefaults(programFolder);
    writePensionPlanDefaults(programFolder);
    writeInstitutionPayrollDefaults(programFolder);
    writeTabularDefaults(programFolder);
    writeDimDefaults(programFolder);
    writeVoucherReceiptDefaults(programFolder);
    writeClientModelDefaults(programFolder, source);
}

} // namespace demo
