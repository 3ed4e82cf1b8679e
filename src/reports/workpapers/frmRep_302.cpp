#include "frmRep_302.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "NumberRange.h"
#include "PeriodSpanRanges.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SpanWindow.h"
#include "StateTax.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WindowOpening.h"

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
    fraRep_302 = BuildReportFrame(this, QStringLiteral("frmRep_302"));
    QWidget *f = fraRep_302;
    BuildMonthChoice(f, QStringLiteral("Tipo Periodo"), *this, *this);
    BuildSpanBlock(f, 120, 1650, tw(5100, 950, 4950, 2300), lblInfoMes, *this, *this);

    BuildBenefitTypeChoice(f, *this);

    lblPctgeImpEst = label(f, QStringLiteral("lblPctgeImpEst"), QStringLiteral("% Imp Est"), tw(5100, 3450, 1200, 250));
    SetTag(lblPctgeImpEst, QStringLiteral("1"));
    txtPctgeImpEst = make<QLineEdit>(f, QStringLiteral("txtPctgeImpEst"), tw(6400, 3400, 1200, 330));
    txtPctgeImpEst->setAlignment(Qt::AlignRight);
    txtPctgeImpEst->installEventFilter(this);
    InstallKeyAsciiFilter(txtPctgeImpEst, NumberBoxKeys(txtPctgeImpEst, true));

    BuildOrderFrame(f, *this);
    BuildOrderOptions(*this, {QStringLiteral("Código"), QStringLiteral("Periodo -- Código"), QStringLiteral("Reg Patronal -- Código"),
                       QStringLiteral("Tipo Prestación -- Código")});

    cmdExitRep_302 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_302"), [this] { cmdDoReport_Click(); },
                                     fraRep_302, [this] { CloseReportWindow(this); });

    m_spans = BuildMonthSpanRanges(this, *this, *this, *this, *this,
                                   {.kind = PeriodSpanRanges::Kind::Month, .exerciseSelectsFirstType = true,
                                    .spanSelectsDefaultType = false},
                                   cmdDoReport);
    connect(cboTipPrest, &QComboBox::currentIndexChanged, this, [this] { cboTipPrest_Click(); });
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboMonth_Click(); });

    // Load
    ShowReportCompany(fraRep_302, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_302::firstActivate()
{
    OpenReportWindow(this, [this] {
        FillTipPrestCombo(cboTipPrest);
        {
            const QSignalBlocker b(cboMonth);
            FillMonthCombo(cboMonth, true, false);
            cboMonth->setCurrentIndex(0);
        }
        m_spans->load();
        optOrden[0]->setChecked(true);
        txtPctgeImpEst->setText(GetDefaultPctgeImpEst());
    });
}

void frmRep_302::cboMonth_Click() { m_spans->setSpan(cboMonth->currentIndex() + 1); }

void frmRep_302::cboTipPrest_Click() { BenefitTypeChosen(cboTipPrest, optOrden, 0); }

QString frmRep_302::GetDefaultPctgeImpEst() const
{
    HourglassScope busy;
    Currency rate;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT descripcion FROM dbo.nom10004 WHERE tipoconcepto='O' And numeroconcepto in (90,91,99)"
                       " And descripcion like '%impuesto estatal%' ORDER BY numeroconcepto"));
    // Of several such concepts, the lowest number with a rate gives it.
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

void frmRep_302::cmdDoReport_Click()
{
    // A rate beyond any state's is a typing slip, and so is none: a field emptied reads (and,
    // once left, shows) 0.00, and every tax due of the sheet would be 0.
    const Currency rate = statetax::LeadingAmount(txtPctgeImpEst->text());
    if (rate <= Currency() || rate > Currency::fromUnits(statetax::kMaxRatePercent)) {
        RefuseOutOfRange(txtPctgeImpEst, QStringLiteral("% Imp Est"), statetax::RateText(rate),
                         QStringLiteral("0.01 - ") + QString::number(statetax::kMaxRatePercent), fraRep_302->title());
        return;
    }
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
}
