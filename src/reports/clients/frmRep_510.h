#pragma once

// "Nómina MIRELTA": an institution's payroll workbook in one of three kinds
// (payroll by concept lists, state payroll tax with a grocery-voucher cap,
// contributions by six percentages) over period ranges of one exercise. The
// database sums the movements; the sheet keeps the adjustable arithmetic as
// formulas on the keys and rates of row 4.

#include "ControlBlocks.h"
#include "Currency.h"
#include "Form.h"

#include <QList>
#include <QStringList>
#include <QVector>

class CodeRangeEditor;
class PeriodCascade;
class PeriodRangeList;
class ReportRun;
namespace sql {
class Recordset;
}

// One column's concept: id, type letter, number as written in the item, description.
struct ConceptEntry
{
    QString id;
    QString type;
    QString number;
    QString description;
};
using ColumnConceptTable = QList<ConceptEntry>;

// The amounts of one column group: level 0 the employee being loaded, level 1
// the group summed under "Solo Totales".
struct ColumnAmounts
{
    QVector<Currency> level[2];
    void size(int columns)
    {
        level[0] = QVector<Currency>(columns);
        level[1] = QVector<Currency>(columns);
    }
};

class frmRep_510 : public Form,
                   public RunBlock,
                   public PeriodPairBlock,
                   public RangeListBlock,
                   public CodeRangeBlock,
                   public OrderBlock,
                   public ExtraFieldBlock
{
    Q_OBJECT
public:
    explicit frmRep_510(QWidget *parent = nullptr);

    static QString DefaultsFileName();

    void cmdDoReport_Click();
    void optRep_Click(int index);
    void optOrden_Click(int index);
    void chkSoloTots_Click();
    void chkP_Sueldo_Click();
    void cmdUpdateDPD_Click(int k);
    void cmdDelDPD_Click(int k);
    void cmdCNEClasif_Click();
    void EnableReportButton();
    int reportKind() const { return m_kind; }
    bool optionsChanged() const { return m_changed; }
    PeriodCascade *cascade() const { return m_cascade; }

    ControlArray<QRadioButton> optRep{QStringLiteral("optRep")};
    QGroupBox *fraRep_510;
    QLabel *lblCampOps;
    QListWidget *lstCampOps;
    QCheckBox *chkSoloTots;

    ControlArray<QGroupBox> fraPDO{QStringLiteral("fraPDO")};
    QLabel *lblP_Sueldo;
    QCheckBox *chkP_Sueldo;
    QLabel *lblResumenP_Sueldo;
    QCheckBox *chkResumenP_Sueldo;
    QListWidget *lstP_Sueldo;
    QLabel *lblSubsEmpleo;
    QComboBox *cboSubsEmpleo;
    ControlArray<QLabel> lblDPD{QStringLiteral("lblDPD")};
    ControlArray<QComboBox> cboDPD{QStringLiteral("cboDPD")};
    ControlArray<QPushButton> cmdUpdateDPD{QStringLiteral("cmdUpdateDPD")};
    ControlArray<QPushButton> cmdDelDPD{QStringLiteral("cmdDelDPD")};
    ControlArray<QListWidget> lstDPD{QStringLiteral("lstDPD")};
    ControlArray<QLabel> lblISN{QStringLiteral("lblISN")};
    ControlArray<QComboBox> cboISN{QStringLiteral("cboISN")};
    QLabel *lblPctgeISN;
    QLineEdit *txtPctgeISN;
    QLabel *lblTopeDespensa;
    QLineEdit *txtTopeDespensa;
    ControlArray<QLabel> lblAports{QStringLiteral("lblAports")};
    ControlArray<QComboBox> cboAports{QStringLiteral("cboAports")};
    ControlArray<QLabel> lblPctgeAports{QStringLiteral("lblPctgeAports")};
    ControlArray<QLineEdit> txtPctgeAports{QStringLiteral("txtPctgeAports")};

    QPushButton *cmdExitRep_510;

    // The run's state (frmRep_510_Run.cpp).
    struct Run;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadDefaults();
    bool SaveDefaults();
    void ShowCounts();
    void markChanged();
    void wireNumberBox(QLineEdit *box);

    void runReport(ReportRun &run);
    qint64 BuildTempTables(ReportRun &run, Run &st);
    void BuildColumns(Run &st);
    void WriteSheetHeader(Run &st);
    int LoadEmployeeConcepts(Run &st, sql::Recordset &rs);
    void WriteEmployeeRow(Run &st, int row);
    void WriteSubtotalRow(Run &st, int &row, const QString &caption, int firstRow, int lastRow,
                          const QString &rowList, bool grey);
    void WriteConceptSummary(Run &st, int &row);

    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    CodeRangeEditor *m_cenRange = nullptr;
    QStringList m_numNames;
    int m_kind = 1;
    bool m_changed = false;
    bool m_filling = false;
};
