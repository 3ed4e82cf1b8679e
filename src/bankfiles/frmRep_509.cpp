#include "frmRep_509.h"

#include "AnimationControl.h"
#include "Controls.h"
#include "DateText.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace windowbuilding;

namespace {

struct DefaultBox
{
    const char *caption;
    const char *tip;
};
const DefaultBox kDefaultBoxes[9] = {
    {"Cod Nal Ocup", "Código Nacional de Ocupación (Anexo 1)"},
    {"Tipo Vía", "Tipo de Vía (Anexo 2)"},
    {"Tipo Vivienda", "Tipo de Vivienda (Anexo 3)"},
    {"Delegación", "Delegación o Municipiio (Anexo 4)"},
    {"Estado", "Clave del Estado (Anexo 5)"},
    {"Nacionalidad", "Nacionalidad (Anexo 6)"},
    {"Escolaridad", "Escolaridad (Anexo 9)"},
    {"Teléfono", "Teléfono (10 dígitos)"},
    {"Sueldo", "Sueldo del Empleado"}};
const char *const kDatosCaptions[3] = {"No. de Promotor", "Código de Servicio", "Consec del Día"};
constexpr int kDatosWidths[3] = {8, 5, 2};

// "Tipo Vía" takes letters, every other box digits; Enter moves on.
void letterKeys(int &key) { FilterKeyAscii(key, false, true, false, QString(), false); }

} // namespace

QString frmRep_509::ReportTitle() { return QStringLiteral(" Alta de Empleados para Banorte"); }

frmRep_509::frmRep_509(QWidget *parent) : Form(parent)
{
    fraRep_509 = BuildReportFrame(this, QStringLiteral("frmRep_509"), QSize(10440, 7800), QRect(120, 60, 10200, 6060));
    QWidget *f = fraRep_509;

    BuildDatedRange(f, {240, 300, 4000, 2300, 560, 920, 2200, QStringLiteral("dd/MM/yyyy")}, *this);

    const QStringList rangeCaptions = {QStringLiteral("Rango Emps"), QStringLiteral("Código Emp Inicial"),
                                       QStringLiteral("Código Emp Final")};
    lblInfoRangoEmps.add(label(f, QString(), rangeCaptions[0], tw(5200, 300, 1200, 255)));
    chkRangoEmps = make<QCheckBox>(f, QStringLiteral("chkRangoEmps"), tw(6400, 280, 300, 300));
    for (int i = 0; i < 2; ++i) {
        lblInfoRangoEmps.add(label(f, QString(), rangeCaptions[i + 1], tw(5200 + i * 2300, 620, 2100, 255)));
        auto *b = make<QPushButton>(f, QString(), tw(5200 + i * 2300, 880, 2100, 340));
        b->hide();
        cmdCodInFi.add(b);
    }
    txtCodIniFin = make<QLineEdit>(f, QStringLiteral("txtCodIniFin"), tw(5200, 880, 2100, 340));
    txtCodIniFin->hide();

    fraDefaults = make<QGroupBox>(f, QStringLiteral("fraDefaults"), tw(240, 1400, 9720, 1700));
    fraDefaults->setTitle(QStringLiteral("Valores por Default"));
    for (int i = 0; i < 9; ++i) {
        const QString tip = QString::fromUtf8(kDefaultBoxes[i].tip);
        const int left = 120 + (i % 5) * 1900, top = 280 + (i / 5) * 680;
        QLabel *l = label(fraDefaults, QString(), QString::fromUtf8(kDefaultBoxes[i].caption),
                          tw(left, top, 1800, 255));
        l->setToolTip(tip);
        lblDefaults.add(l);
        auto *box = make<QLineEdit>(fraDefaults, QString(), tw(left, top + 250, 1500, 330));
        box->setMaxLength(cardreg::DefaultWidth(i + 1));
        box->setToolTip(tip);
        txtDefaults.add(box);
        if (i == 1)
            InstallKeyAsciiFilter(box, letterKeys);
        else
            InstallKeyAsciiFilter(box, KeyDigitsOnly);
        box->installEventFilter(this);
    }

    for (int i = 0; i < 3; ++i) {
        lblDatos.add(label(f, QString(), QString::fromUtf8(kDatosCaptions[i]), tw(240 + i * 2000, 3300, 1900, 255)));
        auto *box = make<QLineEdit>(f, QString(), tw(240 + i * 2000, 3560, 1500, 330));
        box->setMaxLength(kDatosWidths[i]);
        InstallKeyAsciiFilter(box, KeyDigitsOnly);
        box->installEventFilter(this);
        txtDatos.add(box);
    }
    lblFileName = label(f, QStringLiteral("lblFileName"), QStringLiteral("Nombre Archivo"), tw(6400, 3300, 2500, 255));
    lblFileNameValor = label(f, QStringLiteral("lblFileNameValor"), QString(), tw(6400, 3560, 2500, 330));
    lblFileNameValor->setFrameShape(QFrame::Panel);
    lblFileNameValor->setFrameShadow(QFrame::Sunken);

    BuildOutputFolder(f, 4150, QStringLiteral("Ruta Archivo"), 2500, *this);
    cmdTree->setToolTip(QStringLiteral("Ruta Archivo"));

    cmdExitRep_509 = BuildReportFoot(
        this, *this, QStringLiteral("cmdExitRep_509"), [this] { cmdDoReport_Click(); }, [this] { cmdAbortar_Click(); },
        [this] { cmdExitRep_509_Click(); }, false);
    connect(this, &Form::firstActivated, this, [this] { cmdDoReport->setEnabled(true); });
    cmdDoReport->setText(QStringLiteral("Generar Archivo"));

    // A code bound takes any character a code can hold ("-", "/", ".", blanks).
    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_509, this);

    connect(cmdTree, &QPushButton::clicked, this, [this] { ChooseOutputFolder(this, *this); });
    for (int i = 0; i < 2; ++i)
        connect(dtpFecha[i], &QDateEdit::dateChanged, this, [this, i] { dtpFecha_Change(i); });
    for (int i = 1; i < 3; ++i)
        connect(txtDatos[i], &QLineEdit::textChanged, this, [this] { ShowFileName(); });

    ShowReportCompany(fraRep_509, ReportTitle(), lblCompany);
    DoEvents();
}

