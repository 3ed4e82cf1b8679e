#pragma once

// "Horas Extras": per employee and chosen period the double and triple
// overtime hours of the HE2/HE3 incidences, and the amounts paid through the
// perception concepts the user sorted into "DOBLES" and "TRIPLES".

#include "Catalogs.h"
#include "Form.h"
#include "SelectionWiring.h"

class QListWidgetItem;
class ReportRun;

class frmRep_305 : public Form, public PeriodSelection
{
    Q_OBJECT
public:
    explicit frmRep_305(QWidget *parent = nullptr);

    static QString ReportTitle();        // " Horas Extras "
    static QString DefaultsFileName();   // "Defs_305.Key"
    // "004,012," shown as "4,12".
    static QString NormalizeConceptList(const QString &line);

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_305_Click();
    void optVigHis_Click(int index);
    void lstPercepsHE_Click();
    void lstPerceps_ItemCheck(QListWidgetItem *item);
    bool SaveDefaults();

    // Row 1 of each category: its stored line.
    QStringList categoryLines() const { return m_lines; }

    QGroupBox *fraRep_305;
    QGroupBox *fraCampOps;
    ControlArray<QCheckBox> chkCampOps{QStringLiteral("chkCampOps")};
    QLabel *lblPercepsHE;
    QListWidget *lstPercepsHE;
    ControlArray<QLabel> lblPercepSel{QStringLiteral("lblPercepSel")};
    QListWidget *lstPerceps;
    QPushButton *cmdExitRep_305;

protected:
    void firstActivate() override;

private:
    struct Run;
    void LoadDefaults();
    void FillPerceptionList();
    int FindConceptCategory(int conceptNo) const;
    void UpdateCategoryLine(int conceptNo, int category, bool add);
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void WriteSubtotalRow(int &row, const QString &label, const Run &st, int firstRow, int lastRow,
                          const QString &subtotalRows, bool companyTotal);

    QStringList m_lines;   // OvertimeCategoryTable row 1, one per category
    bool m_changed = false;   // OvertimeCategoriesChanged
};
