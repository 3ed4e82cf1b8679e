#pragma once

// Steps the employee, attendance, DIM and annual windows take alike beyond the
// blocks' builders: the first activation's frame, the period cascade over the
// whole history, and the "Vigente"/"Histórico" options to the window's handler.

#include "ControlBlocks.h"
#include "Controls.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ShellDialogs.h"
#include "TextFile.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

// BuildReportFrame for a window of another size: the window formName fixed at width x
// height twips and its frame fraRep_NNN at frame (twips), tagged as the controls a run disables.
inline QGroupBox *BuildReportFrameAt(QWidget *window, const QString &formName, int width, int height, const QRect &frame)
{
    window->setObjectName(formName);
    window->setFixedSize(TwipsToPixels(width), TwipsToPixels(height));
    auto *f = windowbuilding::make<QGroupBox>(window, QStringLiteral("fra") + formName.mid(3),
                                              windowbuilding::tw(frame.x(), frame.y(), frame.width(), frame.height()));
    SetTag(f, QStringLiteral("1"));
    return f;
}

// The first activation: the window placed where it was last closed, the hourglass
// while fill runs, and pending events let through after it (and before it unless
// eventsFirst is false).
template <class Fill>
void OpenReportWindow(QWidget *window, Fill &&fill, bool eventsFirst = true)
{
    PlaceForm(gPosPicker, window, true, false);
    HourglassScope busy;
    if (eventsFirst)
        DoEvents();
    fill();
    DoEvents();
}

// The cascade over the period pair: Histórico lists every period of the chosen
// exercise (the last closed one preselected); another type keeps the exercise.
inline PeriodCascade *BuildHistoryCascade(PeriodPairBlock &c, QObject *owner)
{
    return new PeriodCascade({c.cboTipPer, c.cboYear, c.cboPer[0], c.cboPer[1], c.lblEjerPerTrabajo, c.lblRangoPer[1]},
                             {.historicoClosedOnly = false, .typeResetsExercise = false}, owner);
}

// optVigHis(i) turned on calls w->optVigHis_Click(i).
template <class Window>
void WireModeOptions(Window *w)
{
    for (int i = 0; i < 2; ++i)
        QObject::connect(w->optVigHis[i], &QRadioButton::toggled, w, [w, i](bool on) {
            if (on)
                w->optVigHis_Click(i);
        });
}
