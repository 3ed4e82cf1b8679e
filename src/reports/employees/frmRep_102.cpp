#include "frmRep_102.h"

#include "AnimationControl.h"
#include "DateText.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodTypes.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "Schema.h"
#include "StatusDateRanges.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace rep102;
using namespace windowbuilding;

frmRep_102::frmRep_102(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_102"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800));

    fraRep_102 = make<QGroupBox>(this, QStringLiteral("fraRep_102"), tw(120, 60, 10200, 6060));
    SetTag(fraRep_102, QStringLiteral("1"));

    lblTipPrest = label(fraRep_102, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(240, 300, 2600, 250));
    cboTipPrest = make<QComboBox>(fraRep_102, QStringLiteral("cboTipPrest"), tw(240, 550, 2600, 330));
    chkBirthDay = make<QCheckBox>(fraRep_102, QStringLiteral("chkBirthDay"), tw(3100, 550, 1700, 300));
    chkBirthDay->setText(QStringLiteral("Cumpleañeros"));
    lblMes = label(fraRep_102, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(4850, 300, 1500, 250));
    SetTag(lblMes, QStringLiteral("1"));
    lblMes->hide();
    cboMonth = make<QComboBox>(fraRep_102, QStringLiteral("cboMonth"), tw(4850, 550, 1500, 330));
    SetTag(cboMonth, QStringLiteral("1"));
    cboMonth->hide();
    chkRelConsPD = make<QCheckBox>(fraRep_102, QStringLiteral("chkRelConsPD"), tw(6600, 350, 3400, 300));
    chkRelConsPD->setText(QStringLiteral("Incluir Relación Conceptos"));
    chkRelConsPD->hide();
    chkQuorvex = make<QCheckBox>(fraRep_102, QStringLiteral("chkQuorvex"), tw(6600, 750, 3400, 300));
    chkQuorvex->setText(QStringLiteral("Info para Quorvex"));
    chkQuorvex->hide();

    fraEstatus = make<QFrame>(fraRep_102, QStringLiteral("fraEstatus"), tw(240, 1100, 5400, 1700));
    fraEstatus->setFrameShape(QFrame::Box);
    dtpFecIniFin = BuildStatusFrame(fraEstatus, lblInfoEstatus, chkABR, chkRango, cmdFecInFi);

    lblTipPer = label(fraRep_102, QStringLiteral("lblTipPer"), QStringLiteral("Tipo Periodo"), tw(5900, 1100, 4100, 250));
    SetTag(lblTipPer, QStringLiteral("1"));
    lstTipPer = make<QListWidget>(fraRep_102, QStringLiteral("lstTipPer"), tw(5900, 1350, 4100, 1450));

    fraOrden = make<QGroupBox>(fraRep_102, QStringLiteral("fraOrden"), tw(240, 2950, 9800, 2950));
    fraOrden->setTitle(QStringLiteral(" Orden "));
    for (int i = 0; i < 9; ++i) {
        auto *opt = make<QRadioButton>(fraOrden, QString(), tw(i < 5 ? 240 : 3000, 300 + (i % 5) * 480, 2700, 330));
        opt->setText(OrderCaptions().at(i));
        optOrden.add(opt);
    }
    fraCEN = BuildExtraFieldsFrame(fraOrden, lblCENNum, cboCENNum, lblCENDsc, lblCENRango, chkRangoCEN, cmdCENInFi,
                                   txtCENInFi, cmdCNEClasif);

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport, 3000, 5800);
    cmdValidaRFC = make<QPushButton>(this, QStringLiteral("cmdValidaRFC"), tw(6900, 6250, 1700, 500));
    cmdValidaRFC->setText(QStringLiteral("Valida RFC"));
    cmdValidaRFC->hide();
    cmdExitRep_102 = BuildExitButton(this, QStringLiteral("cmdExitRep_102"));
    SetCancel(cmdExitRep_102, true);

    BuildCompanyFrame(this, fraCompany, lblCompany);

    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_102, txtCENInFi);

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    // The run button waits until the lists are filled and the boxes set.
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_102, &QPushButton::clicked, this, [this] { cmdExitRep_102_Click(); });
    connect(cmdCNEClasif, &QPushButton::clicked, this, [this] { cmdCNEClasif_Click(); });
    connect(cmdValidaRFC, &QPushButton::clicked, this, [this] { cmdValidaRFC_Click(); });
    for (int k = 0; k < 3; ++k)
        connect(chkABR[k], &QCheckBox::stateChanged, this, [this, k] { chkABR_Click(k); });
    m_statusDates = std::make_unique<StatusDateRanges>(chkRango, cmdFecInFi, dtpFecIniFin, [this] { focusNextChild(); });
    for (int i = 0; i < 9; ++i)
        connect(optOrden[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optOrden_Click(i);
        });
    connect(cboTipPrest, &QComboBox::currentIndexChanged, this, [this] { cboTipPrest_Click(); });
    connect(cboCENNum, &QComboBox::currentIndexChanged, this, [this] { cboCENNum_Click(); });
    connect(lstTipPer, &QListWidget::itemChanged, this, [this] { EnableReportButton(); });
    connect(chkBirthDay, &QCheckBox::stateChanged, this, [this] { chkBirthDay_Click(); });
    connect(chkQuorvex, &QCheckBox::stateChanged, this, [this] { chkQuorvex_Click(); });

    // Load
    m_datos = gRepMode.trimmed().toDouble() == 1;
    fraRep_102->setTitle(m_datos ? QStringLiteral(" Datos Empleados ") : QStringLiteral(" Recursos Humanos "));
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    if (gCnn.State() == sql::ObjectState::Open)
        EnsureValidaRFCTable();
    DoEvents();
}

