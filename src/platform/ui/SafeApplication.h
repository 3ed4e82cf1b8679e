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
