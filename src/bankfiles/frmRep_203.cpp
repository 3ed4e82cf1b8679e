#include "frmRep_203.h"

#include "AnimationControl.h"
#include "DateBox.h"
#include "DateText.h"
#include "FixedWidth.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SelectionWiring.h"
#include "ShellDialogs.h"
#include "SignedConcepts.h"
#include "TextFile.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WindowOpening.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

using namespace windowbuilding;
using namespace transfers;

namespace {

// What the concept box needs over its first width, in twips.
constexpr int kConceptRoom = 2100;

const char *const kBankLabels[kBanks] = {"Banorte", "Cash Win", "Internet", "BanBajío",
                                         "Banamex", "Santander", "BanRegio", "JP Morgan"};
const char *const kPanelCaptions[kBanks] = {"Banorte", "Bancomer Cash Win", "BBVA Internet", "Banco del Bajío",
                                            "Banamex", "Santander", "BanRegio", "JP Morgan"};
// The logos: the bank's initials on its colour.
const char *const kLogoColours[kBanks] = {"#c8102e", "#004481", "#1464a5", "#5b2c83",
                                          "#056dae", "#ec0000", "#f26522", "#6b4e3d"};
const char *const kLogoTexts[kBanks] = {"BNT", "CW", "BBVA", "BB", "BNMX", "SAN", "BR", "JPM"};

const QString kSantanderConcepts = QStringLiteral(
    "01Nómina/02Vacaciones/03Gratificaciones/04Comisiones/05Beca/06Pensión/07Subsidios/08Otros Pagos por "
    "Transferencia/");

void digitKeys(int &key) { FilterKeyAscii(key, true, false, false, QString(), false); }
void alnumKeys(int &key) { FilterKeyAscii(key, true, true, false, QString(), false); }
void alnumUpperKeys(int &key) { FilterKeyAscii(key, true, true, false, QString(), true); }
void letterUpperKeys(int &key) { FilterKeyAscii(key, false, true, false, QString(), true); }
// "Consec del Día" of Bajío: 1 to 9.
void oneToNineKeys(int &key)
{
    FilterKeyAscii(key, true, false, false, QString(), false);
    if (key == '0')
        key = 0;
}

QString dateText(const QDate &d) { return FormatDateText(d, false, false, false); }

} // namespace

QString frmRep_203::ReportTitle() { return QStringLiteral(" Transferencias Bancarias "); }

