#pragma once

// "Movs N Conceptos": the amounts of chosen payroll concepts per employee over
// a range of periods, grouped and totalled; for the net concept of one period,
// one row per stamped receipt with its state.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Form.h"
#include "PeriodConceptChoice.h"
#include "Rep201Layout.h"

#include <QStringList>

class CodeRangeEditor;
class PeriodCascade;
class QListWidgetItem;
class ReportRun;

namespace sql {
class Recordset;
}

// The mode frame has three options (optHisVigFut): optVigHis stays empty.
class frmRep_201 : public Form,
                   public RunBlock,
                   public PeriodPairBlock,
                   public ConceptChoiceBlock,
                   public OrderBlock,
                   public ExtraFieldBlock
{
    Q_OBJECT
public:
    explicit frmRep_201(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Movs N Conceptos "
    static QString DefaultsPath();  // Defs_201.Key in the program folder

    // Handlers
    void cmdDoReport_Click();
    void cmdUpdateConcep_Click();
    void cmdDelConcep_Click();
    void optPDO_Click(int index);
    void cboTipPrest_Click();
    void chkOptFlds_Click();
    void lstOptFlds_ItemCheck();
    void EnableReportButton();
    void EnableDelConcep();
    void EnableBankOrder();
    void ShowCheckedCount(bool clearSelection);
    void LoadDefaults();
    void SaveDefaults();

    PeriodCascade *cascade() const { return m_cascade; }

    QGroupBox *fraRep_201;
    ControlArray<QRadioButton> optHisVigFut{QStringLiteral("optHisVigFut")};
    QCheckBox *chkFirma;
    QLabel *lblTipPrest;
    QComboBox *cboTipPrest;
    QLabel *lblOptFlds;
    QCheckBox *chkOptFlds;
    QListWidget *lstOptFlds;
    QPushButton *cmdExitRep_201;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void WriteSheetHeader(Run &st, const QString &subtitle);
    void WriteSubtotalRow(Run &st, const QString &label, int firstRow, int lastRow, const QString &subtotalRows);
    void WriteNegativeAmountsComment(Run &st, int row, int column, qint64 employee, qint64 conceptId);
    void writeEmployee(const sql::Recordset &rs, Run &st);
    void writeReceipt(Run &st, int row, const QStringList &fields);
    void groupBreak(const sql::Recordset &rs, Run &st);
    void closeGroup(Run &st);
    QStringList conceptItems() const;
    int chosenOrder() const;

    PeriodCascade *m_cascade = nullptr;
    CodeRangeEditor *m_cenRange = nullptr;
    QStringList m_numNames;   // [1]..[5]
    QStringList m_texNames;   // [1]..[3]
    bool m_defsChanged = false;
    bool m_bulkCheck = false;
    bool m_singleNet = false;
};
