#include "frmRep_502.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodSpanRanges.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SpanWindow.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;

QStringList frmRep_502::ConceptCodes()
{
    return {QStringLiteral("D067"), QStringLiteral("D068"), QStringLiteral("P137"), QStringLiteral("D072"),
            QStringLiteral("D073"), QStringLiteral("P135"), QStringLiteral("P134"), QStringLiteral("D167"),
            QStringLiteral("D168")};
}

frmRep_502::frmRep_502(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_502"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_502 = make<QGroupBox>(this, QStringLiteral("fraRep_502"), tw(120, 60, 10200, 6090));
    SetTag(fraRep_502, QStringLiteral("1"));
    QWidget *f = fraRep_502;
    BuildMonthChoice(f, QStringLiteral("Tipo de Periodo"),
                     {lblTipPer, cboTipPer, lblEjerPerTrabajo, lblEjer, cboYear, lblMes, cboMonth, lblRangoPer});
    // Wide enough for a whole-year range of a long type name.
    BuildSpanBlock(f, 120, 1650, tw(4150, 1650, 5900, 2500),
                   {&lblInfoMes, &lblPer, &cboPer, &lblDifPer, &cmdUpdatePer, &cmdDelPer, &lstPers});

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(120, 4300, 9930, 800));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Tipo_Per-Cod")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(120 + i * 1500, 330, i ? 2500 : 1300, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_502 = BuildExitButton(this, QStringLiteral("cmdExitRep_502"));
    Form::SetCancel(cmdExitRep_502, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    m_spans = new PeriodSpanRanges({.tipPer = cboTipPer, .year = cboYear, .first = cboPer[0], .last = cboPer[1],
                                    .workingLabel = lblEjerPerTrabajo, .rangeLabel = lblRangoPer[1],
                                    .spanFirst = lblInfoMes[3], .spanLast = lblInfoMes[4], .spanStart = lblInfoMes[5],
                                    .spanEnd = lblInfoMes[6], .difFirst = lblDifPer[0], .difLast = lblDifPer[1],
                                    .add = cmdUpdatePer, .remove = cmdDelPer, .list = lstPers},
                                   {.kind = PeriodSpanRanges::Kind::Month, .exerciseSelectsFirstType = true,
                                    .spanSelectsDefaultType = false, .wholeExercise = true},
                                   this);
    connect(m_spans, &PeriodSpanRanges::rangesChanged, this, [this] { cmdDoReport->setEnabled(lstPers->count() > 0); });
    connect(m_spans, &PeriodSpanRanges::exerciseChanged, this, [this] {
        const QSignalBlocker b(cboMonth);
        cboMonth->setCurrentIndex(0);
    });
    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_502, &QPushButton::clicked, this, [this] { cmdExitRep_502_Click(); });
    connect(cmdUpdatePer, &QPushButton::clicked, m_spans, &PeriodSpanRanges::addRange);
    connect(cmdDelPer, &QPushButton::clicked, m_spans, &PeriodSpanRanges::removeRange);
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboMonth_Click(); });

    // Load
    fraRep_502->setTitle(QStringLiteral(" Fondo de Ahorro"));
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
}

frmRep_502::~frmRep_502() = default;

void frmRep_502::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    {
        const QSignalBlocker b(cboMonth);
        FillMonthCombo(cboMonth, true, true);
        cboMonth->setCurrentIndex(0);
    }
    m_spans->load();
    // This window starts on the first period type.
    m_spans->cascade()->selectType(0);
    optOrden[0]->setChecked(true);
    cmdDoReport->setEnabled(lstPers->count() > 0);
}

void frmRep_502::cboMonth_Click() { m_spans->setSpan(cboMonth->currentIndex() + 1); }

QString frmRep_502::LookupPeriodTypeName(qint64 typeId) const
{
    const TextGrid &types = m_spans->cascade()->periodTypes();
    for (int i = 1; i <= types.lastEntry(); ++i)
        if (types(1, i).toLongLong() == typeId)
            return types(2, i).trimmed();
    return QString();
}

void frmRep_502::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_502::cmdAbortar_Click() { AskAbort(fraRep_502->title()); }

void frmRep_502::cmdExitRep_502_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
