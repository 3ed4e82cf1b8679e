#pragma once

// The range list of the windows that report over several period ranges: its two
// buttons side by side ("Agregar Rango", "Quitar Rango") above the list, and the
// wiring that lets the cascade's periods enable the add button.

#include "ControlBlocks.h"
#include "PeriodRangeList.h"

#include <QRect>

#include <functional>

class PeriodCascade;
class QWidget;

// cmdUpdatePer at (left, top) and cmdDelPer at (removeLeft, top), both buttonWidth x 360
// twips, for a window that places lstPers later.
void BuildRangeListButtons(QWidget *parent, int left, int top, RangeListBlock &c, int buttonWidth = 2300,
                           int removeLeft = 2620);
// The two buttons, then lstPers at list (twips).
void BuildRangeListBlock(QWidget *parent, int left, int top, const QRect &list, RangeListBlock &c,
                         int buttonWidth = 2300, int removeLeft = 2620);

// cmdUpdatePer enabled while the cascade shows real periods, the list of ranges
// under the cascade, and onChanged called whenever the list changes.
PeriodRangeList *WireRangeList(QObject *window, PeriodCascade *cascade, RangeListBlock &c,
                               const PeriodRangeList::Options &options, std::function<void()> onChanged);
