#include "frmRep_209.h"

#include "AltXmlFolder.h"
#include "AnimationControl.h"
#include "EnvelopeRun.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LogoFlags.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReceiptXmlSources.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "Schema.h"
#include "SelectionFrames.h"
#include "ShellDialogs.h"
#include "ReportRegistry.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

using namespace windowbuilding;

namespace {

const QString kNothingFound = QStringLiteral("\r\n NO Hay Movimientos:\r\n\r\n") + QString(10, QLatin1Char(' '))
                              + QStringLiteral("En Criterio Seleccionado");

QLabel *Flag(QWidget *parent, const QString &colour, const QRect &r)
{
    auto *l = new QLabel(parent);
    l->setGeometry(r);
    l->setStyleSheet(QStringLiteral("background:%1; border-radius:4px;").arg(colour));
    l->hide();
    return l;
}

// A typed period or department number counts only when the list holds it; an empty list takes
// anything (no departments means no limit).
bool TextInList(const QComboBox *box)
{
    if (box->count() == 0)
        return true;
    bool ok = false;
    const qint64 v = box->currentText().trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).trimmed().toLongLong() == v)
            return true;
    return false;
}

// The next consecutive number, whole: the box takes five typed digits, but a run can go past them.
void ShowConsecutive(QLineEdit *box, const QString &text)
{
    box->setMaxLength(qMax(5, int(text.size())));
    box->setText(text);
}

// Extra height of the window for the extra-field frame under the order options.
constexpr int kCenRoom = 1250;

} // namespace

QString frmRep_209::ReportTitle() { return QStringLiteral(" Sobre Recibo XML 1.2"); }
QString frmRep_209::DefaultsPath() { return AppFile(QStringLiteral("Defs_209.Key")); }

