#pragma once

// "Lista de Raya": one payroll period in the user's stored column layout, two rows
// per employee (perceptions and deductions), SUMIF subtotals and totals, the net
// check, the logo and the signers. The layouts are edited in the same window.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Controls.h"
#include "Form.h"
#include "LogoFlags.h"
#include "RegisterLayouts.h"

#include <QStringList>

class PeriodCascade;
class QListWidgetItem;
class ReportRun;

class frmRep_207 : public Form,
                   public RunBlock,
                   public TypeModeBlock,
                   public SinglePeriodBlock,
                   public DepartmentRangeBlock,
                   public CodeRangeBlock,
                   public OrderBlock,
                   public ExtraFieldBlock,
                   public LogoBlock
{
    Q_OBJECT
public:
    explicit frmRep_207(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Lista de Raya "
    static QString DefaultsFileName();   // "Defs_207.Key"

    void cmdDoReport_Click();
    void EnableReportButton();
    void LoadDefaults();
    void SaveDefaults();
    // The logo chooser with the name the file dialog gave.
    void AcceptLogoFile(const QString &chosen);

    // Layout editor.
    void SelectLayout(int index);
    void SelectColumn(int index);
    void cmdUpdateRepLR_Click();
    void cmdDelRepLR_Click();
    void cmdUpdateColumna_Click();
    void cmdDelColumna_Click();
    void lstRepsLR_DblClick(QListWidgetItem *item);
    void lstColumnas_DblClick(QListWidgetItem *item);
    void WriteCheckedConcepts();
    // The layout's duplicate concept, shown in the log window; true when one was found.
    bool CheckDuplicateConcept();

    PeriodCascade *cascade() const { return m_cascade; }
    bool defaultsChanged() const { return mDefsChanged; }
    int chosenLayout() const;

    QGroupBox *fraRep_207;
    ControlArray<QLabel> lblERA{QStringLiteral("lblERA")};
    ControlArray<QLineEdit> txtERA{QStringLiteral("txtERA")};

    QGroupBox *fraRepsLR;
    QListWidget *lstRepsLR;
    QLineEdit *txtNumRepLR;
    QLineEdit *txtDscRepLR;
    QPushButton *cmdUpdateRepLR;
    QPushButton *cmdDelRepLR;
    QGroupBox *fraColumnas;
    QLabel *lblRepLRSel;
    QListWidget *lstColumnas;
    QLabel *lblColumnas;
    ControlArray<QRadioButton> optPD{QStringLiteral("optPD")};
    QLineEdit *txtNumColumna;
    QLineEdit *txtDscColumna;
    QPushButton *cmdUpdateColumna;
    QPushButton *cmdDelColumna;
    QLabel *lblColumnaSel;
    QLabel *lblNumConceps;
    ControlArray<QLabel> lblPD{QStringLiteral("lblPD")};
    ControlArray<QListWidget> lstPD{QStringLiteral("lstPD")};

    QPushButton *cmdExitRep_207;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Run;
    void buildLayoutFrame();
    void runReport(ReportRun &run);
    void BuildTempTables(ReportRun &run, Run &st);
    void WriteSheetHeader(Run &st);
    void AdvanceEmployeeRow(Run &st, int &row);
    void WriteEmployeeBlock(Run &st, int r, const struct RegisterEmployee &e);
    void WriteSheetTotals(Run &st, int &row, const QString &label, int firstRow, int lastRow, bool shaded,
                          bool overSubtotals);
    void ShowPeriodInfo();
    int chosenOrder() const;

    // Layout editor.
    void FillConceptLists();
    void ListLayouts();
    void ListColumns(int layout);
    void lstPD_ItemCheck(int index, QListWidgetItem *item);
    void lstPD_Click(int index);
    void UpdateConceptCountCaption(int index);
    void UpdateColumnCountCaption();
    void EnableEditorButtons();
    void ColumnEditDone();
    bool EditorStatement(const std::function<void()> &statement);

    PeriodCascade *m_cascade = nullptr;
    TextGrid m_departments;
    QStringList mCENNames;
    bool mDefsChanged = false;
    bool mCheckHandled = false;
    bool mLoadingDefaults = false;
};
