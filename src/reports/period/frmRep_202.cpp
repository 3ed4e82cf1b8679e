#include "frmRep_202.h"

#include "AnimationControl.h"
#include "ControlBlocks.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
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
    const QStringList include = {QStringLiteral("Solo con Incidencias"), QStringLiteral("Todos")};
    for (int i = 0; i < 2; ++i) {
        // "Todos" ends inside the frame.
        auto *o = make<QRadioButton>(fraEmpsIncluir, QString(), tw(120 + i * 2600, 380, 2400 - i * 600, 300));
        o->setText(include[i]);
        optEmpsIncluir.add(o);
    }
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5100, 3000, 4950, 900));
    fraOrden->setTitle(QStringLiteral("Orden"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Depto-Cod"), QStringLiteral("Puesto-Cod")};
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(120 + i * 1600, 380, 1500, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }

    BuildRunBlock(this, *this);
    cmdExitRep_202 = BuildExitButton(this, QStringLiteral("cmdExitRep_202"));
    Form::SetCancel(cmdExitRep_202, true);

    WireSelection(this, cmdExitRep_202);

    WireRunButtons(this, cmdExitRep_202, &frmRep_202::cmdExitRep_202_Click);

    ShowReportCompany(fraRep_202, ReportTitle(), lblCompany);
    DoEvents();
}

frmRep_202::~frmRep_202() = default;

void frmRep_202::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    m_cascade->load();
    m_cascade->selectDefaultType();
    optVigHis[0]->setChecked(true);
    m_cascade->fillPeriods();
    FillDeptoRange();
    optOrden[1]->setChecked(true);
    optEmpsIncluir[0]->setChecked(true);
    DoEvents();
}

void frmRep_202::optVigHis_Click(int index) { SetCascadeMode(index); }

int frmRep_202::chosenOrder() const
{
    if (optOrden[0]->isChecked())
        return 1;
    return optOrden[1]->isChecked() ? 2 : 3;
}

void frmRep_202::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_202::cmdAbortar_Click() { AskAbort(fraRep_202->title()); }

void frmRep_202::cmdExitRep_202_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
