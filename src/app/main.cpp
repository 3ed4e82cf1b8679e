#include "BankFiles.h"
#include "BonusReports.h"
#include "EmployeeReports.h"
#include "Globals.h"
#include "ImssReports.h"
#include "PayrollRegister.h"
#include "PeriodReports.h"
#include "VoucherCardReports.h"
#include "AttendanceReports.h"
#include "SafeApplication.h"
#include "ShellServices.h"
#include "StatementReports.h"
#include "WorkPaperReports.h"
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
    RegisterPayrollRegisterWindows();
    RegisterStatementWindows();
    auto *menu = new frmMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    return app.exec();
}
