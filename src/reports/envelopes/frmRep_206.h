#pragma once

// "Sobre Recibo XML 1.1": one envelope per employee receipt of one payroll period, from the
// stamped receipt (payroll complement 1.1) or from the payroll tables.

#include "Catalogs.h"
#include "Controls.h"
#include "Form.h"

#include <QStringList>

class AnimationControl;
class CodeRangeEditor;
class PeriodCascade;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;
class TypedComboPair;

class frmRep_206 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_206(QWidget *parent = nullptr);
    ~frmRep_206() override;

    static QString ReportTitle();   // " Sobre Recibo XML 1.1"
    static QString DefaultsPath();  // "Defs_206.Key" in the program folder

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_206_Click();
    void optVigHis_Click(int index);
    void EnableReportButton();
    void CheckDefaultXmlFolder();
    void CheckAltXmlFolder();
    void ShowLogoControls();
    void CloseLogoPreview();
    void AcceptLogoFile(const QString &chosen);
    void ShowMessageStrip(const QString &text, bool show);
    bool defaultsChanged() const { return mDefsChanged; }
    PeriodCascade *cascade() const { return m_cascade; }

    QGroupBox *fraRep_206;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjerPerTrabajo;
    QGroupBox *fraHisVig;
    ControlArray<QRadioButton> optVigHis{QStringLiteral("optVigHis")};
    QLabel *lblEjer;
    QComboBox *cboYear;
    QLabel *lblPer;
    QComboBox *cboPer;
    QLabel *lblRangoPer;
    QLabel *lblInfoPer;
    QGroupBox *fraRangoDeps;
    ControlArray<QLabel> lblRangoDep{QStringLiteral("lblRangoDep")};
    ControlArray<QLabel> lblDep{QStringLiteral("lblDep")};
    ControlArray<QComboBox> cboDep{QStringLiteral("cboDep")};
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QLabel *lblNumCscIni;
    QLineEdit *txtNumCscIni;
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
    QLabel *lblLogoJPG;
    QLineEdit *txtLogoJPG;
    QPushButton *cmdFindLogoJPG;
    QPushButton *cmdShowLogoJPG;
    ControlArray<QLabel> imgLogoJPG{QStringLiteral("imgLogoJPG")};
    QLabel *imgShowLogoJPG;
    QPushButton *cmdCloseLogoJPG;
    QCheckBox *chkDosPorEmp;
    QLabel *lblPathDefXML;
    QLineEdit *txtPathDefXML;
    ControlArray<QLabel> imgPathDefXML{QStringLiteral("imgPathDefXML")};
    QCheckBox *chkPathAltXML;
    QLineEdit *txtPathAltXML;
    QPushButton *cmdFindPathAltXML;
    ControlArray<QLabel> imgPathAltXML{QStringLiteral("imgPathAltXML")};
    QFrame *fraMessage;
    QLabel *lblEspere;
    QLabel *lblMessage;
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_206;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runReport(ReportRun &run);
    int chosenOrder() const;
    void ShowPeriodInfo();
    void showFlags(ControlArray<QLabel> &flags, bool found);

    PeriodCascade *m_cascade = nullptr;
    TypedComboPair *m_deptCheck = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    CodeRangeEditor *m_cenRange = nullptr;
    TextGrid m_departments;
    QStringList mCENNames;
    bool mDefsChanged = false;
    bool m_hasReceiptTable = false;
    QString m_altRootOnEntry;
};

void RegisterEnvelope11Window();
