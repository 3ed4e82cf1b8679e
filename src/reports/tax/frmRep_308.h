#pragma once

// "Recálculo Impuesto desde 2008": the monthly ISR and employment subsidy of
// the periods of a month recalculated on a 30.4-day month with the company's
// monthly tables, set against what the payroll withheld and delivered.

#include "Catalogs.h"
#include "Controls.h"
#include "Form.h"
#include "MonthPeriods.h"

class AnimationControl;
class CodeRangeEditor;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;
class TypedComboPair;

class frmRep_308 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_308(QWidget *parent = nullptr);
    ~frmRep_308() override;

    static QString ReportTitle();   // " Recálculo Impuesto Año 2008 y Posteriores "

    void cboTipPer_Click();
    void cboYear_Click();
    void cboMonth_Click();
    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_308_Click();

    void FillTablasCalc();
    void SelectDefaultTablasCalc(int exercise);
    qint32 typeId() const;   // the chosen period type's id
    int exercise() const { return m_exercise; }
    int month() const { return m_month; }
    const monthlyrecalc::MonthPeriods &monthPeriods() const { return m_periods; }

    QGroupBox *fraRep_308;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjer;
    QComboBox *cboYear;
    QLabel *lblMes;
    QComboBox *cboMonth;
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    QFrame *fraInfoMes;
    ControlArray<QLabel> lblInfoMes{QStringLiteral("lblInfoMes")};
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    ControlArray<QLabel> lblDiasRangoPer{QStringLiteral("lblDiasRangoPer")};
    QLabel *lblTablasCalculo;
    ControlArray<QLabel> LlblTablaCalc{QStringLiteral("LlblTablaCalc")};
    ControlArray<QComboBox> cboTablaCalc{QStringLiteral("cboTablaCalc")};
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_308;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;

private:
    struct Run;
    void ShowYearPeriods();
    void ShowMonthPeriods();
    void ShowRangeDays();
    void EnableReportButton();
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void WriteEmployeeRow(Run &st);

    TextGrid m_periodTypes;
    int m_typeCount = 0;
    int m_exercise = 0;
    int m_month = -99;
    monthlyrecalc::MonthPeriods m_periods;
    CodeRangeEditor *m_codeRange = nullptr;
    TypedComboPair *m_periodCheck = nullptr;
    bool m_filling = false;
};
