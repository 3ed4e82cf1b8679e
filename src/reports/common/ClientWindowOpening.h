#pragma once

// The first activation of the client, accumulated and document windows: the window
// placed where the picker keeps its windows, then filled under the hourglass with a
// turn of the event loop before and after, so that it shows at once and repaints.

#include "FormBehaviour.h"
#include "Globals.h"
#include "WindowPlacement.h"

#include <QWidget>

#include <functional>

inline void FillOnFirstActivation(QWidget *window, const std::function<void()> &fill)
{
    PlaceForm(gPosPicker, window, true, false);
    HourglassScope busy;
    DoEvents();
    fill();
    DoEvents();
}
