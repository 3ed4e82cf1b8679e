#include "SafeApplication.h"

#include "FormBehaviour.h"
#include "MsgBox.h"

#include <exception>

SafeApplication::SafeApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Error desconocido");
    }
    SetHourglass(false);
    MsgBox(QStringLiteral("Se produjo el siguiente Error:\r\n\r\n") + text, vbCritical | vbOKOnly);
    return false;
}
