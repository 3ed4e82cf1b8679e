/*
 * Shows the out-of-range message for a number box, for example "Días  400  fuera de Rango: (1 -
 * 366)", and then refocuses the box.
 */
#include "NumberRange.h"

#include "MsgBox.h"

#include <QWidget>

void RefuseOutOfRange(QWidget *box, const QString &name, const QString &value, const QString &range,
                      const QString &title)
{
    MsgBox(name + QStringLiteral("  ") + value + QStringLiteral("  fuera de Rango: (") + range + QLatin1Char(')'),
           vbOKOnly | vbExclamation, title);
    box->setFocus();
}