frmRep_203::frmRep_203(QWidget *parent) : Form(parent)
{
    fraRep_203 = BuildReportFrame(this, QStringLiteral("frmRep_203"));
    QWidget *f = fraRep_203;

    // Periods
    fraHisVig = make<QGroupBox>(f, QStringLiteral("fraHisVig"), tw(120, 220, 3000, 2650));
    SetTag(fraHisVig, QStringLiteral("1"));
    const QStringList modes = {QStringLiteral("Vigente"), QStringLiteral("Histórico")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraHisVig, QString(), tw(120 + i * 1350, 230, 1300, 300));
        o->setText(modes[i]);
        SetTag(o, QStringLiteral("1"));
        optVigHis.add(o);
    }
    lblTipPer = label(fraHisVig, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 580, 2760, 250));
    SetTag(lblTipPer, QStringLiteral("1"));
    cboTipPer = make<QComboBox>(fraHisVig, QStringLiteral("cboTipPer"), tw(120, 820, 2760, 330));
    SetTag(cboTipPer, QStringLiteral("1"));
    lblEjerPerTrabajo = label(fraHisVig, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 1190, 2760, 250));
    lblEjer = label(fraHisVig, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(120, 1530, 900, 250));
    SetTag(lblEjer, QStringLiteral("1"));
    cboYear = make<QComboBox>(fraHisVig, QStringLiteral("cboYear"), tw(1050, 1490, 1100, 330));
    SetTag(cboYear, QStringLiteral("1"));
    const QStringList perCaptions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    for (int i = 0; i < 2; ++i) {
        auto *l = label(fraHisVig, QString(), perCaptions[i], tw(120 + i * 930, 1900, 880, 250));
        SetTag(l, QStringLiteral("1"));
        lblPer.add(l);
        auto *c = make<QComboBox>(fraHisVig, QString(), tw(120 + i * 930, 2140, 880, 330));
        c->setEditable(true);
        cboPer.add(c);
    }
    lblRangoPer.add(label(fraHisVig, QString(), QStringLiteral("Periodos"), tw(2000, 1900, 960, 250)));
    lblRangoPer.add(label(fraHisVig, QString(), QString(), tw(2000, 2170, 960, 250)));
    for (QLabel *l : lblRangoPer)
        SetTag(l, QStringLiteral("1"));

    // Concepts
    // Wide enough for the longest concept ("151 SUBS AL EMPLEO ACREDITADO OTROS PATRONES"): the
    // banks and the window are wider by as much.
    fraPDO = make<QGroupBox>(f, QStringLiteral("fraPDO"), tw(3200, 220, 4200 + kConceptRoom, 2650));
    SetTag(fraPDO, QStringLiteral("1"));
    const QStringList kinds = {QStringLiteral("Percepción"), QStringLiteral("Deducción"), QStringLiteral("Obligación")};
    const int kindLeft[3] = {60, 1420, 2760}, kindWidth[3] = {1340, 1320, 1380};
    for (int i = 0; i < 3; ++i) {
        auto *o = make<QRadioButton>(fraPDO, QString(), tw(kindLeft[i], 230, kindWidth[i], 300));
        o->setText(kinds[i]);
        optPDO.add(o);
    }
    lblSigno = label(fraPDO, QStringLiteral("lblSigno"), QStringLiteral("+,-"), tw(120, 580, 600, 250));
    SetTag(lblSigno, QStringLiteral("1"));
    cboSigno = make<QComboBox>(fraPDO, QStringLiteral("cboSigno"), tw(120, 820, 600, 330));
    {
        const QSignalBlocker blocker(cboSigno);
        cboSigno->addItems({QStringLiteral("+"), QStringLiteral("-")});
        cboSigno->setCurrentIndex(-1);
    }
    cboConcepto = make<QComboBox>(fraPDO, QStringLiteral("cboConcepto"), tw(780, 820, 3300 + kConceptRoom, 330));
    const int half = 1900 + kConceptRoom / 2;
    cmdUpdateConcep = make<QPushButton>(fraPDO, QStringLiteral("cmdUpdateConcep"), tw(120, 1210, half, 340));
    cmdUpdateConcep->setText(QStringLiteral("Agregar"));
    cmdDelConcep = make<QPushButton>(fraPDO, QStringLiteral("cmdDelConcep"), tw(280 + half, 1210, half, 340));
    cmdDelConcep->setText(QStringLiteral("Quitar"));
    lstConceps = make<QListWidget>(fraPDO, QStringLiteral("lstConceps"), tw(120, 1600, 3960 + kConceptRoom, 960));

    // Banks: one choice among the eight, whatever else the frame holds.
    auto *bankGroup = new QButtonGroup(this);
    for (int i = 0; i < kBanks; ++i) {
        const int top = 250 + i * 325, left = 7550 + kConceptRoom;
        auto *l = label(f, QString(), QString::fromUtf8(kBankLabels[i]), tw(left, top + 20, 1250, 280));
        SetTag(l, QStringLiteral("1"));
        lblBanco.add(l);
        auto *o = make<QRadioButton>(f, QString(), tw(left + 1270, top, 300, 300));
        SetTag(o, QStringLiteral("1"));
        bankGroup->addButton(o, i);
        optBanco.add(o);
        auto *img = label(f, QString(), QString::fromLatin1(kLogoTexts[i]), tw(left + 1630, top, 880, 300));
        img->setAlignment(Qt::AlignCenter);
        img->setStyleSheet(QStringLiteral("background:%1;color:white;font-weight:bold;")
                               .arg(QLatin1String(kLogoColours[i])));
        imgBanco.add(img);
        l->installEventFilter(this);
        img->installEventFilter(this);
    }

    // Employee filters
    chkExcluirEmpsBaja = make<QCheckBox>(f, QStringLiteral("chkExcluirEmpsBaja"), tw(120, 2960, 3000, 300));
    chkExcluirEmpsBaja->setText(QStringLiteral("Excluir Empleados 'Baja'"));
    chkBancoPagoElect = make<QCheckBox>(f, QStringLiteral("chkBancoPagoElect"), tw(3200, 2960, 2000, 300));
    chkBancoPagoElect->setText(QStringLiteral("Empleados Banco"));
    txtBancoPagoElect = make<QLineEdit>(f, QStringLiteral("txtBancoPagoElect"), tw(5250, 2940, 900, 330));
    txtBancoPagoElect->setMaxLength(6);
    txtBancoPagoElect->setAlignment(Qt::AlignCenter);
    txtBancoPagoElect->setStyleSheet(QStringLiteral("background:#c0c0c0;"));
    txtBancoPagoElect->hide();
    InstallKeyAsciiFilter(txtBancoPagoElect, digitKeys);
    txtBancoPagoElect->installEventFilter(this);

    buildPanels();

    QPushButton *abort = nullptr;
    BuildRunButtons(this, cmdDoTransfers, abort, lblDoingTrsf, prgDoingTrsf, anmDoTransfers);
    delete abort;   // this run cannot be aborted
    cmdDoTransfers->setObjectName(QStringLiteral("cmdDoTransfers"));
    cmdDoTransfers->setText(QStringLiteral("Generar Transfers"));
    lblDoingTrsf->setObjectName(QStringLiteral("lblDoingTrsf"));
    lblDoingTrsf->setText(QStringLiteral("Generando Transferencias"));
    prgDoingTrsf->setObjectName(QStringLiteral("prgDoingTrsf"));
    anmDoTransfers->setObjectName(QStringLiteral("anmDoTransfers"));
    cmdExitRep_203 = BuildExitButton(this, QStringLiteral("cmdExitRep_203"));
    BuildCompanyFrame(this, fraCompany, lblCompany);
    GrowReportWindow(this, fraRep_203, kConceptRoom, 0);

    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = true, .narrowWorkingLabel = true}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        EnableReportButton();
        if (chosenBank() == Banamex)
            SetFileName();
    });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    OnOptionChecked(this, optVigHis, [this](int i) {
        m_cascade->setMode(i == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
    });
    for (int i = 0; i < 2; ++i)
        connect(cboPer[i], &QComboBox::currentIndexChanged, this, [this] {
            if (chosenBank() == Banamex)
                SetFileName();
        });
    OnOptionChecked(this, optPDO, [this](int i) { optPDO_Click(i); });
    OnOptionChecked(this, optBanco, [this](int i) { optBanco_Click(i); });
    connect(cmdUpdateConcep, &QPushButton::clicked, this, [this] { cmdUpdateConcep_Click(); });
    connect(cmdDelConcep, &QPushButton::clicked, this, [this] { cmdDelConcep_Click(); });
    connect(lstConceps, &QListWidget::currentRowChanged, this, [this] { EnableDelConcep(); });
    connect(lstConceps, &QListWidget::itemSelectionChanged, this, [this] { EnableDelConcep(); });
    connect(cmdDoTransfers, &QPushButton::clicked, this, [this] { cmdDoTransfers_Click(); });
    connect(cmdExitRep_203, &QPushButton::clicked, this, [this] { cmdExitRep_203_Click(); });
    connect(cmdTree, &QPushButton::clicked, this, [this] { ChooseOutputFolder(this, *this); });
    connect(chkBancoPagoElect, &QCheckBox::toggled, this, [this] { chkBancoPagoElect_Click(); });
    connect(chkConcepto, &QCheckBox::toggled, this, [this](bool on) { txtConcepto->setEnabled(on); });

    ShowReportCompany(fraRep_203, ReportTitle(), lblCompany);
    DoEvents();
}

