#pragma once

// "Edo Cta un Concepto" / "Edo Cta N Conceptos": per employee, the amounts of
// one concept, or of several signed concepts, in one column per closed period
// of a range, with group subtotals, totals and notes on doubtful movements.

#include "Controls.h"
#include "Form.h"
#include "Rep401Data.h"

class AnimationControl;
class CodeRangeEditor;
class PeriodCascade;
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

class frmRep_401 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_401(QWidget *parent = nullptr);
    ~frmRep_401() override;

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_401_Click();
    void optPDO_Click(int index);
    void cmdUpdateConcep_Click();
    void cmdDelConcep_Click();
    void chkSoloTots_Click();
    void EnableReportButton();
    void EnableDelConcep();

    bool multiConceptMode() const { return m_multi; }
    PeriodCascade *cascade() const { return m_cascade; }

    QGroupBox *fraRep_401;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjerPerTrabajo;
    QLabel *lblEjer;
    QComboBox *cboYear;
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    QGroupBox *fraPDO;
    ControlArray<QRadioButton> optPDO{QStringLiteral("optPDO")};
    QComboBox *cboConcepto;
    QLabel *lblSigno;
    QComboBox *cboSigno;
    QPushButton *cmdUpdateConcep;
    QPushButton *cmdDelConcep;
    QListWidget *lstConceps;
    QCheckBox *chkSumAlgeb;
    QGroupBox *fraDetaFlds;
    ControlArray<QCheckBox> chkDetaFlds{QStringLiteral("chkDetaFlds")};
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QCheckBox *chkSoloTots;
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_401;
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
    QList<rep401::ConceptChoice> chosenConcepts() const;
    void WriteSheetHeader(Run &st);
    void WriteEmployeeBlock(Run &st, const rep401::Matrix &m, bool strong);
    void WriteSubtotalRow(Run &st, const QString &label, int first, int last, bool global, bool dot);
    void WriteSheetTotals(Run &st, const QString &label, bool global, bool dot, int first, int last,
                          const QList<int> &subtotalRows, bool grey);
    void WriteAlgebraicSumRow(Run &st, int firstConceptRow, int columnBase, bool strong);
    void closeGroup(Run &st);

    bool m_multi = false;
    PeriodCascade *m_cascade = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
};