frmRep_209::frmRep_209(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_209"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800 + kCenRoom));

    fraRep_209 = make<QGroupBox>(this, QStringLiteral("fraRep_209"), tw(120, 60, 10200, 6090 + kCenRoom));
    SetTag(fraRep_209, QStringLiteral("1"));
    QWidget *f = fraRep_209;
    BuildPeriodSelector(f, 120, 240, {lblTipPer, cboTipPer, lblEjerPerTrabajo, fraHisVig, optVigHis, lblEjer, cboYear, lblPer,
                                      cboPer, lblRangoPer});
    BuildDepartmentRangeFrame(f, 5100, 240, 4950, 1250, {fraRangoDeps, lblDep, cboDep, lblRangoDep});
    BuildCodeRangeFrame(f, 5100, 1550, {fraRangoEmps, chkRangoEmps, lblInfoRangoEmps, cmdCodInFi, txtCodIniFin});

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(5100, 2900, 4950, 1050 + kCenRoom));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    const QStringList orders = {QStringLiteral("Código"), QStringLiteral("Alfabético"), QStringLiteral("Depto-Cod"),
                                QStringLiteral("Depto-Alfab"), QStringLiteral("CampoExtNum-Cod")};
    for (int i = 0; i < 5; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(120 + (i % 3) * 1600, 280 + (i / 3) * 360, i == 4 ? 2100 : 1550, 300));
        o->setText(orders[i]);
        optOrden.add(o);
    }
    chkOrdEmpPer = make<QCheckBox>(fraOrden, QStringLiteral("chkOrdEmpPer"), tw(3850, 640, 1080, 300));
    chkOrdEmpPer->setText(QStringLiteral("Emp_Per"));
    chkOrdEmpPer->hide();
    fraCEN = BuildExtraFieldsFrame(fraOrden, lblCENNum, cboCENNum, lblCENDsc, lblCENRango, chkRangoCEN, cmdCENInFi,
                                   txtCENInFi, cmdCNEClasif);
    SetTag(fraCEN, QStringLiteral("1"));
    // Two lines under the options: the field and its name, then the value range and the button.
    fraCEN->setGeometry(tw(120, 1000, 4700, 1200));
    lblCENNum->setGeometry(tw(120, 300, 450, 270));
    cboCENNum->setGeometry(tw(600, 250, 800, 330));
    lblCENDsc->setGeometry(tw(1500, 290, 3100, 270));
    lblCENRango->setGeometry(tw(120, 750, 650, 270));
    chkRangoCEN->setGeometry(tw(780, 740, 300, 300));
    cmdCENInFi[0]->setGeometry(tw(1150, 700, 1150, 340));
    cmdCENInFi[1]->setGeometry(tw(2350, 700, 1150, 340));
    txtCENInFi->setGeometry(tw(1150, 700, 1150, 340));
    txtCENInFi->setMaxLength(6);
    txtCENInFi->setAlignment(Qt::AlignCenter);
    cmdCNEClasif->setGeometry(tw(3600, 660, 1000, 420));

    auto tagged = [](QWidget *w) { SetTag(w, QStringLiteral("1")); return w; };
    tagged(lblNumCscIni = label(f, QStringLiteral("lblNumCscIni"), QStringLiteral("No. Csc Ini"), tw(120, 3350, 1100, 250)));
    txtNumCscIni = make<QLineEdit>(f, QStringLiteral("txtNumCscIni"), tw(1250, 3300, 900, 330));
    txtNumCscIni->setAlignment(Qt::AlignCenter);
    txtNumCscIni->setMaxLength(5);
    txtNumCscIni->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtNumCscIni));
    tagged(txtNumCscIni);
    tagged(lblConsXSobre = label(f, QStringLiteral("lblConsXSobre"), QStringLiteral("Conceptos por Sobre [Sugerido: 14]"),
                                 tw(120, 3800, 3350, 250)));
    txtConsXSobre = make<QLineEdit>(f, QStringLiteral("txtConsXSobre"), tw(3500, 3750, 450, 330));
    txtConsXSobre->setReadOnly(true);
    txtConsXSobre->setAlignment(Qt::AlignCenter);
    tagged(txtConsXSobre);
    updwConsXSobre = make<QSpinBox>(f, QStringLiteral("updwConsXSobre"), tw(4000, 3750, 700, 330));
    updwConsXSobre->setRange(10, 14);
    updwConsXSobre->setValue(14);
    txtConsXSobre->setText(QStringLiteral("14"));
    tagged(updwConsXSobre);
    chkExtNum5 = make<QCheckBox>(f, QStringLiteral("chkExtNum5"), tw(120, 4250, 2950, 300));
    chkExtNum5->setText(QStringLiteral("Incluir Campo Extra Num 5"));
    tagged(chkExtNum5);
    tagged(lblTitExtNum5 = label(f, QStringLiteral("lblTitExtNum5"), QStringLiteral("Título"), tw(3100, 4275, 550, 250)));
    txtTitExtNum5 = make<QLineEdit>(f, QStringLiteral("txtTitExtNum5"), tw(3650, 4230, 1250, 330));
    txtTitExtNum5->setMaxLength(10);
    txtTitExtNum5->setAlignment(Qt::AlignCenter);
    tagged(txtTitExtNum5);
    lblTitExtNum5->hide();
    txtTitExtNum5->hide();
    chkDosPorEmp = make<QCheckBox>(f, QStringLiteral("chkDosPorEmp"), tw(120, 4700, 3000, 300));
    chkDosPorEmp->setText(QStringLiteral(" 2  Recibos Por Empleado"));
    tagged(chkDosPorEmp);
    tagged(lblLogoJPG = label(f, QStringLiteral("lblLogoJPG"), QStringLiteral("Logo (jpg)"), tw(120, 5200, 1000, 250)));
    txtLogoJPG = make<QLineEdit>(f, QStringLiteral("txtLogoJPG"), tw(1150, 5150, 2500, 330));
    txtLogoJPG->setReadOnly(true);
    tagged(txtLogoJPG);
    cmdFindLogoJPG = make<QPushButton>(f, QStringLiteral("cmdFindLogoJPG"), tw(3700, 5150, 400, 330));
    cmdFindLogoJPG->setText(QStringLiteral("..."));
    tagged(cmdFindLogoJPG);
    cmdShowLogoJPG = make<QPushButton>(f, QStringLiteral("cmdShowLogoJPG"), tw(4150, 5150, 400, 330));
    cmdShowLogoJPG->setText(QStringLiteral("Ver"));
    cmdShowLogoJPG->setToolTip(QStringLiteral("Ver Logo"));
    tagged(cmdShowLogoJPG);
    imgLogoJPG.add(Flag(f, QStringLiteral("#2e9d35"), tw(4640, 5195, 240, 240)));
    imgLogoJPG.add(Flag(f, QStringLiteral("#d02b2b"), tw(4640, 5195, 240, 240)));
    lstInfoPers = make<QListWidget>(f, QStringLiteral("lstInfoPers"), tw(120, 5650, 4760, 1600));
    tagged(lstInfoPers);

    lblPathDefXML = label(f, QStringLiteral("lblPathDefXML"), QStringLiteral("Ruta Carpeta con XMLs"), tw(5100, 4000 + kCenRoom, 4950, 450));
    lblPathDefXML->setWordWrap(true);
    txtPathDefXML = make<QLineEdit>(f, QStringLiteral("txtPathDefXML"), tw(5100, 4480 + kCenRoom, 4500, 330));
    txtPathDefXML->setReadOnly(true);
    txtPathDefXML->setFocusPolicy(Qt::NoFocus);
    tagged(txtPathDefXML);
    imgPathDefXML.add(Flag(f, QStringLiteral("#2e9d35"), tw(9700, 4530 + kCenRoom, 240, 240)));
    imgPathDefXML.add(Flag(f, QStringLiteral("#d02b2b"), tw(9700, 4530 + kCenRoom, 240, 240)));
    chkPathAltXML = make<QCheckBox>(f, QStringLiteral("chkPathAltXML"), tw(5100, 4900 + kCenRoom, 2500, 300));
    chkPathAltXML->setText(QStringLiteral("Usar Ruta Alterna"));
    tagged(chkPathAltXML);
    txtPathAltXML = make<QLineEdit>(f, QStringLiteral("txtPathAltXML"), tw(5100, 5250 + kCenRoom, 4050, 330));
    tagged(txtPathAltXML);
    cmdFindPathAltXML = make<QPushButton>(f, QStringLiteral("cmdFindPathAltXML"), tw(9200, 5250 + kCenRoom, 450, 330));
    cmdFindPathAltXML->setText(QStringLiteral("..."));
    tagged(cmdFindPathAltXML);
    txtPathAltXML->hide();
    cmdFindPathAltXML->hide();
    imgPathAltXML.add(Flag(f, QStringLiteral("#2e9d35"), tw(9700, 5300 + kCenRoom, 240, 240)));
    imgPathAltXML.add(Flag(f, QStringLiteral("#d02b2b"), tw(9700, 5300 + kCenRoom, 240, 240)));

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_209 = BuildExitButton(this, QStringLiteral("cmdExitRep_209"));
    Form::SetCancel(cmdExitRep_209, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport,
                                                       cmdExitRep_209, fraCompany})
        w->move(w->x(), w->y() + TwipsToPixels(kCenRoom));

    // The logo preview covers the options frame.
    imgShowLogoJPG = make<QLabel>(this, QStringLiteral("imgShowLogoJPG"), fraRep_209->geometry());
    imgShowLogoJPG->setScaledContents(true);
    imgShowLogoJPG->setFrameShape(QFrame::Box);
    imgShowLogoJPG->hide();
    cmdCloseLogoJPG = make<QPushButton>(this, QStringLiteral("cmdCloseLogoJPG"), tw(9750, 160, 450, 400));
    cmdCloseLogoJPG->setText(QStringLiteral("X"));
    cmdCloseLogoJPG->setToolTip(QStringLiteral("Cerrar"));
    cmdCloseLogoJPG->hide();
    imgShowLogoJPG->installEventFilter(this);

    // The strip shown over the options while a folder is being reached.
    fraMessage = make<QGroupBox>(this, QStringLiteral("fraMessage"), tw(1500, 2400, 7400, 2400));
    fraMessage->setStyleSheet(QStringLiteral("QGroupBox#fraMessage { background: #fffbe6; border: 2px solid #806000; }"));
    lblEspere = label(fraMessage, QStringLiteral("lblEspere"), QStringLiteral(". . . Espere"), tw(200, 200, 7000, 330));
    lblMessage = label(fraMessage, QStringLiteral("lblMessage"), QString(), tw(200, 650, 7000, 1600));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fraMessage->hide();

    m_codeRange = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], cmdExitRep_209, txtCodIniFin, [](int &) {});
    m_codeRange->setParent(this);
    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_209, txtCENInFi);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer[0], cboPer[1], lblEjerPerTrabajo, lblRangoPer[1]},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false,
                                   .opening = PeriodCascade::Opening::LastClosed,
                                   .invalidMiddle = QStringLiteral("  es Inválido. Rango: (")},
                                  this);
    // A typed number that is not listed holds the run back until it is mended.
    for (int i = 0; i < 2; ++i) {
        connect(cboPer[i], &QComboBox::editTextChanged, this, [this] { EnableReportButton(); });
        connect(cboDep[i], &QComboBox::editTextChanged, this, [this] { EnableReportButton(); });
    }
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        readPeriodDates();
        cboPer_Click(0);
        EnableReportButton();
    });
    for (int i = 0; i < 2; ++i)
        connect(cboPer[i], &QComboBox::currentIndexChanged, this, [this, i] { cboPer_Click(i); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    m_deptCheck = DepartmentRangeCheck(cboDep, this);

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_209, &QPushButton::clicked, this, [this] { cmdExitRep_209_Click(); });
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
    connect(cboCENNum, &QComboBox::currentIndexChanged, this, [this] { ShowExtraFieldName(cboCENNum, lblCENDsc, m_cenNames); });
    connect(cmdCNEClasif, &QPushButton::clicked, this, [this] { ClassifyExtraFields(this, cboCENNum, lblCENDsc, m_cenNames); });
    connect(cmdShowLogoJPG, &QPushButton::clicked, this, [this] { cmdShowLogoJPG_Click(); });
    connect(cmdCloseLogoJPG, &QPushButton::clicked, this, [this] { CloseLogoPreview(); });
    connect(txtNumCscIni, &QLineEdit::textChanged, this, [this] { EnableReportButton(); });
    connect(txtNumCscIni, &QLineEdit::editingFinished, this, [this] {
        txtNumCscIni->setText(QStringLiteral("%1").arg(txtNumCscIni->text().toInt(), 4, 10, QLatin1Char('0')));
    });
    connect(updwConsXSobre, &QSpinBox::valueChanged, this, [this](int v) {
        txtConsXSobre->setText(QString::number(v));
        m_defaultsChanged = true;
    });
    connect(chkExtNum5, &QCheckBox::toggled, this, [this](bool on) {
        lblTitExtNum5->setVisible(on);
        txtTitExtNum5->setVisible(on);
        m_defaultsChanged = true;
    });
    connect(txtTitExtNum5, &QLineEdit::textChanged, this, [this] { m_defaultsChanged = true; });
    connect(chkDosPorEmp, &QCheckBox::toggled, this, [this] { m_defaultsChanged = true; });
    connect(cmdFindLogoJPG, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Seleccione Logo (JPG)"), txtLogoJPG->text(),
                                                          QStringLiteral("Logo (*.jpg *.jpeg *.png)"));
        if (!file.isEmpty() && file != txtLogoJPG->text()) {
            txtLogoJPG->setText(file);   // the path keeps its letter case
            m_defaultsChanged = true;
        }
        txtLogoJPG->setFocus();
        ShowLogoControls();
    });
    ConnectAltXmlFolder(this, {chkPathAltXML, txtPathAltXML, cmdFindPathAltXML, {imgPathAltXML[0], imgPathAltXML[1]}},
                        m_altRootOnEntry, [this] { m_defaultsChanged = true; }, [this] { CheckAltXmlFolder(); });

    fraRep_209->setTitle(ReportTitle());
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

