#pragma once

// "Sobre Recibo XML 1.1": one envelope per employee receipt of one payroll period, from the
// stamped receipt (payroll complement 1.1) or from the payroll tables.

#include "EnvelopeWindow.h"

class frmRep_206 : public EnvelopeWindow, public SinglePeriodBlock
{
    Q_OBJECT
public:
    explicit frmRep_206(QWidget *parent = nullptr);
    ~frmRep_206() override;

    static QString ReportTitle();   // " Sobre Recibo XML 1.1"
    static QString DefaultsPath();  // "Defs_206.Key" in the program folder

    void cmdDoReport_Click();
    void EnableReportButton();

    QGroupBox *fraRep_206;
    QPushButton *cmdExitRep_206;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void applyDefaults(const EnvelopeOptions &o) override;
    EnvelopeOptions defaultsToKeep() const override;

private:
    void runReport(ReportRun &run);
    void ShowPeriodInfo();
};

void RegisterEnvelope11Window();
