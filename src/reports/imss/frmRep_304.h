#pragma once

// "Modifs de Salarios": the IMSS salary-modification notices of one employer
// registration, as the IDSE file, the SUA movements file or a workbook.

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "DatedRange.h"
#include "Form.h"
#include "OutputWindow.h"
#include "SalaryNotices.h"

class QFrame;
class ReportRun;

class frmRep_304 : public Form, public RunBlock, public DatedRangeBlock, public OutputFolderBlock
{
    Q_OBJECT
public:
    explicit frmRep_304(QWidget *parent = nullptr);
    ~frmRep_304() override;

    static QString ReportTitle();   // " Modificaciones de Salarios "

    void EnableReportButton();
    void ShowUMAForDate(const QDate &date);
    // First day of the bimester after the chosen one.
    QDate ApplicationDate() const;
    int BuildTempTables(int kind, const QDate &first, const QDate &last, ReportRun &run);

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_304_Click();
    void cboYear_Click();
    void optBim_Click();
    void optTipSal_Click();
    void optFormato_Click(int index);
    void dtpFecha_Change(int index);
    void dtpFecha_LostFocus(int index);
    void txtNomArTxt_Change();
    void txtNomArTxt_Validate();

    QGroupBox *fraRep_304;
    QLabel *lblRegPat;
    QComboBox *cboRegPat;
    QLabel *lblNumGuia;
    QLineEdit *txtNumGuia;
    QLabel *lblUMA;
    QLineEdit *txtUMA;
    QLabel *lblFaltaUMA;   // names the year whose UMA the table lacks
    QGroupBox *fraTipSal;
    ControlArray<QRadioButton> optTipSal{QStringLiteral("optTipSal")};
    QComboBox *cboYear;
    QGroupBox *fraBim;
    ControlArray<QRadioButton> optBim{QStringLiteral("optBim")};
    QLabel *lblBim;
    QLabel *lblFormato;
    QFrame *shpFormato;
    ControlArray<QRadioButton> optFormato{QStringLiteral("optFormato")};
    QLabel *lblNomArTxt;
    QLineEdit *txtNomArTxt;
    QLabel *lblFileNameTxt;
    QPushButton *cmdExitRep_304;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runReport(ReportRun &run);
    void writeSheetHeader(const QString &subtitle);

    TextGrid m_registrations;
    UMATable m_uma;
    int m_currentYear = 0;
    int m_selectedYear = -99;
    int m_selectedBim = -99;
    int m_format = -99;
    salarymods::Defaults m_defaults;
};