frmRep_209::~frmRep_209() = default;

void frmRep_209::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    m_cascade->load();
    m_cascade->selectDefaultType();
    optVigHis[1]->setChecked(true);
    m_cascade->fillPeriods();
    FillDepartmentRange(cboDep, lblRangoDep[1], m_departments);
    FillCENCombo(cboCENNum, m_cenNames);
    cboCENNum->setCurrentIndex(0);
    ShowExtraFieldName(cboCENNum, lblCENDsc, m_cenNames);
    optOrden[0]->setChecked(true);
    txtNumCscIni->setText(QStringLiteral("0001"));
    m_hasDocuments = TableExists(QStringLiteral("dbo"), QStringLiteral("nom10043"));
    EnvelopeOptions o;
    QString error;
    if (!ReadEnvelopeDefaults(DefaultsPath(), kDefaultsLines12, o, &error))
        MsgBox(QStringLiteral("No se pudo leer \"Defs_209.Key\":\r\n") + error, vbExclamation);
    apply(o);
    ShowLogoControls();
    m_altRootOnEntry = txtPathAltXML->text();
    if (gHasDocDb) {
        lblPathDefXML->setText(QStringLiteral("ADD_SQL  ") + gCompanyGuid.toLower());
        txtPathDefXML->hide();
        showFlags(imgPathDefXML, true);
    } else {
        lblPathDefXML->setText(QStringLiteral("Ruta Carpeta (") + gCompanyGuid.toLower() + QStringLiteral(") con XMLs"));
        CheckDefaultXmlFolder();
    }
    DoEvents();
}

