#include <QApplication>

#ifndef VIRELDO_NO_SHELL
#include "EmployeeReports.h"
#include "Globals.h"
#include "frmMenu.h"
#else
#include <QMainWindow>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vireldo"));
#ifndef VIRELDO_NO_SHELL
    // Settings, defaults and work files live next to the program.
    gAppPath = QCoreApplication::applicationDirPath();
    RegisterEmployeeReportWindows();
    auto *menu = new frmMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
#else
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vireldo"));
    window.resize(640, 400);
    window.show();
#endif
    return app.exec();
}
