#include "DocumentWindow.h"

#include "Form.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "RunButtons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void BuildDocumentRange(QWidget *parent, int left, int top, DocumentRangeBlock &c)
{
    BuildCodeRangeFrame(parent, left, top, static_cast<CodeRangeBlock &>(c));
    c.fraRango->setObjectName(QStringLiteral("fraRango"));
    const QStringList captions = {QStringLiteral("Rango  Emps"), QStringLiteral("Código Empleado Ini"),
                                  QStringLiteral("Código Empleado Fin")};
    for (int i = 0; i < 3; ++i)
        c.lblInfoRangoEmps[i]->setText(captions[i]);
}

CodeRangeEditor *WireDocumentRange(DocumentRangeBlock &c, QPushButton *exitButton, QObject *parent)
{
    auto *editor = new CodeRangeEditor(c.chkRangoEmps, c.cmdCodInFi[0], c.cmdCodInFi[1], exitButton, c.txtCodIniFin, [](int &) {});
    editor->setParent(parent);
    return editor;
}

QPushButton *BuildDocumentRunBlock(QWidget *window, RunBlock &c, const QString &exitName)
{
    BuildRunBlock(window, c);
    QPushButton *exit = BuildExitButton(window, exitName);
    Form::SetCancel(exit, true);
    return exit;
}

void LoadDocumentWindow(QGroupBox *frame, const QString &title, RunBlock &c)
{
    frame->setTitle(title);
    c.lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}
