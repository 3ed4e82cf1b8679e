#include "AllWindows.h"
#include "Globals.h"
#include "SafeApplication.h"
#include "ShellServices.h"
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
    RegisterAllReportWindows();
    auto *menu = new frmMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    return app.exec();
}
