#include "frmRep_514.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "Database.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SelectionFrames.h"
#include "SignedConcepts.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

frmRep_514::frmRep_514(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_514"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_514 = make<QGroupBox>(this, QStringLiteral("fraRep_514"), tw(120, 60, 10200, 6060));
    SetTag(fraRep_514, QStringLiteral("1"));
    QWidget *f = fraRep_514;
    BuildTypeModeSelector(f, 240, 300, static_cast<TypeModeBlock &>(*this));
    lblPer = label(fraHisVig, QStringLiteral("lblPer"), QStringLiteral("Periodo"), tw(120, 750, 1050, 250));
    SetTag(lblPer, QStringLiteral("1"));
    cboPer = make<QComboBox>(fraHisVig, QStringLiteral("cboPer"), tw(120, 1000, 1050, 330));
    lblRangoPer = label(fraHisVig, QStringLiteral("lblRangoPer"), QString(), tw(1300, 1030, 1500, 250));
    SetTag(lblRangoPer, QStringLiteral("1"));
    lblInfoPer = label(f, QStringLiteral("lblInfoPer"), QString(), tw(240, 3000, 9700, 250));

    fraPDO = make<QGroupBox>(f, QStringLiteral("fraPDO"), tw(5300, 300, 4700, 700));
    const QStringList kinds = {QStringLiteral("Percepción"), QStringLiteral("Deducción"), QStringLiteral("Obligación")};
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(fraPDO, QString(), tw(120 + i * 1520, 280, 1480, 300));
        o->setText(kinds[i]);
        optPDO.add(o);
    }
    lblConcepto = label(f, QStringLiteral("lblConcepto"), QStringLiteral("Concepto"), tw(5300, 1080, 4700, 250));
    cboConcepto = make<QComboBox>(f, QStringLiteral("cboConcepto"), tw(5300, 1330, 4700, 330));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5300, 1800, 4700, 700));
    fraOrden->setTitle(QStringLiteral("Orden"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("NSS")};
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(120 + i * 1520, 300, 1480, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }
    lblFechas = label(f, QStringLiteral("lblFechas"), QStringLiteral("Fecha Recep/Proceso/Pago/Depósito"),
                      tw(5300, 3500, 4700, 250));
    dtpFecha = make<QDateEdit>(f, QStringLiteral("dtpFecha"), tw(5300, 3780, 1700, 330));
    dtpFecha->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    AcceptTypedSeparators(dtpFecha);
    dtpFecha->setCalendarPopup(true);
    lblFechaDsc = label(f, QStringLiteral("lblFechaDsc"), QString(), tw(7150, 3810, 2850, 250));

    BuildRunBlock(this, *this);
    cmdExitRep_514 = BuildExitButton(this, QStringLiteral("cmdExitRep_514"));
    SetTag(cmdExitRep_514, QStringLiteral("1"));
    Form::SetCancel(cmdExitRep_514, true);
    cmdDoReport->setEnabled(false);

    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer, nullptr, lblEjerPerTrabajo, lblRangoPer},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false, .narrowWorkingLabel = true},
                                  this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        cboPer_Click();
        EnableReportButton();
    });
    connect(cboPer, &QComboBox::currentIndexChanged, this, [this] { cboPer_Click(); });
    connect(dtpFecha, &QDateEdit::dateChanged, this, [this] { dtpFecha_Change(); });
    connect(cboConcepto, &QComboBox::currentIndexChanged, this, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_514, &QPushButton::clicked, this, [this] { cmdExitRep_514_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optVigHis[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optVigHis_Click(i);
        });
    for (int i = 0; i < 3; ++i)
        connect(optPDO[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optPDO_Click(i);
        });

    // Load
    fraRep_514->setTitle(QStringLiteral(" Transferencias POLQUA "));
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

frmRep_514::~frmRep_514() = default;

void frmRep_514::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    m_cascade->load();
    m_cascade->selectDefaultType();
    dtpFecha->setDate(QDate::currentDate());
    dtpFecha_Change();
    optPDO[2]->setChecked(true);
    optVigHis[1]->setChecked(true);
    optOrden[0]->setChecked(true);
    EnableReportButton();
    DoEvents();
}

void frmRep_514::optVigHis_Click(int index)
{
    cboYear->setEnabled(index == 1);
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void frmRep_514::optPDO_Click(int index)
{
    HourglassScope busy;
    const QString type = QStringLiteral("PDO").mid(index, 1);
    cboConcepto->clear();
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT idconcepto,ISNULL(numeroconcepto,0) AS NumConcep,ISNULL(descripcion,'') AS DscConcep"
                       " FROM dbo.nom10004 WHERE tipoconcepto='")
        + type + QLatin1Char('\'') + (index == 0 ? QStringLiteral(" OR tipoconcepto='N'") : QString())
        + QStringLiteral(" ORDER BY numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext())
        cboConcepto->addItem(ConceptComboText(rs.Fields(1).toInt(), rs.Fields(2).text()), rs.Fields(0).toInt());
    rs.Close();
    cboConcepto->setCurrentIndex(cboConcepto->count() > 0 ? 0 : -1);
    EnableReportButton();
}

void frmRep_514::cboPer_Click()
{
    QString info = cboTipPer->currentText().left(3);
    if (m_cascade->hasType() && m_cascade->realPeriods() && cboPer->currentIndex() >= 0) {
        QDate start, end;
        const int number = m_cascade->firstPeriod();
        GetPeriodDates(m_cascade->periodTypeId(), number, number, start, end, m_cascade->exercise());
        info += QLatin1Char(' ') + QString::number(number) + QLatin1Char(' ') + start.toString(u"yyyy/MM/dd")
                + QStringLiteral(" a ") + end.toString(u"yyyy/MM/dd");
        if (end.isValid())
            dtpFecha->setDate(end);
    }
    lblInfoPer->setText(info);
}

void frmRep_514::dtpFecha_Change() { lblFechaDsc->setText(FormatDateText(dtpFecha->date(), false, false, false)); }

void frmRep_514::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && cboConcepto->currentIndex() >= 0 && m_cascade->hasType()
                            && m_cascade->realPeriods());
}

void frmRep_514::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_514::cmdAbortar_Click() { AskAbort(fraRep_514->title()); }

void frmRep_514::cmdExitRep_514_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