// The dates of the listed periods, read once per refill of the lists.
void frmRep_209::readPeriodDates()
{
    m_periodDates.clear();
    if (!m_cascade->hasType() || gCnn.State() != sql::ObjectState::Open)
        return;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT numeroperiodo,fechainicio,fechafin FROM dbo.nom10002"
                                                          " WHERE idtipoperiodo=")
                                           + QString::number(m_cascade->periodTypeId()) + QStringLiteral(" AND ejercicio=")
                                           + QString::number(m_cascade->exercise()) + QStringLiteral(" ORDER BY numeroperiodo"));
    for (; !rs.Eof(); rs.MoveNext())
        m_periodDates.insert(int(rs.Fields(0).toInt()), {rs.Fields(1).toDate(), rs.Fields(2).toDate()});
    rs.Close();
}

// Keeps the ends in order and lists the chosen periods with their dates.
void frmRep_209::cboPer_Click(int index)
{
    const int first = cboPer[0]->currentIndex(), last = cboPer[1]->currentIndex();
    if (index == 1 && last >= 0 && last < first) {
        cboPer[0]->setCurrentIndex(last);
        return;
    }
    if (index == 0 && first >= 0 && first > last) {
        cboPer[1]->setCurrentIndex(first);
        return;
    }
    lstInfoPers->clear();
    const QString type = cboTipPer->currentText().left(3);
    const auto day = [](const QDate &d) { return (d.isValid() ? d : gRefDate).toString(QStringLiteral("yyyy-MM-dd")); };
    for (int k = qMax(first, 0); k <= last; ++k) {
        const QString number = cboPer[0]->itemText(k);
        const QPair<QDate, QDate> dates = m_periodDates.value(number.toInt());
        lstInfoPers->addItem(type + QLatin1Char(' ') + number + QStringLiteral("  (") + day(dates.first)
                             + QStringLiteral("  a  ") + day(dates.second) + QLatin1Char(')'));
    }
    chkOrdEmpPer->setVisible(last > first);
}

