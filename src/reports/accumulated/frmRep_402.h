#pragma once

// "Acumulados ISR", "Acumulados IMSS/ISN" and "Acumulados ISR Ex/Gr": each
// employee's accumulated perceptions, deductions and obligations over period
// ranges of one exercise, with the taxed and exempt parts of the chosen base,
// group and global totals, and employees linked by an extra field shown as one.

#include "Controls.h"
#include "Currency.h"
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

class frmRep_402 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_402(QWidget *parent = nullptr);
    ~frmRep_402() override;

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_402_Click();
    void optVigHis_Click(int index);
    void cboTipPrest_Click();
    void optISR_IMSS_ISN_Click(int index);
    void chkSoloTots_Click();
    void cboEmpsVincu_Click();
    void cmdShowEmpsVincu_Click();
    void cmdExitShowEmpsVincu_Click();
    void EnableReportButton();

    bool isImssIsn() const { return m_bIMSSISN; }
    bool isExGr() const { return m_bExGr; }
    bool baseISR() const { return m_bISR; }
    bool baseIMSS() const { return m_bIMSS; }
    bool baseISN() const { return m_bISN; }
    Currency factorNoDeduc() const { return m_cFactorNoDeduc; }
    PeriodCascade *cascade() const { return m_cascade; }
    PeriodRangeList *ranges() const { return m_ranges; }
    // Linked employees of the last run left out because the report's selection
    // does not hold them (their codes).
    const QStringList &linkedLeftOut() const { return m_linkedLeftOut; }

    QGroupBox *fraRep_402_00;
    QGroupBox *fraRep_402;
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
    QGroupBox *fraISR_IMSS_ISN;
    ControlArray<QRadioButton> optISR_IMSS_ISN{QStringLiteral("optISR_IMSS_ISN")};
    QLabel *lblTipPrest;
    QComboBox *cboTipPrest;
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QCheckBox *chkSoloTots;
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QLabel *lblFacNoDedExe;
    QLabel *lblEmpsVincu;
    QComboBox *cboEmpsVincu;
    QPushButton *cmdShowEmpsVincu;
    QGroupBox *fraShowEmpsVincu;
    QListWidget *lstShowEmpsVincu;
    QPushButton *cmdExitShowEmpsVincu;
    QLabel *lblMessage;
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_402;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;

public:
    // The run's pieces (frmRep_402_Run.h).
    struct Run;
    struct Block;
    struct Accumulator;
    struct EmpRecord;

private:
    void runReport(ReportRun &run);
    LinkedReviewSwitch reviewSwitch() const;
    qint64 BuildTempTables(ReportRun &run, const Run &st, bool &linked);
    void WriteSheetHeader(const Run &st);
    void WriteEmployeeData(Run &st, const EmpRecord &e);
    void WriteEmployeeBlock(Run &st, const Block &block, bool write, bool accumulate, bool counts);
    void WriteSheetTotals(Run &st, int firstRow, int lastRow);
    void CloseGroup(Run &st);

    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    QStringList m_texNames;
    QStringList m_numNames;
    QStringList m_linkedLeftOut;
    Currency m_cFactorNoDeduc;
    bool m_bIMSSISN = false;
    bool m_bExGr = false;
    bool m_bISR = true;
    bool m_bIMSS = false;
    bool m_bISN = false;
    bool m_bHasCveAgrSAT = false;
    bool m_bHasTipCveSAT = false;
};
