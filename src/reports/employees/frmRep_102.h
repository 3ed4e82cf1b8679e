#pragma once

#include "Catalogs.h"
#include "Controls.h"
#include "Form.h"
#include "Rep102Data.h"

#include <QStringList>

#include <memory>

class AnimationControl;
class CodeRangeEditor;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class StatusDateRanges;

// The human-resources data sheet: "Recursos Humanos" (gRepMode "0") and
// "Datos Emps  + Quorvex" (gRepMode "1", the long sheet with the assessment
// workbook and the concepts list).
class frmRep_102 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_102(QWidget *parent = nullptr);
    ~frmRep_102() override;

    bool datosMode() const { return m_datos; }
    // The options as the run takes them, read from the controls.
    rep102::Options CollectOptions() const;

    // Handlers
    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_102_Click();
    void cmdCNEClasif_Click();
    void cmdValidaRFC_Click();
    void chkABR_Click(int index);
    void optOrden_Click(int index);
    void cboTipPrest_Click();
    void cboCENNum_Click();
    void chkBirthDay_Click();
    void chkQuorvex_Click();
    void EnableReportButton();
    void FillPeriodTypes();
    void LoadShifts();

    // Controls
    QGroupBox *fraRep_102;
    QLabel *lblTipPer;
    QListWidget *lstTipPer;
    QLabel *lblTipPrest;
    QComboBox *cboTipPrest;
    QCheckBox *chkBirthDay;
    QLabel *lblMes;
    QComboBox *cboMonth;
    QCheckBox *chkRelConsPD;
    QCheckBox *chkQuorvex;
    QFrame *fraEstatus;
    ControlArray<QLabel> lblInfoEstatus{QStringLiteral("lblInfoEstatus")};
    ControlArray<QCheckBox> chkABR{QStringLiteral("chkABR")};
    ControlArray<QCheckBox> chkRango{QStringLiteral("chkRango")};
    ControlArray<QPushButton> cmdFecInFi{QStringLiteral("cmdFecInFi")};
    QDateEdit *dtpFecIniFin;
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QGroupBox *fraCEN;
    QLabel *lblCENNum;
    QComboBox *cboCENNum;
    QLabel *lblCENDsc;
    QLabel *lblCENRango;
    QCheckBox *chkRangoCEN;
    ControlArray<QPushButton> cmdCENInFi{QStringLiteral("cmdCENInFi")};
    QLineEdit *txtCENInFi;
    QPushButton *cmdCNEClasif;
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_102;
    QPushButton *cmdValidaRFC;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;

private:
    int chosenOrder() const;

    bool m_datos = false;
    bool m_quorvex = false;
    bool m_hasClaveSat = false;
    TextGrid m_periodTypes;   // (1 id, 2 name)
    TextGrid m_shifts;        // (1 id, 2 number, 3 description)
    QStringList m_numNames;   // [1]..[5]
    QStringList m_textNames;  // [1]..[3]
    CodeRangeEditor *m_cenRange = nullptr;
    std::unique_ptr<StatusDateRanges> m_statusDates;
};
