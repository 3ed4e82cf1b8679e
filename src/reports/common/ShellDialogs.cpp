#include "ShellDialogs.h"

#include "Globals.h"
#include "ShellServices.h"
#include "WindowPlacement.h"
#include "frmClsfCEN.h"
#include "frmTree.h"

#include "FormBehaviour.h"

void ShowLogWindow(QWidget *caller, const QString &text, const QString &title)
{
    ShowBitaco(caller, text, title);
}

void ShowClassificationDialog(QWidget *caller)
{
    frmClsfCEN dialog(caller);
    ShowChild(gPosClsfCEN, caller, &dialog);
}

QString ShowFolderChooser(QWidget *caller, const QString &title, const QString &startFolder)
{
    gTreeTitle = title;
    gTreePath = startFolder;
    StoreOpenerRect(gPosTree, caller);
    frmTree tree(caller);
    ShowModal(&tree);
    return gTreePath;
}
