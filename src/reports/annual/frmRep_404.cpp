#include "frmRep_404.h"

#include "AnimationControl.h"
#include "AnnualTariffs.h"
#include "Catalogs.h"
#include "Database.h"
#include "FixedWidth.h"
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
#include "TariffTable.h"
#include "TaxConcepts.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace windowbuilding;

namespace {

const QString kFrameTitle = QStringLiteral(" Pre-Cálculo Anual ");

// The number a text starts with, as "###0" or "###0.00".
QString numberText(const QString &text, int decimals)
{
    return HeldAmount(fixedwidth::NumericValue(text)).rounded(decimals).toString(decimals);
}

} // namespace

frmRep_404::frmRep_404(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_404"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_404_00 = make<QGroupBox>(this, QStringLiteral("fraRep_404_00"), tw(60, 0, 10320, 6180));
    fraRep_404_00->setFlat(true);
    fraRep_404 = make<QGroupBox>(fraRep_404_00, QStringLiteral("fraRep_404"), tw(60, 40, 10200, 6100));
    SetTag(fraRep_404, QStringLiteral("1"));
    QWidget *f = fraRep_404;
    BuildPeriodSelector(f, 120, 260,
                        {lblTipPer, cboTipPer, lblEjerPerTrabajo, fraHisVig, optVigHis, lblEjer, cboYear, lblPer, cboPer,
                         lblRangoPer});
    cmdUpdatePer = make<QPushButton>(f, QStringLiteral("cmdUpdatePer"), tw(120, 3200, 2000, 360));
    cmdUpdatePer->setText(QStringLiteral("Agregar Rango"));
    cmdDelPer = make<QPushButton>(f, QStringLiteral("cmdDelPer"), tw(2220, 3200, 2000, 360));
    cmdDelPer->setText(QStringLiteral("Quitar Rango"));
    lblDias = label(f, QStringLiteral("lblDias"), QStringLiteral("Días"), tw(4400, 3250, 600, 260));
    txtDias = make<QLineEdit>(f, QStringLiteral("txtDias"), tw(5050, 3215, 700, 330));
    txtDias->setMaxLength(3);
    txtDias->setAlignment(Qt::AlignRight);
    txtDias->installEventFilter(this);
    InstallKeyAsciiFilter(txtDias, NumberBoxKeys(txtDias, false));
    lstPers = make<QListWidget>(f, QStringLiteral("lstPers"), tw(100, 3650, 6100, 1850));
    chkConcep44 = make<QCheckBox>(f, QStringLiteral("chkConcep44"), tw(120, 5600, 6080, 330));
    chkConcep44->setText(QStringLiteral("Considerar Concepto 44 como ISR del Ejer Actual"));

    BuildCodeRangeFrame(f, 6400, 240, {fraRangoEmps, chkRangoEmps, lblInfoRangoEmps, cmdCodInFi, txtCodIniFin}, 3650,
                        1250);
    lblTitTablaISPT = label(f, QStringLiteral("lblTitTablaISPT"), QStringLiteral("Tablas para cálculo ISPT"),
                            tw(6400, 1560, 3650, 260));
    const QStringList lists = {QStringLiteral("Anual"), QStringLiteral("Diaria"), QStringLiteral("SubEmpDia")};
    for (int i = 0; i < 3; ++i) {
        auto *l = label(f, QString(), lists[i], tw(6400, 1890 + i * 380, 1050, 260));
        lblTablaISPT.add(l);
        auto *c = make<QComboBox>(f, QString(), tw(7550, 1850 + i * 380, 2500, 330));
        SetTag(c, QStringLiteral("1"));
        cboTablaISPT.add(c);
    }
    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(6400, 2990, 3650, 760));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Depto-Código")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(150 + i * 1500, 330, 1450 + i * 500, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }
    lblEmpsVincu = label(f, QStringLiteral("lblEmpsVincu"), QStringLiteral("Vincular Empleados con el Campo"),
                         tw(6400, 3830, 3650, 260));
    SetTag(lblEmpsVincu, QStringLiteral("1"));
    cboEmpsVincu = make<QComboBox>(f, QStringLiteral("cboEmpsVincu"), tw(6400, 4100, 3650, 330));
    SetTag(cboEmpsVincu, QStringLiteral("1"));
    cmdShowEmpsVincu = make<QPushButton>(f, QStringLiteral("cmdShowEmpsVincu"), tw(6400, 4500, 2200, 380));
    cmdShowEmpsVincu->setText(QStringLiteral("Mostrar Vinculados"));
    cmdShowEmpsVincu->setEnabled(false);
    chkSueldoPctge = make<QCheckBox>(f, QStringLiteral("chkSueldoPctge"), tw(6400, 5020, 1500, 330));
    chkSueldoPctge->setText(QStringLiteral("Sueldo +%"));
    txtSueldoPctge = make<QLineEdit>(f, QStringLiteral("txtSueldoPctge"), tw(8000, 5000, 1000, 330));
    txtSueldoPctge->setMaxLength(6);
    txtSueldoPctge->setAlignment(Qt::AlignRight);
    txtSueldoPctge->setStyleSheet(QStringLiteral("background-color: #e0e0e0;"));
    txtSueldoPctge->setVisible(false);
    txtSueldoPctge->installEventFilter(this);
    InstallKeyAsciiFilter(txtSueldoPctge, NumberBoxKeys(txtSueldoPctge, true));
    lblPctge = label(f, QStringLiteral("lblPctge"), QStringLiteral("%"), tw(9050, 5040, 300, 260));
    lblPctge->setVisible(false);
    chkAguiLibre = make<QCheckBox>(f, QStringLiteral("chkAguiLibre"), tw(6400, 5420, 3000, 330));
    chkAguiLibre->setText(QStringLiteral("Aguinaldo Libre"));

    // The review takes the main frame's place while it is open.
    BuildLinkedReviewFrame(this, {fraShowEmpsVincu, lstShowEmpsVincu, lblMessage, cmdExitShowEmpsVincu});

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_404 = BuildExitButton(this, QStringLiteral("cmdExitRep_404"));
    SetTag(cmdExitRep_404, QStringLiteral("1"));
    Form::SetCancel(cmdExitRep_404, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    m_codeRange = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], cmdExitRep_404, txtCodIniFin,
                                      [](int &) {});
    m_codeRange->setParent(this);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        m_ranges->enableUpdate();
        txtDias->setEnabled(m_cascade->mode() == PeriodCascade::Mode::Historico && m_cascade->realPeriods());
        FillRemainingDays();
    });
    // The list holds the ranges of one exercise: a range added under one year
    // would otherwise be read in whichever year the run finds chosen.
    m_ranges = new PeriodRangeList(m_cascade, lstPers, cmdUpdatePer, cmdDelPer,
                                   {.exercise = PeriodRangeList::ExercisePolicy::EmptyOnChange,
                                    .dateFormat = QStringLiteral("yyyy-MM-dd"),
                                    .days = txtDias},
                                   this);
    connect(m_cascade, &PeriodCascade::exercisePicked, this, [this](int year) { SelectDefaultISRTable(year); });
    connect(m_ranges, &PeriodRangeList::changed, this, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    for (int i = 0; i < 2; ++i)
        connect(cboPer[i], &QComboBox::currentIndexChanged, this, [this] { FillRemainingDays(); });

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_404, &QPushButton::clicked, this, [this] { cmdExitRep_404_Click(); });
    connect(cboEmpsVincu, &QComboBox::currentIndexChanged, this, [this] { cboEmpsVincu_Click(); });
    connect(cmdShowEmpsVincu, &QPushButton::clicked, this, [this] { cmdShowEmpsVincu_Click(); });
    connect(cmdExitShowEmpsVincu, &QPushButton::clicked, this, [this] { cmdExitShowEmpsVincu_Click(); });
    connect(chkSueldoPctge, &QCheckBox::clicked, this, [this] { chkSueldoPctge_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(cboTablaISPT[i], &QComboBox::currentIndexChanged, this, [this] { EnableReportButton(); });
    for (int i = 0; i < 2; ++i)
        connect(optVigHis[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optVigHis_Click(i);
        });

    // Load
    fraRep_404->setTitle(kFrameTitle);
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

frmRep_404::~frmRep_404() = default;

void frmRep_404::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    LoadCENFieldNames(m_texNames, true);
    LoadCENFieldNames(m_numNames, false);
    FillLinkCombo(cboEmpsVincu, m_texNames, m_numNames);
    FillPreCalcTables(cboTablaISPT[0], cboTablaISPT[1], cboTablaISPT[2]);
    m_cascade->load();
    m_formExercise = GetCurrentEjercicio();
    SelectDefaultISRTable(m_formExercise);
    m_ranges->clear();
    txtDias->setText(QStringLiteral("0"));
    optVigHis[1]->setChecked(true);
    optOrden[0]->setChecked(true);
    chkAguiLibre->setChecked(false);
    chkConcep44->setChecked(true);
    m_cascade->selectDefaultType();
    DoEvents();
}

void frmRep_404::SelectDefaultISRTable(int exercise)
{
    m_tableExercise = exercise;
    for (int i = 0; i < 3; ++i)
        ::SelectDefaultISRTable(cboTablaISPT[i], exercise, QStringLiteral("TVIG"));
}

void frmRep_404::optVigHis_Click(int index)
{
    cboYear->setEnabled(index == 1);
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
    // A table the clerk chose stays: the defaults change with the exercise only.
    if (m_cascade->exercise() != m_tableExercise)
        SelectDefaultISRTable(m_cascade->exercise());
}

void frmRep_404::FillRemainingDays()
{
    int days = 0;
    if (m_cascade->mode() == PeriodCascade::Mode::Historico && m_cascade->hasType() && cboPer[1]->count() > 1
        && cboPer[1]->currentIndex() >= 0) {
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT SUM(ISNULL(diasdepago,0)+ISNULL(septimos,0)) FROM dbo.nom10002 WHERE idtipoperiodo=")
            + QString::number(m_cascade->periodTypeId()) + QStringLiteral(" AND ejercicio=")
            + QString::number(m_cascade->exercise()) + QStringLiteral(" AND numeroperiodo>")
            + QString::number(cboPer[1]->currentText().toInt()));
        if (!rs.Eof() && !rs.Fields(0).isNull())
            days = int(std::llround(rs.Fields(0).toDouble()));
        rs.Close();
    }
    txtDias->setText(QString::number(std::clamp(days, 0, 999)));
}

