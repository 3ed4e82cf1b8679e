#include "frmRep_207.h"

#include "AnimationControl.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LogoFlags.h"
#include "MsgBox.h"
#include "PeriodCascade.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "SelectionFrames.h"
#include "RunButtons.h"
#include "Schema.h"
#include "ShellDialogs.h"
#include "TextFile.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {
const char *const kOrderCaptions[5] = {"Código", "Alfabético", "Depto-Cod", "Depto-Alfab", "CampoExtNum-Cod"};
} // namespace

QString frmRep_207::ReportTitle() { return QStringLiteral(" Lista de Raya "); }
QString frmRep_207::DefaultsFileName() { return QStringLiteral("Defs_207.Key"); }

frmRep_207::frmRep_207(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmRep_207"));
    setFixedSize(TwipsToPixels(15000), TwipsToPixels(7800));

    fraRep_207 = make<QGroupBox>(this, QStringLiteral("fraRep_207"), tw(120, 60, 8400, 6090));
    SetTag(fraRep_207, QStringLiteral("1"));
    QWidget *f = fraRep_207;
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(120, 260, 3200, 250));
    SetTag(lblTipPer, QStringLiteral("1"));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 500, 4100, 330));
    SetTag(cboTipPer, QStringLiteral("1"));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 880, 4100, 250));

    fraHisVig = make<QGroupBox>(f, QStringLiteral("fraHisVig"), tw(120, 1150, 4100, 1350));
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
    lblRangoPer = label(fraHisVig, QStringLiteral("lblRangoPer"), QString(), tw(2550, 950, 1450, 250));
    SetTag(lblRangoPer, QStringLiteral("1"));
    lblInfoPer = label(f, QStringLiteral("lblInfoPer"), QString(), tw(120, 2550, 8100, 250));

    BuildDepartmentRangeFrame(f, 4400, 150, 3850, 1150, {fraRangoDeps, lblDep, cboDep, lblRangoDep});
    BuildCodeRangeFrame(f, 4400, 1350, {fraRangoEmps, chkRangoEmps, lblInfoRangoEmps, cmdCodInFi, txtCodIniFin}, 3850, 1150);

    fraOrden = make<QGroupBox>(f, QStringLiteral("fraOrden"), tw(120, 2850, 8160, 2250));
    fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(fraOrden, QStringLiteral("1"));
    for (int i = 0; i < 5; ++i) {
        auto *o = make<QRadioButton>(fraOrden, QString(), tw(240, 280 + i * 380, 2200, 330));
        o->setText(QString::fromUtf8(kOrderCaptions[i]));
        optOrden.add(o);
    }
    fraCEN = BuildExtraFieldsFrame(fraOrden, lblCENNum, cboCENNum, lblCENDsc, lblCENRango, chkRangoCEN, cmdCENInFi,
                                   txtCENInFi, cmdCNEClasif);
    fraCEN->setGeometry(tw(2600, 300, 3850, 1880));

    lblLogoJPG = label(f, QStringLiteral("lblLogoJPG"), QStringLiteral("Logo (jpg)"), tw(120, 5200, 1100, 250));
    txtLogoJPG = make<QLineEdit>(f, QStringLiteral("txtLogoJPG"), tw(1250, 5170, 5000, 300));
    txtLogoJPG->setReadOnly(true);
    txtLogoJPG->setStyleSheet(QStringLiteral("color: #000080"));
    cmdFindLogoJPG = make<QPushButton>(f, QStringLiteral("cmdFindLogoJPG"), tw(6300, 5160, 600, 320));
    cmdFindLogoJPG->setText(QStringLiteral("..."));
    cmdFindLogoJPG->setToolTip(QStringLiteral("Seleccione Logo (JPG)"));
    cmdShowLogoJPG = make<QPushButton>(f, QStringLiteral("cmdShowLogoJPG"), tw(6950, 5160, 600, 320));
    cmdShowLogoJPG->setText(QStringLiteral("Ver"));
    const QStringList marks = {QStringLiteral("✔"), QStringLiteral("✘")};
    for (int i = 0; i < 2; ++i) {
        auto *img = label(f, QString(), marks[i], tw(7650, 5180, 400, 280));
        img->setStyleSheet(i == 0 ? QStringLiteral("color: green") : QStringLiteral("color: red"));
        img->hide();
        imgLogoJPG.add(img);
    }
    const QStringList signers = {QStringLiteral("Elaboró"), QStringLiteral("Revisó"), QStringLiteral("Autorizó")};
    for (int k = 0; k < 3; ++k) {
        auto *l = label(f, QString(), signers[k], tw(120 + k * 2750, 5620, 850, 250));
        SetTag(l, QStringLiteral("1"));
        lblERA.add(l);
        txtERA.add(make<QLineEdit>(f, QString(), tw(980 + k * 2750, 5590, 1800, 300)));
    }

    buildLayoutFrame();

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdExitRep_207 = BuildExitButton(this, QStringLiteral("cmdExitRep_207"));
    cmdExitRep_207->setGeometry(tw(6980, 6250, 1400, 500));
    SetTag(cmdExitRep_207, QStringLiteral("1"));
    Form::SetCancel(cmdExitRep_207, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);
    fraCompany->setGeometry(tw(120, 6900, 8400, 780));
    lblCompany->setGeometry(tw(240, 300, 7900, 330));

    imgShowLogoJPG = make<QLabel>(this, QStringLiteral("imgShowLogoJPG"), tw(200, 700, 6180, 3000));
    imgShowLogoJPG->setScaledContents(true);
    imgShowLogoJPG->hide();
    cmdCloseLogoJPG = make<QPushButton>(this, QStringLiteral("cmdCloseLogoJPG"), tw(200, 3800, 1400, 400));
    cmdCloseLogoJPG->setText(QStringLiteral("Cerrar"));
    cmdCloseLogoJPG->hide();
    imgShowLogoJPG->installEventFilter(this);

    // Codes take any character; the editor trims and upper-cases them.
    m_codeRange = new CodeRangeEditor(chkRangoEmps, cmdCodInFi[0], cmdCodInFi[1], cmdExitRep_207, txtCodIniFin,
                                      [](int &) {});
    m_codeRange->setParent(this);
    m_cenRange = WireExtraFieldsRange(this, chkRangoCEN, cmdCENInFi, cmdExitRep_207, txtCENInFi);
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer, nullptr, lblEjerPerTrabajo, lblRangoPer},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false, .narrowWorkingLabel = true,
                                   .invalidMiddle = QStringLiteral("  es Inválido. Rango: (")},
                                  this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        ShowPeriodInfo();
        EnableReportButton();
    });
    connect(cboPer, &QComboBox::currentIndexChanged, this, [this] { ShowPeriodInfo(); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    m_deptCheck = new TypedComboPair(cboDep[0], cboDep[1],
                                     {QStringLiteral("Depto  "), QStringLiteral("  es Inválido. Rango: ("),
                                      QStringLiteral("Depto Incorrecto")},
                                     this);

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep_207, &QPushButton::clicked, this, [this] { cmdExitRep_207_Click(); });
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
    for (int k = 0; k < 3; ++k) {
        connect(txtERA[k], &QLineEdit::textChanged, this, [this] { mDefsChanged = true; });
        txtERA[k]->installEventFilter(this);
    }
    connect(cmdFindLogoJPG, &QPushButton::clicked, this, [this] {
        QString folder = txtLogoJPG->text().trimmed().toLower();
        const qsizetype slash = std::max(folder.lastIndexOf(QLatin1Char('\\')), folder.lastIndexOf(QLatin1Char('/')));
        folder = slash >= 0 ? folder.left(slash + 1) : QString();
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Seleccione Logo (JPG)"), folder,
                                                            QStringLiteral("JPG (*.jpg)"));
        // A cancelled dialog changes nothing.
        if (!chosen.isEmpty())
            AcceptLogoFile(chosen);
        txtLogoJPG->setFocus();
    });
    connect(cmdShowLogoJPG, &QPushButton::clicked, this, [this] {
        QImageReader reader(txtLogoJPG->text().trimmed());
        const QImage image = reader.read();
        if (image.isNull()) {
            // Removed or not a picture since the icons were set.
            ShowLogoControls();
            MsgBox(QStringLiteral("No se pudo leer la imagen:\r\n") + txtLogoJPG->text().trimmed(), vbOKOnly | vbExclamation,
                   QStringLiteral("Logo"));
            return;
        }
        fraRep_207->hide();
        fraRepsLR->hide();
        cmdDoReport->hide();
        imgShowLogoJPG->setPixmap(QPixmap::fromImage(image));
        imgShowLogoJPG->show();
        imgShowLogoJPG->raise();
        cmdCloseLogoJPG->show();
        cmdCloseLogoJPG->raise();
    });
    connect(cmdCloseLogoJPG, &QPushButton::clicked, this, [this] { CloseLogoPreview(); });

    // Load
    fraRep_207->setTitle(ReportTitle());
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    mDefsChanged = false;
    mCheckHandled = false;
    DoEvents();
}

