#pragma once

// "Lista Asist DAVRIK": the active employees of a period type written into the
// user's own attendance workbook for one week of a period, in one open workbook
// or in one protected workbook per department or extra-field value saved into a
// folder.

#include "ControlBlocks.h"
#include "Form.h"

#include <QDate>
#include <QStringList>

class CodeRangeEditor;
class PeriodCascade;
class ReportRun;

// The mode frame has three options (optHisVigFut): optVigHis stays empty.
class frmRep_516 : public Form, public RunBlock, public TypeModeBlock, public SinglePeriodBlock, public ExtraFieldBlock
{
    Q_OBJECT
public:
    explicit frmRep_516(QWidget *parent = nullptr);

    static QString DefaultsFileName();   // "Defs_516.Key" in the program folder
    // The sheet protection of the saved workbooks keeps the layout from being
    // changed by mistake; the password is fixed by the client's procedure and
    // is not a secret.
    static QString SheetLockWord();

    void cmdDoReport_Click();
    void optHisVigFut_Click(int index);
    void optOrden_Click(int index);
    void cboPer_Click();
    void cmdFindModelSheet_Click();
    void cmdTreeSheet_Click();
    void FillDayGrid();
    void EnableReportButton();
    int orderNumber() const { return m_order; }
    int chosenWeek() const;
    PeriodCascade *cascade() const { return m_cascade; }

    QGroupBox *fraRep_516;
    ControlArray<QRadioButton> optHisVigFut{QStringLiteral("optHisVigFut")};
    QGroupBox *fraWeekDays;
    QLabel *lblWeekDays;
    ControlArray<QLabel> lblDay{QStringLiteral("lblDay")};
    ControlArray<QRadioButton> optWeek{QStringLiteral("optWeek")};
    QGroupBox *fraOrder;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QGroupBox *fraSheetX;
    QCheckBox *chkSheetX;
    QLabel *lblPathSheet;
    QLineEdit *txtPathSheet;
    QPushButton *cmdTreeSheet;
    QLabel *lblModelSheet;
    QLineEdit *txtModelSheet;
    QPushButton *cmdFindModelSheet;
    QPushButton *cmdExitRep_516;

protected:
    void firstActivate() override;

private:
    void LoadDefaults();
    bool SaveDefaults();
    bool CheckInputs();
    void runReport(ReportRun &run);
    qint64 BuildTempTables(ReportRun &run);
    void OpenModelWorkbook(int week);
    void StartFromModel(ReportRun &run, const QString &model, const QString &chosen);
    void setPeriodDates(const QDate &start, const QDate &end);

    PeriodCascade *m_cascade = nullptr;
    CodeRangeEditor *m_cenRange = nullptr;
    QStringList m_numNames;
    QDate m_start, m_end;
    // The last model and folder known good, as the defaults file keeps them: read from it,
    // or taken by a run. What a run would refuse is never written over them.
    QString m_goodModel, m_goodFolder;
    // The model a run could not open as a workbook (stored form): leaving keeps the good one.
    QString m_refusedModel;
    int m_order = 1;
    bool m_changed = false;
    bool m_loading = false;
};
