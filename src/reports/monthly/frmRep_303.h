#pragma once

// "Provisión Aguinaldo": each employee active in a month of an exercise with
// the Christmas-bonus days of the benefit table, the days worked, the bonus
// earned and the share of it that the month provisions.

#include "BonusProvision.h"
#include "ControlBlocks.h"
#include "Form.h"

#include <QHash>

class ReportRun;

namespace sql {
class Recordset;
}

class frmRep_303 : public Form, public RunBlock, public OrderBlock
{
    Q_OBJECT
public:
    explicit frmRep_303(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Provisión Aguinaldo "

    void cmdDoReport_Click();
    void cboYear_Click();
    void cboMonth_Click();

    int chosenExercise() const { return m_exercise; }
    int chosenMonth() const { return m_month; }

    QGroupBox *fraRep_303;
    QLabel *lblEjer;
    QComboBox *cboYear;
    QLabel *lblMes;
    QComboBox *cboMonth;
    QGroupBox *fraSueldo;
    QLabel *lblSueldo;
    ControlArray<QRadioButton> optSueldo{QStringLiteral("optSueldo")};
    QPushButton *cmdExitRep_303;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void BuildTempTables(ReportRun &run);
    void LoadLookups(Run &st);
    void WriteSheetHeader(const Run &st);
    void WriteGroupHeadings(const sql::Recordset &rs, Run &st);
    void WriteEmployeeRow(const sql::Recordset &rs, Run &st);
    void WriteSubtotalRow(int &row, const QString &caption, int order, int firstRow, int lastRow,
                          const QString &listedRows, bool shaded);
    void WriteClosingTotals(Run &st);

    int m_currentExercise = 0;
    int m_exercise = 0;
    int m_month = -99;
};
