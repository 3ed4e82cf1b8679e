#include "AllWindows.h"

#include "AccumulatedReports.h"
#include "AnnualReports.h"
#include "AttendanceReports.h"
#include "BankFiles.h"
#include "BonusReports.h"
#include "ClientReports.h"
#include "DimReports.h"
#include "DocumentReports.h"
#include "EmployeeReports.h"
#include "ImssReports.h"
#include "JournalReports.h"
#include "MovementTools.h"
#include "PayrollRegister.h"
#include "PeriodReports.h"
#include "ProfitSharingReports.h"
#include "StatementReports.h"
#include "TaxReports.h"
#include "VacationTools.h"
#include "VoucherCardReports.h"
#include "WorkPaperReports.h"
#include "frmRep_206.h"
#include "frmRep_209.h"

void RegisterAllReportWindows()
{
    RegisterEmployeeReportWindows();
    RegisterBankFileWindows();
    RegisterPeriodReportWindows();
    RegisterBonusReportWindows();
    RegisterVoucherCardWindows();
    RegisterImssReportWindows();
    RegisterWorkPaperWindows();
    RegisterAttendanceReportWindows();
    RegisterAccumulatedReportWindows();
    RegisterAnnualReportWindows();
    RegisterPayrollRegisterWindows();
    RegisterVacationToolWindows();
    RegisterMovementToolWindows();
    RegisterTaxReportWindows();
    RegisterDocumentWindows();
    RegisterProfitSharingWindows();
    RegisterEnvelopeWindows();
    RegisterEnvelope11Window();
    RegisterStatementWindows();
    RegisterJournalWindows();
    RegisterClientReportWindows();
    RegisterDimReportWindows();
}
