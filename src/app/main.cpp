#include "BankFiles.h"
#include "ClientReports.h"
#include "BonusReports.h"
#include "DocumentReports.h"
#include "EmployeeReports.h"
#include "frmRep_206.h"
#include "frmRep_209.h"
#include "Globals.h"
#include "ImssReports.h"
#include "PayrollRegister.h"
#include "PeriodReports.h"
#include "ProfitSharingReports.h"
#include "VoucherCardReports.h"
#include "AttendanceReports.h"
#include "AccumulatedReports.h"
#include "AnnualReports.h"
#include "DimReports.h"
#include "SafeApplication.h"
#include "ShellServices.h"
#include "TaxReports.h"
#include "StatementReports.h"
#include "WorkPaperReports.h"
#include "VacationTools.h"
#include "MovementTools.h"
#include "JournalReports.h"
#include "frmMenu.h"

int main(int argc, char *argv[])
{
    SafeApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vireldo"));
    // File dialogs and standard buttons in Spanish; English where the system has no translation.
    InstallQtSpanishTranslations();
    // Settings, defaults and work files live next to the program.
    gAppPath = QCoreApplication::applicationDirPath();
    InstallReportOpeners();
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
    auto *menu = new frmMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    return app.exec();
}
