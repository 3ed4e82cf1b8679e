#pragma once

// "Edo Cta un Concepto" / "Edo Cta N Conceptos": per employee, the amounts of
// one concept, or of several signed concepts, in one column per closed period
// of a range, with group subtotals, totals and notes on doubtful movements.

#include "ControlBlocks.h"
#include "Form.h"
#include "PeriodConceptChoice.h"
#include "Rep401Data.h"

class CodeRangeEditor;
class PeriodCascade;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class ReportRun;

// The period pair stands without the mode frame: fraHisVig and optVigHis stay empty.
class frmRep_401 : public Form,
                   public RunBlock,
                   public PeriodPairBlock,
                   public ConceptChoiceBlock,
                   public OrderBlock,
                   public CodeRangeBlock
{
    Q_OBJECT
public:
    explicit frmRep_401(QWidget *parent = nullptr);

    void cmdDoReport_Click();
    void optPDO_Click(int index);
    void cmdUpdateConcep_Click();
    void cmdDelConcep_Click();
    void chkSoloTots_Click();
    void EnableReportButton();
    void EnableDelConcep();

    bool multiConceptMode() const { return m_multi; }
    PeriodCascade *cascade() const { return m_cascade; }

    QGroupBox *fraRep_401;
    QCheckBox *chkSumAlgeb;
    QGroupBox *fraDetaFlds;
    ControlArray<QCheckBox> chkDetaFlds{QStringLiteral("chkDetaFlds")};
    QCheckBox *chkSoloTots;
    QPushButton *cmdExitRep_401;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    QList<rep401::ConceptChoice> chosenConcepts() const;
    void WriteSheetHeader(Run &st);
    void WriteEmployeeBlock(Run &st, const rep401::Matrix &m, bool strong);
    void WriteSubtotalRow(Run &st, const QString &label, int first, int last, bool global, bool dot);
    void WriteSheetTotals(Run &st, const QString &label, bool global, bool dot, int first, int last,
                          const QList<int> &subtotalRows, bool grey);
    void WriteAlgebraicSumRow(Run &st, int firstConceptRow, int columnBase, bool strong);
    void closeGroup(Run &st);

    bool m_multi = false;
    PeriodCascade *m_cascade = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
};