frmRep_102::~frmRep_102() = default;

void frmRep_102::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    FillPeriodTypes();
    FillTipPrestCombo(cboTipPrest);
    LoadShifts();
    chkQuorvex->setVisible(m_datos);
    SetCheckValue(chkQuorvex, 0);
    m_quorvex = false;
    SetCheckValue(chkBirthDay, 0);
    FillMonthCombo(cboMonth, false, false);
    cboMonth->setCurrentIndex(QDate::currentDate().month() - 1);
    FillCENCombo(cboCENNum, m_numNames);
    LoadCENFieldNames(m_textNames, true);
    cboCENNum->setCurrentIndex(0);
    cboCENNum_Click();
    SetCheckValue(chkABR[0], 1);
    SetCheckValue(chkABR[1], 0);
    SetCheckValue(chkABR[2], 2);
    chkABR[2]->setEnabled(false);
    optOrden[1]->setChecked(true);
    dtpFecIniFin->setDate(QDate::currentDate());
    m_hasClaveSat = false;
    if (m_datos) {
        cmdValidaRFC->show();
        m_hasClaveSat = ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"));
    }
    chkRelConsPD->setVisible(m_hasClaveSat);
    EnableReportButton();
    DoEvents();
}

void frmRep_102::FillPeriodTypes()
{
    FillPeriodTypeList(lstTipPer, m_periodTypes);
    EnableReportButton();
}

void frmRep_102::LoadShifts()
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idturno,numeroturno,descripcion FROM dbo.nom10032"));
    if (!rs.Eof())
        m_shifts.resize(3, rs.RecordCount());
    for (int n = 1; !rs.Eof(); rs.MoveNext(), ++n) {
        m_shifts(1, n) = rs.Fields(0).text();
        m_shifts(2, n) = rs.Fields(1).text();
        m_shifts(3, n) = rs.Fields(2).text().trimmed();
    }
    rs.Close();
}

void frmRep_102::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && PeriodTypeAndStatusChosen(lstTipPer, chkABR));
}

void frmRep_102::chkABR_Click(int index)
{
    StatusBoxClicked(index, chkABR, chkRango);
    EnableReportButton();
}

void frmRep_102::optOrden_Click(int index) { fraCEN->setVisible(index == 8); }

void frmRep_102::cboTipPrest_Click()
{
    const bool all = cboTipPrest->currentIndex() <= 0;
    if (!all && optOrden[7]->isChecked())
        optOrden[1]->setChecked(true);
    optOrden[7]->setEnabled(all);
}

void frmRep_102::cboCENNum_Click() { ShowExtraFieldName(cboCENNum, lblCENDsc, m_numNames); }

void frmRep_102::chkBirthDay_Click()
{
    const bool on = CheckValue(chkBirthDay) == 1;
    lblMes->setVisible(on);
    cboMonth->setVisible(on);
}

void frmRep_102::chkQuorvex_Click() { m_quorvex = CheckValue(chkQuorvex) == 1; }

void frmRep_102::cmdAbortar_Click() { AskAbort(fraRep_102->title()); }

void frmRep_102::cmdExitRep_102_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}

int frmRep_102::chosenOrder() const
{
    for (int i = 0; i < optOrden.count(); ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    return 1;
}

Options frmRep_102::CollectOptions() const
{
    Options o;
    o.datos = m_datos;
    o.quorvex = m_datos && m_quorvex;
    o.relConcepts = m_hasClaveSat && CheckValue(chkRelConsPD) == 1;
    o.birthday = CheckValue(chkBirthDay) == 1;
    o.birthMonth = cboMonth->currentIndex() + 1;
    o.monthName = cboMonth->currentText();
    o.order = chosenOrder();
    o.orderCaption = optOrden[o.order - 1]->text();
    o.cenField = qBound(1, cboCENNum->currentIndex() + 1, 5);
    o.cenName = o.cenField < m_numNames.size() ? m_numNames[o.cenField] : QString();
    o.cenFromText = cmdCENInFi[0]->text();
    o.cenToText = cmdCENInFi[1]->text();
    o.benefitKey = int(cboTipPrest->currentText().section(QLatin1Char(' '), 0, 0).toLongLong());
    o.benefitText = cboTipPrest->currentText();
    o.classification = TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"));
    QStringList names;
    for (int i = 0; i < lstTipPer->count(); ++i) {
        if (lstTipPer->item(i)->checkState() != Qt::Checked || i + 1 > m_periodTypes.lastEntry())
            continue;
        o.periodTypeIds += m_periodTypes(1, i + 1) + QLatin1Char('/');
        names.append(m_periodTypes(2, i + 1));
    }
    o.periodTypeNames = names.join(QStringLiteral(", "));
    for (int i = 1; i <= 6; ++i) {
        const QDate d = QDate::fromString(cmdFecInFi[i - 1]->text(), QStringLiteral("yyyy-MM-dd"));
        o.ranges[i] = d.isValid() ? d : (i % 2 ? QDate(1900, 1, 1) : QDate(3000, 12, 31));
    }
    for (int i = 0; i < 3; ++i)
        if (CheckValue(chkABR[i]) > 0)
            o.statuses += QLatin1Char("ABR"[i]) + QStringLiteral("/");
    o.reingresoSharesActivo = CheckValue(chkABR[2]) == 2 && CheckValue(chkRango[2]) == 0;
    if (o.reingresoSharesActivo) {
        o.ranges[5] = o.ranges[1];
        o.ranges[6] = o.ranges[2];
    }
    return o;
}
