#pragma once

// The option rows the client, accumulated and document windows build alike.

#include "Controls.h"
#include "WindowBuilding.h"

#include <QRadioButton>
#include <QStringList>

#include <functional>

namespace windowbuilding {

// One option a caption into the frame, each placed where place(index) says.
inline void addOptions(QWidget *frame, ControlArray<QRadioButton> &options, const QStringList &captions,
                       const std::function<QRect(int)> &place)
{
    for (int i = 0; i < captions.size(); ++i) {
        auto *o = make<QRadioButton>(frame, QString(), place(i));
        o->setText(captions[i]);
        options.add(o);
    }
}

} // namespace windowbuilding
