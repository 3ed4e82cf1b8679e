#include "ShellDialogs.h"

#include "Globals.h"
#include "ShellServices.h"
#include "WindowPlacement.h"
#include "frmClsfCEN.h"

void ShowLogWindow(QWidget *caller, const QString &text, const QString &title)
{
    ShowBitaco(caller, text, title);
}

void ShowClassificationDialog(QWidget *caller)
{
    frmClsfCEN dialog(caller);
    ShowChild(gPosClsfCEN, caller, &dialog);
}
