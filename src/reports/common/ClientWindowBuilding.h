#pragma once

// Small pieces of window building the client, accumulated, document and journal windows share.

#include "Controls.h"
#include "WindowBuilding.h"

#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <functional>

namespace windowbuilding {

// The control given back tagged "1": one of those a run disables.
template<class T>
T *tagged(T *control)
{
    SetTag(control, QStringLiteral("1"));
    return control;
}

// A "..." button that opens a chooser (a folder, a file), named and placed.
inline QPushButton *browseButton(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *b = make<QPushButton>(parent, name, geometry);
    b->setText(QStringLiteral("..."));
    return b;
}

} // namespace windowbuilding
