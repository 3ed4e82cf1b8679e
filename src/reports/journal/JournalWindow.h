#pragma once

// The window the journal-entry exports share: one payroll period (type,
// exercise, "Vigente" or "Histórico", number) and "Generar Póliza".

#include "ControlBlocks.h"
#include "Form.h"
#include "JournalChecks.h"

#include <QDate>

#include <functional>

class PeriodCascade;
class QRect;
class ReportRun;
class XlWorksheet;

// The line under the period box with the period and its dates (513, 515).
struct PeriodInfoBlock
{
    QLabel *lblInfoPer = nullptr;
};

class JournalWindow : public Form, public RunBlock
{
    Q_OBJECT
public:
    struct Options
    {
        QString number;            // "501": fraRep_501, cmdExitRep_501
        QString frameCaption;      // " Póliza para SOLOMON "
        bool newExerciseResetsType = false;
        int extraHeight = 0;       // twips added under the period columns
        bool secondTypeFirst = false;  // first activation: the second type when there are two or more
        QString invalidMiddle = QStringLiteral("  es Inválido.  Debe estar en el Rango: (");
    };
    // The client firms' entries: taller, opening on the second type, the short range text.
    static Options ClientEntry(const QString &number, const QString &frameCaption, int extraHeight);

    JournalWindow(const Options &options, QWidget *parent);
    ~JournalWindow() override;

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExit_Click();
    void optVigHis_Click(int index);

    PeriodCascade *cascade() const { return m_cascade; }

    // What the run reads from the window.
    struct Choice
    {
        bool historic = true;
        qint32 typeId = 0;
        QString typeName;
        int exercise = 0;
        int period = 0;
        // The period's movement table: closed periods' or the working period's.
        QString movements() const
        {
            return historic ? QStringLiteral("dbo.nom10007") : QStringLiteral("dbo.nom10008");
        }
    };
    Choice choice() const;

    // What every entry's run keeps.
    struct EntryState
    {
        Choice choice;
        QString typeName;   // without the word "Periodo"
        QDate endDate;
        qint64 periodId = 0;
        journal::EntryBalance balance;

        // A line on the entry sheet counts in the balance; one on the missing-account sheet is counted apart.
        void book(bool entrySheet, Currency amount, bool credit, const QString &kind, qint64 number)
        {
            if (entrySheet)
                balance.add(amount, credit, kind, number);
            else
                ++balance.missingAccountLines;
        }
    };
    // The chosen period's start and end; false when it has no row.
    bool periodDates(QDate &start, QDate &end) const;
    // lblInfoPer: prefix, the period and its dates ("Sem 3  2025/01/13 a 2025/01/19"); only prefix without dates.
    QString periodInfo(const QString &prefix) const;

    QGroupBox *fraRep;
    QLabel *lblEjer;
    QComboBox *cboYear;
    ControlArray<QRadioButton> optVigHis{QStringLiteral("optVigHis")};
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjerPerTrabajo;
    QLabel *lblPer;
    QComboBox *cboPer;
    QLabel *lblRangoPer;
    QPushButton *cmdExitRep;

protected:
    void firstActivate() override;
    virtual void runReport(ReportRun &run) = 0;
    // First activation, before the period types are read.
    virtual void beforePeriodTypes() {}
    // Besides real periods, what the run button needs.
    virtual bool runAllowed() const { return true; }
    void updateRunButton();
    // After the run's tables are built: false, with the log text of "Póliza NO Generada",
    // when the build was aborted or found no line (with the movements that reach none).
    bool entryFound(ReportRun &run, qint64 lines, const journal::EntryBalance &balance);
    // The run's start for the import sheets (501, 506): the choice, the tables (build gives the lines found),
    // then false when entryFound refuses, else the period's movements read against the net concept
    // (read once the tables are built) and the period's end.
    bool startEntry(ReportRun &run, EntryState &st, const std::function<qint64()> &build, const qint64 &netConceptId);
    // The workbook handed over, then the closing warning when there is one; lines marked in orange
    // come first in it, under the title "Póliza Con Errores".
    void deliverEntry(ReportRun &run, int lastRow, const QString &warning, int orangeLines = 0);
    // lblInfoPer in the frame at place, kept on the chosen period: the prefix, the number and its dates.
    void BuildPeriodInfo(PeriodInfoBlock &c, const QRect &place, std::function<QString()> prefix);

private:
    Options m_options;
    PeriodCascade *m_cascade = nullptr;
};

// "Periodo Semanal" -> "Semanal": the word "Periodo" in any mix of capitals taken out.
QString JournalPeriodTypeName(const QString &name);

// The run's tables that the entries build alike.
namespace journal {
// SELECT <columns> FROM dbo.nom10002 of one period, by type, exercise and number.
QString PeriodRowSelect(const QString &columns, qint32 typeId, int exercise, int number);
// The chosen period's idperiodo (0 when it has no row).
qint64 ChosenPeriodId(const JournalWindow::Choice &choice);
// #Temp_<table>: the columns of the concepts (dbo.nom10004) that meet the condition.
void CreateConceptTable(ReportRun &run, const QString &table, const QString &columns, const QString &condition);
// #Temp_Movs<name>: the sum of importetotal (Tot) of #Temp_<from> by the columns.
void CreateMovementSums(ReportRun &run, const QString &name, const QString &from, const QString &columns);

// A column of an entry sheet, its title in the title row.
struct EntryColumn
{
    enum class Kind { Text, Amount, General };
    const char *title;
    double width;
    Kind kind = Kind::Text;
    bool centred = false;
};
// The columns of gXlSheet from A on: width, text or the amount format, alignment and title.
void FormatEntryColumns(const QList<EntryColumn> &columns, const QString &amountFormat, int titleRow = 1);
// An import sheet made active: its cells' font size and row height, then (FormatEntryColumns)
// its columns, row 1 printed on every page, the panes frozen at (2, freezeColumn) and row 1 as text.
void FormatImportSheet(XlWorksheet *sheet, double fontSize, double rowHeight, const QList<EntryColumn> &columns,
                       const QString &amountFormat, int freezeColumn);
} // namespace journal
