#pragma once

// Steps the employee, attendance, DIM and annual windows take alike beyond the
// blocks' builders: the first activation and the period cascade over the whole
// history.

#include "ControlBlocks.h"
#include "Controls.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ShellDialogs.h"
#include "TextFile.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

// The cascade over the period pair: Histórico lists every period of the chosen
// exercise (the last closed one preselected); another type keeps the exercise.
inline PeriodCascade *BuildHistoryCascade(PeriodPairBlock &c, QObject *owner)
{
    return new PeriodCascade({c.cboTipPer, c.cboYear, c.cboPer[0], c.cboPer[1], c.lblEjerPerTrabajo, c.lblRangoPer[1]},
                             {.historicoClosedOnly = false, .typeResetsExercise = false}, owner);
}

// The window's defaults written to fileName in the program folder; when they cannot be,
// the user is told under the title of frame. Tells whether they were written.
inline bool WriteWindowDefaults(const QString &fileName, const QStringList &lines, const QGroupBox *frame)
{
    QString error;
    if (files::writeLines(AppFile(fileName), lines, files::Encoding::Cp1252, false, &error))
        return true;
    TellDefaultsNotSaved(fileName, error, frame->title().trimmed());
    return false;
}
