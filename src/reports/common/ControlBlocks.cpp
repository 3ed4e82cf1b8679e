#include "ControlBlocks.h"

#include "ExtraFieldsFrame.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "WindowBuilding.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace windowbuilding;

void BuildRunBlock(QWidget *window, RunBlock &c, int progressWidth, int animationLeft)
{
    BuildRunButtons(window, c.cmdDoReport, c.cmdAbortar, c.lblDoingReport, c.prgDoingReport, c.anmDoReport,
                    progressWidth, animationLeft);
    BuildCompanyFrame(window, c.fraCompany, c.lblCompany);
}

void BuildSinglePeriodSelector(QWidget *parent, QWidget *infoParent, const QRect &caption, const QRect &list,
                               const QRect &range, const QRect &info, SinglePeriodBlock &c)
{
    c.lblPer = label(parent, QStringLiteral("lblPer"), QStringLiteral("Periodo"), caption);
    SetTag(c.lblPer, QStringLiteral("1"));
    c.cboPer = make<QComboBox>(parent, QStringLiteral("cboPer"), list);
    c.lblRangoPer = label(parent, QStringLiteral("lblRangoPer"), QString(), range);
    SetTag(c.lblRangoPer, QStringLiteral("1"));
    c.lblInfoPer = label(infoParent, QStringLiteral("lblInfoPer"), QString(), info);
}

void BuildSinglePeriodSelector(QWidget *parent, int left, int top, int width, int rangeWidth, int infoWidth,
                               TypeModeBlock &mode, SinglePeriodBlock &c)
{
    BuildTypeModeSelector(parent, left, top, mode);
    mode.cboTipPer->setGeometry(tw(left, top + 240, width, 330));
    mode.lblEjerPerTrabajo->setGeometry(tw(left, top + 620, width, 250));
    mode.fraHisVig->setGeometry(tw(left, top + 890, width, 1350));
    for (int i = 0; i < 2; ++i)
        mode.optVigHis[i]->setGeometry(tw(120 + i * 1300, 250, 1250, 300));
    mode.lblEjer->setGeometry(tw(120, 650, 1000, 250));
    mode.cboYear->setGeometry(tw(120, 900, 1100, 330));
    for (QWidget *w : std::initializer_list<QWidget *>{mode.cboTipPer, mode.optVigHis[0], mode.optVigHis[1], mode.cboYear})
        SetTag(w, QStringLiteral("1"));
    BuildSinglePeriodSelector(mode.fraHisVig, parent, tw(1400, 650, 1000, 250), tw(1400, 900, 1000, 330),
                              tw(2550, 950, rangeWidth, 250), tw(left, top + 2290, infoWidth, 250), c);
}

void BuildExtraFieldsFrame(QWidget *orderFrame, ExtraFieldBlock &c)
{
    c.fraCEN = BuildExtraFieldsFrame(orderFrame, c.lblCENNum, c.cboCENNum, c.lblCENDsc, c.lblCENRango, c.chkRangoCEN,
                                     c.cmdCENInFi, c.txtCENInFi, c.cmdCNEClasif);
}