frmRep_207::~frmRep_207() = default;

void frmRep_207::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    m_cascade->load();
    m_cascade->selectDefaultType();
    optVigHis[1]->setChecked(true);
    m_cascade->fillPeriods();
    FillDeptoRange();
    FillCENCombo(cboCENNum, mCENNames);
    cboCENNum->setCurrentIndex(0);
    ShowExtraFieldName(cboCENNum, lblCENDsc, mCENNames);
    optOrden[2]->setChecked(true);
    FillConceptLists();
    optPD[0]->setChecked(true);
    if (EditorStatement([] { reglayout::EnsureTable(); }))
        ListLayouts();
    SelectLayout(-1);
    EnableEditorButtons();
    LoadDefaults();
    ShowLogoControls();
    DoEvents();
}

bool frmRep_207::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgShowLogoJPG && event->type() == QEvent::MouseButtonRelease) {
        CloseLogoPreview();
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit *box : txtERA)
            if (watched == box)
                box->selectAll();
        // Typing a name or title leaves the list's choice: the boxes add or rename.
        if (watched == txtDscRepLR) {
            lstRepsLR->setCurrentRow(-1);
            lstRepsLR->clearSelection();
            txtDscRepLR->selectAll();
        } else if (watched == txtDscColumna) {
            lstColumnas->setCurrentRow(-1);
            txtDscColumna->selectAll();
        }
    }
    for (QListWidget *list : lstPD) {
        if (watched == list && event->type() == QEvent::FocusOut)
            WriteCheckedConcepts();
        // Each click starts unhandled: a check changed by the program leaves no trace.
        if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress)
            mCheckHandled = false;
    }
    return Form::eventFilter(watched, event);
}

