#pragma once

// "Cálculo Anual": each employee's annual income tax recomputed from the
// payroll's annual tariff over the period ranges of one exercise, set against
// the tax withheld and the employment subsidy paid; the differences as sheet
// formulas, and the employees with a difference on a second sheet.

#include "Controls.h"
#include "Form.h"

#include <QStringList>

struct AnnualDataSet;
class AnimationControl;
class CodeRangeEditor;
struct LinkedReviewSwitch;
class PeriodCascade;
class PeriodRangeList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;

class frmRep_403 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_403(QWidget *parent = nullptr);
    ~frmRep_403() override;

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_403_Click();
    void optVigHis_Click(int index);
    void cboEmpsVincu_Click();
    void cmdShowEmpsVincu_Click();
    void cmdExitShowEmpsVincu_Click();
    void EnableReportButton();

    PeriodCascade *cascade() const { return m_cascade; }
    PeriodRangeList *ranges() const { return m_ranges; }
    int workingExercise() const { return m_formExercise; }

    QGroupBox *fraRep_403_00;
    QGroupBox *fraRep_403;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjerPerTrabajo;
    QGroupBox *fraHisVig;
    ControlArray<QRadioButton> optVigHis{QStringLiteral("optVigHis")};
    QLabel *lblEjer;
    QComboBox *cboYear;
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    QPushButton *cmdUpdatePer;
    QListWidget *lstPers;
    QPushButton *cmdDelPer;
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QLabel *lblTablaISPT;
    QComboBox *cboTablaISPT;
    QCheckBox *chkConcep44;
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QLabel *lblEmpsVincu;
    QComboBox *cboEmpsVincu;
    QPushButton *cmdShowEmpsVincu;
    QGroupBox *fraShowEmpsVincu;
    QListWidget *lstShowEmpsVincu;
    QPushButton *cmdExitShowEmpsVincu;
    QLabel *lblMessage;
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_403;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;

public:
    // The run's pieces (frmRep_403_Run.h).
    struct Run;
    using DataSet = AnnualDataSet;

private:
    void runReport(ReportRun &run);
    LinkedReviewSwitch reviewSwitch() const;
    void WriteSheetHeader(const Run &st, const QStringList &differenceTitles);

    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    QStringList m_texNames;
    QStringList m_numNames;
    int m_formExercise = 0;
};
