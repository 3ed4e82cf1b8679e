#pragma once

#include <QApplication>

// The program's application object. An error that escapes an event handler
// (a lost connection while a window fills its lists, say) would otherwise end
// the program; here it is shown in a message box and the window goes on.
class SafeApplication : public QApplication
{
public:
    SafeApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's own Spanish texts (file dialogs, standard buttons, context menus)
// from folder, by default the folder of Qt's translations that the system
// ships. Returns false and changes nothing when they are not there.
bool InstallQtSpanishTranslations(const QString &folder = QString());
