#pragma once

// "Percep Vble IMSS": the variable perceptions of an IMSS bimester per employee,
// with the variable and the mixed integrated daily salary as sheet formulas.

#include "Controls.h"
#include "Form.h"
#include "VariablePerceptions.h"

class AnimationControl;
class PeriodSpanRanges;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;

class frmRep_301 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_301(QWidget *parent = nullptr);
    ~frmRep_301() override;

    static QString ReportTitle();   // " Percep Vble IMSS "

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_301_Click();
    void optBim_Click(int index);
    void cboTipPrest_Click();

    // The chosen bimester's days, first and last day.
    varperceptions::Bimester GetBimesterBounds() const;
    PeriodSpanRanges *spans() const { return m_spans; }

    QGroupBox *fraRep_301;
    QLabel *lblTipPrest;
    QComboBox *cboTipPrest;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjer;
    QComboBox *cboYear;
    QGroupBox *fraBim;
    ControlArray<QRadioButton> optBim{QStringLiteral("optBim")};
    QLabel *lblBim;
    ControlArray<QLabel> lblInfoBim{QStringLiteral("lblInfoBim")};
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblDifPer{QStringLiteral("lblDifPer")};
    QPushButton *cmdUpdatePer;
    QPushButton *cmdDelPer;
    QListWidget *lstPers;
    QGroupBox *fraDiaTraBim;
    ControlArray<QRadioButton> optDiaTraBim{QStringLiteral("optDiaTraBim")};
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_301;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void WriteSheetTotals(int &row, int firstRow, int lastRow);
    int chosenOrder() const;

    PeriodSpanRanges *m_spans = nullptr;
    Currency m_uma;   // in force when the bimester's salary applies: the mixed SDI's cap is 25 of it
};
