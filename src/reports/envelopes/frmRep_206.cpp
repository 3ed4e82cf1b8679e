#include "frmRep_206.h"

#include "AltXmlFolder.h"
#include "AnimationControl.h"
#include "Envelope11.h"
#include "EnvelopeDefaults.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReceiptXmlSources.h"
#include "ReportRegistry.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "ShellDialogs.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using namespace windowbuilding;

namespace {

// The next consecutive number, whole: the box takes five typed digits, but a run can go past them.
void ShowConsecutive(QLineEdit *box, const QString &text)
{
    box->setMaxLength(qMax(5, int(text.size())));
    box->setText(text);
}

const char *const kOrderCaptions[5] = {"Código", "Alfabético", "Depto-Cod", "Depto-Alfab", "CampoExtNum-Cod"};

const QString kNothingFound = QStringLiteral("\r\n NO Hay Movimientos:\r\n\r\n") + QString(10, QLatin1Char(' ')) +
                              QStringLiteral("En Criterio Seleccionado");

ControlArray<QLabel> *AddMarks(QWidget *parent, ControlArray<QLabel> &marks, const QRect &r)
{
    const QStringList texts = {QStringLiteral("✔"), QStringLiteral("✘")};
    for (int i = 0; i < 2; ++i) {
        auto *img = label(parent, QString(), texts[i], r);
        img->setStyleSheet(i == 0 ? QStringLiteral("color: green") : QStringLiteral("color: red"));
        img->hide();
        marks.add(img);
    }
    return &marks;
}

// A typed number that is one of the combo's items.
bool Listed(const QComboBox *combo)
{
    const QString t = combo->currentText().trimmed();
    return !t.isEmpty() && combo->findText(t) >= 0;
}

} // namespace

QString frmRep_206::ReportTitle() { return QStringLiteral(" Sobre Recibo XML 1.1"); }
QString frmRep_206::DefaultsPath() { return AppFile(QStringLiteral("Defs_206.Key")); }

