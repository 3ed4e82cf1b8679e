#pragma once

// The selection of the windows that take a period pair, a department range, an
// employee code range and an order: their blocks, the period cascade that enables
// "Generar Reporte", the department range check and the code-range editor, wired
// the same way in each of them.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "PeriodCascade.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

class CodeRangeEditor;
class Form;
class TypedComboPair;

// chosen(index) when the option at index becomes the checked one, by the user or by
// code (the windows set some options themselves and rely on their handlers running).
template <class Chosen>
void OnOptionChecked(QObject *context, const ControlArray<QRadioButton> &options, Chosen chosen)
{
    for (int i = 0; i < options.count(); ++i)
        QObject::connect(options[i], &QRadioButton::toggled, context, [chosen, i](bool on) {
            if (on)
                chosen(i);
        });
}

// The "Vigente"/"Histórico" options to the window's optVigHis_Click(index).
template <class Window>
void WireModeClicks(Window *w)
{
    OnOptionChecked(w, w->optVigHis, [w](int i) { w->optVigHis_Click(i); });
}

// The modes of the usual "Vigente"/"Histórico" pair, in that order.
inline const std::vector<PeriodCascade::Mode> VigenteHistorico{PeriodCascade::Mode::Vigente,
                                                              PeriodCascade::Mode::Historico};

// Option i checked sets the cascade's mode to modes[i]; a given exercise box is enabled
// just before, only for "Histórico"; then changed(i), what the window adds to the switch.
inline void WireCascadeModes(QObject *context, const ControlArray<QRadioButton> &options, PeriodCascade *cascade,
                             std::vector<PeriodCascade::Mode> modes = VigenteHistorico,
                             QComboBox *cboYear = nullptr, std::function<void(int)> changed = {})
{
    OnOptionChecked(context, options, [cascade, modes = std::move(modes), cboYear, changed = std::move(changed)](int i) {
        if (cboYear)
            cboYear->setEnabled(modes[i] == PeriodCascade::Mode::Historico);
        cascade->setMode(modes[i]);
        if (changed)
            changed(i);
    });
}

class PeriodSelection : public RunBlock,
                        public PeriodPairBlock,
                        public DepartmentRangeBlock,
                        public CodeRangeBlock,
                        public OrderBlock
{
public:
    PeriodCascade *cascade() const { return m_cascade; }
    TypedComboPair *departmentCheck() const { return m_deptCheck; }
    void FillDeptoRange();

protected:
    // Once the blocks and exitButton are built: the code-range editor, the cascade
    // over the period pair (the whole history, the type keeping the exercise), the
    // run button following it from the first activation on, and the department check.
    void WireSelection(Form *window, QAbstractButton *exitButton);
    // optVigHis: the cascade's mode.
    void SetCascadeMode(int index);

    PeriodCascade *m_cascade = nullptr;
    TypedComboPair *m_deptCheck = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    TextGrid m_departments;
};

// The run, abort and exit buttons and the "Vigente"/"Histórico" options to the
// window's handlers (cmdDoReport_Click, cmdAbortar_Click, exitClick, optVigHis_Click).
template <class Window>
void WireRunButtons(Window *w, QAbstractButton *exitButton, void (Window::*exitClick)())
{
    QObject::connect(w->cmdDoReport, &QPushButton::clicked, w, [w] { w->cmdDoReport_Click(); });
    QObject::connect(w->cmdAbortar, &QPushButton::clicked, w, [w] { w->cmdAbortar_Click(); });
    QObject::connect(exitButton, &QAbstractButton::clicked, w, [w, exitClick] { (w->*exitClick)(); });
    WireModeClicks(w);
}
