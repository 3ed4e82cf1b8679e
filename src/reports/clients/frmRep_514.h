#pragma once

// "Transfers POLQUA": one concept of one period per employee with the
// employee's bank data, and the commission, IVA and total to invoice as
// formulas on two rate cells the user fills in, with totals and a summary.

#include "ControlBlocks.h"
#include "Form.h"

class PeriodCascade;
class QDateEdit;
class ReportRun;

class frmRep_514 : public Form, public RunBlock, public TypeModeBlock, public SinglePeriodBlock, public OrderBlock
{
    Q_OBJECT
public:
    explicit frmRep_514(QWidget *parent = nullptr);

    void cmdDoReport_Click();
    void optPDO_Click(int index);
    void cboPer_Click();
    void dtpFecha_Change();
    void EnableReportButton();
    PeriodCascade *cascade() const { return m_cascade; }

    QGroupBox *fraRep_514;
    QGroupBox *fraPDO;
    ControlArray<QRadioButton> optPDO{QStringLiteral("optPDO")};
    QLabel *lblConcepto;
    QComboBox *cboConcepto;
    QLabel *lblFechas;
    QDateEdit *dtpFecha;
    QLabel *lblFechaDsc;
    QPushButton *cmdExitRep_514;

protected:
    void firstActivate() override;

private:
    void runReport(ReportRun &run);
    qint64 BuildTempTables(ReportRun &run, bool closed);
    void WriteSheetHeader(int order);

    PeriodCascade *m_cascade = nullptr;
};