void frmRep_209::apply(const EnvelopeOptions &o)
{
    chkDosPorEmp->setChecked(o.twoPerEmployee);
    txtLogoJPG->setText(o.logoPath);
    txtPathAltXML->setText(o.altRoot);
    chkPathAltXML->setChecked(o.useAltRoot);
    chkExtNum5->setChecked(o.extNum5);
    txtTitExtNum5->setText(o.extNum5Title);
    updwConsXSobre->setValue(o.conceptsPerEnvelope);
}

EnvelopeOptions frmRep_209::options() const
{
    EnvelopeOptions o;
    o.logoPath = txtLogoJPG->text();
    o.altRoot = txtPathAltXML->text();
    o.useAltRoot = chkPathAltXML->isChecked();
    o.twoPerEmployee = chkDosPorEmp->isChecked();
    o.extNum5 = chkExtNum5->isChecked();
    o.extNum5Title = txtTitExtNum5->text();
    o.conceptsPerEnvelope = updwConsXSobre->value();
    return o;
}

void frmRep_209::showFlags(ControlArray<QLabel> &flags, bool found)
{
    flags[0]->setVisible(found);
    flags[1]->setVisible(!found);
}

namespace {

QString FolderMessage(const QString &root)
{
    const QString blanks(5, QLatin1Char(' '));
    return QStringLiteral("Accesando Carpeta:\r\n") + blanks + gCompanyGuid + QStringLiteral("\r\n\r\nRuta:\r\n") + blanks + root;
}

} // namespace

