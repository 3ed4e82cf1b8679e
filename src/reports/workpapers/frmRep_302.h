#pragma once

// "ISN (Impuesto Sobre Nóminas)": the state payroll tax of a month per employee,
// the tax due as formulas on a rate cell, grouped and subtotalled by the order.

#include "Currency.h"
#include "Form.h"
#include "SpanWindow.h"

class ReportRun;

class frmRep_302 : public Form, public MonthWindowBlocks
{
    Q_OBJECT
public:
    explicit frmRep_302(QWidget *parent = nullptr);

    static QString ReportTitle();   // " ISN (Impuesto Sobre Nóminas)"

    void cmdDoReport_Click();
    void cboMonth_Click();
    void cboTipPrest_Click();
    // The rate proposed by the state-tax obligation concepts' descriptions, "###0.00".
    QString GetDefaultPctgeImpEst() const;

    PeriodSpanRanges *spans() const { return m_spans; }

    QGroupBox *fraRep_302;
    QLabel *lblPctgeImpEst;
    QLineEdit *txtPctgeImpEst;
    QPushButton *cmdExitRep_302;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void WriteEmployeeRow(Run &st);
    void WriteSubtotalRow(Run &st, int firstRow, int lastRow, const QString &caption, bool isGroup);

    PeriodSpanRanges *m_spans = nullptr;
};
