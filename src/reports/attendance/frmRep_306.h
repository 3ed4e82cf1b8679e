#pragma once

// "Incidencias Mensuales": the incidences of the chosen kinds over one or more
// period ranges of one exercise, as a calendar per employee: one row per
// month, one column per day ("1VAC,8HE2").

#include "ControlBlocks.h"
#include "Form.h"

class PeriodCascade;
class PeriodRangeList;
class QListWidgetItem;
class ReportRun;

class frmRep_306 : public Form,
                   public RunBlock,
                   public PeriodPairBlock,
                   public RangeListBlock,
                   public CodeRangeBlock,
                   public OrderBlock
{
    Q_OBJECT
public:
    explicit frmRep_306(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Incidencias Mensuales "
    static QString DefaultsFileName();   // "Defs_306.Key"

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void optVigHis_Click(int index);
    void lstIncids_ItemCheck(QListWidgetItem *item);
    void UpdateIncidKindSelection(const QString &mnemonic, bool selected);
    void EnableReportButton();
    bool SaveDefaults();

    QString incidKindSelection() const { return m_selection; }
    PeriodCascade *cascade() const { return m_cascade; }
    PeriodRangeList *ranges() const { return m_ranges; }

    QGroupBox *fraRep_306;
    QCheckBox *chkSoloConIncid;
    QLabel *lblIncids;
    QListWidget *lstIncids;
    QLabel *lblIncidSel;
    QPushButton *cmdExitRep_306;

protected:
    void firstActivate() override;

private:
    struct Run;
    void FillIncidKinds();
    void runReport(ReportRun &run);
    void WriteSheetHeader(const Run &st);

    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    QString m_selection;   // IncidKindSelection: " FAL, VAC,"
    QString m_defaultsLine;
    bool m_kindsChanged = false;   // IncidKindsChanged
    bool m_filling = false;
};
