#include "frmRep_205.h"

#include "CheckList.h"
#include "ControlBlocks.h"
#include "DateBox.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "PeriodWindowWiring.h"
#include "WindowDefaults.h"
#include "RangeEditor.h"
#include "Rep205Load.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionWiring.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WindowOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace windowbuilding;

namespace {

QString fourDigits(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// The typed text of a period combo is one of its items.
bool typedInList(const QComboBox *combo)
{
    return combo->findText(combo->currentText().trimmed()) >= 0;
}

} // namespace

QString frmRep_205::ReportTitle() { return QStringLiteral(" Tarjetas de Vales "); }
QString frmRep_205::DefaultsPath() { return AppFile(QStringLiteral("Defs_205.Key")); }

frmRep_205::frmRep_205(QWidget *parent) : Form(parent)
{
    fraRep_205 = BuildReportFrame(this, QStringLiteral("frmRep_205"));
    QWidget *f = fraRep_205;

    // The mode options and the exercise stand beside each other in the frame, the periods below.
    lblTipPer = tagged(label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 260, 3200, 250)));
    cboTipPer = tagged(make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 500, 3400, 330)));
    optVigHis.add(tagged(make<QRadioButton>(f, QString(), tw(120, 900, 1150, 300))));
    optVigHis.add(tagged(make<QRadioButton>(f, QString(), tw(1320, 900, 1150, 300))));
    optVigHis[0]->setText(QStringLiteral("Vigente"));
    optVigHis[1]->setText(QStringLiteral("Histórico"));
    lblEjer = tagged(label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(2650, 930, 900, 250)));
    cboYear = tagged(make<QComboBox>(f, QStringLiteral("cboYear"), tw(3550, 880, 1200, 330)));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 1280, 4700, 250));
    for (int i = 0; i < 2; ++i) {
        lblPer.add(tagged(label(f, QString(), i == 0 ? QStringLiteral("Per Ini") : QStringLiteral("Per Fin"),
                                tw(120 + i * 1050, 1600, 950, 250))));
        cboPer.add(make<QComboBox>(f, QString(), tw(120 + i * 1050, 1840, 950, 330)));
    }
    lblRangoPer.add(tagged(label(f, QString(), QStringLiteral("Periodos"), tw(2220, 1600, 1150, 250))));
    lblRangoPer.add(tagged(label(f, QString(), QString(), tw(2220, 1870, 1150, 250))));
    cmdUpdatePer = make<QPushButton>(f, QStringLiteral("cmdUpdatePer"), tw(3400, 1560, 1600, 330));
    cmdUpdatePer->setText(QStringLiteral("Agregar Rango"));
    cmdDelPer = make<QPushButton>(f, QStringLiteral("cmdDelPer"), tw(3400, 1910, 1600, 330));
    cmdDelPer->setText(QStringLiteral("Quitar Rango"));
    cmdDelPer->setEnabled(false);
    // Three ranges in sight: the orders take two rows below, their captions whole inside their frame.
    lstPers = make<QListWidget>(f, QStringLiteral("lstPers"), tw(120, 2330, 4880, 950));

    BuildCodeRangeFrame(f, 120, 3340, *this, 4880, 1250);
    lblInfoRangoEmps[2]->setGeometry(tw(2500, 570, 2200, 250));
    cmdCodInFi[1]->setGeometry(tw(2500, 820, 2200, 340));
    txtCodIniFin->setAlignment(Qt::AlignCenter);

    chkInfoExtra = make<QCheckBox>(f, QStringLiteral("chkInfoExtra"), tw(120, 4670, 4880, 300));
    chkInfoExtra->setText(QStringLiteral("Incluir Info de Empleados para Revisión"));
    SetTag(BuildOrderOptions(f, tw(120, 5030, 4880, 980), QStringLiteral("Orden"), *this,
                             {QStringLiteral("Código"), QStringLiteral("Per-Código"), QStringLiteral("Nombre"),
                              QStringLiteral("Per-Nombre")},
                             [](int i) { return tw(120 + (i % 2) * 2400, 280 + (i / 2) * 320, 2200, 300); }),
           QStringLiteral("1"));

    lblConcepto = label(f, QStringLiteral("lblConcepto"), QStringLiteral("Conceptos para Vales  <>"),
                        tw(5200, 260, 4800, 250));
    lstConcepto = make<QListWidget>(f, QStringLiteral("lstConcepto"), tw(5200, 500, 4880, 2500));
    lblNumCli = label(f, QStringLiteral("lblNumCli"), QStringLiteral("No. Cliente"), tw(5200, 3130, 1200, 250));
    txtNumCli = make<QLineEdit>(f, QStringLiteral("txtNumCli"), tw(6450, 3080, 1500, 330));
    txtNumCli->setMaxLength(8);
    txtNumCli->setAlignment(Qt::AlignCenter);
    fraNumTarj = make<QGroupBox>(f, QStringLiteral("fraNumTarj"), tw(5200, 3500, 4880, 620));
    fraNumTarj->setTitle(QStringLiteral("No. Tarjeta en Campo"));
    AddCaptionedArray(fraNumTarj, optNumTarj, {QStringLiteral("Extra #1"), QStringLiteral("Extra #3")},
                      [](int i) { return tw(200 + i * 1700, 260, 1500, 300); });
    chkEdenRed = make<QCheckBox>(f, QStringLiteral("chkEdenRed"), tw(5200, 4200, 4880, 300));
    chkEdenRed->setText(QStringLiteral("Formato para  EDENRED"));
    fraEdenRed = make<QGroupBox>(f, QStringLiteral("fraEdenRed"), tw(5200, 4520, 4880, 1490));
    fraEdenRed->hide();
    // A caption and its box of at most `length` characters.
    const auto field = [this](QLabel *&caption, const QString &name, const QString &text, const QRect &captionPlace,
                              QLineEdit *&box, const QString &boxName, const QRect &boxPlace, int length) {
        caption = label(fraEdenRed, name, text, captionPlace);
        box = make<QLineEdit>(fraEdenRed, boxName, boxPlace);
        box->setMaxLength(length);
    };
    field(lblNomCiaEdenRed, QStringLiteral("lblNomCiaEdenRed"), QStringLiteral("Empresa"), tw(100, 130, 900, 250),
          txtNomCiaEdenRed, QStringLiteral("txtNomCiaEdenRed"), tw(1000, 90, 3780, 330), 40);
    field(lblNumSucEdenRed, QStringLiteral("lblNumSucEdenRed"), QStringLiteral("Suc"), tw(100, 490, 450, 250),
          txtSucEdenRed, QStringLiteral("txtSucEdenRed"), tw(560, 450, 650, 330), 3);
    field(lblNumGruEdenRed, QStringLiteral("lblNumGruEdenRed"), QStringLiteral("Grupo"), tw(1350, 490, 650, 250),
          txtGruEdenRed, QStringLiteral("txtGruEdenRed"), tw(2000, 450, 950, 330), 5);
    field(lblNumCliEdenRed, QStringLiteral("lblNumCliEdenRed"), QStringLiteral("Cli"), tw(3100, 490, 450, 250),
          txtCliEdenRed, QStringLiteral("txtCliEdenRed"), tw(3550, 450, 800, 330), 4);
    for (QLineEdit *e : {txtSucEdenRed, txtGruEdenRed, txtCliEdenRed})
        e->setAlignment(Qt::AlignCenter);
    lblFecDispEdenRed = label(fraEdenRed, QStringLiteral("lblFecDispEdenRed"),
                              QStringLiteral("Fecha de Dispersión (Opcional)"), tw(100, 850, 2880, 250));
    chkFecDispEdenRed = make<QCheckBox>(fraEdenRed, QStringLiteral("chkFecDispEdenRed"), tw(3000, 840, 300, 300));
    dtpFecDispEdenRed = make<DateBox>(fraEdenRed, QStringLiteral("dtpFecDispEdenRed"), tw(3300, 810, 1500, 330));
    dtpFecDispEdenRed->setAccessibleName(QStringLiteral("Fecha de Dispersión"));
    dtpFecDispEdenRed->setDate(QDate::currentDate());
    // The rows close enough that the date's text ends above the frame's bottom border.
    lblFecDispDscEdenRed = label(fraEdenRed, QStringLiteral("lblFecDispDscEdenRed"), QString(), tw(2850, 1140, 2000, 250));

    cmdExitRep_205 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_205"), [this] { cmdDoReport_Click(); },
                                     fraRep_205, ExitSavingDefaults(this, m_defsChanged, [this] { SaveDefaults(); }));
    BuildCodeRangeEditor(*this, cmdExitRep_205, this);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false,
                                   .opening = PeriodCascade::Opening::LastClosed},
                                  this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] { EnableUpdatePer(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    for (int i = 0; i < 2; ++i)
        connect(cboPer[i], &QComboBox::editTextChanged, this, [this] { EnableUpdatePer(); });

    connect(cmdUpdatePer, &QPushButton::clicked, this, [this] { cmdUpdatePer_Click(); });
    connect(cmdDelPer, &QPushButton::clicked, this, [this] { cmdDelPer_Click(); });
    connect(lstPers, &QListWidget::currentRowChanged, this, [this] { EnableDelPer(); });
    connect(lstPers, &QListWidget::itemSelectionChanged, this, [this] { EnableDelPer(); });
    WireCascadeModes(this, optVigHis, m_cascade);
    OnOptionChecked(this, optNumTarj, [this](int i) { optNumTarj_Click(i); });
    connect(chkEdenRed, &QCheckBox::toggled, this, [this] { chkEdenRed_Click(); });
    connect(chkFecDispEdenRed, &QCheckBox::toggled, this, [this] { dtpFecDispEdenRed_Change(); });
    connect(dtpFecDispEdenRed, &QDateEdit::dateChanged, this, [this] { dtpFecDispEdenRed_Change(); });

    connect(lstConcepto, &QListWidget::itemChanged, this, [this] {
        if (!m_fillingConcepts) {
            ShowCheckedCount(false);
            m_defsChanged = true;
        }
        EnableReportButton();
    });
    ToggleOnItemClick(lstConcepto);

    // The layout parameters: digits only, whole text selected on entry, normalised on leaving.
    struct DigitsBox { QLineEdit *box; int width; QString frmRep_205::*field; };
    for (const DigitsBox &d : {DigitsBox{txtNumCli, rep205::kClientDigits, &frmRep_205::m_numCliente},
                               DigitsBox{txtSucEdenRed, 3, &frmRep_205::m_sucEdenRed},
                               DigitsBox{txtGruEdenRed, 5, &frmRep_205::m_gruEdenRed},
                               DigitsBox{txtCliEdenRed, 4, &frmRep_205::m_cliEdenRed}}) {
        SelectAllOnEntry(d.box);
        InstallKeyAsciiFilter(d.box, KeyDigitsOnly);
        connect(d.box, &QLineEdit::editingFinished, this,
                [this, d] { digitsFieldLeft(d.box, d.width, this->*d.field); });
    }
    SelectAllOnEntry(txtNomCiaEdenRed);
    connect(txtNomCiaEdenRed, &QLineEdit::editingFinished, this, [this] {
        const QString t = txtNomCiaEdenRed->text().trimmed().toUpper();
        txtNomCiaEdenRed->setText(t);
        if (t != m_nomCiaEdenRed)
            m_defsChanged = true;
        m_nomCiaEdenRed = t;
    });

    ShowReportCompany(fraRep_205, ReportTitle(), lblCompany);
    DoEvents();
}

void frmRep_205::firstActivate()
{
    OpenReportWindow(this, [this] {
        m_cascade->load();
        m_listEjercicio = 0;
        lstPers->clear();
        optVigHis[1]->setChecked(true);
        optOrden[0]->setChecked(true);
        m_cascade->selectDefaultType();
        SetCheckValue(chkEdenRed, 0);
        LoadDefaults();
        FillConceptList();
        EnableReportButton();
    });
}

void frmRep_205::EnableUpdatePer()
{
    cmdUpdatePer->setEnabled(m_cascade->realPeriods() && typedInList(cboPer[0]) && typedInList(cboPer[1]));
}

void frmRep_205::cmdUpdatePer_Click()
{
    // A typed number must be one of the list's before it makes a range.
    if (!m_cascade->check()->validate(0) || !m_cascade->check()->validate(1) || !m_cascade->realPeriods())
        return;
    if (lstPers->count() > 0 && m_listEjercicio != m_cascade->exercise()) {
        MsgBox(QStringLiteral("NO es Permitido Mezclar Ejercicios (") + fourDigits(m_listEjercicio)
                   + QStringLiteral(" y ") + fourDigits(m_cascade->exercise()) + QLatin1Char(')'),
               vbOKOnly | vbExclamation, QStringLiteral("Ejercicio Incorrecto"));
        return;
    }
    m_listEjercicio = m_cascade->exercise();
    AddPeriodRange();
}

void frmRep_205::AddPeriodRange()
{
    const qint32 typeId = m_cascade->periodTypeId();
    const bool vigente = m_cascade->mode() == PeriodCascade::Mode::Vigente;
    const qint64 key = typeId + (vigente ? 1000 : 0);
    int position = lstPers->count();
    for (int i = 0; i < lstPers->count(); ++i)
        if (lstPers->item(i)->data(Qt::UserRole).toLongLong() >= key) {
            position = i;
            break;
        }
    QListWidgetItem *item = position < lstPers->count() ? lstPers->item(position) : nullptr;
    if (!item || item->data(Qt::UserRole).toLongLong() != key) {
        item = new QListWidgetItem;
        lstPers->insertItem(position, item);
    }
    const int first = m_cascade->firstPeriod(), last = m_cascade->lastPeriod();
    QDate start, end;
    GetPeriodDates(typeId, first, last, start, end, m_cascade->exercise());
    item->setText(rep205::RangeItemText(vigente, m_cascade->periodTypeName(), first, last, start, end));
    item->setData(Qt::UserRole, key);
    EnableReportButton();
    EnableDelPer();
}

void frmRep_205::cmdDelPer_Click()
{
    QListWidgetItem *item = lstPers->currentItem();
    if (item && item->isSelected()) {
        delete lstPers->takeItem(lstPers->row(item));
        lstPers->setCurrentRow(-1);
        EnableReportButton();
    }
    EnableDelPer();
}

void frmRep_205::EnableDelPer()
{
    cmdDelPer->setEnabled(lstPers->currentItem() && lstPers->currentItem()->isSelected());
}

void frmRep_205::EnableReportButton()
{
    bool ticked = false;
    for (int i = 0; i < lstConcepto->count() && !ticked; ++i)
        ticked = lstConcepto->item(i)->checkState() == Qt::Checked;
    cmdDoReport->setEnabled(firstActivationDone() && lstPers->count() > 0 && ticked);
}

void frmRep_205::FillConceptList()
{
    HourglassScope busy;
    m_fillingConcepts = true;
    int firstTicked = -1;
    {
        const QSignalBlocker blocker(lstConcepto);
        lstConcepto->clear();
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT idconcepto,ISNULL(numeroconcepto,0) AS numeroconcepto,ISNULL(descripcion,'') AS descripcion"
                           " FROM dbo.nom10004 WHERE (tipoconcepto IN ('P','N')) ORDER BY numeroconcepto,idconcepto"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint64 number = rs.Fields(1).toInt();
            auto *item = new QListWidgetItem(QString::number(number).leftJustified(4) + QLatin1Char(' ')
                                                 + rs.Fields(2).text().trimmed(),
                                             lstConcepto);
            item->setData(Qt::UserRole, rs.Fields(0).toInt());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const bool tick = m_conceptList.contains(fourDigits(int(number)) + QLatin1Char('/'));
            item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
            if (tick && firstTicked < 0)
                firstTicked = lstConcepto->count() - 1;
        }
    }
    m_fillingConcepts = false;
    ShowCheckedCount(true);
    if (lstConcepto->count() > 0)
        lstConcepto->scrollToItem(lstConcepto->item(qMax(firstTicked, 0)), QAbstractItemView::PositionAtTop);
}