frmRep_203::~frmRep_203() = default;

QLineEdit *frmRep_203::box(QWidget *panel, const QString &name, const QString &caption, int col, int row, int cols,
                           int maxLength, const QString &labelName, int leftTw, int widthTw)
{
    const int left = leftTw >= 0 ? leftTw : 120 + col * 1960, top = 250 + row * 650;
    const int width = widthTw > 0 ? widthTw : cols * 1960 - 80;
    label(panel, labelName, caption, tw(left, top, width, 250));
    auto *b = make<QLineEdit>(panel, name, tw(left, top + 240, width, 330));
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    b->setAlignment(Qt::AlignCenter);
    b->installEventFilter(this);
    return b;
}

QDateEdit *frmRep_203::dateBox(QWidget *panel, const QString &name, QLabel *&text, const QString &textName,
                               const QString &caption, int col, int row, int leftTw)
{
    const int left = leftTw >= 0 ? leftTw : 120 + col * 1960, top = 250 + row * 650;
    label(panel, QString(), caption, tw(left, top, 1880, 250));
    auto *d = make<DateBox>(panel, name, tw(left, top + 240, 1600, 330));
    d->setAccessibleName(caption);
    text = label(panel, textName, QString(), tw(left + 1660, top + 280, 2180, 250));
    QLabel *shown = text;
    connect(d, &QDateEdit::dateChanged, this, [shown](const QDate &date) { shown->setText(dateText(date)); });
    return d;
}

