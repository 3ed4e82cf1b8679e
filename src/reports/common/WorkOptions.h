#pragma once

// The option buttons of a window's frames, laid out in a row or a column.

#include "ControlBlocks.h"
#include "WindowBuilding.h"

#include <QRadioButton>
#include <QStringList>

// One option button in frame per caption, the first at (left, top) in twips and each
// next one (dx, dy) further; added to options in that order.
inline void AddOptionButtons(QWidget *frame, ControlArray<QRadioButton> &options, const QStringList &captions, int left,
                             int top, int width, int height, int dx, int dy)
{
    for (int i = 0; i < captions.size(); ++i) {
        auto *o = windowbuilding::make<QRadioButton>(frame, QString(), windowbuilding::tw(left + i * dx, top + i * dy, width, height));
        o->setText(captions[i]);
        options.add(o);
    }
}

// The checked option counted from 1, `none` when no option is checked.
inline int CheckedOption(const ControlArray<QRadioButton> &options, int none)
{
    for (int i = 0; i < options.count(); ++i)
        if (options[i]->isChecked())
            return i + 1;
    return none;
}
