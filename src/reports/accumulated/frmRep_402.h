#pragma once

// "Acumulados ISR", "Acumulados IMSS/ISN" and "Acumulados ISR Ex/Gr": each
// employee's accumulated perceptions, deductions and obligations over period
// ranges of one exercise, with the taxed and exempt parts of the chosen base,
// group and global totals, and employees linked by an extra field shown as one.

#include "AccumOrderBlock.h"
#include "Currency.h"
#include "LinkedReview.h"

#include <QStringList>

class ReportRun;

class frmRep_402 : public LinkedReviewWindow, public AccumOrderBlock
{
    Q_OBJECT
public:
    explicit frmRep_402(QWidget *parent = nullptr);

    void cmdDoReport_Click() override;
    void cmdExitRep_402_Click() { cmdExitRep_Click(); }
    void optISR_IMSS_ISN_Click(int index);

    bool isImssIsn() const { return m_bIMSSISN; }
    bool isExGr() const { return m_bExGr; }
    bool baseISR() const { return m_bISR; }
    bool baseIMSS() const { return m_bIMSS; }
    bool baseISN() const { return m_bISN; }
    Currency factorNoDeduc() const { return m_cFactorNoDeduc; }
    // Linked employees of the last run left out because the report's selection
    // does not hold them (their codes).
    const QStringList &linkedLeftOut() const { return m_linkedLeftOut; }

    QGroupBox *&fraRep_402_00 = fraRep_00;
    QGroupBox *&fraRep_402 = fraRep;
    QGroupBox *fraISR_IMSS_ISN = nullptr;
    ControlArray<QRadioButton> optISR_IMSS_ISN{QStringLiteral("optISR_IMSS_ISN")};
    QLabel *lblFacNoDedExe = nullptr;
    QPushButton *&cmdExitRep_402 = cmdExitRep;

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
    qint64 BuildTempTables(ReportRun &run, const Run &st, bool &linked);
    void WriteSheetHeader(const Run &st);
    void WriteEmployeeData(Run &st, const EmpRecord &e);
    void WriteEmployeeBlock(Run &st, const Block &block, bool write, bool accumulate, bool counts);
    void WriteSheetTotals(Run &st, int firstRow, int lastRow);
    void CloseGroup(Run &st);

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
