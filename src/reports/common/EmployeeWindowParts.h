#pragma once

// Steps the employee, attendance, DIM and annual windows take alike beyond the
// blocks' builders: the first activation and the period cascade over the whole
// history.

#include "ControlBlocks.h"
#include "PeriodCascade.h"
#include "WindowOpening.h"

// The cascade over the period pair: Histórico lists every period of the chosen
// exercise (the last closed one preselected); another type keeps the exercise.
inline PeriodCascade *BuildHistoryCascade(PeriodPairBlock &c, QObject *owner)
{
    return new PeriodCascade({c.cboTipPer, c.cboYear, c.cboPer[0], c.cboPer[1], c.lblEjerPerTrabajo, c.lblRangoPer[1]},
                             {.historicoClosedOnly = false, .typeResetsExercise = false}, owner);
}
