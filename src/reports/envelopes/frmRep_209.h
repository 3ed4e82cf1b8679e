#pragma once

// "Sobre Recibo XML 1.2": one envelope per stamped payroll receipt of a period range.

#include "EnvelopeWindow.h"

#include <QDate>
#include <QHash>
#include <QPair>

class QSpinBox;

class frmRep_209 : public EnvelopeWindow
{
    Q_OBJECT
public:
    explicit frmRep_209(QWidget *parent = nullptr);
    ~frmRep_209() override;

    static QString ReportTitle();   // " Sobre Recibo XML 1.2"
    static QString DefaultsPath();  // "Defs_209.Key" in the program folder

    void cmdDoReport_Click();
    void EnableReportButton();

    QGroupBox *fraRep_209;
    // The first and last period, in the mode frame.
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblRangoPer{QStringLiteral("lblRangoPer")};
    QListWidget *lstInfoPers;
    QCheckBox *chkOrdEmpPer;
    QLabel *lblConsXSobre;
    QLineEdit *txtConsXSobre;
    QSpinBox *updwConsXSobre;
    QCheckBox *chkExtNum5;
    QLabel *lblTitExtNum5;
    QLineEdit *txtTitExtNum5;
    QPushButton *cmdExitRep_209;

protected:
    void applyDefaults(const EnvelopeOptions &o) override;
    EnvelopeOptions defaultsToKeep() const override;

private:
    void runReport(ReportRun &run);
    void readPeriodDates();
    void cboPer_Click(int index);

    QHash<int, QPair<QDate, QDate>> m_periodDates;   // period number: first and last day
};

void RegisterEnvelopeWindows();
