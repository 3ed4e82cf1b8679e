#pragma once

// "Fondo de Ahorro": per employee, the savings-fund contributions, the loan
// against the fund, its payments and interest and the fund returned, over
// period ranges of one exercise, with balance and subtotal formulas.

#include "Controls.h"
#include "Form.h"

class AnimationControl;
class PeriodSpanRanges;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;

class frmRep_502 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_502(QWidget *parent = nullptr);
    ~frmRep_502() override;

    // The nine concepts in their sheet order: kind and number ("D067").
    static QStringList ConceptCodes();

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_502_Click();
    void cboMonth_Click();
    QString LookupPeriodTypeName(qint64 typeId) const;
    PeriodSpanRanges *spans() const { return m_spans; }

    QGroupBox *fraRep_502;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QLabel *lblEjerPerTrabajo;
    QLabel *lblEjer;
    QComboBox *cboYear;
    QLabel *lblMes;
    QComboBox *cboMonth;
    ControlArray<QLabel> lblInfoMes{QStringLiteral("lblInfoMes")};
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblDifPer{QStringLiteral("lblDifPer")};
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    QPushButton *cmdUpdatePer;
    QPushButton *cmdDelPer;
    QListWidget *lstPers;
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_502;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;

private:
    struct Run;
    void runReport(ReportRun &run);
    void WriteSheetHeader(int order, const QString &ranges);
    void WriteSubtotalRow(Run &st, const QString &label, int first, int last, const QList<int> &rows, bool total);

    PeriodSpanRanges *m_spans = nullptr;
};
