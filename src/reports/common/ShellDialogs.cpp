/*
 * Thin wrappers around the shared dialogs of the report windows, plus the message boxes that ask
 * or tell the clerk. The classification dialog and the folder chooser are modal local objects, so
 * each call returns only after the dialog has closed. The folder chooser passes its data in and
 * out through gTreeTitle and gTreePath, and gPosTree is taken from the caller first.
 */
#include "ShellDialogs.h"

#include "Globals.h"
#include "ShellServices.h"
#include "WindowPlacement.h"
#include "frmClsfCEN.h"
#include "frmTree.h"

#include "FormBehaviour.h"
#include "MsgBox.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>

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
    // gTreePath holds startFolder on the way in and the chosen folder on the way out, so a cancel
    // returns startFolder unchanged.
    gTreePath = startFolder;
    StoreOpenerRect(gPosTree, caller);
    frmTree tree(caller);
    ShowModal(&tree);
    return gTreePath;
}

bool AskReplaceFile(const QString &folder, const QString &fileName, const QString &title)
{
    // A planted link counts as a file: the answer decides whether it is replaced.
    if (!files::nameTaken(QDir(folder).filePath(fileName)))
        return true;
    // vbDefaultButton2 makes No the default, so pressing Enter keeps the existing file. Only Yes
    // returns true.
    return MsgBox(QStringLiteral("El archivo ") + fileName + QStringLiteral(" ya existe en ") + folder
                      + QStringLiteral("\r\n¿ Desea Reemplazarlo ?"),
                  vbYesNo | vbQuestion | vbDefaultButton2, title)
           == vbYes;
}

QString FileNotReplacedText(const QString &path)
{
    return QStringLiteral("\r\n Archivo existente NO Reemplazado:\r\n\r\n     ") + path;
}

void TellDefaultsNotSaved(const QString &fileName, const QString &reason, const QString &title)
{
    MsgBox(QStringLiteral("No se pudieron guardar las opciones en \"") + fileName + QStringLiteral("\":\r\n") + reason
               + QStringLiteral(".\r\n\r\nLa próxima vez la ventana abrirá con las opciones anteriores."),
           vbOKOnly | vbExclamation, title);
}

void TellDefaultsRefused(const QString &fileName, const QStringList &refused, const QString &title)
{
    // An empty list means nothing was refused, so no message is shown.
    if (refused.isEmpty())
        return;
    MsgBox(QStringLiteral("El archivo de opciones \"") + fileName + QStringLiteral("\" está dañado: ")
               + refused.join(QStringLiteral("; ")) + QStringLiteral(".\r\n\r\nSe usan las opciones de siempre en su lugar."),
           vbOKOnly | vbExclamation, title);
}
