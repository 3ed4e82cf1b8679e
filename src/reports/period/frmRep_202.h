#pragma once

// "Incidencias": each employee's incidences of a period range summed by kind,
// day kinds and hour kinds apart, the days priced at the daily salary.

#include "Catalogs.h"
#include "Controls.h"
#include "Form.h"
#include "Incidences.h"

class AnimationControl;
class CodeRangeEditor;
class PeriodCascade;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;
class TypedComboPair;

namespace sql {
class Recordset;
}

class frmRep_202 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_202(QWidget *parent = nullptr);
    ~frmRep_202() override;

    static QString ReportTitle();   // " Incidencias "

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_202_Click();
    void optVigHis_Click(int index);
    void FillDeptoRange();

    PeriodCascade *cascade() const { return m_cascade; }
    TypedComboPair *departmentCheck() const { return m_deptCheck; }

    QGroupBox *fraRep_202;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjerPerTrabajo;
    QGroupBox *fraHisVig;
    ControlArray<QRadioButton> optVigHis{QStringLiteral("optVigHis")};
    QLabel *lblEjer;
    QComboBox *cboYear;
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    QGroupBox *fraRangoDeps;
    ControlArray<QLabel> lblRangoDep{QStringLiteral("lblRangoDep")};
    ControlArray<QLabel> lblDep{QStringLiteral("lblDep")};
    ControlArray<QComboBox> cboDep{QStringLiteral("cboDep")};
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QGroupBox *fraEmpsIncluir;
    ControlArray<QRadioButton> optEmpsIncluir{QStringLiteral("optEmpsIncluir")};
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_202;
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
    void WriteEmployeeRow(const sql::Recordset &rs, Run &st, const incidences::IncidenceSums &sums);
    void WriteSheetTotals(int &row, const QString &label, int firstRow, int lastRow, const QString &subtotalRows);
    int chosenOrder() const;

    PeriodCascade *m_cascade = nullptr;
    TypedComboPair *m_deptCheck = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    TextGrid m_departments;
};