void frmRep_203::buildPanels()
{
    for (int i = 0; i < kBanks; ++i) {
        auto *p = make<QGroupBox>(fraRep_203, QString(), tw(120, 3330, 9960 + kConceptRoom, 2680));
        p->setTitle(QString::fromUtf8(kPanelCaptions[i]));
        SetTag(p, QStringLiteral("1"));
        p->hide();
        fraBanco.add(p);
    }
    QWidget *p = fraBanco[0];
    txtNumEmisora = box(p, QStringLiteral("txtNumEmisora"), QStringLiteral("No. Emisora"), 0, 0, 1, 5,
                        QStringLiteral("lblNumEmisora"));
    txtNumArch = box(p, QStringLiteral("txtNumArch"), QStringLiteral("No. Archivo"), 1, 0, 1, 2,
                     QStringLiteral("lblNumArch"));
    dtpFecApl = dateBox(p, QStringLiteral("dtpFecApl"), lblFecAplDsc, QStringLiteral("lblFecAplDsc"),
                        QStringLiteral("Fecha Aplicación"), 2, 0);
    chkConcepto = make<QCheckBox>(p, QStringLiteral("chkConcepto"), tw(120, 1150, 1880, 300));
    chkConcepto->setText(QStringLiteral("Incluir Concepto"));
    txtConcepto = box(p, QStringLiteral("txtConcepto"), QStringLiteral("Concepto"), 1, 1, 3, 0,
                      QStringLiteral("lblConceptp"));
    txtConcepto->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chkNombre = make<QCheckBox>(p, QStringLiteral("chkNombre"), tw(120 + 4 * 1960, 1150, 1800, 300));
    chkNombre->setText(QStringLiteral("Incluir Nombre"));

    p = fraBanco[1];
    label(p, QString(), QStringLiteral("Tipo de Cuenta"), tw(120, 250, 1880, 250));
    cboTipCtaCashWin = make<QComboBox>(p, QStringLiteral("cboTipCtaCashWin"), tw(120, 490, 1880, 330));
    SetTag(cboTipCtaCashWin, QStringLiteral("1"));
    {
        const QSignalBlocker blocker(cboTipCtaCashWin);
        cboTipCtaCashWin->addItems({QStringLiteral("Bancomer"), QStringLiteral("CLABE")});
        cboTipCtaCashWin->setCurrentIndex(-1);
    }
    txtNomArCashWin = box(p, QStringLiteral("txtNomArCashWin"), QStringLiteral("Nombre Archivo"), 1, 0, 1, 8);

    p = fraBanco[2];
    txtNomArBBVA = box(p, QStringLiteral("txtNomArBBVA"), QStringLiteral("Nombre Archivo"), 0, 0, 1, 14);

    p = fraBanco[3];
    label(p, QString(), QStringLiteral("Gpo Afinidad"), tw(120, 250, 1880, 250));
    txtGpoAfinBajioLetra = make<QLineEdit>(p, QStringLiteral("txtGpoAfinBajioLetra"), tw(120, 490, 400, 330));
    txtGpoAfinBajioLetra->setMaxLength(1);
    txtGpoAfinBajioLetra->setAlignment(Qt::AlignCenter);
    txtGpoAfinBajioLetra->installEventFilter(this);
    txtGpoAfinBajio = make<QLineEdit>(p, QStringLiteral("txtGpoAfinBajio"), tw(580, 490, 1340, 330));
    txtGpoAfinBajio->setMaxLength(6);
    txtGpoAfinBajio->setAlignment(Qt::AlignCenter);
    txtGpoAfinBajio->installEventFilter(this);
    txtCscDiaBajio = box(p, QStringLiteral("txtCscDiaBajio"), QStringLiteral("Consec del Día"), 1, 0, 1, 1);
    txtCtaEmpBajio = box(p, QStringLiteral("txtCtaEmpBajio"), QStringLiteral("Cuenta Empresa"), 2, 0, 2, 20);
    dtpFecGenBajio = dateBox(p, QStringLiteral("dtpFecGenBajio"), lblFecGenDscBajio, QStringLiteral("lblFecGenDscBajio"),
                             QStringLiteral("Fecha Generación"), 0, 1);
    dtpFecAplBajio = dateBox(p, QStringLiteral("dtpFecAplBajio"), lblFecAplDscBajio,
                             QStringLiteral("lblFecAplDscBajio"), QStringLiteral("Fecha Aplicación"), 2, 1);

    p = fraBanco[4];
    // The company's name shows its 36 characters whole: the bank key joins the first row,
    // the consecutive, the date and its text share the second with the name.
    txtNumIdeCliBnmx = box(p, QStringLiteral("txtNumIdeCliBnmx"), QStringLiteral("No. Identif Cli"), 0, 0, 1, 12,
                           QString(), 120, 1700);
    txtCtaEmpBnmx = box(p, QStringLiteral("txtCtaEmpBnmx"), QStringLiteral("Cuenta Empresa"), 1, 0, 1, 7, QString(),
                        1900, 1600);
    txtDscArBnmx = box(p, QStringLiteral("txtDscArBnmx"), QStringLiteral("Desc Archivo"), 2, 0, 2, 20, QString(), 3580,
                       2800);
    txtNumSucBnmx = box(p, QStringLiteral("txtNumSucBnmx"), QStringLiteral("No. Sucursal"), 4, 0, 1, 4, QString(), 6460,
                        1300);
    txtCveBanBnmx = box(p, QStringLiteral("txtCveBanBnmx"), QStringLiteral("Clave de Banco"), 4, 0, 1, 4, QString(),
                        7840, 1500);
    txtNomEmpBnmx = box(p, QStringLiteral("txtNomEmpBnmx"), QStringLiteral("Nom Empresa"), 0, 1, 2, 36, QString(), 120,
                        4400);
    txtCscDiaBnmx = box(p, QStringLiteral("txtCscDiaBnmx"), QStringLiteral("Consec del Día"), 3, 1, 1, 2, QString(),
                        4600, 1400);
    for (QLineEdit *b : {txtNumIdeCliBnmx, txtCtaEmpBnmx, txtDscArBnmx, txtNumSucBnmx, txtNomEmpBnmx, txtCveBanBnmx,
                         txtCscDiaBnmx})
        b->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    dtpFecAplBnmx = dateBox(p, QStringLiteral("dtpFecAplBnmx"), lblFecAplDscBnmx, QStringLiteral("lblFecAplDscBnmx"),
                            QStringLiteral("Fec Aplicación"), 4, 1, 6080);

    p = fraBanco[5];
    label(p, QString(), QStringLiteral("Concepto"), tw(120, 250, 3840, 250));
    cboConcepSantan = make<QComboBox>(p, QStringLiteral("cboConcepSantan"), tw(120, 490, 3840, 330));
    SetTag(cboConcepSantan, QStringLiteral("1"));
    txtCtaEmpSantan = box(p, QStringLiteral("txtCtaEmpSantan"), QStringLiteral("Cuenta Empresa"), 2, 0, 1, 16);
    txtNomArSantan = box(p, QStringLiteral("txtNomArSantan"), QStringLiteral("Nombre Archivo"), 3, 0, 1, 14);
    dtpFecAplSantan = dateBox(p, QStringLiteral("dtpFecAplSantan"), lblFecAplDscSantan,
                              QStringLiteral("lblFecAplDscSantan"), QStringLiteral("Fecha Aplicación"), 0, 1);

    p = fraBanco[6];
    txtCtaEmpBanRegio = box(p, QStringLiteral("txtCtaEmpBanRegio"), QStringLiteral("Cuenta Empresa"), 0, 0, 1, 16,
                            QStringLiteral("lblCtaEmpBanregio"));

    p = fraBanco[7];
    txtCtaBanJPM = box(p, QStringLiteral("txtCtaBanJPM"), QStringLiteral("Cuenta Bancaria"), 0, 0, 2, 35);
    txtClientIDJPM = box(p, QStringLiteral("txtClientIDJPM"), QStringLiteral("ID Cliente"), 2, 0, 1, 10);
    txtFileNameJPM = box(p, QStringLiteral("txtFileNameJPM"), QStringLiteral("Nombre Archivo"), 3, 0, 1, 20);
    txtFileVerJPM = box(p, QStringLiteral("txtFileVerJPM"), QStringLiteral("Versión"), 4, 0, 1, 5);
    dtpFecAplJPM = dateBox(p, QStringLiteral("dtpFecAplJPM"), lblFecAplDscJPM, QStringLiteral("lblFecAplDscJPM"),
                           QStringLiteral("Fecha Aplicación"), 0, 1);

    // The output row, moved into whichever panel is shown.
    lblPath = label(fraBanco[0], QStringLiteral("lblPath"), QStringLiteral("Ruta Archivo"), tw(120, 1620, 5300, 250));
    lblFileNameBanco = label(fraBanco[0], QStringLiteral("lblFileNameBanco"), QString(), tw(5500 + kConceptRoom, 1590, 4340, 300));
    lblFileNameBanco->setAlignment(Qt::AlignCenter);
    lblFileNameBanco->setStyleSheet(QStringLiteral("background:#c0e0ff;color:#006400;"));
    lblPathValor = label(fraBanco[0], QStringLiteral("lblPathValor"), QString(), tw(120, 1920, 8980 + kConceptRoom, 330));
    lblPathValor->setStyleSheet(QStringLiteral("background:#c0e0ff;"));
    cmdTree = make<QPushButton>(fraBanco[0], QStringLiteral("cmdTree"), tw(9200 + kConceptRoom, 1890, 640, 390));
    cmdTree->setText(QStringLiteral("..."));

    // Keys
    for (QLineEdit *b : {txtNumArch, txtNumEmisora, txtGpoAfinBajio, txtCtaEmpBajio, txtCveBanBnmx, txtNumSucBnmx,
                         txtNumIdeCliBnmx, txtCtaEmpBnmx, txtCscDiaBnmx, txtCtaEmpSantan, txtCtaEmpBanRegio,
                         txtFileVerJPM})
        InstallKeyAsciiFilter(b, digitKeys);
    for (QLineEdit *b : {txtNomArCashWin, txtNomArSantan})
        InstallKeyAsciiFilter(b, alnumKeys);
    for (QLineEdit *b : {txtCtaBanJPM, txtClientIDJPM, txtFileNameJPM})
        InstallKeyAsciiFilter(b, alnumUpperKeys);
    InstallKeyAsciiFilter(txtGpoAfinBajioLetra, letterUpperKeys);
    InstallKeyAsciiFilter(txtCscDiaBajio, oneToNineKeys);

    // Every field that makes a file name rebuilds it.
    for (QLineEdit *b : {txtNumEmisora, txtNumArch, txtNomArCashWin, txtNomArBBVA, txtGpoAfinBajio, txtCscDiaBajio,
                         txtCscDiaBnmx, txtNomArSantan, txtCtaEmpBanRegio, txtFileNameJPM})
        connect(b, &QLineEdit::textChanged, this, [this] { SetFileName(); });
    connect(dtpFecGenBajio, &QDateEdit::dateChanged, this, [this] { SetFileName(); });
}

