#pragma once

// "DIM": the annual informative return of one exercise's closed periods, the
// wage-annex records and the working sheet, with the perception concepts
// assigned to the DIM types and kept, with the employer's entity, in Defs_405.Key.

#include "ControlBlocks.h"
#include "Form.h"

#include <QStringList>

class PeriodCascade;
class PeriodRangeList;
class QDateEdit;
class QListWidgetItem;
class ReportRun;

class frmRep_405 : public Form, public RunBlock, public PeriodPairBlock, public RangeListBlock, public CodeRangeBlock
{
    Q_OBJECT
public:
    explicit frmRep_405(QWidget *parent = nullptr);

    void cmdDoReport_Click();
    void cmdDoConstansR_Click();
    void chkLeyenda_Click();
    void cmdAbortar_Click();
    void chkSoloTots_Click();
    void lstPercepsDIM_Click();
    void lstPerceps_ItemCheck(QListWidgetItem *item);
    void EnableReportButton();

    // Row 1 of the assignment: the stored concept list of each type (1..14 at 0..13).
    const QStringList &assignment() const { return m_stored; }
    bool defaultsChanged() const { return m_bDefaultsChanged; }
    PeriodCascade *cascade() const { return m_cascade; }
    PeriodRangeList *ranges() const { return m_ranges; }
    // Employees of the last run named in its closing note: made-up RFC/CURP, data not found.
    const QStringList &incompleteIdentity() const { return m_incomplete; }
    const QStringList &notFound() const { return m_notFound; }

    QGroupBox *fraRep_405;
    QLabel *lblTablaISPT;
    QComboBox *cboTablaISPT;
    QLabel *lblEntFed;
    QComboBox *cboEntFed;
    QLabel *lblPercepsDIM;
    QListWidget *lstPercepsDIM;
    QListWidget *lstPerceps;
    ControlArray<QLabel> lblPercepSel{QStringLiteral("lblPercepSel")};
    QCheckBox *chkSoloTots;
    QCheckBox *chkConcep44;
    QCheckBox *chkCompensar;
    QGroupBox *fraConstansR;
    QPushButton *cmdDoConstansR;
    QCheckBox *chkLeyenda;
    QLabel *lblFolPresent;
    QLineEdit *txtFolPresent;
    QLabel *lblFecPresent;
    QDateEdit *dtpFecPresent;
    QPushButton *cmdExitRep_405;

protected:
    void firstActivate() override;

public:
    struct Run;   // frmRep_405_Run.cpp

private:
    void LoadDefaults(QString &entity);
    void SaveDefaults();
    void FillEntityCombo(const QString &code);
    void FillPerceptionsList();
    void FillISRTables();
    void SelectDefaultISRTable();
    void runReport(ReportRun &run);
    void startRun(bool certificates);

    PeriodCascade *m_cascade = nullptr;
    PeriodRangeList *m_ranges = nullptr;
    QStringList m_stored;
    QStringList m_incomplete;
    QStringList m_notFound;
    bool m_bDefaultsChanged = false;
    bool m_bConstancias = false;
};