void frmRep_205::ShowCheckedCount(bool deselect)
{
    ShowTickedCount(lblConcepto, lstConcepto);
    if (deselect)
        lstConcepto->setCurrentRow(-1);
}

void frmRep_205::digitsFieldLeft(QLineEdit *box, int width, QString &field)
{
    const QString t = rep205::DigitsText(box->text(), width);
    box->setText(t);
    if (t != field)
        m_defsChanged = true;
    field = t;
}

void frmRep_205::optNumTarj_Click(int index)
{
    const int v = index == 0 ? 1 : 3;
    if (v != m_cardField)
        m_defsChanged = true;
    m_cardField = v;
}

void frmRep_205::chkEdenRed_Click()
{
    m_edenRed = chkEdenRed->isChecked();
    fraEdenRed->setVisible(m_edenRed);
    m_defsChanged = true;
}

void frmRep_205::dtpFecDispEdenRed_Change()
{
    const bool set = chkFecDispEdenRed->isChecked();
    dtpFecDispEdenRed->setEnabled(set);
    const QString s = set ? FormatDateText(dtpFecDispEdenRed->date(), false, false, false) : QString();
    lblFecDispDscEdenRed->setText(s);
    lblFecDispDscEdenRed->setEnabled(!s.isEmpty());
    m_fecDisp = set ? dtpFecDispEdenRed->date() : QDate();
    m_defsChanged = true;
}

