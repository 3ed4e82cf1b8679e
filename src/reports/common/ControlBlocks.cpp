#include "ControlBlocks.h"

#include "ExtraFieldsFrame.h"
#include "RunButtons.h"
#include "SelectionFrames.h"

void BuildRunBlock(QWidget *window, RunBlock &c, int progressWidth, int animationLeft)
{
    BuildRunButtons(window, c.cmdDoReport, c.cmdAbortar, c.lblDoingReport, c.prgDoingReport, c.anmDoReport,
                    progressWidth, animationLeft);
    BuildCompanyFrame(window, c.fraCompany, c.lblCompany);
}

void BuildTypeModeSelector(QWidget *parent, int left, int top, TypeModeBlock &c)
{
    BuildTypeModeSelector(parent, left, top,
                          TypeModeControls{c.lblTipPer, c.cboTipPer, c.lblEjerPerTrabajo, c.fraHisVig, c.optVigHis,
                                           c.lblEjer, c.cboYear});
}

void BuildPeriodSelector(QWidget *parent, int left, int top, PeriodPairBlock &c)
{
    BuildPeriodSelector(parent, left, top,
                        PeriodSelectorControls{c.lblTipPer, c.cboTipPer, c.lblEjerPerTrabajo, c.fraHisVig, c.optVigHis,
                                               c.lblEjer, c.cboYear, c.lblPer, c.cboPer, c.lblRangoPer});
}

void BuildCodeRangeFrame(QWidget *parent, int left, int top, CodeRangeBlock &c, int width, int height)
{
    BuildCodeRangeFrame(parent, left, top,
                        CodeRangeControls{c.fraRangoEmps, c.chkRangoEmps, c.lblInfoRangoEmps, c.cmdCodInFi, c.txtCodIniFin},
                        width, height);
}

void BuildDepartmentRangeFrame(QWidget *parent, int left, int top, int width, int height, DepartmentRangeBlock &c)
{
    BuildDepartmentRangeFrame(parent, left, top, width, height,
                              DepartmentRangeControls{c.fraRangoDeps, c.lblDep, c.cboDep, c.lblRangoDep});
}

void BuildExtraFieldsFrame(QWidget *orderFrame, ExtraFieldBlock &c)
{
    c.fraCEN = BuildExtraFieldsFrame(orderFrame, c.lblCENNum, c.cboCENNum, c.lblCENDsc, c.lblCENRango, c.chkRangoCEN,
                                     c.cmdCENInFi, c.txtCENInFi, c.cmdCNEClasif);
}
