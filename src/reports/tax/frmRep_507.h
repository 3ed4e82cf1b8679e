#pragma once

// "Recálculo Impuesto 2007": the monthly ISR of the periods of a month
// recalculated under the rules up to 2007 (tariff, subsidy of which a share is
// accreditable, salary credit), set against what the payroll withheld and
// delivered.

#include "MonthRecalcWindow.h"

class frmRep_507 : public MonthRecalcWindow
{
    Q_OBJECT
public:
    explicit frmRep_507(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Recálculo Impuesto Año 2007 y Anteriores "

    void FillTablasCalc() override;
    // The company's subsidy proportion in percent, cut to 2 decimals.
    Currency ReadSubsidyPercent();
    void ShowSubsidyPercents(Currency percent);

    QGroupBox *fraRep_507;
    QPushButton *cmdExitRep_507;
    QLabel *lblPctgSub;
    QLineEdit *txtPctgSub;
    QLabel *lblPctgSubAcr;
    QLineEdit *txtPctgSubAcr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void firstExercise(int &exercise, int &before) override;
    void chooseFirstTables() override;
    bool readyToRun() const override;
    bool numbersInRange() override;
    void prepareRun(Run &st) override;
    int lastSumColumn() const override { return 24; }
    void WriteSheetHeader(const Run &st) override;
    void WriteEmployeeRow(Run &st) override;

private:
    Currency m_pctSubsidy, m_pctAccreditable;
};
