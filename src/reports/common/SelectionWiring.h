#pragma once

// The selection of the windows that take a period pair, a department range, an
// employee code range and an order: their blocks, the period cascade that enables
// "Generar Reporte", the department range check and the code-range editor, wired
// the same way in each of them.

#include "Catalogs.h"
#include "ControlBlocks.h"

#include <QPushButton>
#include <QRadioButton>

class CodeRangeEditor;
class Form;
class PeriodCascade;
class TypedComboPair;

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
    for (int i = 0; i < 2; ++i)
        QObject::connect(w->optVigHis[i], &QRadioButton::toggled, w, [w, i](bool on) {
            if (on)
                w->optVigHis_Click(i);
        });
}
