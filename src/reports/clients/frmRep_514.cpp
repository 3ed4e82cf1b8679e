#include "frmRep_514.h"

#include "AnimationControl.h"
#include "Catalogs.h"
#include "DateBox.h"
#include "OptionArrays.h"
#include "SelectionWiring.h"
#include "RunOutcome.h"
#include "Database.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "SignedConcepts.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"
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
    fraRep_514 = BuildReportFrame(this, QStringLiteral("frmRep_514"));
    fraRep_514->setGeometry(tw(120, 60, 10200, 6060));
    QWidget *f = fraRep_514;
    BuildTypeModeSelector(f, 240, 300, static_cast<TypeModeBlock &>(*this));
    BuildSinglePeriodSelector(fraHisVig, f, tw(120, 750, 1050, 250), tw(120, 1000, 1050, 330),
                              tw(1300, 1030, 1500, 250), tw(240, 3000, 9700, 250), *this);

    // The concept column as wide as the longest concept ("151  SUBS AL EMPLEO ACREDITADO OTROS
    // PATRONES"): the window is wider by what that needs.
    constexpr int column = 5400;
    fraPDO = make<QGroupBox>(f, QStringLiteral("fraPDO"), tw(5300, 300, column, 700));
    const QStringList kinds = {QStringLiteral("Percepción"), QStringLiteral("Deducción"), QStringLiteral("Obligación")};
    AddCaptionedArray(fraPDO, optPDO, kinds, [](int i) { return tw(120 + i * 1760, 280, 1480, 300); });
    lblConcepto = label(f, QStringLiteral("lblConcepto"), QStringLiteral("Concepto"), tw(5300, 1080, column, 250));
    cboConcepto = make<QComboBox>(f, QStringLiteral("cboConcepto"), tw(5300, 1330, column, 330));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5300, 1800, column, 700));
    fraOrden->setTitle(QStringLiteral("Orden"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("NSS")};
    AddCaptionedArray(fraOrden, optOrden, orders, [](int i) { return tw(120 + i * 1760, 300, 1480, 300); });
    lblFechas = label(f, QStringLiteral("lblFechas"), QStringLiteral("Fecha Recep/Proceso/Pago/Depósito"),
                      tw(5300, 3500, 4700, 250));
    dtpFecha = make<DateBox>(f, QStringLiteral("dtpFecha"), tw(5300, 3780, 1700, 330));
    dtpFecha->setAccessibleName(QStringLiteral("Fecha"));
    lblFechaDsc = label(f, QStringLiteral("lblFechaDsc"), QString(), tw(7150, 3810, 2850, 250));

    cmdExitRep_514 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_514"), [this] { cmdDoReport_Click(); },
                                     fraRep_514, [this] { CloseReportWindow(this); });
    GrowReportWindow(this, fraRep_514, column - 4700, 0);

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
    WireCascadeModes(this, optVigHis, m_cascade, VigenteHistorico, cboYear);
    OnOptionChecked(this, optPDO, [this](int i) { optPDO_Click(i); });

    // Load
    ShowReportCompany(fraRep_514, QStringLiteral(" Transferencias POLQUA "), lblCompany);
    DoEvents();
}

void frmRep_514::firstActivate()
{
    OpenReportWindow(this, [this] {
        m_cascade->load();
        m_cascade->selectDefaultType();
        dtpFecha->setDate(QDate::currentDate());
        dtpFecha_Change();
        optPDO[2]->setChecked(true);
        optVigHis[1]->setChecked(true);
        optOrden[0]->setChecked(true);
        EnableReportButton();
    });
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
        + QStringLiteral(" ORDER BY numeroconcepto,idconcepto"));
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

void frmRep_514::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
