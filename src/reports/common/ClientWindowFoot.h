#pragma once

// The foot of the client, accumulated and document windows (BuildReportFoot): the run
// button runs the window's cmdDoReport_Click, "Abortar" asks under the title of the
// window's frame, and "Salir" closes the window, first saving its options through save
// when *changed is set.

#include "ClientWindowDefaults.h"
#include "ControlBlocks.h"
#include "ReportRun.h"
#include "RunOutcome.h"

#include <QGroupBox>
#include <QPushButton>

#include <functional>

template<class Window>
QPushButton *BuildWindowFoot(Window *w, QGroupBox *frame, const QString &exitName, const bool *changed = nullptr,
                             const std::function<bool()> &save = {})
{
    return BuildReportFoot(
        w, *w, exitName, [w] { w->cmdDoReport_Click(); }, [frame] { AskAbort(frame->title()); },
        [w, changed, save] { CloseKeepingDefaults(w, changed && *changed, save); });
}
