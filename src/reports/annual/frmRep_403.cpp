#include "frmRep_403.h"

#include "AnimationControl.h"
#include "AnnualTariffs.h"
#include "Catalogs.h"
#include "Database.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "Linked.h"
#include "LinkedReview.h"
#include "PeriodCascade.h"
#include "PeriodRangeList.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "TaxConcepts.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {

const QString kFrameTitle = QStringLiteral(" Cálculo Anual ");

} // namespace

frmRep_403::frmRep_403(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_403"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_403_00 = make<QGroupBox>(this, QStringLiteral("fraRep_403_00"), tw(60, 0, 10320, 6180));
    fraRep_403_00->setFlat(true);
    fraRep_403 = make<QGroupBox>(fraRep_403_00, QStringLiteral("fraRep_403"), tw(60, 40, 10200, 6100));
    SetTag(fraRep_403, QStringLiteral("1"));
    QWidget *f = fraRep_403;
    BuildPeriodSelector(f, 120, 260,
                        {lblTipPer, cboTipPer, lblEjerPerTrabajo, fraHisVig, optVigHis, lblEjer, cboYear, lblPer, cboPer,
                         lblRangoPer});
    cmdUpdatePer = make<QPushButton>(f, QStringLiteral("cmdUpdatePer"), tw(120, 3200, 2300, 360));
    cmdUpdatePer->setText(QStringLiteral("Agregar Rango"));
    cmdDelPer = make<QPushButton>(f, QStringLiteral("cmdDelPer"), tw(2620, 3200, 2300, 360));
    cmdDelPer->setText(QStringLiteral("Quitar Rango"));
    lstPers = make<QListWidget>(f, QStringLiteral("lstPers"), tw(100, 3650, 6100, 1850));
    chkConcep44 = make<QCheckBox>(f, QStringLiteral("chkConcep44"), tw(120, 5600, 6080, 330));
    chkConcep44->setText(QStringLiteral("Considerar Concepto 44 como ISR del Ejercicio Actual"));

    BuildCodeRangeFrame(f, 6400, 240, {fraRangoEmps, chkRangoEmps, lblInfoRangoEmps, cmdCodInFi, txtCodIniFin}, 3650,
                        1250);
    lblTablaISPT = label(f, QStringLiteral("lblTablaISPT"), QStringLiteral("Tabla Para Cálculo ISPT"),
                         tw(6400, 1620, 3650, 260));
    SetTag(lblTablaISPT, QStringLiteral("1"));
    cboTablaISPT = make<QComboBox>(f, QStringLiteral("cboTablaISPT"), tw(6400, 1890, 3650, 330));
    SetTag(cboTablaISPT, QStringLiteral("1"));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(6400, 2350, 3650, 800));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Depto-Código")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(150 + i * 1500, 350, 1450 + i * 500, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }
    lblEmpsVincu = label(f, QStringLiteral("lblEmpsVincu"), QStringLiteral("Vincular Empleados con el Campo"),
                         tw(6400, 3300, 3650, 260));
    SetTag(lblEmpsVincu, QStringLiteral("1"));
    cboEmpsVincu = make<QComboBox>(f, QStringLiteral("cboEmpsVincu"), tw(6400, 3570, 3650, 330));
    SetTag(cboEmpsVincu, QStringLiteral("1"));
    cmdShowEmpsVincu = make<QPushButton>(f, QStringLiteral("cmdShowEmpsVincu"), tw(6400, 3970, 2200, 380));
    cmdShowEmpsVincu->setText(QStringLiteral("Mostrar Vinculados"));
    cmdShowEmpsVincu->setEnabled(false);

    // The review takes the main frame's place while it is open.
    BuildLinkedReviewFrame(this, {fraShowEmpsVincu, lstShowEmpsVincu, lblMessage, cmdExitShowEmpsVincu});

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_403 = BuildExitButton(this, QStringLiteral("cmdExitRep_403"));
    SetTag(cmdExitRep_403, QStringLiteral("1"));
    Form::SetCancel(cmdExitRep_403, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    m_codeRange = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], cmdExitRep_403, txtCodIniFin,
                                      [](int &) {});
    m_codeRange->setParent(this);
    // Histórico lists every period of the chosen exercise (the last closed one
    // preselected); another type keeps the exercise the user chose.
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this,
            [this] { m_ranges->enableUpdate(); });
    m_ranges = new PeriodRangeList(m_cascade, lstPers, cmdUpdatePer, cmdDelPer,
                                   {.exercise = PeriodRangeList::ExercisePolicy::RefuseMixing}, this);
    connect(m_ranges, &PeriodRangeList::changed, this, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_403, &QPushButton::clicked, this, [this] { cmdExitRep_403_Click(); });
    connect(cboEmpsVincu, &QComboBox::currentIndexChanged, this, [this] { cboEmpsVincu_Click(); });
    connect(cboTablaISPT, &QComboBox::currentIndexChanged, this, [this] { EnableReportButton(); });
    connect(cmdShowEmpsVincu, &QPushButton::clicked, this, [this] { cmdShowEmpsVincu_Click(); });
    connect(cmdExitShowEmpsVincu, &QPushButton::clicked, this, [this] { cmdExitShowEmpsVincu_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optVigHis[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optVigHis_Click(i);
        });

    // Load
    fraRep_403->setTitle(kFrameTitle);
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

frmRep_403::~frmRep_403() = default;

void frmRep_403::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    LoadCENFieldNames(m_texNames, true);
    LoadCENFieldNames(m_numNames, false);
    FillLinkCombo(cboEmpsVincu, m_texNames, m_numNames);
    FillISRTables(cboTablaISPT, QStringLiteral("%ISRAnual%"));
    m_cascade->load();
    m_formExercise = GetCurrentEjercicio();
    SelectDefaultISRTable(cboTablaISPT, m_formExercise, QStringLiteral("TVIGISRANUAL"));
    m_ranges->clear();
    optVigHis[1]->setChecked(true);
    optOrden[0]->setChecked(true);
    chkConcep44->setChecked(true);
    m_cascade->selectDefaultType();
    DoEvents();
}

void frmRep_403::optVigHis_Click(int index)
{
    cboYear->setEnabled(index == 1);
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void frmRep_403::cboEmpsVincu_Click() { cmdShowEmpsVincu->setEnabled(cboEmpsVincu->currentIndex() >= 1); }

void frmRep_403::cmdShowEmpsVincu_Click()
{
    OpenLinkedReview(reviewSwitch(), cboEmpsVincu, lstShowEmpsVincu, lblMessage);
}

void frmRep_403::cmdExitShowEmpsVincu_Click()
{
    CloseLinkedReview(reviewSwitch());
    EnableReportButton();
}

LinkedReviewSwitch frmRep_403::reviewSwitch() const
{
    return {fraRep_403_00, cmdExitRep_403, cmdDoReport, fraShowEmpsVincu, cmdExitShowEmpsVincu};
}

void frmRep_403::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && !m_ranges->isEmpty() && cboTablaISPT->currentIndex() >= 0
                            && !fraShowEmpsVincu->isVisible());
}

void frmRep_403::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    RunNamingNonTaxDeductions(this, run, 42, 50, [this](ReportRun &r) { runReport(r); });
}

void frmRep_403::cmdAbortar_Click() { AskAbort(fraRep_403->title()); }

void frmRep_403::cmdExitRep_403_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
