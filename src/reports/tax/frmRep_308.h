#pragma once

// "Recálculo Impuesto desde 2008": the monthly ISR and employment subsidy of
// the periods of a month recalculated on a 30.4-day month with the company's
// monthly tables, set against what the payroll withheld and delivered.

#include "MonthRecalcWindow.h"

class frmRep_308 : public MonthRecalcWindow
{
    Q_OBJECT
public:
    explicit frmRep_308(QWidget *parent = nullptr);

    static QString ReportTitle();   // " Recálculo Impuesto Año 2008 y Posteriores "

    void FillTablasCalc() override;
    void SelectDefaultTablasCalc(int exercise);

    QGroupBox *fraRep_308;
    QPushButton *cmdExitRep_308;

protected:
    void firstExercise(int &exercise, int &before) override;
    void chooseFirstTables() override { SelectDefaultTablasCalc(this->exercise()); }
    void exerciseChanged() override { SelectDefaultTablasCalc(exercise()); }
    int lastSumColumn() const override { return 19; }
    void WriteSheetHeader(const Run &st) override;
    void WriteEmployeeRow(Run &st) override;
};