void frmRep_209::ShowMessageStrip(const QString &text, bool show)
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

void frmRep_209::CheckDefaultXmlFolder()
{
    const QString root = DefaultXmlRoot();
    txtPathDefXML->setText(root);
    HourglassScope busy;
    ShowMessageStrip(FolderMessage(root), true);
    const bool found = CompanyXmlFolderExists(root, gCompanyGuid);
    ShowMessageStrip(QString(), false);
    showFlags(imgPathDefXML, found);
}

void frmRep_209::CheckAltXmlFolder()
{
    if (!chkPathAltXML->isChecked())
        return;
    const QString root = txtPathAltXML->text().trimmed();
    HourglassScope busy;
    ShowMessageStrip(FolderMessage(root), true);
    const bool found = CompanyXmlFolderExists(root, gCompanyGuid);
    ShowMessageStrip(QString(), false);
    showFlags(imgPathAltXML, found);
}

void frmRep_209::ShowLogoControls()
{
    ShowLogoFlags(txtLogoJPG, imgLogoJPG, cmdShowLogoJPG);
}

void frmRep_209::cmdShowLogoJPG_Click()
{
    // The end of a run enables the button whatever became of the file: a logo that is gone or
    // is no picture is refused here and the window stays as it was.
    QImageReader reader(txtLogoJPG->text().trimmed());
    const QImage picture = reader.read();
    if (picture.isNull()) {
        ShowLogoControls();
        MsgBox(QStringLiteral("No se pudo mostrar el logo:\r\n") + txtLogoJPG->text().trimmed(), vbExclamation,
               fraRep_209->title());
        return;
    }
    fraRep_209->hide();
    cmdDoReport->hide();
    imgShowLogoJPG->setPixmap(QPixmap::fromImage(picture));
    imgShowLogoJPG->show();
    imgShowLogoJPG->raise();
    cmdCloseLogoJPG->show();
    cmdCloseLogoJPG->raise();
}

void frmRep_209::CloseLogoPreview()
{
    imgShowLogoJPG->hide();
    cmdCloseLogoJPG->hide();
    fraRep_209->show();
    cmdDoReport->show();
}

bool frmRep_209::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgShowLogoJPG && event->type() == QEvent::MouseButtonRelease) {
        CloseLogoPreview();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmRep_209::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && txtNumCscIni->text().toInt() > 0 && m_cascade->realPeriods()
                            && TextInList(cboPer[0]) && TextInList(cboPer[1]) && TextInList(cboDep[0]) && TextInList(cboDep[1]));
}

