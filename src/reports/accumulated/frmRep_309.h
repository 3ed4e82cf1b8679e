#pragma once

// "Acumulados Tabular" and "Acumulados Tabular Combinado": one row per employee
// with the accumulated amounts of the chosen concepts (or of the columns of a
// stored combination of concepts) over period ranges of one exercise, grouped by
// the chosen order, with subtotals and totals as formulas.

#include "AccumOrderBlock.h"
#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Form.h"

#include <QHash>
#include <QStringList>

class CodeRangeEditor;
class PeriodCascade;
class PeriodRangeList;
class QListWidgetItem;
class ReportRun;
class TypedComboPair;
struct EmployeeRecord;

class frmRep_309 : public Form,
                   public RunBlock,
                   public PeriodPairBlock,
                   public RangeListBlock,
                   public CodeRangeBlock,
                   public DepartmentRangeBlock,
                   public OrderBlock,
                   public AccumOrderBlock,
                   public ExtraFieldBlock
{
    Q_OBJECT
public:
    explicit frmRep_309(QWidget *parent = nullptr);

    // Item data roles of the concept lists: the number and id stay whole
    // whatever the item text shows.
    static constexpr int kNumberRole = Qt::UserRole;
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kQuantityRole = Qt::UserRole + 2;
    static constexpr int kLegendRole = Qt::UserRole + 3;
    static constexpr int kDescriptionRole = Qt::UserRole + 4;
    // Concepts one column of a combination can hold (its stored text is 200 characters).
    static constexpr int kMaxColumnConcepts = 40;

    void cmdDoReport_Click();
    void optOrden_Click(int index);
    void chkPDO_Click(int index);
    void cmdValorPDO_Click(int index);
    void EnableReportButton();
    // Combination editor.
    void lstCombinas_Click();
    void cmdUpdateCombina_Click();
    void cmdDelCombina_Click();
    void lstCombinas_DblClick();
    void lstColumnas_Click();
    void lstColumnas_DblClick();
    void txtNumColumna_Change();
    void cmdUpdateColumna_Click();
    void cmdDelColumna_Click();

    bool combined() const { return m_bCombined; }
    bool defaultsChanged() const { return m_bDefaultsChanged; }
    PeriodCascade *cascade() const { return m_cascade; }
    PeriodRangeList *ranges() const { return m_ranges; }
    QString defaultsPath() const;
    QString defaultsFileName() const;
    // The selected combination's number, 0 when none.
    int selectedCombination() const;
    // Error lines of the last run (employees whose record was not found once).
    const QStringList &runErrors() const { return m_runErrors; }

    QGroupBox *fraRep_309;
    QLabel *lblCampOps;
    QListWidget *lstCampOps;

    QGroupBox *fraPDO;
    ControlArray<QLabel> lblPDO{QStringLiteral("lblPDO")};
    ControlArray<QListWidget> lstPDO{QStringLiteral("lstPDO")};
    ControlArray<QCheckBox> chkPDO{QStringLiteral("chkPDO")};
    ControlArray<QPushButton> cmdValorPDO{QStringLiteral("cmdValorPDO")};
    QCheckBox *chkSoloConcepImpte;

    QGroupBox *fraCombinado;
    QLabel *lblCombinas;
    QListWidget *lstCombinas;
    QLineEdit *txtNumCombina;
    QLineEdit *txtDscCombina;
    QPushButton *cmdUpdateCombina;
    QPushButton *cmdDelCombina;
    QGroupBox *fraColumnas;
    QLabel *lblCombinaSel;
    QLabel *lblColumnas;
    QListWidget *lstColumnas;
    QLineEdit *txtNumColumna;
    QLineEdit *txtDscColumna;
    ControlArray<QRadioButton> optPDO{QStringLiteral("optPDO")};
    QPushButton *cmdUpdateColumna;
    QPushButton *cmdDelColumna;
    QLabel *lblColumnaSel;
    QLabel *lblNumConceps;

    QPushButton *cmdExitRep_309;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    struct Run;

private:
    void LoadDefaults();
    void FillOptionalFields();
    bool SaveDefaults();
    void ShowConceptCounts();
    void lstPDO_ItemCheck(int index, QListWidgetItem *item);
    void SetUpCombinedLayout();
    void ListCombinations();
    void SelectCombination(int row);
    void ListColumns(int selectRow);
    void SelectColumn(int row);
    void EnableCombinationButtons();

    void runReport(ReportRun &run);
    qint64 BuildTempTables(ReportRun &run, Run &st);
    void WriteSheetHeader(Run &st);
    void WriteEmployeeRow(Run &st, const EmployeeRecord &e);
    void ReadStamps(qint64 periodId);

    struct StampRow
    {
        int status = -99;
        int type = -99;
        QString uuid;
        QString issued;
    };
    QHash<qint64, StampRow> m_stamps;
    qint64 m_extraTipPer = 0;

    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    CodeRangeEditor *m_cenRange = nullptr;
    TypedComboPair *m_deptCheck = nullptr;
    TextGrid m_departments;
    QStringList m_texNames;
    QStringList m_numNames;
    QStringList m_runErrors;
    bool m_bCombined = false;
    bool m_bDefaultsChanged = false;
    bool m_bHaveStampTable = false;
    bool m_bFillingLists = false;
    bool m_bSinglePeriod = false;
    bool m_bCombinaDblClicked = false;
};
