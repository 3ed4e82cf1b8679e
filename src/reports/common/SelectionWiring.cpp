/*
 * Wires a PeriodSelection window once its blocks and exit button exist: the code-range editor, the
 * history cascade, the run button's enabling and the department check, each parented to the
 * window.
 */
#include "SelectionWiring.h"

#include "EmployeeWindowParts.h"
#include "Form.h"
#include "PeriodCascade.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "TypedComboPair.h"

#include <QComboBox>
#include <QLabel>

void PeriodSelection::WireSelection(Form *window, QAbstractButton *exitButton)
{
    m_codeRange = BuildCodeRangeEditor(*this, exitButton, window);
    m_cascade = BuildHistoryCascade(*this, window);
    QObject::connect(m_cascade, &PeriodCascade::periodsChanged, window,
                     [this, window] { cmdDoReport->setEnabled(window->firstActivationDone() && m_cascade->realPeriods()); });
    QObject::connect(window, &Form::firstActivated, window, [this] { cmdDoReport->setEnabled(m_cascade->realPeriods()); });
    m_deptCheck = DepartmentRangeCheck(cboDep, window);
}

void PeriodSelection::SetCascadeMode(int index)
{
    // Index 0 is "Vigente", and any other index counts as "Histórico".
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void PeriodSelection::FillDeptoRange() { FillDepartmentRange(cboDep, lblRangoDep[1], m_departments); }
