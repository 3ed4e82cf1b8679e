/*
 * Builds and opens the layout shared by the annual windows. The build helpers place the range
 * list, the concept 44 option, the code range frame, the two order options and the linked field
 * choice on fraRep. firstActivate fills and resets everything once, in a fixed order, when the
 * window first opens. cmdDoReport_Click hands the run to the subclass's runReport.
 */
#include "AnnualWindow.h"

#include "AnimationControl.h"
#include "Controls.h"
#include "Database.h"
#include "EmployeeWindowParts.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "TaxConcepts.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

AnnualWindow::AnnualWindow(const QString &id, QWidget *parent) : LinkedReviewWindow(id, parent) {}

void AnnualWindow::BuildRangeList(const QString &concept44Caption)
{
    lstPers = make<QListWidget>(fraRep, QStringLiteral("lstPers"), tw(100, 3650, 6100, 1850));
    chkConcep44 = make<QCheckBox>(fraRep, QStringLiteral("chkConcep44"), tw(120, 5600, 6080, 330));
    chkConcep44->setText(concept44Caption);
    // The cast passes this window through its CodeRangeBlock base, so the frame's controls become
    // this window's own range fields.
    BuildCodeRangeFrame(fraRep, 6400, 240, static_cast<CodeRangeBlock &>(*this), 3650, 1250);
}

void AnnualWindow::BuildOrderAndLinks(int orderTop, int orderHeight, int optionTop, int linksTop)
{
    fraOrden = make<QGroupBox>(fraRep, QStringLiteral("fraOrden"), tw(6400, orderTop, 3650, orderHeight));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Depto-Código")};
    for (int i = 0; i < 2; ++i) {
        // Each option sits 1500 further right and is 500 wider: the first at 150 with width 1450,
        // the second at 1650 with width 1950.
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(150 + i * 1500, optionTop, 1450 + i * 500, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }
    BuildLinkedFieldChoice(fraRep, 6400, linksTop, *this);
}

void AnnualWindow::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillLinkedFieldChoice(*this);
        FillTables();
        m_cascade->load();
        // The exercise is read before the defaults are chosen, so SelectDefaultTables works with
        // the exercise in force at opening; m_formExercise keeps it for workingExercise.
        m_formExercise = GetCurrentEjercicio();
        SelectDefaultTables(m_formExercise);
        m_ranges->clear();
        // The subclass's options are reset after the range list is cleared and before the shared
        // defaults: historic validity, order by code and concept 44 on.
        ResetOptions();
        optVigHis[1]->setChecked(true);
        optOrden[0]->setChecked(true);
        chkConcep44->setChecked(true);
        m_cascade->selectDefaultType();
    });
}

void AnnualWindow::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    RunNamingNonTaxDeductions(this, run, 42, 50, [this](ReportRun &r) { runReport(r); });
}