void frmRep_205::LoadDefaults()
{
    HourglassScope busy;
    // A read-only program folder: the window works with the defaults (and says so on leaving).
    if (!QFileInfo::exists(DefaultsPath()))
        rep205::WriteDefaults(DefaultsPath(), {});
    const rep205::Defaults d = rep205::ReadDefaults(DefaultsPath());
    m_conceptList = d.concepts;
    m_numCliente = rep205::DigitsText(d.client, rep205::kClientDigits);
    m_sucEdenRed = rep205::DigitsText(d.branch, 3);
    m_gruEdenRed = rep205::DigitsText(d.group, 5);
    m_cliEdenRed = rep205::DigitsText(d.edenClient, 4);
    m_nomCiaEdenRed = d.company;
    m_cardField = d.cardField;
    txtNumCli->setText(m_numCliente);
    optNumTarj[m_cardField == 3 ? 1 : 0]->setChecked(true);
    SetCheckValue(chkEdenRed, d.edenRed ? 1 : 0);
    txtSucEdenRed->setText(m_sucEdenRed);
    txtGruEdenRed->setText(m_gruEdenRed);
    txtCliEdenRed->setText(m_cliEdenRed);
    {
        const QSignalBlocker b0(chkFecDispEdenRed), b1(dtpFecDispEdenRed);
        // Every opening proposes today: a day kept from an earlier load would be stale.
        chkFecDispEdenRed->setChecked(d.dispersalSet);
        dtpFecDispEdenRed->setDate(QDate::currentDate());
    }
    dtpFecDispEdenRed_Change();
    txtNomCiaEdenRed->setText(m_nomCiaEdenRed);
}