bool frmRep_203::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A bank's label or logo chooses it.
        for (int i = 0; i < kBanks; ++i)
            if ((watched == lblBanco[i] || watched == imgBanco[i]) && optBanco[i]->isEnabled())
                optBanco[i]->setChecked(true);
    }
    if (auto *b = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn && b != txtNomArBBVA && b != txtNomEmpBnmx && b != txtDscArBnmx
            && b != txtCveBanBnmx && b != txtNumSucBnmx && b != txtNumIdeCliBnmx && b != txtCtaEmpBnmx)
            QTimer::singleShot(0, b, [b] { b->selectAll(); });
        else if (event->type() == QEvent::FocusOut)
            leaveBox(b);
    }
    return Form::eventFilter(watched, event);
}

// A field left blank takes its remembered value back.
void frmRep_203::leaveBox(QLineEdit *b)
{
    if (b == txtBancoPagoElect) {
        b->setText(QString::number(qint64(fixedwidth::NumericValue(b->text()))));
        return;
    }
    if (b == txtCscDiaBnmx) {
        if (b->text().isEmpty())
            b->setText(QStringLiteral("01"));
        return;
    }
    if (!b->text().trimmed().isEmpty())
        return;
    const TransferDefaults &d = m_defaults;
    const QList<std::pair<QLineEdit *, QString>> fallbacks = {
        {txtNomArCashWin, d.cashWinName}, {txtGpoAfinBajio, d.bajioGroup},      {txtCscDiaBajio, QStringLiteral("1")},
        {txtCtaEmpSantan, d.santander[1]}, {txtNomArSantan, d.santander[2]},    {txtCtaEmpBanRegio, d.banRegioAccount},
        {txtCtaBanJPM, d.jpm[1]},          {txtClientIDJPM, d.jpm[2]},          {txtFileNameJPM, d.jpm[3]},
        {txtFileVerJPM, d.jpm[4]}};
    for (const auto &[field, value] : fallbacks)
        if (field == b)
            b->setText(value);
}

