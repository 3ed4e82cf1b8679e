#pragma once

// "Incidencias": each employee's incidences of a period range summed by kind,
// day kinds and hour kinds apart, the days priced at the daily salary.

#include "Catalogs.h"
#include "Form.h"
#include "Incidences.h"
#include "SelectionWiring.h"

class ReportRun;

namespace sql {
class Recordset;
}

class frmRep_202 : public Form, public PeriodSelection
{
    Q_OBJECT
public:
    explicit frmRep_202(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Incidencias "

    void cmdDoReport_Click();

    QGroupBox *fraRep_202;
    QGroupBox *fraEmpsIncluir;
    ControlArray<QRadioButton> optEmpsIncluir{QStringLiteral("optEmpsIncluir")};
    QPushButton *cmdExitRep_202;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void WriteEmployeeRow(const sql::Recordset &rs, Run &st, const incidences::IncidenceSums &sums);
    void WriteSheetTotals(int &row, const QString &label, int firstRow, int lastRow, const QString &subtotalRows);
    int chosenOrder() const;
};
