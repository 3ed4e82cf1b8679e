#pragma once

// "Transfers a Bancos": the payment file of one of eight banks for the
// employees paid by transfer, from the net of a signed concept list over a
// range of periods.

#include "ControlBlocks.h"
#include "Form.h"
#include "OutputWindow.h"
#include "TransferFiles.h"

class PeriodCascade;
class QDateEdit;
class ReportRun;

class frmRep_203 : public Form, public PeriodPairBlock, public OutputFolderBlock
{
    Q_OBJECT
public:
    explicit frmRep_203(QWidget *parent = nullptr);
    ~frmRep_203() override;

    static QString ReportTitle();   // " Transferencias Bancarias "

    int chosenBank() const;   // 1 to 8
    // The chosen bank's panel as the run reads it.
    transfers::RunParams PanelParams() const;
    const transfers::TransferDefaults &Defaults() const { return m_defaults; }
    PeriodCascade *cascade() const { return m_cascade; }

    void EnableReportButton();
    void EnableDelConcep();
    void SetFileName();   // the chosen bank's file-name builder
    void optBanco_Click(int index);
    void optPDO_Click(int index);
    void cmdUpdateConcep_Click();
    void cmdDelConcep_Click();
    void cmdDoTransfers_Click();
    void cmdExitRep_203_Click();
    void chkBancoPagoElect_Click();
    void FillSantanderConcepts();

    QGroupBox *fraRep_203;
    QGroupBox *fraPDO;
    ControlArray<QRadioButton> optPDO{QStringLiteral("optPDO")};
    QLabel *lblSigno;
    QComboBox *cboSigno;
    QComboBox *cboConcepto;
    QPushButton *cmdUpdateConcep;
    QPushButton *cmdDelConcep;
    QListWidget *lstConceps;
    QCheckBox *chkExcluirEmpsBaja;
    QCheckBox *chkBancoPagoElect;
    QLineEdit *txtBancoPagoElect;
    ControlArray<QLabel> lblBanco{QStringLiteral("lblBanco")};
    ControlArray<QRadioButton> optBanco{QStringLiteral("optBanco")};
    ControlArray<QLabel> imgBanco{QStringLiteral("imgBanco")};
    ControlArray<QGroupBox> fraBanco{QStringLiteral("fraBanco")};
    // Banorte
    QLineEdit *txtNumEmisora, *txtNumArch, *txtConcepto;
    QDateEdit *dtpFecApl;
    QLabel *lblFecAplDsc;
    QCheckBox *chkConcepto, *chkNombre;
    // Cash Win, BBVA
    QComboBox *cboTipCtaCashWin;
    QLineEdit *txtNomArCashWin, *txtNomArBBVA;
    // Bajío
    QLineEdit *txtGpoAfinBajioLetra, *txtGpoAfinBajio, *txtCscDiaBajio, *txtCtaEmpBajio;
    QDateEdit *dtpFecGenBajio, *dtpFecAplBajio;
    QLabel *lblFecGenDscBajio, *lblFecAplDscBajio;
    // Banamex
    QLineEdit *txtNumIdeCliBnmx, *txtCtaEmpBnmx, *txtDscArBnmx, *txtNumSucBnmx, *txtCveBanBnmx, *txtNomEmpBnmx,
        *txtCscDiaBnmx;
    QDateEdit *dtpFecAplBnmx;
    QLabel *lblFecAplDscBnmx;
    // Santander
    QComboBox *cboConcepSantan;
    QLineEdit *txtCtaEmpSantan, *txtNomArSantan;
    QDateEdit *dtpFecAplSantan;
    QLabel *lblFecAplDscSantan;
    // BanRegio
    QLineEdit *txtCtaEmpBanRegio;
    // JP Morgan
    QLineEdit *txtCtaBanJPM, *txtClientIDJPM, *txtFileNameJPM, *txtFileVerJPM;
    QDateEdit *dtpFecAplJPM;
    QLabel *lblFecAplDscJPM;
    // With the output row, moved into the chosen panel
    QLabel *lblFileNameBanco;

    QPushButton *cmdDoTransfers;
    QPushButton *cmdExitRep_203;
    QProgressBar *prgDoingTrsf;
    AnimationControl *anmDoTransfers;
    QLabel *lblDoingTrsf;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    QLineEdit *box(QWidget *panel, const QString &name, const QString &caption, int col, int row, int cols,
                   int maxLength, const QString &labelName = QString(), int leftTw = -1, int widthTw = -1);
    QDateEdit *dateBox(QWidget *panel, const QString &name, QLabel *&text, const QString &textName,
                       const QString &caption, int col, int row, int leftTw = -1);
    void leaveBox(QLineEdit *box);
    void runReport(ReportRun &run);
    void storePanel(int bank);   // the run's copy of the chosen panel into the defaults

    PeriodCascade *m_cascade = nullptr;
    transfers::TransferDefaults m_defaults;
    int m_bank = transfers::Banorte;
};
