#include "frmRep_302.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodSpanRanges.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SpanWindow.h"
#include "StateTax.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

using namespace windowbuilding;

QString frmRep_302::ReportTitle() { return QStringLiteral(" ISN (Impuesto Sobre Nóminas)"); }

frmRep_302::frmRep_302(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_302"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_302 = make<QGroupBox>(this, QStringLiteral("fraRep_302"), tw(120, 60, 10200, 6090));
    SetTag(fraRep_302, QStringLiteral("1"));
    QWidget *f = fraRep_302;
    BuildMonthChoice(f, QStringLiteral("Tipo Periodo"),
                     {lblTipPer, cboTipPer, lblEjerPerTrabajo, lblEjer, cboYear, lblMes, cboMonth, lblRangoPer});

    BuildSpanBlock(f, 120, 1650, tw(5100, 950, 4950, 2300),
                   {&lblInfoMes, &lblPer, &cboPer, &lblDifPer, &cmdUpdatePer, &cmdDelPer, &lstPers});

    lblTipPrest = label(f, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(5100, 260, 3000, 250));
    cboTipPrest = make<QComboBox>(f, QStringLiteral("cboTipPrest"), tw(5100, 500, 4950, 330));

    lblPctgeImpEst = label(f, QStringLiteral("lblPctgeImpEst"), QStringLiteral("% Imp Est"), tw(5100, 3450, 1200, 250));
    SetTag(lblPctgeImpEst, QStringLiteral("1"));
    txtPctgeImpEst = make<QLineEdit>(f, QStringLiteral("txtPctgeImpEst"), tw(6400, 3400, 1200, 330));
    txtPctgeImpEst->setAlignment(Qt::AlignRight);
    txtPctgeImpEst->installEventFilter(this);
    InstallKeyAsciiFilter(txtPctgeImpEst, NumberBoxKeys(txtPctgeImpEst, true));

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(120, 4300, 9930, 800));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    BuildOrderOptions(fraOrden, optOrden,
                      {QStringLiteral("Código"), QStringLiteral("Periodo -- Código"), QStringLiteral("Reg Patronal -- Código"),
                       QStringLiteral("Tipo Prestación -- Código")});

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_302 = BuildExitButton(this, QStringLiteral("cmdExitRep_302"));
    Form::SetCancel(cmdExitRep_302, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    m_spans = new PeriodSpanRanges({.tipPer = cboTipPer, .year = cboYear, .first = cboPer[0], .last = cboPer[1],
                                    .workingLabel = lblEjerPerTrabajo, .rangeLabel = lblRangoPer[1],
                                    .spanFirst = lblInfoMes[3], .spanLast = lblInfoMes[4], .spanStart = lblInfoMes[5],
                                    .spanEnd = lblInfoMes[6], .difFirst = lblDifPer[0], .difLast = lblDifPer[1],
                                    .add = cmdUpdatePer, .remove = cmdDelPer, .list = lstPers},
                                   {.kind = PeriodSpanRanges::Kind::Month, .exerciseSelectsFirstType = true,
                                    .spanSelectsDefaultType = false},
                                   this);
    connect(m_spans, &PeriodSpanRanges::rangesChanged, this, [this] { cmdDoReport->setEnabled(lstPers->count() > 0); });
    connect(m_spans, &PeriodSpanRanges::exerciseChanged, this, [this] {
        const QSignalBlocker b(cboMonth);
        cboMonth->setCurrentIndex(0);
    });

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_302, &QPushButton::clicked, this, [this] { cmdExitRep_302_Click(); });
    connect(cmdUpdatePer, &QPushButton::clicked, m_spans, &PeriodSpanRanges::addRange);
    connect(cmdDelPer, &QPushButton::clicked, m_spans, &PeriodSpanRanges::removeRange);
    connect(cboTipPrest, &QComboBox::currentIndexChanged, this, [this] { cboTipPrest_Click(); });
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboMonth_Click(); });

    // Load
    fraRep_302->setTitle(ReportTitle());
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

frmRep_302::~frmRep_302() = default;

void frmRep_302::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    FillTipPrestCombo(cboTipPrest);
    {
        const QSignalBlocker b(cboMonth);
        FillMonthCombo(cboMonth, true, false);
        cboMonth->setCurrentIndex(0);
    }
    m_spans->load();
    optOrden[0]->setChecked(true);
    txtPctgeImpEst->setText(GetDefaultPctgeImpEst());
    DoEvents();
}

void frmRep_302::cboMonth_Click() { m_spans->setSpan(cboMonth->currentIndex() + 1); }

void frmRep_302::cboTipPrest_Click() { BenefitTypeChosen(cboTipPrest, optOrden, 0); }

QString frmRep_302::GetDefaultPctgeImpEst() const
{
    HourglassScope busy;
    Currency rate;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT descripcion FROM dbo.nom10004 WHERE tipoconcepto='O' And numeroconcepto in (90,91,99)"
                       " And descripcion like '%impuesto estatal%'"));
    for (; !rs.Eof() && rate == Currency(); rs.MoveNext())
        rate = statetax::RateFromDescription(rs.Fields(0).text());
    rs.Close();
    if (rate == Currency())
        rate = Currency::fromUnits(2);
    return statetax::RateText(rate);
}

bool frmRep_302::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPctgeImpEst) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtPctgeImpEst, [this] { txtPctgeImpEst->selectAll(); });
        else if (event->type() == QEvent::FocusOut)
            txtPctgeImpEst->setText(statetax::RateText(statetax::LeadingAmount(txtPctgeImpEst->text())));
    }
    return Form::eventFilter(watched, event);
}

int frmRep_302::chosenOrder() const
{
    for (int i = 0; i < 4; ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    return 1;
}

void frmRep_302::cmdDoReport_Click()
{
    // A rate beyond any state's is a typing slip, and so is none: a field emptied reads (and,
    // once left, shows) 0.00, and every tax due of the sheet would be 0.
    const Currency rate = statetax::LeadingAmount(txtPctgeImpEst->text());
    if (rate <= Currency() || rate > Currency::fromUnits(statetax::kMaxRatePercent)) {
        MsgBox(QStringLiteral("% Imp Est  ") + statetax::RateText(rate) + QStringLiteral("  fuera de Rango: (0.01 - ")
                   + QString::number(statetax::kMaxRatePercent) + QStringLiteral(")"),
               vbOKOnly | vbExclamation, fraRep_302->title());
        txtPctgeImpEst->setFocus();
        return;
    }
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_302::cmdAbortar_Click() { AskAbort(fraRep_302->title()); }

void frmRep_302::cmdExitRep_302_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