void frmRep_203::firstActivate()
{
    OpenReportWindow(this, [this] {
        m_cascade->load();
        FillSantanderConcepts();
        m_cascade->selectDefaultType();
        optVigHis[0]->setChecked(true);
        optPDO[0]->setChecked(true);
        m_cascade->fillPeriods();
        cboSigno->setCurrentIndex(0);

        QStringList refused;
        m_defaults = LoadDefaults(gCompanyName, &refused);
        TellDefaultsRefused(QFileInfo(DefaultsPath()).fileName(), refused, fraRep_203->title());
        const TransferDefaults &d = m_defaults;
        const QDate today = QDate::currentDate();
        for (QDateEdit *e : {dtpFecApl, dtpFecGenBajio, dtpFecAplBajio, dtpFecAplBnmx, dtpFecAplSantan})
            e->setDate(today);
        dtpFecAplJPM->setDate(today.addDays(1));
        // A date equal to the picker's own start raises no change: the texts are written here.
        for (auto [e, l] : {std::pair{dtpFecApl, lblFecAplDsc}, {dtpFecGenBajio, lblFecGenDscBajio},
                            {dtpFecAplBajio, lblFecAplDscBajio}, {dtpFecAplBnmx, lblFecAplDscBnmx},
                            {dtpFecAplSantan, lblFecAplDscSantan}, {dtpFecAplJPM, lblFecAplDscJPM}})
            l->setText(dateText(e->date()));
        chkNombre->setChecked(true);
        chkConcepto->setChecked(true);
        txtConcepto->setEnabled(true);
        txtNumArch->setText(NextFileNumber(d.lastFileNumber));
        txtNumEmisora->setText(d.issuer);
        txtConcepto->setText(d.conceptText);
        cboTipCtaCashWin->setCurrentIndex(d.cashWinType);
        txtNomArCashWin->setText(d.cashWinName);
        txtNomArBBVA->setText(d.bbvaName);
        txtGpoAfinBajioLetra->setText(d.bajioLetter);
        txtGpoAfinBajio->setText(d.bajioGroup);
        txtCtaEmpBajio->setText(d.bajioAccount);
        txtCscDiaBajio->setText(QStringLiteral("1"));
        txtNomEmpBnmx->setText(d.banamex[6]);
        txtCtaEmpBnmx->setText(d.banamex[2]);
        txtNumIdeCliBnmx->setText(d.banamex[1]);
        txtDscArBnmx->setText(d.banamex[3]);
        txtCveBanBnmx->setText(d.banamex[5]);
        txtNumSucBnmx->setText(d.banamex[4]);
        txtCscDiaBnmx->setText(QStringLiteral("01"));
        txtCtaEmpSantan->setText(d.santander[1]);
        txtNomArSantan->setText(d.santander[2]);
        cboConcepSantan->setCurrentIndex(cboConcepSantan->count() > 0 ? 0 : -1);
        txtCtaEmpBanRegio->setText(d.banRegioAccount);
        txtCtaBanJPM->setText(d.jpm[1]);
        txtClientIDJPM->setText(d.jpm[2]);
        txtFileNameJPM->setText(d.jpm[3]);
        txtFileVerJPM->setText(d.jpm[4]);
        const int last = d.lastBank - 1;
        if (optBanco[last]->isChecked())
            optBanco_Click(last);
        else
            optBanco[last]->setChecked(true);
        EnableDelConcep();
    });
}

