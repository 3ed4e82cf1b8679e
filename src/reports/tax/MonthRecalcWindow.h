#pragma once

// What the two monthly tax recalculations share: the window (period type ->
// exercise -> month -> first and last period, the monthly table lists, the
// order and the code range) and the run over #Temp_EmpsMovs with department
// groups and totals. Each rule set supplies its tables, its header and its
// employee row.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Currency.h"
#include "Form.h"
#include "MonthBlock.h"
#include "MonthPeriods.h"
#include "TariffTable.h"

#include <QDate>

#include <functional>

class CodeRangeEditor;
class QFrame;
class ReportRun;
class TypedComboPair;

class MonthRecalcWindow : public Form, public RunBlock, public TypeModeBlock, public MonthBlock, public CodeRangeBlock,
                          public OrderBlock
{
    Q_OBJECT
public:
    struct Layout
    {
        QString id;                 // "308": fraRep_308, cmdExitRep_308
        QString caption;            // the frame's caption
        QStringList tableKinds;     // the label beside each table list
        int leftColumnShift = 0;    // twips the month and what follows move down in the left column
    };

    void cboTipPer_Click();
    void cboYear_Click();
    void cboMonth_Click();
    void cmdDoReport_Click();

    qint32 typeId() const;   // the chosen period type's id
    int exercise() const { return m_exercise; }
    int month() const { return m_month; }
    const monthlyrecalc::MonthPeriods &monthPeriods() const { return m_periods; }

    QGroupBox *fraRep;
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    QFrame *fraInfoMes;
    ControlArray<QLabel> lblDiasRangoPer{QStringLiteral("lblDiasRangoPer")};
    QLabel *lblTablasCalculo;
    ControlArray<QLabel> LlblTablaCalc{QStringLiteral("LlblTablaCalc")};
    ControlArray<QComboBox> cboTablaCalc{QStringLiteral("cboTablaCalc")};
    QPushButton *cmdExitRep;

protected:
    explicit MonthRecalcWindow(const Layout &layout, QWidget *parent);

    // The state of one run, shared by the loop and the rule set's writers.
    struct Run
    {
        int order = 1;
        QString codeFrom, codeTo;
        qint32 tables[3] = {0, 0, 0};
        QString tableNames[3];
        TariffTable tariffs[3];

        int row = 4;
        int firstRow = 5;
        qint64 prevDept = -1;
        QString deptNumber, deptName;
        QString subtotalRows;

        // The employee being written.
        QString code, name, status, rfc, homoclave, curpi, curpf, typeName;
        QDate hired, left, reentered, born;
        Currency amounts[8];
    };

    void firstActivate() override;
    // The exercise shown first and how many years before it the list offers.
    virtual void firstExercise(int &exercise, int &before) = 0;
    virtual void FillTablasCalc() = 0;
    virtual void chooseFirstTables() = 0;
    virtual void exerciseChanged() {}
    // What else must hold for "Generar Reporte" to be enabled.
    virtual bool readyToRun() const { return true; }
    // Whether the typed numbers are within what they mean; a window refuses the run by
    // naming the box that is not.
    virtual bool numbersInRange() { return true; }
    virtual void prepareRun(Run &) {}
    virtual int lastSumColumn() const = 0;
    virtual void WriteSheetHeader(const Run &st) = 0;
    virtual void WriteEmployeeRow(Run &st) = 0;

    void ShowYearPeriods();
    void ShowMonthPeriods();
    void ShowRangeDays();
    void EnableReportButton();
    // The table lists filled from the tables whose description meets `where`, each in
    // the list listOf gives for its upper-cased description.
    void FillTableLists(const QString &where, const std::function<int(const QString &)> &listOf);
    // The sheet's name and titles ("rates" after the title's first words, the chosen tables
    // and the exercise after them) and its columns: the amounts up to lastSumColumn(), then
    // the RFC, the CURP and the period type.
    void WriteRecalcSheetHeader(const Run &st, const QString &rates, const QString &captions) const;
    // The employee's identity and the payroll's amounts (columns 1 to 11); the days recalculated.
    int WriteEmployeeAmounts(const Run &st) const;
    // The recalculated balance to pay (12) or in favour (13), its differences from the
    // first and the second amount delivered (14, 15) and the first difference split by sign.
    static void WriteBalance(const Run &st, Currency balance);
    // Marks the days cell of a row that could not be recalculated.
    static void MarkWithoutDays(const Run &st, int days, const QString &what);

private:
    void runReport(ReportRun &run);
    // The subtitle of the sheet: type, periods with their dates, codes and order.
    QString SheetSubtitle(const Run &st) const;
    // The columns from "Cod" to "Días" and the RFC, CURP and period-type texts after lastSumColumn().
    void WriteEmployeeIdentity(const Run &st) const;
    // Period days less absence days, as a 16-bit count.
    static int EmployeeDays(const Run &st);

    Layout m_layout;
    TextGrid m_periodTypes;
    int m_typeCount = 0;
    int m_exercise = 0;
    int m_month = -99;
    monthlyrecalc::MonthPeriods m_periods;
    CodeRangeEditor *m_codeRange = nullptr;
    TypedComboPair *m_periodCheck = nullptr;
    bool m_filling = false;
};
