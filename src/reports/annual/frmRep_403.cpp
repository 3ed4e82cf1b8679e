/*
 * Lays out the "Cálculo Anual" window with one annual tariff list and fills AnnualWindow's hooks.
 * The list takes the tables whose description contains ISRAnual, and its default comes from the
 * exercise with the marker TVIGISRANUAL. The report can run only once a table is selected, and
 * each change of the list rechecks the run button.
 */
#include "frmRep_403.h"

#include "AnnualTariffs.h"
#include "Controls.h"
#include "FormBehaviour.h"
#include "WindowBuilding.h"

#include <QComboBox>
#include <QLabel>

using namespace windowbuilding;

frmRep_403::frmRep_403(QWidget *parent) : AnnualWindow(QStringLiteral("403"), parent)
{
    QWidget *f = BuildPeriodChoice(QStringLiteral(" Cálculo Anual "), 2300, 2620);
    BuildRangeList(QStringLiteral("Considerar Concepto 44 como ISR del Ejercicio Actual"));
    lblTablaISPT = label(f, QStringLiteral("lblTablaISPT"), QStringLiteral("Tabla Para Cálculo ISPT"),
                         tw(6400, 1620, 3650, 260));
    SetTag(lblTablaISPT, QStringLiteral("1"));
    cboTablaISPT = make<QComboBox>(f, QStringLiteral("cboTablaISPT"), tw(6400, 1890, 3650, 330));
    SetTag(cboTablaISPT, QStringLiteral("1"));
    BuildOrderAndLinks(2350, 800, 350, 3300);
    BuildFoot({.exercise = PeriodRangeList::ExercisePolicy::RefuseMixing});
    connect(cboTablaISPT, &QComboBox::currentIndexChanged, this, [this] { EnableReportButton(); });
    DoEvents();
}

void frmRep_403::FillTables() { FillISRTables(cboTablaISPT, QStringLiteral("%ISRAnual%")); }

void frmRep_403::SelectDefaultTables(int exercise)
{
    SelectDefaultISRTable(cboTablaISPT, exercise, QStringLiteral("TVIGISRANUAL"));
}

// An empty or unselected list gives index -1, which keeps the report from running.
bool frmRep_403::ReadyToRun() const { return cboTablaISPT->currentIndex() >= 0; }
