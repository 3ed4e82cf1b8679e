#pragma once

// The month choice of the month windows (state payroll tax, monthly tax
// recalculations): the month, the type's period range labels and the month's grid.

#include "ControlBlocks.h"

struct MonthBlock
{
    QLabel *lblMes = nullptr;
    QComboBox *cboMonth = nullptr;
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    ControlArray<QLabel> lblInfoMes{QStringLiteral("lblInfoMes")};
};
