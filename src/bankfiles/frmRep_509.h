#pragma once

// "Alta Emps Banorte": the payroll-card registration file of the employees
// hired or re-hired in a date range, with its checking workbook.

#include "CardRecord.h"
#include "ControlBlocks.h"
#include "DatedRange.h"
#include "Form.h"
#include "OutputWindow.h"

class CodeRangeEditor;
class ReportRun;

class frmRep_509 : public Form, public RunBlock, public DatedRangeBlock, public CodeRangeBlock, public OutputFolderBlock
{
    Q_OBJECT
public:
    explicit frmRep_509(QWidget *parent = nullptr);
    ~frmRep_509() override;

    static QString ReportTitle();   // " Alta de Empleados para Banorte"

    // The defaults as the window's entries hold them now (values 1 to 12).
    cardreg::RegDefaults EnteredDefaults() const;
    void ShowFileName();
    void BuildTempTables(const QString &codeFrom, const QString &codeTo, const QDate &dateFrom, const QDate &dateTo,
                         qint32 &rowCount, ReportRun &run);

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_509_Click();
    void dtpFecha_Change(int index);

    QGroupBox *fraRep_509;
    QGroupBox *fraDefaults;
    ControlArray<QLabel> lblDefaults{QStringLiteral("lblDefaults")};
    ControlArray<QLineEdit> txtDefaults{QStringLiteral("txtDefaults")};
    ControlArray<QLabel> lblDatos{QStringLiteral("lblDatos")};
    ControlArray<QLineEdit> txtDatos{QStringLiteral("txtDatos")};
    QLabel *lblFileName;
    QLabel *lblFileNameValor;
    QPushButton *cmdExitRep_509;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runReport(ReportRun &run);
    void formatBox(QLineEdit *box);

    CodeRangeEditor *m_codeRange = nullptr;
};
