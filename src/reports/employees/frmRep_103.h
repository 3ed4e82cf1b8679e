/*
 * Declares the anniversary report window. It combines the Form base with the RunBlock,
 * EmployeeTypesBlock and OrderBlock mixins. Its handlers cover the all-or-anniversary option
 * buttons, the year, month and date pickers, the benefit-type and department choices, and the run,
 * abort and exit buttons. The private runReport takes a ReportRun, and the window keeps the
 * anniversary data, the department grid and a list of period type ids.
 */
#pragma once

// "Aniversario Empleados": employees by seniority, or those whose anniversary
// falls in a chosen month, with their entitlements, integrated salary and
// vacation balance.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Form.h"
#include "SeniorityReport.h"
#include "StatusDateRanges.h"

#include <QList>

class QDateEdit;
class ReportRun;

class frmRep_103 : public Form, public RunBlock, public EmployeeTypesBlock, public OrderBlock
{
    Q_OBJECT
public:
    explicit frmRep_103(QWidget *parent = nullptr);

    static QString ReportTitle();

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_103_Click();
    void cboTipPrest_Click();
    void optTodosAniv_Click(int index);
    void cboYearMonth_Click();
    void dtpFecha_Change();
    void EnableReportButton();

    QGroupBox *fraRep_103;
    QLabel *lblDepto;
    QComboBox *cboDepto;
    QList<QRadioButton *> optTodosAniv;
    QDateEdit *dtpFecha;
    QLabel *lblFechaDsc;
    QLabel *lblEjer;
    QComboBox *cboYear;
    QLabel *lblMes;
    QComboBox *cboMonth;
    QLabel *lblFec_AlMes;
    QPushButton *cmdExitRep_103;

protected:
    void firstActivate() override;

private:
    void runReport(ReportRun &run);
    seniority::AnniversaryData m_data;
    TextGrid m_departments;
    QList<qint32> m_periodTypeIds;
};
