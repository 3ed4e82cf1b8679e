/*
 * Builds the incidences report window: one frame holding the period selector, the department and
 * code ranges, a choice of which employees to include and a choice of order, with a foot carrying
 * the run and exit buttons. On first activation the period cascade is loaded and every choice gets
 * its default. The run button goes through RunReportBody into runReport, which reads these
 * controls back. chosenOrder turns the three order buttons into the 1 to 3 mode used for grouping
 * and sorting.
 */
#include "frmRep_202.h"

#include "ControlBlocks.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodWindowWiring.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "SelectionWiring.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

QString frmRep_202::ReportTitle() { return QStringLiteral(" Incidencias "); }

frmRep_202::frmRep_202(QWidget *parent) : Form(parent)
{
    fraRep_202 = BuildReportFrame(this, QStringLiteral("frmRep_202"));
    QWidget *f = fraRep_202;
    BuildPeriodSelector(f, 120, 260, *this);
    BuildDepartmentRangeFrame(f, 5100, 240, 4950, 1250, *this);
    BuildCodeRangeFrame(f, 5100, 1600, *this);

    fraEmpsIncluir = make<QGroupBox>(f, QStringLiteral("fraEmpsIncluir"), tw(120, 3000, 4800, 900));
    fraEmpsIncluir->setTitle(QStringLiteral("Empleados a Incluir"));
    // "Todos" ends inside the frame.
    AddCaptionedArray(fraEmpsIncluir, optEmpsIncluir, {QStringLiteral("Solo con Incidencias"), QStringLiteral("Todos")},
                      [](int i) { return tw(120 + i * 2600, 380, 2400 - i * 600, 300); });
    // The three order buttons sit at x 120, 1720 and 3320, each 1500 wide, so the last ends at
    // 4820 inside the 4950-wide frame.
    BuildOrderOptions(f, tw(5100, 3000, 4950, 900), QStringLiteral("Orden"), *this,
                      {QStringLiteral("Código"), QStringLiteral("Depto-Cod"), QStringLiteral("Puesto-Cod")},
                      [](int i) { return tw(120 + i * 1600, 380, 1500, 300); });

    cmdExitRep_202 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_202"), [this] { cmdDoReport_Click(); },
                                     fraRep_202, [this] { CloseReportWindow(this); });
    WireSelection(this, cmdExitRep_202);
    WireCascadeModes(this, optVigHis, m_cascade);

    ShowReportCompany(fraRep_202, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_202::firstActivate()
{
    // The cascade must load and pick its type before fillPeriods can list that type's periods; the
    // defaults are current movements, Depto-Cod order and only employees with incidences.
    OpenReportWindow(this, [this] {
        m_cascade->load();
        m_cascade->selectDefaultType();
        optVigHis[0]->setChecked(true);
        m_cascade->fillPeriods();
        FillDeptoRange();
        optOrden[1]->setChecked(true);
        optEmpsIncluir[0]->setChecked(true);
    });
}

// Returns 1 for Código, 2 for Depto-Cod and 3 otherwise; runReport uses this both as a 1-based
// index into its query orders and as the grouping mode.
int frmRep_202::chosenOrder() const
{
    if (optOrden[0]->isChecked())
        return 1;
    return optOrden[1]->isChecked() ? 2 : 3;
}

void frmRep_202::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
