#include "AllWindows.h"
#include "Globals.h"
#include "ProgramLog.h"
#include "SafeApplication.h"
#include "ShellServices.h"
#include "WorkPulse.h"
#include "frmMenu.h"

int main(int argc, char *argv[])
{
    SafeApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vireldo"));
    // File dialogs and standard buttons in Spanish; English where the system has no translation.
    InstallQtSpanishTranslations();
    // Settings, defaults and work files live next to the program.
    gAppPath = QCoreApplication::applicationDirPath();
    // What goes wrong is kept in a file the clerk can send, not only on a terminal.
    const programlog::Scope log(gAppPath);
    InstallReportOpeners();
    RegisterAllReportWindows();
    auto *menu = new frmMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    const int code = app.exec();
    // A save an abort left compressing on its thread removes its file when it ends.
    workpulse::waitForLeftWork();
    return code;
}
