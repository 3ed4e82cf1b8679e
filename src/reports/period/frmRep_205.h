#pragma once

// "Tarjetas de Vales": the amounts of chosen perception and net concepts per
// employee over period ranges of one exercise, written as the load of the
// employees' voucher cards: fixed-width records or the EDENRED rows.

#include "ControlBlocks.h"
#include "Controls.h"
#include "Form.h"

#include <QDate>
#include <QStringList>

class PeriodCascade;
class QDateEdit;
class ReportRun;

// The mode options and the exercise stand in the window's frame: fraHisVig stays empty.
class frmRep_205 : public Form,
                   public RunBlock,
                   public PeriodPairBlock,
                   public RangeListBlock,
                   public CodeRangeBlock,
                   public OrderBlock
{
    Q_OBJECT
public:
    explicit frmRep_205(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Tarjetas de Vales "
    static QString DefaultsPath();  // Defs_205.Key in the program folder

    // Handlers
    void cmdDoReport_Click();
    void cmdUpdatePer_Click();
    void cmdDelPer_Click();
    void optNumTarj_Click(int index);
    void chkEdenRed_Click();
    void dtpFecDispEdenRed_Change();

    void AddPeriodRange();
    void FillConceptList();
    void ShowCheckedCount(bool deselect);
    void EnableReportButton();
    void EnableDelPer();
    void EnableUpdatePer();
    void LoadDefaults();
    void SaveDefaults();
    // The review column's label of a period type: its list item, " ???? " when none.
    QString LookupPeriodRangeLabel(qint32 periodTypeId) const;

    PeriodCascade *cascade() const { return m_cascade; }
    int listExercise() const { return m_listEjercicio; }

    QGroupBox *fraRep_205;
    QLabel *lblConcepto;
    QListWidget *lstConcepto;
    QLabel *lblNumCli;
    QLineEdit *txtNumCli;
    QGroupBox *fraNumTarj;
    ControlArray<QRadioButton> optNumTarj{QStringLiteral("optNumTarj")};
    QCheckBox *chkInfoExtra;
    QCheckBox *chkEdenRed;
    QGroupBox *fraEdenRed;
    QLabel *lblNomCiaEdenRed;
    QLineEdit *txtNomCiaEdenRed;
    QLabel *lblNumSucEdenRed;
    QLineEdit *txtSucEdenRed;
    QLabel *lblNumGruEdenRed;
    QLineEdit *txtGruEdenRed;
    QLabel *lblNumCliEdenRed;
    QLineEdit *txtCliEdenRed;
    QLabel *lblFecDispEdenRed;
    QCheckBox *chkFecDispEdenRed;   // the date picker's own check box: a date is set
    QDateEdit *dtpFecDispEdenRed;
    QLabel *lblFecDispDscEdenRed;
    QPushButton *cmdExitRep_205;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void BuildTempTables(const Run &st, ReportRun &run);
    void WriteSheetHeader(const Run &st);
    void digitsFieldLeft(QLineEdit *box, int width, QString &field);
    int chosenOrder() const;

    PeriodCascade *m_cascade = nullptr;
    int m_listEjercicio = 0;
    QString m_conceptList;
    QString m_numCliente;
    int m_cardField = 1;
    bool m_edenRed = false;
    QString m_sucEdenRed, m_gruEdenRed, m_cliEdenRed;
    QDate m_fecDisp;   // invalid: no dispersal date
    QString m_nomCiaEdenRed;
    bool m_defsChanged = false;
    bool m_fillingConcepts = false;
};
