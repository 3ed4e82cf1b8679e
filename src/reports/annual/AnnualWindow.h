#pragma once

// What the annual tax windows share ("Cálculo Anual", "Pre-Cálculo Anual") beside
// the linked review's window: the concept 44 option, the order by code or by
// department, the opening with the exercise's tariff tables, and the run with its
// closing note on the deductions read as tax withheld.

#include "LinkedReview.h"

class QCheckBox;
class ReportRun;

class AnnualWindow : public LinkedReviewWindow
{
    Q_OBJECT
public:

    void cmdDoReport_Click() override;
    int workingExercise() const { return m_formExercise; }

    QCheckBox *chkConcep44 = nullptr;

protected:
    AnnualWindow(const QString &id, QWidget *parent);

    // The range list, the concept 44 option and the code range frame.
    void BuildRangeList(const QString &concept44Caption);
    // The order frame ("Código", "Depto-Código") and, below it, the field choice of the links.
    void BuildOrderAndLinks(int orderTop, int orderHeight, int optionTop, int linksTop);

    void firstActivate() override;
    // The tariff lists filled, nothing chosen.
    virtual void FillTables() = 0;
    // The tariff lists' defaults for the exercise.
    virtual void SelectDefaultTables(int exercise) = 0;
    // The window's own options as the window opens.
    virtual void ResetOptions() {}
    virtual void runReport(ReportRun &run) = 0;

    int m_formExercise = 0;
};
