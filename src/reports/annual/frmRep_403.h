#pragma once

// "Cálculo Anual": each employee's annual income tax recomputed from the
// payroll's annual tariff over the period ranges of one exercise, set against
// the tax withheld and the employment subsidy paid; the differences as sheet
// formulas, and the employees with a difference on a second sheet.

#include "AnnualWindow.h"

#include <QStringList>

struct AnnualDataSet;
class QComboBox;
class QLabel;

class frmRep_403 : public AnnualWindow
{
    Q_OBJECT
public:
    explicit frmRep_403(QWidget *parent = nullptr);

    void cmdExitRep_403_Click() { cmdExitRep_Click(); }

    QGroupBox *&fraRep_403_00 = fraRep_00;
    QGroupBox *&fraRep_403 = fraRep;
    QLabel *lblTablaISPT = nullptr;
    QComboBox *cboTablaISPT = nullptr;
    QPushButton *&cmdExitRep_403 = cmdExitRep;

    // The run's pieces (frmRep_403_Run.h).
    struct Run;
    using DataSet = AnnualDataSet;

protected:
    void FillTables() override;
    void SelectDefaultTables(int exercise) override;
    bool ReadyToRun() const override;

private:
    void runReport(ReportRun &run) override;
    void WriteSheetHeader(const Run &st, const QStringList &differenceTitles);
};
