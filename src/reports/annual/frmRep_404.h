#pragma once

// "Pre-Cálculo Anual": the annual adjustment made before the exercise ends,
// each employee's actual amounts plus what the rest of the year should bring
// (daily salary, optionally raised, for the days still to come; the Christmas
// bonus; the daily tax and subsidy), the annual tax on the projected income.

#include "AnnualWindow.h"
#include "Controls.h"

class QComboBox;
class QLabel;
class QLineEdit;

class frmRep_404 : public AnnualWindow
{
    Q_OBJECT
public:
    explicit frmRep_404(QWidget *parent = nullptr);

    void cmdExitRep_404_Click() { cmdExitRep_Click(); }
    void chkSueldoPctge_Click();
    // The days of the exercise's periods after the chosen last one, into txtDias.
    void FillRemainingDays();
    // The default table of each list for the exercise.
    void SelectDefaultISRTable(int exercise);

    QGroupBox *&fraRep_404_00 = fraRep_00;
    QGroupBox *&fraRep_404 = fraRep;
    QLabel *lblDias = nullptr;
    QLineEdit *txtDias = nullptr;
    QLabel *lblTitTablaISPT = nullptr;
    ControlArray<QLabel> lblTablaISPT{QStringLiteral("lblTablaISPT")};
    ControlArray<QComboBox> cboTablaISPT{QStringLiteral("cboTablaISPT")};
    QCheckBox *chkSueldoPctge = nullptr;
    QLineEdit *txtSueldoPctge = nullptr;
    QLabel *lblPctge = nullptr;
    QCheckBox *chkAguiLibre = nullptr;
    QPushButton *&cmdExitRep_404 = cmdExitRep;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FillTables() override;
    void SelectDefaultTables(int exercise) override { SelectDefaultISRTable(exercise); }
    void ResetOptions() override;
    bool ReadyToRun() const override;
    void ModeChanged() override;

private:
    void runReport(ReportRun &run) override;

    // The exercise the tariff lists' defaults were last chosen for.
    int m_tableExercise = 0;
};
