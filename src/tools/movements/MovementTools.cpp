#include "MovementTools.h"

#include "ReportRegistry.h"
#include "frmRep_511.h"

void RegisterMovementToolWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_511"), [](QWidget *parent) { return new frmRep_511(parent); });
}
