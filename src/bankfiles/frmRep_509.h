#pragma once

// "Alta Emps Banorte": the payroll-card registration file of the employees
// hired or re-hired in a date range, with its checking workbook.

#include "CardRecord.h"
#include "ControlBlocks.h"
#include "Form.h"

class CodeRangeEditor;
class QDateEdit;
class ReportRun;

class frmRep_509 : public Form, public RunBlock
{
    Q_OBJECT
public:
    explicit frmRep_509(QWidget *parent = nullptr);
    ~frmRep_509() override;

    static QString ReportTitle();   // " Alta de Empleados para Banorte"

    // The defaults as the window's entries hold them now (values 1 to 12).
    cardreg::RegDefaults EnteredDefaults() const;
    void ShowFileName();
    void ShowDateTexts(int index);
    void BuildTempTables(const QString &codeFrom, const QString &codeTo, const QDate &dateFrom, const QDate &dateTo,
                         qint32 &rowCount, ReportRun &run);

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_509_Click();
    void cmdTree_Click();
    void dtpFecha_Change(int index);

    QGroupBox *fraRep_509;
    QLabel *lblPeriodo;
    ControlArray<QDateEdit> dtpFecha{QStringLiteral("dtpFecha")};
    ControlArray<QLabel> lblFechaDsc{QStringLiteral("lblFechaDsc")};
    QCheckBox *chkRangoEmps;
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    QGroupBox *fraDefaults;
    ControlArray<QLabel> lblDefaults{QStringLiteral("lblDefaults")};
    ControlArray<QLineEdit> txtDefaults{QStringLiteral("txtDefaults")};
    ControlArray<QLabel> lblDatos{QStringLiteral("lblDatos")};
    ControlArray<QLineEdit> txtDatos{QStringLiteral("txtDatos")};
    QLabel *lblFileName;
    QLabel *lblFileNameValor;
    QLabel *lblPath;
    QLabel *lblPathValor;
    QPushButton *cmdTree;
    QPushButton *cmdExitRep_509;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runReport(ReportRun &run);
    void formatBox(QLineEdit *box);

    CodeRangeEditor *m_codeRange = nullptr;
};
