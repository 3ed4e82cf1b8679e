#pragma once

// What the accumulated windows put beside their order options: the benefit-type
// filter and "Solo Totales", which turns each order into its groups' totals.

#include "Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>

struct AccumOrderBlock
{
    QLabel *lblTipPrest = nullptr;
    QComboBox *cboTipPrest = nullptr;
    QCheckBox *chkSoloTots = nullptr;
};

// The order options under the block's rules, from now on: each caption is its group
// (groups, the first empty) followed by " -- Código" ("Código" alone for the first)
// unless "Solo Totales" is ticked; a chosen benefit type leaves nothing to group by
// benefit type, so the option byBenefitType closes (the first order takes its place).
inline void WireAccumOrder(QWidget *window, const AccumOrderBlock &b, ControlArray<QRadioButton> &optOrden,
                           const QStringList &groups, int byBenefitType)
{
    auto captions = [&b, &optOrden, groups] {
        const bool only = b.chkSoloTots->isChecked();
        for (int i = 0; i < groups.size(); ++i) {
            QString caption = groups[i];
            if (!only)
                caption += (i > 0 ? QStringLiteral(" -- ") : QString()) + QStringLiteral("Código");
            optOrden[i]->setText(caption);
        }
    };
    captions();
    QObject::connect(b.chkSoloTots, &QCheckBox::toggled, window, captions);
    QObject::connect(b.cboTipPrest, &QComboBox::currentIndexChanged, window, [&b, &optOrden, byBenefitType] {
        const bool all = b.cboTipPrest->currentIndex() <= 0;
        if (!all && optOrden[byBenefitType]->isChecked())
            optOrden[0]->setChecked(true);
        optOrden[byBenefitType]->setEnabled(all);
    });
}