frmRep_509::~frmRep_509() = default;

void frmRep_509::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    QStringList refused;
    const cardreg::RegDefaults defaults = cardreg::LoadDefaults(&refused);
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 2; ++i) {
        dtpFecha[i]->setDate(today);
        dtpFecha_Change(i);
    }
    for (int i = 0; i < 9; ++i)
        txtDefaults[i]->setText(defaults[i + 1]);
    txtDatos[0]->setText(defaults[10]);
    txtDatos[1]->setText(defaults[11]);
    txtDatos[2]->setText(QStringLiteral("01"));
    lblPathValor->setText(defaults[12]);
    ShowFileName();
    TellDefaultsRefused(QStringLiteral("Defs_509.Key"), refused, fraRep_509->title());
}

bool frmRep_509::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    else if (box && event->type() == QEvent::FocusOut)
        formatBox(box);
    return Form::eventFilter(watched, event);
}

// On leaving a box: "Tipo Vía" upper-cased, the others zero-filled to their width.
void frmRep_509::formatBox(QLineEdit *box)
{
    if (box == txtDefaults[1]) {
        box->setText(box->text().toUpper());
        return;
    }
    box->setText(cardreg::NumberField(box->text(), box->maxLength()).right(box->maxLength()));
}

cardreg::RegDefaults frmRep_509::EnteredDefaults() const
{
    cardreg::RegDefaults d;
    for (int i = 0; i < 9; ++i)
        d[i + 1] = txtDefaults[i]->text().trimmed();
    d[10] = txtDatos[0]->text().trimmed();
    d[11] = txtDatos[1]->text().trimmed();
    d[12] = lblPathValor->text().trimmed();
    return d;
}

void frmRep_509::ShowFileName()
{
    lblFileNameValor->setText(cardreg::RegistrationFileName(txtDatos[1]->text(), txtDatos[2]->text()));
}

void frmRep_509::dtpFecha_Change(int index)
{
    ShowDatedText(*this, index);
    KeepDatesInOrder(*this, index);
}

void frmRep_509::cmdDoReport_Click()
{
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
    cmdExitRep_509->setFocus();
}

void frmRep_509::cmdAbortar_Click() { AskAbort(fraRep_509->title()); }

void frmRep_509::cmdExitRep_509_Click() { CloseReportWindow(this); }
