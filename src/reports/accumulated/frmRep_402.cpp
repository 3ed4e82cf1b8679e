#include "frmRep_402.h"

#include "AnimationControl.h"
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

const QString kFrameTitle = QStringLiteral(" Acumulados de Emps ");
const QStringList kOrderGroups = {QString(), QStringLiteral("Depto"), QStringLiteral("Puesto"),
                                  QStringLiteral("Reg Patronal"), QStringLiteral("Tipo Prestación")};

} // namespace

frmRep_402::frmRep_402(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_402"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_402_00 = make<QGroupBox>(this, QStringLiteral("fraRep_402_00"), tw(60, 0, 10320, 6180));
    fraRep_402_00->setFlat(true);
    fraRep_402 = make<QGroupBox>(fraRep_402_00, QStringLiteral("fraRep_402"), tw(60, 40, 10200, 6100));
    SetTag(fraRep_402, QStringLiteral("1"));
    QWidget *f = fraRep_402;
    BuildPeriodSelector(f, 120, 260,
                        {lblTipPer, cboTipPer, lblEjerPerTrabajo, fraHisVig, optVigHis, lblEjer, cboYear, lblPer, cboPer,
                         lblRangoPer});
    cmdUpdatePer = make<QPushButton>(f, QStringLiteral("cmdUpdatePer"), tw(120, 3200, 2300, 360));
    cmdUpdatePer->setText(QStringLiteral("Agregar Rango"));
    cmdDelPer = make<QPushButton>(f, QStringLiteral("cmdDelPer"), tw(2620, 3200, 2300, 360));
    cmdDelPer->setText(QStringLiteral("Quitar Rango"));
    lstPers = make<QListWidget>(f, QStringLiteral("lstPers"), tw(100, 3650, 6100, 2300));
    // The base choice lies in one row over the list, so that the list keeps its
    // whole width for a year's range text.
    fraISR_IMSS_ISN = make<QGroupBox>(f, QStringLiteral("fraISR_IMSS_ISN"), tw(100, 3620, 6100, 450));
    const QStringList bases = {QStringLiteral("ISR"), QStringLiteral("IMSS"), QStringLiteral("ISN")};
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(fraISR_IMSS_ISN, QString(), tw(120 + i * 1300, 60, 1150, 330));
        o->setText(bases[i]);
        optISR_IMSS_ISN.add(o);
    }
    fraISR_IMSS_ISN->setVisible(false);

    BuildCodeRangeFrame(f, 6400, 240, {fraRangoEmps, chkRangoEmps, lblInfoRangoEmps, cmdCodInFi, txtCodIniFin}, 3650,
                        1250);
    lblTipPrest = label(f, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(6400, 1620, 1500, 300));
    cboTipPrest = make<QComboBox>(f, QStringLiteral("cboTipPrest"), tw(7950, 1570, 2100, 330));
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(6400, 2000, 3650, 2080));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    for (int i = 0; i < 5; ++i)
        optOrden.add(make<QRadioButton>(fraOrden, QString(), tw(150, 280 + i * 300, 3400, 290)));
    chkSoloTots = make<QCheckBox>(fraOrden, QStringLiteral("chkSoloTots"), tw(150, 1760, 3400, 290));
    chkSoloTots->setText(QStringLiteral("Solo Totales"));
    chkSoloTots_Click();
    lblEmpsVincu = label(f, QStringLiteral("lblEmpsVincu"), QStringLiteral("Vincular Empleados con el Campo"),
                         tw(6400, 4170, 3650, 260));
    SetTag(lblEmpsVincu, QStringLiteral("1"));
    cboEmpsVincu = make<QComboBox>(f, QStringLiteral("cboEmpsVincu"), tw(6400, 4440, 3650, 330));
    SetTag(cboEmpsVincu, QStringLiteral("1"));
    cmdShowEmpsVincu = make<QPushButton>(f, QStringLiteral("cmdShowEmpsVincu"), tw(6400, 4840, 2200, 380));
    cmdShowEmpsVincu->setText(QStringLiteral("Mostrar Vinculados"));
    cmdShowEmpsVincu->setEnabled(false);
    lblFacNoDedExe = label(f, QStringLiteral("lblFacNoDedExe"), QStringLiteral(" Factor NO Deducible por Ingresos Exentos"),
                           tw(6400, 5330, 3650, 600));
    SetTag(lblFacNoDedExe, QStringLiteral("1"));
    lblFacNoDedExe->setWordWrap(true);
    lblFacNoDedExe->setVisible(false);

    // The viewer takes the main frame's place while it is open.
    BuildLinkedReviewFrame(this, {fraShowEmpsVincu, lstShowEmpsVincu, lblMessage, cmdExitShowEmpsVincu});

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_402 = BuildExitButton(this, QStringLiteral("cmdExitRep_402"));
    SetTag(cmdExitRep_402, QStringLiteral("1"));
    Form::SetCancel(cmdExitRep_402, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    m_codeRange = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], cmdExitRep_402, txtCodIniFin,
                                      [](int &) {});
    m_codeRange->setParent(this);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this,
            [this] { m_ranges->enableUpdate(); });
    m_ranges = new PeriodRangeList(m_cascade, lstPers, cmdUpdatePer, cmdDelPer,
                                   {.exercise = PeriodRangeList::ExercisePolicy::RefuseMixing,
                                    .mixingText = QStringLiteral("NO es Permitido Mezclar Ejercicios (")},
                                   this);
    connect(m_ranges, &PeriodRangeList::changed, this, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_402, &QPushButton::clicked, this, [this] { cmdExitRep_402_Click(); });
    connect(cboTipPrest, &QComboBox::currentIndexChanged, this, [this] { cboTipPrest_Click(); });
    connect(chkSoloTots, &QCheckBox::toggled, this, [this] { chkSoloTots_Click(); });
    connect(cboEmpsVincu, &QComboBox::currentIndexChanged, this, [this] { cboEmpsVincu_Click(); });
    connect(cmdShowEmpsVincu, &QPushButton::clicked, this, [this] { cmdShowEmpsVincu_Click(); });
    connect(cmdExitShowEmpsVincu, &QPushButton::clicked, this, [this] { cmdExitShowEmpsVincu_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optVigHis[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optVigHis_Click(i);
        });
    for (int i = 0; i < 3; ++i)
        connect(optISR_IMSS_ISN[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optISR_IMSS_ISN_Click(i);
        });

    // Load: a mode that is not a number counts as "0".
    const int mode = gRepMode.trimmed().toInt();
    m_bIMSSISN = mode == 1;
    m_bExGr = mode == 2;
    fraRep_402->setTitle(m_bExGr ? kFrameTitle + QStringLiteral(" (Exento/Gravado) ") : kFrameTitle);
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

frmRep_402::~frmRep_402() = default;

void frmRep_402::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    FillTipPrestCombo(cboTipPrest);
    m_cascade->load();
    m_ranges->clear();
    optVigHis[1]->setChecked(true);
    optOrden[0]->setChecked(true);
    LoadCENFieldNames(m_texNames, true);
    LoadCENFieldNames(m_numNames, false);
    FillLinkCombo(cboEmpsVincu, m_texNames, m_numNames);
    m_cascade->selectDefaultType();
    m_bHasCveAgrSAT = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"));
    m_bHasTipCveSAT = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("TipoClaveSAT"));
    m_bISR = true;
    m_bIMSS = m_bISN = false;
    if (m_bIMSSISN) {
        // The base choice takes the top of the list's place; the list keeps its width.
        lstPers->setGeometry(tw(100, 4120, 6100, 1830));
        fraISR_IMSS_ISN->setVisible(true);
        optISR_IMSS_ISN[1]->setChecked(true);
    } else {
        fraISR_IMSS_ISN->setVisible(false);
        lstPers->setGeometry(tw(100, 3650, 6100, 2300));
    }
    if (m_bExGr) {
        m_cFactorNoDeduc = GetFactorNoDeducExento();
        lblFacNoDedExe->setText(QStringLiteral(" Factor NO Deducible por Ingresos Exentos (")
                                + QString::number(m_cFactorNoDeduc.toDouble(), 'f', 2) + QStringLiteral("%)"));
        lblFacNoDedExe->setVisible(true);
    }
    DoEvents();
}

