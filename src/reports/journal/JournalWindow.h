#pragma once

// The window the journal-entry exports share: one payroll period (type,
// exercise, "Vigente" or "Histórico", number) and "Generar Póliza".

#include "Form.h"
#include "Controls.h"

class AnimationControl;
class PeriodCascade;
class QComboBox;
class QDate;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;

class JournalWindow : public Form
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
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;
    virtual void runReport(ReportRun &run) = 0;
    // First activation, before the period types are read.
    virtual void beforePeriodTypes() {}
    // Besides real periods, what the run button needs.
    virtual bool runAllowed() const { return true; }
    void updateRunButton();
    // After the run's tables are built: false, with the log text of "Póliza NO Generada",
    // when the build was aborted or found no line (omitted: movements that reach none).
    bool entryFound(ReportRun &run, qint64 lines, qint64 omitted);
    // The workbook handed over, then the closing warning when there is one.
    void deliverEntry(ReportRun &run, int lastRow, const QString &warning, const QString &title = QString());

private:
    Options m_options;
    PeriodCascade *m_cascade = nullptr;
};

// "Periodo Semanal" -> "Semanal": the word "Periodo" in any mix of capitals taken out.
QString JournalPeriodTypeName(const QString &name);