void frmRep_209::optVigHis_Click(int index)
{
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

int frmRep_209::chosenOrder() const
{
    for (int i = 0; i < 5; ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    return 1;
}

void frmRep_209::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
    // The end of the run enabled every option button, the preview one too.
    ShowLogoControls();
}

void frmRep_209::runReport(ReportRun &run)
{
    EnvelopeRunOptions o;
    EnvelopeSelection &s = o.selection;
    s.codeFrom = cmdCodInFi[0]->text();
    s.codeTo = cmdCodInFi[1]->text().isEmpty() ? QString(30, QLatin1Char('z')) : cmdCodInFi[1]->text();
    s.periodTypeId = m_cascade->periodTypeId();
    s.historic = optVigHis[1]->isChecked();
    s.exercise = m_cascade->exercise();
    s.firstPeriod = m_cascade->firstPeriod();
    s.lastPeriod = m_cascade->lastPeriod();
    s.departmentRange = DepartmentRangeNarrowed(cboDep);
    s.firstDepartment = cboDep[0]->currentText().trimmed().toInt();
    s.lastDepartment = cboDep[1]->currentText().trimmed().toInt();
    s.order = chosenOrder();
    s.cenField = qBound(1, cboCENNum->currentIndex() + 1, 5);
    s.cenLower = cmdCENInFi[0]->text().trimmed().toLongLong();
    s.cenUpper = cmdCENInFi[1]->text().trimmed().toLongLong();
    s.hasDocuments = m_hasDocuments;
    o.periodTypeName = m_cascade->periodTypeName();
    o.conceptRows = updwConsXSobre->value();
    o.twoCopies = chkDosPorEmp->isChecked();
    o.periodsTogether = chkOrdEmpPer->isVisible() && chkOrdEmpPer->isChecked();
    o.consecutive = txtNumCscIni->text().toInt();
    o.useAltRoot = chkPathAltXML->isChecked();
    o.altRoot = txtPathAltXML->text();
    o.defaultRoot = txtPathDefXML->text().isEmpty() ? DefaultXmlRoot() : txtPathDefXML->text();
    o.logoPath = txtLogoJPG->text();
    o.extNum5 = chkExtNum5->isChecked();
    o.extNum5Title = txtTitExtNum5->text();
    o.companyName = gCompanyName;
    o.companyGuid = gCompanyGuid;
    o.hasDocumentStore = gHasDocDb;

    run.nothingProduced(kNothingFound);
    StartWorkbook(run);
    bool sized = false;
    const EnvelopeRunResult r = WriteEnvelopeWorkbook(*gXlBook, o, run.tables(), [&](int done, int count) {
        if (!sized) {
            run.setProgressMax(count);
            sized = true;
        }
        return run.step(done);
    });
    if (r.movements <= 0) {
        gXlSheet = nullptr;
        gXlBook = nullptr;
        gXlApp.reset();
        return;
    }
    gXlSheet = gXlBook->worksheet(1);
    // The next number is taken only once the workbook is saved and handed over.
    DeliverWorkbook(run, QStringLiteral("Sobre Recibo XML 1.2"), r.aborted, r.lastRow, 2, [this, next = r.nextConsecutive] {
        ShowConsecutive(txtNumCscIni, QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0')));
    });
}

void frmRep_209::cmdAbortar_Click() { AskAbort(fraRep_209->title()); }

void frmRep_209::cmdExitRep_209_Click()
{
    if (m_defaultsChanged) {
        QString error;
        if (WriteEnvelopeDefaults(DefaultsPath(), kDefaultsLines12, options(), &error))
            m_defaultsChanged = false;
        else
            TellDefaultsNotSaved(QStringLiteral("Defs_209.Key"), error, fraRep_209->title().trimmed());
    }
    StoreChildPos(gPosPicker, this);
    accept();
}

void RegisterEnvelopeWindows()
{
    RegisterReportWindow(QStringLiteral("frmRep_209"), [](QWidget *parent) { return new frmRep_209(parent); });
}
