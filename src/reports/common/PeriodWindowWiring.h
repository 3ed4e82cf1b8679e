#pragma once

// What the period windows build and wire alike beyond their blocks and foot
// (ControlBlocks.h, RunOutcome.h): the order options, the one-period choice of the
// payroll register and the envelope windows (its cascade and its opening with the
// department and extra-field ranges), and the exit of the windows that keep defaults.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "ExtraFieldsFrame.h"
#include "OptionArrays.h"
#include "PeriodCascade.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "WindowBuilding.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

// The order frame fraOrden at `place` with its title and one option per caption at
// optionPlace(i). Returns the frame.
template <class Place>
QGroupBox *BuildOrderOptions(QWidget *parent, const QRect &place, const QString &title, OrderBlock &c,
                             const QStringList &captions, Place optionPlace)
{
    c.fraOrden = windowbuilding::make<QGroupBox>(parent, QStringLiteral("fraOrden"), place);
    c.fraOrden->setTitle(title);
    AddCaptionedArray(c.fraOrden, c.optOrden, captions, optionPlace);
    return c.fraOrden;
}

// The cascade of one period (cboPer): every period of the type's history listed, the
// exercise kept when the type changes, the working period on a narrow label. A new
// choice shows the period's line (showInfo) and then sets the run button (enableRun).
inline PeriodCascade *BuildOnePeriodCascade(QObject *owner, const TypeModeBlock &mode, const SinglePeriodBlock &period,
                                            const std::function<void()> &showInfo,
                                            const std::function<void()> &enableRun)
{
    auto *cascade = new PeriodCascade(
        {mode.cboTipPer, mode.cboYear, period.cboPer, nullptr, mode.lblEjerPerTrabajo, period.lblRangoPer},
        {.historicoClosedOnly = false, .typeResetsExercise = false, .narrowWorkingLabel = true,
         .invalidMiddle = QStringLiteral("  es Inválido. Rango: (")},
        owner);
    QObject::connect(cascade, &PeriodCascade::periodsChanged, owner, [showInfo, enableRun] {
        showInfo();
        enableRun();
    });
    QObject::connect(period.cboPer, &QComboBox::currentIndexChanged, owner, [showInfo] { showInfo(); });
    return cascade;
}

// The first activation of the windows of one payroll period with department and
// extra-field ranges: the default type's history ("Histórico"), the whole department
// range and the first extra numeric field with its name.
inline void OpenPeriodAndRanges(PeriodCascade *cascade, const TypeModeBlock &mode, const DepartmentRangeBlock &deps,
                                TextGrid &departments, const ExtraFieldBlock &cen, QStringList &cenNames)
{
    cascade->load();
    cascade->selectDefaultType();
    mode.optVigHis[1]->setChecked(true);
    cascade->fillPeriods();
    FillDepartmentRange(deps.cboDep, deps.lblRangoDep[1], departments);
    FillCENCombo(cen.cboCENNum, cenNames);
    cen.cboCENNum->setCurrentIndex(0);
    ShowExtraFieldName(cen.cboCENNum, cen.lblCENDsc, cenNames);
}