void frmRep_207::optVigHis_Click(int index)
{
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
}

void frmRep_207::ShowPeriodInfo()
{
    QString text = m_cascade->periodTypeName().left(3);
    if (m_cascade->realPeriods()) {
        const QString chosen = cboPer->itemText(cboPer->currentIndex());
        const int number = chosen.toInt();
        QDate start = gRefDate, end = gRefDate;
        GetPeriodDates(m_cascade->periodTypeId(), number, number, start, end, m_cascade->exercise());
        text += QStringLiteral("  ") + chosen + QStringLiteral("  (") + start.toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral("  a  ") + end.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
    }
    lblInfoPer->setText(text);
}

void frmRep_207::FillDeptoRange() { FillDepartmentRange(cboDep, lblRangoDep[1], m_departments); }

void frmRep_207::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && m_cascade->realPeriods() && !fraColumnas->isHidden()
                            && lstColumnas->count() > 0);
}

int frmRep_207::chosenOrder() const
{
    for (int i = 0; i < 5; ++i)
        if (optOrden[i]->isChecked())
            return i + 1;
    return 3;
}

void frmRep_207::ShowLogoControls()
{
    ShowLogoFlags(txtLogoJPG, imgLogoJPG, cmdShowLogoJPG);
}

void frmRep_207::CloseLogoPreview()
{
    imgShowLogoJPG->hide();
    cmdCloseLogoJPG->hide();
    fraRep_207->show();
    fraRepsLR->show();
    cmdDoReport->show();
}

void frmRep_207::AcceptLogoFile(const QString &chosen)
{
    const QString s = chosen.trimmed().toLower();
    if (s.endsWith(QLatin1String(".jpg"))) {
        mDefsChanged = true;
        // The path keeps the file system's spelling; only the extension test ignores case.
        txtLogoJPG->setText(chosen.trimmed());
    } else {
        ShowLogWindow(this, QStringLiteral("\r\n\r\n") + QString(10, QLatin1Char(' ')) + QStringLiteral("Seleccione Archivo JPG"),
                      QStringLiteral("Archivo Inválido"));
    }
    ShowLogoControls();
}

void frmRep_207::LoadDefaults()
{
    HourglassScope busy;
    const QString path = QDir(gAppPath).filePath(DefaultsFileName());
    if (!QFileInfo::exists(path))
        files::writeLines(path, {QString(), QString(), QString(), QString()});
    const files::ReadResult read = files::readLines(path, files::Encoding::Cp1252, 4, 64 * 1024);
    QStringList values(4);
    for (int i = 0; i < 4 && i < read.lines.size(); ++i)
        values[i] = read.lines[i].trimmed();
    txtLogoJPG->setText(values[0]);
    for (int k = 0; k < 3; ++k)
        txtERA[k]->setText(values[k + 1].toUpper());
}

void frmRep_207::SaveDefaults()
{
    const QString path = QDir(gAppPath).filePath(DefaultsFileName());
    QString error;
    if (!files::writeLines(path,
                           {txtLogoJPG->text().trimmed(), txtERA[0]->text().trimmed(), txtERA[1]->text().trimmed(),
                            txtERA[2]->text().trimmed()},
                           files::Encoding::Cp1252, false, &error))
        TellDefaultsNotSaved(DefaultsFileName(), error, ReportTitle().trimmed());
    mDefsChanged = false;
}

void frmRep_207::cmdDoReport_Click()
{
    DoEvents();
    if (CheckDuplicateConcept())
        return;
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void frmRep_207::cmdAbortar_Click() { AskAbort(fraRep_207->title()); }

void frmRep_207::cmdExitRep_207_Click()
{
    if (mDefsChanged)
        SaveDefaults();
    StoreChildPos(gPosPicker, this);
    accept();
}
