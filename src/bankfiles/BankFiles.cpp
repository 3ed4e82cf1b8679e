#include "BankFiles.h"

#include "MsgBox.h"
#include "ReportRegistry.h"
#include "frmRep_203.h"
#include "frmRep_509.h"

#include <QDir>
#include <QFileInfo>

void RegisterBankFileWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_203"), [](QWidget *parent) { return new frmRep_203(parent); });
    RegisterReportWindow(QStringLiteral("frmRep_509"), [](QWidget *parent) { return new frmRep_509(parent); });
}

bool ReplaceAllowed(const QString &folder, const QString &fileName, const QString &title)
{
    return !QFileInfo::exists(QDir(folder).filePath(fileName))
           || MsgBox(QStringLiteral("El archivo ") + fileName + QStringLiteral(" ya existe en ") + folder
                         + QStringLiteral("\r\n¿ Desea Reemplazarlo ?"),
                     vbYesNo | vbQuestion | vbDefaultButton2, title)
                  == vbYes;
}
