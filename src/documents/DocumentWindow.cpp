#include "DocumentWindow.h"

#include <QGroupBox>
#include <QLabel>

void BuildDocumentRange(QWidget *parent, int left, int top, DocumentRangeBlock &c)
{
    BuildCodeRangeFrame(parent, left, top, static_cast<CodeRangeBlock &>(c));
    c.fraRango->setObjectName(QStringLiteral("fraRango"));
    const QStringList captions = {QStringLiteral("Rango  Emps"), QStringLiteral("Código Empleado Ini"),
                                  QStringLiteral("Código Empleado Fin")};
    for (int i = 0; i < 3; ++i)
        c.lblInfoRangoEmps[i]->setText(captions[i]);
}
