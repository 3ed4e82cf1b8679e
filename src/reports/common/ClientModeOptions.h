#pragma once

// Option arrays of the client, accumulated and document windows wired to their
// handlers: any array, and the "Vigente"/"Histórico" options to the period cascade.

#include "Controls.h"
#include "PeriodCascade.h"

#include <QComboBox>
#include <QRadioButton>

#include <functional>

// From now on ticked(index) runs when the option at index becomes the one ticked.
inline void OnOptionTicked(QWidget *window, ControlArray<QRadioButton> &options, const std::function<void(int)> &ticked)
{
    for (int i = 0; i < options.count(); ++i)
        QObject::connect(options[i], &QRadioButton::toggled, window, [ticked, i](bool on) {
            if (on)
                ticked(i);
        });
}

// From now on the option ticked sets the cascade's mode (0 "Vigente", 1 "Histórico");
// a given exercise box opens only for "Histórico"; then changed(index), what the window
// adds to the switch.
inline void WireModeOptions(QWidget *window, ControlArray<QRadioButton> &optVigHis, QComboBox *cboYear,
                            PeriodCascade *cascade, const std::function<void(int)> &changed = {})
{
    OnOptionTicked(window, optVigHis, [cboYear, cascade, changed](int i) {
        if (cboYear)
            cboYear->setEnabled(i == 1);
        cascade->setMode(i == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
        if (changed)
            changed(i);
    });
}