frmRep_206::frmRep_206(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_206"));
    setFixedSize(TwipsToPixels(13000), TwipsToPixels(7800));

    fraRep_206 = make<QGroupBox>(this, QStringLiteral("fraRep_206"), tw(120, 60, 12750, 6090));
    SetTag(fraRep_206, QStringLiteral("1"));
    QWidget *f = fraRep_206;
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 260, 3200, 250));
    SetTag(lblTipPer, QStringLiteral("1"));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 500, 4700, 330));
    SetTag(cboTipPer, QStringLiteral("1"));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 880, 4700, 250));
    fraHisVig = make<QGroupBox>(f, QStringLiteral("fraHisVig"), tw(120, 1150, 4700, 1350));
    const QStringList modes = {QStringLiteral("Vigente"), QStringLiteral("Histórico")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(fraHisVig, QString(), tw(120 + i * 1300, 250, 1250, 300));
        o->setText(modes[i]);
        SetTag(o, QStringLiteral("1"));
        optVigHis.add(o);
    }
    lblEjer = label(fraHisVig, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(120, 650, 1000, 250));
    SetTag(lblEjer, QStringLiteral("1"));
    cboYear = make<QComboBox>(fraHisVig, QStringLiteral("cboYear"), tw(120, 900, 1100, 330));
    SetTag(cboYear, QStringLiteral("1"));
    lblPer = label(fraHisVig, QStringLiteral("lblPer"), QStringLiteral("Periodo"), tw(1400, 650, 1000, 250));
    SetTag(lblPer, QStringLiteral("1"));
    cboPer = make<QComboBox>(fraHisVig, QStringLiteral("cboPer"), tw(1400, 900, 1000, 330));
    lblRangoPer = label(fraHisVig, QStringLiteral("lblRangoPer"), QString(), tw(2550, 950, 2000, 250));
    SetTag(lblRangoPer, QStringLiteral("1"));
    lblInfoPer = label(f, QStringLiteral("lblInfoPer"), QString(), tw(120, 2550, 4700, 250));

    lblNumCscIni = label(f, QStringLiteral("lblNumCscIni"), QStringLiteral("No. Csc Ini"), tw(120, 2980, 1100, 250));
    txtNumCscIni = make<QLineEdit>(f, QStringLiteral("txtNumCscIni"), tw(1250, 2930, 900, 330));
    txtNumCscIni->setAlignment(Qt::AlignCenter);
    txtNumCscIni->setMaxLength(5);
    txtNumCscIni->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtNumCscIni));
    chkDosPorEmp = make<QCheckBox>(f, QStringLiteral("chkDosPorEmp"), tw(120, 3330, 3500, 300));
    chkDosPorEmp->setText(QStringLiteral(" 2  Recibos Por Empleado"));

    lblLogoJPG = label(f, QStringLiteral("lblLogoJPG"), QStringLiteral("Logo (jpg)"), tw(120, 3770, 1000, 250));
    txtLogoJPG = make<QLineEdit>(f, QStringLiteral("txtLogoJPG"), tw(1150, 3720, 2450, 330));
    txtLogoJPG->setReadOnly(true);
    txtLogoJPG->setStyleSheet(QStringLiteral("color: #000080"));
    cmdFindLogoJPG = make<QPushButton>(f, QStringLiteral("cmdFindLogoJPG"), tw(3650, 3720, 450, 330));
    cmdFindLogoJPG->setText(QStringLiteral("..."));
    cmdFindLogoJPG->setToolTip(QStringLiteral("Seleccione Logo (JPG)"));
    cmdShowLogoJPG = make<QPushButton>(f, QStringLiteral("cmdShowLogoJPG"), tw(4150, 3720, 500, 330));
    cmdShowLogoJPG->setText(QStringLiteral("Ver"));
    AddMarks(f, imgLogoJPG, tw(4700, 3740, 300, 280));

    lblPathDefXML = label(f, QStringLiteral("lblPathDefXML"), QStringLiteral("Ruta Carpeta con XMLs"), tw(120, 4170, 4800, 450));
    lblPathDefXML->setWordWrap(true);
    txtPathDefXML = make<QLineEdit>(f, QStringLiteral("txtPathDefXML"), tw(120, 4640, 4500, 330));
    txtPathDefXML->setReadOnly(true);
    txtPathDefXML->setFocusPolicy(Qt::NoFocus);
    txtPathDefXML->setStyleSheet(QStringLiteral("background: #e0e0e0"));
    AddMarks(f, imgPathDefXML, tw(4700, 4660, 300, 280));
    chkPathAltXML = make<QCheckBox>(f, QStringLiteral("chkPathAltXML"), tw(120, 5060, 2500, 300));
    chkPathAltXML->setText(QStringLiteral("Usar Ruta Alterna"));
    txtPathAltXML = make<QLineEdit>(f, QStringLiteral("txtPathAltXML"), tw(120, 5400, 4000, 330));
    cmdFindPathAltXML = make<QPushButton>(f, QStringLiteral("cmdFindPathAltXML"), tw(4150, 5400, 450, 330));
    cmdFindPathAltXML->setText(QStringLiteral("..."));
    txtPathAltXML->hide();
    cmdFindPathAltXML->hide();
    AddMarks(f, imgPathAltXML, tw(4700, 5420, 300, 280));

    BuildDepartmentRangeFrame(f, 5100, 150, 3700, 1250, {fraRangoDeps, lblDep, cboDep, lblRangoDep});
    BuildCodeRangeFrame(f, 8900, 150, {fraRangoEmps, chkRangoEmps, lblInfoRangoEmps, cmdCodInFi, txtCodIniFin}, 3700, 1250);

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5100, 1550, 7500, 2350));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    for (int i = 0; i < 5; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(240, 300 + i * 380, 2200, 330));
        o->setText(QString::fromUtf8(kOrderCaptions[i]));
        optOrden.add(o);
    }
    fraCEN = BuildExtraFieldsFrame(fraOrden, lblCENNum, cboCENNum, lblCENDsc, lblCENRango, chkRangoCEN, cmdCENInFi, txtCENInFi,
                                   cmdCNEClasif);
    fraCEN->setGeometry(tw(2600, 300, 3850, 1880));

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_206 = BuildExitButton(this, QStringLiteral("cmdExitRep_206"));
    SetTag(cmdExitRep_206, QStringLiteral("1"));
    Form::SetCancel(cmdExitRep_206, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);

    imgShowLogoJPG = make<QLabel>(this, QStringLiteral("imgShowLogoJPG"), tw(200, 700, 6180, 3000));
    imgShowLogoJPG->setScaledContents(true);
    imgShowLogoJPG->hide();
    imgShowLogoJPG->installEventFilter(this);
    cmdCloseLogoJPG = make<QPushButton>(this, QStringLiteral("cmdCloseLogoJPG"), tw(200, 3800, 1400, 400));
    cmdCloseLogoJPG->setText(QStringLiteral("Cerrar"));
    cmdCloseLogoJPG->hide();

    fraMessage = make<QFrame>(this, QStringLiteral("fraMessage"), tw(3000, 1800, 7000, 2200));
    fraMessage->setFrameShape(QFrame::Box);
    fraMessage->setAutoFillBackground(true);
    lblEspere = label(fraMessage, QStringLiteral("lblEspere"), QStringLiteral(". . . Espere"), tw(120, 120, 6700, 300));
    lblMessage = label(fraMessage, QStringLiteral("lblMessage"), QString(), tw(120, 450, 6700, 1650));
    lblMessage->setWordWrap(true);
    fraMessage->hide();

    m_codeRange = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], cmdExitRep_206, txtCodIniFin, [](int &) {});
    m_codeRange->setParent(this);
    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_206, txtCENInFi);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer, nullptr, lblEjerPerTrabajo, lblRangoPer},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false, .narrowWorkingLabel = true,
                                   .invalidMiddle = QStringLiteral("  es Inválido. Rango: (")},
                                  this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        ShowPeriodInfo();
        EnableReportButton();
    });
    connect(cboPer, &QComboBox::currentIndexChanged, this, [this] { ShowPeriodInfo(); });
    connect(cboPer, &QComboBox::editTextChanged, this, [this] { EnableReportButton(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    m_deptCheck = DepartmentRangeCheck(cboDep, this);
    for (QComboBox *c : cboDep)
        connect(c, &QComboBox::editTextChanged, this, [this] { EnableReportButton(); });

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_206, &QPushButton::clicked, this, [this] { cmdExitRep_206_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optVigHis[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optVigHis_Click(i);
        });
    for (int i = 0; i < 5; ++i)
        connect(optOrden[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                fraCEN->setVisible(i == 4);
        });
    connect(cboCENNum, &QComboBox::currentIndexChanged, this, [this] { ShowExtraFieldName(cboCENNum, lblCENDsc, mCENNames); });
    connect(cmdCNEClasif, &QPushButton::clicked, this, [this] { ClassifyExtraFields(this, cboCENNum, lblCENDsc, mCENNames); });
    connect(txtNumCscIni, &QLineEdit::textChanged, this, [this] { EnableReportButton(); });
    connect(txtNumCscIni, &QLineEdit::editingFinished, this, [this] {
        txtNumCscIni->setText(QStringLiteral("%1").arg(txtNumCscIni->text().toInt(), 5, 10, QLatin1Char('0')));
    });
    txtNumCscIni->installEventFilter(this);
    connect(chkDosPorEmp, &QCheckBox::toggled, this, [this] { mDefsChanged = true; });
    connect(cmdFindLogoJPG, &QPushButton::clicked, this, [this] {
        QString folder = txtLogoJPG->text().trimmed().toLower();
        const qsizetype slash = std::max(folder.lastIndexOf(QLatin1Char('\\')), folder.lastIndexOf(QLatin1Char('/')));
        folder = slash >= 0 ? folder.left(slash + 1) : QString();
        const QString chosen =
            QFileDialog::getOpenFileName(this, QStringLiteral("Seleccione Logo (JPG)"), folder, QStringLiteral("JPG (*.jpg)"));
        if (!chosen.isEmpty())
            AcceptLogoFile(chosen);
        txtLogoJPG->setFocus();
    });
    connect(cmdShowLogoJPG, &QPushButton::clicked, this, [this] {
        QImageReader reader(txtLogoJPG->text().trimmed());
        const QImage image = reader.read();
        if (image.isNull()) {
            ShowLogoControls();
            MsgBox(QStringLiteral("No se pudo leer la imagen:\r\n") + txtLogoJPG->text().trimmed(), vbOKOnly | vbExclamation,
                   QStringLiteral("Logo"));
            return;
        }
        fraRep_206->hide();
        cmdDoReport->hide();
        imgShowLogoJPG->setPixmap(QPixmap::fromImage(image));
        imgShowLogoJPG->show();
        imgShowLogoJPG->raise();
        cmdCloseLogoJPG->show();
        cmdCloseLogoJPG->raise();
    });
    connect(cmdCloseLogoJPG, &QPushButton::clicked, this, [this] { CloseLogoPreview(); });
    ConnectAltXmlFolder(this, {chkPathAltXML, txtPathAltXML, cmdFindPathAltXML, {imgPathAltXML[0], imgPathAltXML[1]}},
                        m_altRootOnEntry, [this] { mDefsChanged = true; }, [this] { CheckAltXmlFolder(); });

    fraRep_206->setTitle(ReportTitle());
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    mDefsChanged = false;
    DoEvents();
}

frmRep_206::~frmRep_206() = default;

void frmRep_206::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    m_cascade->load();
    m_cascade->selectDefaultType();
    optVigHis[1]->setChecked(true);
    m_cascade->fillPeriods();
    FillDepartmentRange(cboDep, lblRangoDep[1], m_departments);
    FillCENCombo(cboCENNum, mCENNames);
    cboCENNum->setCurrentIndex(0);
    ShowExtraFieldName(cboCENNum, lblCENDsc, mCENNames);
    optOrden[0]->setChecked(true);
    fraCEN->hide();
    txtNumCscIni->setText(QStringLiteral("00001"));
    m_hasReceiptTable = TableExists(QStringLiteral("dbo"), QStringLiteral("nom10043"));
    EnvelopeOptions o;
    QString error;
    if (!ReadEnvelopeDefaults(DefaultsPath(), kDefaultsLines11, o, &error))
        MsgBox(QStringLiteral("No se pudo leer \"Defs_206.Key\":\r\n") + error, vbExclamation);
    txtLogoJPG->setText(o.logoPath);
    txtPathAltXML->setText(o.altRoot);
    chkDosPorEmp->setChecked(o.twoPerEmployee);
    chkPathAltXML->setChecked(o.useAltRoot);
    m_altRootOnEntry = txtPathAltXML->text();
    ShowLogoControls();
    if (gHasDocDb) {
        lblPathDefXML->setText(QStringLiteral("ADD_SQL  ") + gCompanyGuid.toLower());
        txtPathDefXML->hide();
        showFlags(imgPathDefXML, true);
    } else {
        lblPathDefXML->setText(QStringLiteral("Ruta Carpeta  (") + gCompanyGuid.toLower() + QStringLiteral(")  con XMLs"));
        CheckDefaultXmlFolder();
    }
    DoEvents();
}

bool frmRep_206::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgShowLogoJPG && event->type() == QEvent::MouseButtonRelease) {
        CloseLogoPreview();
        return true;
    }
    if (watched == txtNumCscIni && event->type() == QEvent::FocusIn)
        txtNumCscIni->selectAll();
    return Form::eventFilter(watched, event);
}

