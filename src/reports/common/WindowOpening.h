#pragma once

#include "FormBehaviour.h"
#include "Globals.h"
#include "WindowPlacement.h"

#include <QWidget>

// The first activation of a report window: the window placed where the picker keeps its
// windows, then fill run under the hourglass with pending events let through after it
// (and before it unless eventsFirst is false), so that it shows at once and repaints.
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
