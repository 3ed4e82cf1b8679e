#pragma once

// "Percep Vble IMSS": the variable perceptions of an IMSS bimester per employee,
// with the variable and the mixed integrated daily salary as sheet formulas.

#include "Form.h"
#include "SpanWindow.h"
#include "VariablePerceptions.h"

class ReportRun;

class frmRep_301 : public Form, public SpanWindowBlocks
{
    Q_OBJECT
public:
    explicit frmRep_301(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Percep Vble IMSS "

    void cmdDoReport_Click();
    void optBim_Click(int index);
    void cboTipPrest_Click();

    // The chosen bimester's days, first and last day.
    varperceptions::Bimester GetBimesterBounds() const;
    PeriodSpanRanges *spans() const { return m_spans; }

    QGroupBox *fraRep_301;
    QGroupBox *fraBim;
    ControlArray<QRadioButton> optBim{QStringLiteral("optBim")};
    QLabel *lblBim;
    ControlArray<QLabel> lblInfoBim{QStringLiteral("lblInfoBim")};
    QGroupBox *fraDiaTraBim;
    ControlArray<QRadioButton> optDiaTraBim{QStringLiteral("optDiaTraBim")};
    QPushButton *cmdExitRep_301;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void WriteSheetTotals(int &row, int firstRow, int lastRow);

    PeriodSpanRanges *m_spans = nullptr;
    Currency m_uma;   // in force when the bimester's salary applies: the mixed SDI's cap is 25 of it
};