void frmRep_402::optVigHis_Click(int index)
{
    cboYear->setEnabled(index == 1);
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void frmRep_402::cboTipPrest_Click()
{
    const bool all = cboTipPrest->currentIndex() <= 0;
    if (!all && optOrden[4]->isChecked())
        optOrden[0]->setChecked(true);
    optOrden[4]->setEnabled(all);
}

void frmRep_402::optISR_IMSS_ISN_Click(int index)
{
    m_bISR = index == 0;
    m_bIMSS = index == 1;
    m_bISN = index == 2;
    fraRep_402->setTitle(kFrameTitle + QStringLiteral(" (") + optISR_IMSS_ISN[index]->text() + QLatin1Char(')'));
}

void frmRep_402::chkSoloTots_Click()
{
    const bool only = chkSoloTots->isChecked();
    for (int i = 0; i < 5; ++i) {
        QString caption = kOrderGroups[i];
        if (!only)
            caption += (i > 0 ? QStringLiteral(" -- ") : QString()) + QStringLiteral("Código");
        optOrden[i]->setText(caption);
    }
}

void frmRep_402::cboEmpsVincu_Click() { cmdShowEmpsVincu->setEnabled(cboEmpsVincu->currentIndex() >= 1); }

void frmRep_402::cmdShowEmpsVincu_Click()
{
    OpenLinkedReview(reviewSwitch(), cboEmpsVincu, lstShowEmpsVincu, lblMessage);
}

void frmRep_402::cmdExitShowEmpsVincu_Click()
{
    CloseLinkedReview(reviewSwitch());
    EnableReportButton();
}

LinkedReviewSwitch frmRep_402::reviewSwitch() const
{
    return {fraRep_402_00, cmdExitRep_402, cmdDoReport, fraShowEmpsVincu, cmdExitShowEmpsVincu};
}

void frmRep_402::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && !m_ranges->isEmpty() && !fraShowEmpsVincu->isVisible());
}

void frmRep_402::cmdDoReport_Click()
{
    m_linkedLeftOut.clear();
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
    if (!m_linkedLeftOut.isEmpty()) {
        gBitacoInfo = true;
        ShowRunMessage(this,
                       QStringLiteral("\r\nEmpleados Vinculados fuera del Criterio Seleccionado\r\n(sin renglón ni importes en el reporte):\r\n\r\n")
                           + m_linkedLeftOut.join(QStringLiteral(", ")),
                       QStringLiteral("Empleados Vinculados"));
    }
}

void frmRep_402::cmdAbortar_Click() { AskAbort(fraRep_402->title()); }

void frmRep_402::cmdExitRep_402_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
