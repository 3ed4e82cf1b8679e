#pragma once

// "Sobre Recibo XML 1.2": one envelope per stamped payroll receipt of a period range.

#include "Catalogs.h"
#include "Controls.h"
#include "EnvelopeDefaults.h"
#include "Form.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QStringList>

class AnimationControl;
class CodeRangeEditor;
class PeriodCascade;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ReportRun;
class TypedComboPair;

class frmRep_209 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_209(QWidget *parent = nullptr);
    ~frmRep_209() override;

    static QString ReportTitle();   // " Sobre Recibo XML 1.2"
    static QString DefaultsPath();  // "Defs_209.Key" in the program folder

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_209_Click();
    void optVigHis_Click(int index);
    void EnableReportButton();
    void CheckDefaultXmlFolder();
    void CheckAltXmlFolder();
    void ShowMessageStrip(const QString &text, bool show);
    void ShowLogoControls();
    void cmdShowLogoJPG_Click();
    void CloseLogoPreview();
    bool defaultsChanged() const { return m_defaultsChanged; }

    QGroupBox *fraRep_209;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjerPerTrabajo;
    QGroupBox *fraHisVig;
    ControlArray<QRadioButton> optVigHis{QStringLiteral("optVigHis")};
    QLabel *lblEjer;
    QComboBox *cboYear;
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    QListWidget *lstInfoPers;
    QGroupBox *fraRangoDeps;
    ControlArray<QLabel> lblRangoDep{QStringLiteral("lblRangoDep")};
    ControlArray<QLabel> lblDep{QStringLiteral("lblDep")};
    ControlArray<QComboBox> cboDep{QStringLiteral("cboDep")};
    QGroupBox *fraRangoEmps;
    QCheckBox *chkRangoEmps;
    ControlArray<QLabel> lblInfoRangoEmps{QStringLiteral("lblInfoRangoEmps")};
    ControlArray<QPushButton> cmdCodInFi{QStringLiteral("cmdCodInFi")};
    QLineEdit *txtCodIniFin;
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QCheckBox *chkOrdEmpPer;
    QGroupBox *fraCEN;
    QLabel *lblCENNum;
    QComboBox *cboCENNum;
    QLabel *lblCENDsc;
    QLabel *lblCENRango;
    QCheckBox *chkRangoCEN;
    ControlArray<QPushButton> cmdCENInFi{QStringLiteral("cmdCENInFi")};
    QLineEdit *txtCENInFi;
    QPushButton *cmdCNEClasif;
    QLabel *lblNumCscIni;
    QLineEdit *txtNumCscIni;
    QLabel *lblConsXSobre;
    QLineEdit *txtConsXSobre;
    QSpinBox *updwConsXSobre;
    QCheckBox *chkExtNum5;
    QLabel *lblTitExtNum5;
    QLineEdit *txtTitExtNum5;
    QCheckBox *chkDosPorEmp;
    QLabel *lblLogoJPG;
    QLineEdit *txtLogoJPG;
    QPushButton *cmdFindLogoJPG;
    QPushButton *cmdShowLogoJPG;
    ControlArray<QLabel> imgLogoJPG{QStringLiteral("imgLogoJPG")};
    QLabel *imgShowLogoJPG;
    QPushButton *cmdCloseLogoJPG;
    QGroupBox *fraMessage;
    QLabel *lblEspere;
    QLabel *lblMessage;
    QLabel *lblPathDefXML;
    QLineEdit *txtPathDefXML;
    ControlArray<QLabel> imgPathDefXML{QStringLiteral("imgPathDefXML")};
    QCheckBox *chkPathAltXML;
    QLineEdit *txtPathAltXML;
    QPushButton *cmdFindPathAltXML;
    ControlArray<QLabel> imgPathAltXML{QStringLiteral("imgPathAltXML")};
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_209;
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
    EnvelopeOptions options() const;
    void apply(const EnvelopeOptions &o);
    void showFlags(ControlArray<QLabel> &flags, bool found);
    void readPeriodDates();
    void cboPer_Click(int index);

    PeriodCascade *m_cascade = nullptr;
    TypedComboPair *m_deptCheck = nullptr;
    CodeRangeEditor *m_codeRange = nullptr;
    CodeRangeEditor *m_cenRange = nullptr;
    QStringList m_cenNames;
    QHash<int, QPair<QDate, QDate>> m_periodDates;   // period number: first and last day
    TextGrid m_departments;
    bool m_defaultsChanged = false;
    bool m_hasDocuments = false;
    QString m_altRootOnEntry;
};

void RegisterEnvelopeWindows();