void frmRep_206::optVigHis_Click(int index)
{
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void frmRep_206::ShowPeriodInfo()
{
    QString text = m_cascade->periodTypeName().left(3);
    if (m_cascade->realPeriods() && Listed(cboPer)) {
        const int number = cboPer->currentText().trimmed().toInt();
        QDate start = gRefDate, end = gRefDate;
        GetPeriodDates(m_cascade->periodTypeId(), number, number, start, end, m_cascade->exercise());
        text += QStringLiteral("  ") + QString::number(number) + QStringLiteral("  (") + start.toString(QStringLiteral("yyyy-MM-dd")) +
                QStringLiteral("  a  ") + end.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
    }
    lblInfoPer->setText(text);
}

void frmRep_206::EnableReportButton()
{
    // Typed texts that are not listed (empty ones too) never reach a run.
    const bool departments = cboDep[0]->count() == 0 || (Listed(cboDep[0]) && Listed(cboDep[1]));
    cmdDoReport->setEnabled(firstActivationDone() && m_cascade->hasType() && m_cascade->realPeriods() && Listed(cboPer) &&
                            departments && txtNumCscIni->text().toInt() > 0);
}

void frmRep_206::ShowLogoControls()
{
    const QString path = txtLogoJPG->text().trimmed();
    const bool present = !path.isEmpty() && QFileInfo(path).isFile();
    imgLogoJPG[0]->setVisible(present);
    imgLogoJPG[1]->setVisible(!present);
    cmdShowLogoJPG->setEnabled(present);
}

void frmRep_206::CloseLogoPreview()
{
    imgShowLogoJPG->hide();
    cmdCloseLogoJPG->hide();
    fraRep_206->show();
    cmdDoReport->show();
}

void frmRep_206::AcceptLogoFile(const QString &chosen)
{
    if (chosen.trimmed().toLower().endsWith(QLatin1String(".jpg"))) {
        mDefsChanged = true;
        txtLogoJPG->setText(chosen.trimmed());
    } else {
        ShowLogWindow(this, QStringLiteral("\r\n\r\n") + QString(10, QLatin1Char(' ')) + QStringLiteral("Seleccione Archivo JPG"),
                      QStringLiteral("Archivo Inválido"));
    }
    ShowLogoControls();
}

void frmRep_206::ShowMessageStrip(const QString &text, bool show)
{
    if (show) {
        lblMessage->setText(text);
        fraMessage->show();
        fraMessage->raise();
    } else {
        fraMessage->lower();
        fraMessage->hide();
    }
    DoEvents();
}

void frmRep_206::showFlags(ControlArray<QLabel> &flags, bool found)
{
    flags[0]->setVisible(found);
    flags[1]->setVisible(!found);
}

void frmRep_206::CheckDefaultXmlFolder()
{
    const QString root = DefaultXmlRoot();
    txtPathDefXML->setText(root);
    HourglassScope busy;
    ShowMessageStrip(QStringLiteral("\nAccesando Carpeta:\n     ") + gCompanyGuid + QStringLiteral("\n\nRuta:\n     ") + root, true);
    const bool found = CompanyXmlFolderExists(root, gCompanyGuid);
    ShowMessageStrip(QString(), false);
    showFlags(imgPathDefXML, found);
}

void frmRep_206::CheckAltXmlFolder()
{
    if (!chkPathAltXML->isChecked())
        return;
    const QString root = txtPathAltXML->text().trimmed();
    HourglassScope busy;
    ShowMessageStrip(QStringLiteral("\nAccesando Carpeta:\n     ") + gCompanyGuid + QStringLiteral("\n\nRuta:\n     ") + root, true);
    const bool found = CompanyXmlFolderExists(root, gCompanyGuid);
    ShowMessageStrip(QString(), false);
    showFlags(imgPathAltXML, found);
}

int frmRep_206::chosenOrder() const
{
    for (int i = 0; i < 5; ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    return 1;
}

void frmRep_206::cmdDoReport_Click()
{
    if (!cmdDoReport->isEnabled())
        return;
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_206::runReport(ReportRun &run)
{
    Envelope11RunOptions o;
    Envelope11Selection &s = o.selection;
    s.codeFrom = cmdCodInFi[0]->text();
    s.codeTo = cmdCodInFi[1]->text().isEmpty() ? QString(30, QLatin1Char('z')) : cmdCodInFi[1]->text();
    s.periodTypeId = m_cascade->periodTypeId();
    s.historic = optVigHis[1]->isChecked();
    s.exercise = m_cascade->exercise();
    s.period = cboPer->currentText().trimmed().toInt();
    // Without departments there are no bounds: every employee's department counts.
    s.departmentRange = DepartmentRangeNarrowed(cboDep);
    s.firstDepartment = cboDep[0]->currentText().trimmed().toInt();
    s.lastDepartment = cboDep[1]->currentText().trimmed().toInt();
    s.order = chosenOrder();
    s.cenField = std::clamp(cboCENNum->currentIndex() + 1, 1, 5);
    s.cenLower = cmdCENInFi[0]->text().trimmed().toLongLong();
    s.cenUpper = cmdCENInFi[1]->text().trimmed().toLongLong();
    s.hasDocuments = m_hasReceiptTable;
    o.periodTypeName = m_cascade->periodTypeName().trimmed();
    o.periodStart = o.periodEnd = gRefDate;
    GetPeriodDates(s.periodTypeId, s.period, s.period, o.periodStart, o.periodEnd, s.exercise);
    o.twoCopies = chkDosPorEmp->isChecked();
    o.consecutive = txtNumCscIni->text().toInt();
    o.useAltRoot = chkPathAltXML->isChecked();
    o.altRoot = txtPathAltXML->text();
    o.defaultRoot = txtPathDefXML->text().isEmpty() ? DefaultXmlRoot() : txtPathDefXML->text();
    o.logoPath = txtLogoJPG->text();
    o.companyName = gCompanyName;
    o.companyGuid = gCompanyGuid;
    o.hasDocumentStore = gHasDocDb;

    run.nothingProduced(kNothingFound);
    StartWorkbook(run);
    bool sized = false;
    const Envelope11RunResult r = WriteEnvelope11Workbook(
        *gXlBook, o, run.tables(),
        [&](int done, int count) {
            if (!sized) {
                run.setProgressMax(count);
                sized = true;
            }
            return run.step(done);
        },
        [this](const QString &error) {
            const QString text = QStringLiteral("Se produjo el siguiente Error:\r\n\r\n") + QString(10, QLatin1Char(' ')) + error +
                                 QStringLiteral("\r\n\r\n") + QString(40, QLatin1Char(' ')) + QStringLiteral("¿Reintentar?");
            return MsgBox(text, vbYesNo | vbCritical) == vbYes;
        });
    if (r.movements <= 0) {
        gXlSheet = nullptr;
        gXlBook = nullptr;
        gXlApp.reset();
        return;
    }
    gXlSheet = gXlBook->worksheet(1);
    // The envelopes get no abort mark: an aborted run keeps what it wrote as it is.
    // The next number is taken only once the workbook is saved and handed over.
    DeliverWorkbook(run, QStringLiteral("Sobre Recibo XML 1.1"), false, r.lastRow, 2, [this, next = r.nextConsecutive] {
        ShowConsecutive(txtNumCscIni, QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0')));
    });
}

void frmRep_206::cmdAbortar_Click() { AskAbort(fraRep_206->title()); }

void frmRep_206::cmdExitRep_206_Click()
{
    if (mDefsChanged) {
        EnvelopeOptions o;
        o.logoPath = txtLogoJPG->text().trimmed();
        o.altRoot = txtPathAltXML->text().trimmed();
        o.useAltRoot = chkPathAltXML->isChecked();
        o.twoPerEmployee = chkDosPorEmp->isChecked();
        QString error;
        if (WriteEnvelopeDefaults(DefaultsPath(), kDefaultsLines11, o, &error))
            mDefsChanged = false;
        else
            TellDefaultsNotSaved(QStringLiteral("Defs_206.Key"), error, fraRep_206->title().trimmed());
    }
    StoreChildPos(gPosPicker, this);
    accept();
}

void RegisterEnvelope11Window()
{
    RegisterReportWindow(QStringLiteral("frmRep_206"), [](QWidget *parent) { return new frmRep_206(parent); });
}
