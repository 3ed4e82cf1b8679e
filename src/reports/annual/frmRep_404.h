#pragma once

// "Pre-Cálculo Anual": the annual adjustment made before the exercise ends,
// each employee's actual amounts plus what the rest of the year should bring
// (daily salary, optionally raised, for the days still to come; the Christmas
// bonus; the daily tax and subsidy), the annual tax on the projected income.

#include "Controls.h"
#include "Form.h"

#include <QStringList>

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

class frmRep_404 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_404(QWidget *parent = nullptr);
    ~frmRep_404() override;

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_404_Click();
    void optVigHis_Click(int index);
    void cboEmpsVincu_Click();
    void cmdShowEmpsVincu_Click();
    void cmdExitShowEmpsVincu_Click();
    void chkSueldoPctge_Click();
    void EnableReportButton();
    // The days of the exercise's periods after the chosen last one, into txtDias.
    void FillRemainingDays();
    // The default table of each list for the exercise.
    void SelectDefaultISRTable(int exercise);

    PeriodCascade *cascade() const { return m_cascade; }
    PeriodRangeList *ranges() const { return m_ranges; }
    int workingExercise() const { return m_formExercise; }

    QGroupBox *fraRep_404_00;
    QGroupBox *fraRep_404;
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
    QLabel *lblDias;
    QLineEdit *txtDias;
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QLabel *lblTitTablaISPT;
    ControlArray<QLabel> lblTablaISPT{QStringLiteral("lblTablaISPT")};
    ControlArray<QComboBox> cboTablaISPT{QStringLiteral("cboTablaISPT")};
    QCheckBox *chkSueldoPctge;
    QLineEdit *txtSueldoPctge;
    QLabel *lblPctge;
    QCheckBox *chkAguiLibre;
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
    QPushButton *cmdExitRep_404;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runReport(ReportRun &run);
    LinkedReviewSwitch reviewSwitch() const;

    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    QStringList m_texNames;
    QStringList m_numNames;
    int m_formExercise = 0;
    // The exercise the tariff lists' defaults were last chosen for.
    int m_tableExercise = 0;
};
