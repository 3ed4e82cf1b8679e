#pragma once

// One window for two printed documents of a payroll period: the time-clock
// cards of a range of employees, typed into Word (mode "0"), and the
// settlement letter of one employee who has left, written into a sheet
// (mode "1").

#include "DocumentWindow.h"
#include "Form.h"

#include <QDate>

class CodeRangeEditor;
class PeriodCascade;
class ReportRun;

class frmRep_504 : public Form, public RunBlock, public TypeModeBlock, public SinglePeriodBlock, public DocumentRangeBlock
{
    Q_OBJECT
public:
    // The mode comes from the picker (gRepMode): "1" the settlement letter,
    // anything else the time-clock cards.
    explicit frmRep_504(QWidget *parent = nullptr);

    static QString CardsTitle();       // " Tarjetas Reloj Checador "
    static QString SeveranceTitle();   // " Finiquitos "

    bool isSeverance() const { return bFiniquito; }
    PeriodCascade *cascade() const { return m_cascade; }

    void cmdDoReport_Click();
    void cboPer_Click();
    void EnableReportButton();

    QGroupBox *fraRep_504;
    QLabel *lblCodEmp;
    QLineEdit *txtCodEmp;
    QPushButton *cmdExitRep_504;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The chosen period as the runs read it.
    struct Period
    {
        qint64 id = 0;   // idperiodo, 0 when the period does not exist
        qint32 typeId = 0;
        QString typeName;
        int exercise = 0;
        int number = 0;
        QDate start, end;
        bool historic = false;
    };
    Period chosenPeriod() const;
    void runCards(ReportRun &run);
    void runSeverance(ReportRun &run);

    bool bFiniquito = false;
    PeriodCascade *m_cascade = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
};
