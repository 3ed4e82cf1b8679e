#pragma once

// The option (and check box) arrays of the report windows: built one control a
// caption, and read back as the checked option.

#include "Controls.h"
#include "WindowBuilding.h"

#include <QRadioButton>
#include <QStringList>

// One control of the array per caption, in `parent` at place(i) (options, check boxes),
// added to the array in caption order.
template <class T, class Place>
void AddCaptionedArray(QWidget *parent, ControlArray<T> &array, const QStringList &captions, Place place)
{
    for (int i = 0; i < int(captions.size()); ++i) {
        auto *control = windowbuilding::make<T>(parent, QString(), place(i));
        control->setText(captions[i]);
        array.add(control);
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