void frmRep_404::chkSueldoPctge_Click()
{
    const bool on = chkSueldoPctge->isChecked();
    txtSueldoPctge->setText(QStringLiteral("0.00"));
    lblPctge->setVisible(on);
    txtSueldoPctge->setVisible(on);
    if (on)
        txtSueldoPctge->setFocus();
}

bool frmRep_404::eventFilter(QObject *watched, QEvent *event)
{
    for (QLineEdit *box : {txtDias, txtSueldoPctge}) {
        if (watched != box)
            continue;
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        else if (event->type() == QEvent::FocusOut)
            box->setText(numberText(box->text(), box == txtDias ? 0 : 2));
    }
    return Form::eventFilter(watched, event);
}

void frmRep_404::cboEmpsVincu_Click() { cmdShowEmpsVincu->setEnabled(cboEmpsVincu->currentIndex() >= 1); }

void frmRep_404::cmdShowEmpsVincu_Click()
{
    OpenLinkedReview(reviewSwitch(), cboEmpsVincu, lstShowEmpsVincu, lblMessage);
}

void frmRep_404::cmdExitShowEmpsVincu_Click()
{
    CloseLinkedReview(reviewSwitch());
    EnableReportButton();
}

LinkedReviewSwitch frmRep_404::reviewSwitch() const
{
    return {fraRep_404_00, cmdExitRep_404, cmdDoReport, fraShowEmpsVincu, cmdExitShowEmpsVincu};
}

void frmRep_404::EnableReportButton()
{
    bool tables = true;
    for (int i = 0; i < 3; ++i)
        tables = tables && cboTablaISPT[i]->currentIndex() >= 0;
    cmdDoReport->setEnabled(firstActivationDone() && !m_ranges->isEmpty() && tables && !fraShowEmpsVincu->isVisible());
}

void frmRep_404::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    RunNamingNonTaxDeductions(this, run, 42, 50, [this](ReportRun &r) { runReport(r); });
}

void frmRep_404::cmdAbortar_Click() { AskAbort(fraRep_404->title()); }

void frmRep_404::cmdExitRep_404_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