int frmRep_203::chosenBank() const { return m_bank; }

void frmRep_203::FillSantanderConcepts()
{
    HourglassScope busy;
    const QSignalBlocker blocker(cboConcepSantan);
    cboConcepSantan->clear();
    for (const QString &item : kSantanderConcepts.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        cboConcepSantan->addItem(item.left(2) + QStringLiteral("  ") + item.mid(2));
    cboConcepSantan->setCurrentIndex(-1);
}

void frmRep_203::EnableReportButton()
{
    cmdDoTransfers->setEnabled(firstActivationDone() && lstConceps->count() > 0 && m_cascade->realPeriods());
}

void frmRep_203::EnableDelConcep()
{
    cmdDelConcep->setEnabled(ConceptSelected(lstConceps));
}

void frmRep_203::optPDO_Click(int index)
{
    HourglassScope busy;
    const QString letter = QString(QLatin1Char("PDO"[index]));
    const QSignalBlocker blocker(cboConcepto);
    cboConcepto->clear();
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numeroconcepto,descripcion,idconcepto FROM dbo.nom10004 WHERE (tipoconcepto='") + letter
        + QStringLiteral("')") + (index == 0 ? QStringLiteral(" OR (tipoconcepto='N')") : QString())
        + QStringLiteral(" ORDER BY numeroconcepto,idconcepto"));
    for (; !rs.Eof(); rs.MoveNext())
        cboConcepto->addItem((QString::number(rs.Fields(0).toInt()) + QStringLiteral("   ")).left(3)
                                 + QLatin1Char(' ') + rs.Fields(1).text().trimmed(),
                             QVariant(rs.Fields(2).toInt()));
    rs.Close();
    cboConcepto->setCurrentIndex(cboConcepto->count() > 0 ? 0 : -1);
}

void frmRep_203::cmdUpdateConcep_Click()
{
    // Nothing chosen (no concept of this kind): nothing to add.
    if (cboConcepto->currentIndex() < 0 || cboSigno->currentIndex() < 0)
        return;
    const QChar kind = optPDO[0]->isChecked() ? QLatin1Char('P') : optPDO[1]->isChecked() ? QLatin1Char('D')
                                                                                          : QLatin1Char('O');
    AddSignedConcept(lstConceps, cboSigno->currentText().at(0), kind, cboConcepto->currentData().toLongLong(),
                     cboConcepto->currentText());
    EnableReportButton();
    EnableDelConcep();
}

void frmRep_203::cmdDelConcep_Click()
{
    if (RemoveSelectedConcept(lstConceps))
        EnableReportButton();
    EnableDelConcep();
}

void frmRep_203::optBanco_Click(int index)
{
    // Kept here: while the new option signals, the one it replaces still reads as checked.
    m_bank = index + 1;
    for (int i = 0; i < kBanks; ++i)
        fraBanco[i]->setVisible(i == index);
    lblPath->setText(QStringLiteral("Ruta Archivo  ") + fraBanco[index]->title());
    for (QWidget *w : std::initializer_list<QWidget *>{lblFileNameBanco, cmdTree, lblPath, lblPathValor}) {
        const QPoint at = w->pos();
        w->setParent(fraBanco[index]);
        w->move(at);
        w->show();
    }
    lblPathValor->setText(m_defaults.folder[size_t(index + 1)]);
    SetFileName();
}

void frmRep_203::SetFileName()
{
    QString name;
    switch (chosenBank()) {
    case Banorte: name = FileNameBanorte(txtNumEmisora->text(), txtNumArch->text()); break;
    case CashWin: name = FileNameText(txtNomArCashWin->text(), QStringLiteral(".txt")); break;
    case BBVA: name = FileNameText(txtNomArBBVA->text(), QStringLiteral(".txt")); break;
    case Bajio: name = FileNameBajio(txtGpoAfinBajio->text(), txtCscDiaBajio->text(), dtpFecGenBajio->date()); break;
    case Banamex:
        name = FileNameBanamex(txtCscDiaBnmx->text(), m_cascade->periodTypeName(), cboPer[0]->currentText(),
                               cboPer[1]->currentText());
        break;
    case Santander: name = FileNameText(txtNomArSantan->text(), QStringLiteral(".txt")); break;
    case BanRegio: name = FileNameBanRegio(txtCtaEmpBanRegio->text()); break;
    default: name = FileNameText(txtFileNameJPM->text(), QStringLiteral(".csv")); break;
    }
    lblFileNameBanco->setText(name);
}

void frmRep_203::chkBancoPagoElect_Click()
{
    txtBancoPagoElect->setText(QStringLiteral("0"));
    txtBancoPagoElect->setVisible(chkBancoPagoElect->isChecked());
    if (chkBancoPagoElect->isChecked())
        txtBancoPagoElect->setFocus();
}

void frmRep_203::cmdDoTransfers_Click()
{
    const QString folder = lblPathValor->text().trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ShowLogWindow(this, QStringLiteral("\r\n ") + folder, QStringLiteral("Ruta Inválida/Inaccesible"));
        DoEvents();
        return;
    }
    // The typed name (where the bank takes one) and the name made of the panel must
    // both name a file of the folder: a pasted "../x" would write elsewhere.
    QLineEdit *typed = nullptr;
    switch (chosenBank()) {
    case CashWin: typed = txtNomArCashWin; break;
    case BBVA: typed = txtNomArBBVA; break;
    case Santander: typed = txtNomArSantan; break;
    case JPMorgan: typed = txtFileNameJPM; break;
    default: break;
    }
    QString problem = typed ? files::fileNameProblem(typed->text()) : QString();
    if (problem.isEmpty())
        problem = files::fileNameProblem(lblFileNameBanco->text());
    if (!problem.isEmpty()) {
        ShowLogWindow(this, QStringLiteral("\r\n ") + problem + QStringLiteral(":\r\n\r\n     ")
                                + (typed ? typed->text() : lblFileNameBanco->text()),
                      QStringLiteral("Nombre de Archivo Inválido"));
        DoEvents();
        return;
    }
    // The bank knows the company by its issuer number: a file for issuer 00000 is no file of ours.
    if (chosenBank() == Banorte && qint64(fixedwidth::NumericValue(txtNumEmisora->text())) <= 0) {
        ShowLogWindow(this, QStringLiteral("\r\n Indique el dato:\r\n\r\n     No. Emisora"),
                      QStringLiteral("Dato Requerido"));
        txtNumEmisora->setFocus();
        DoEvents();
        return;
    }
    ReportRun run({cmdDoTransfers, anmDoTransfers, prgDoingTrsf});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_203::cmdExitRep_203_Click() { CloseReportWindow(this); }