void frmRep_205::SaveDefaults()
{
    m_conceptList.clear();
    for (int i = 0; i < lstConcepto->count(); ++i)
        if (lstConcepto->item(i)->checkState() == Qt::Checked)
            m_conceptList += fourDigits(lstConcepto->item(i)->text().left(4).trimmed().toInt()) + QLatin1Char('/');
    rep205::Defaults d;
    d.concepts = m_conceptList;
    d.client = m_numCliente;
    d.cardField = m_cardField;
    d.edenRed = m_edenRed;
    d.branch = m_sucEdenRed;
    d.group = m_gruEdenRed;
    d.edenClient = m_cliEdenRed;
    d.dispersalSet = m_fecDisp.isValid();
    d.company = m_nomCiaEdenRed;
    QString error;
    if (rep205::WriteDefaults(DefaultsPath(), d, &error))
        m_defsChanged = false;
    else
        TellDefaultsNotSaved(QStringLiteral("Defs_205.Key"), error, ReportTitle().trimmed());
}

QString frmRep_205::LookupPeriodRangeLabel(qint32 periodTypeId) const
{
    for (int i = 0; i < lstPers->count(); ++i) {
        const QString text = lstPers->item(i)->text();
        const qint64 data = lstPers->item(i)->data(Qt::UserRole).toLongLong();
        if (data - (text.startsWith(QLatin1Char('v')) ? 1000 : 0) == periodTypeId)
            return rep205::PeriodLabel(text, m_listEjercicio);
    }
    return QStringLiteral(" ???? ");
}

int frmRep_205::chosenOrder() const
{
    int k = 1;
    for (int i = 0; i < optOrden.count(); ++i)
        if (optOrden[i]->isChecked())
            k = i + 1;
    return k;
}

void frmRep_205::cmdDoReport_Click() { RunReportBody(*this, [this](ReportRun &r) { runReport(r); }); }
