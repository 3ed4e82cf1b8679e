/*
 * Builds and runs the "Sobre Recibo XML 1.2" window for a range of payroll periods. The
 * constructor lays out the period selector, the department and code ranges, an order frame holding
 * the extra-field frame and a hidden "Emp_Per" option, the consecutive and concepts-per-envelope
 * settings, extra numeric field 5, the two-per-employee flag, the logo row, a list of the chosen
 * periods, the XML folder rows and a hidden message strip. kCenRoom enlarges the window and pushes
 * the foot controls down to make room. A PeriodCascade drives the type, exercise and both period
 * combos. Each refill reloads the period dates from nom10002 and rebuilds the list through
 * cboPer_Click, and every edit re-runs EnableReportButton. The report button runs runReport inside
 * RunReportBody, which writes through WriteEnvelopeWorkbook.
 */
#include "frmRep_209.h"

#include "AnimationControl.h"
#include "EnvelopeRun.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "ReportRegistry.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "RunOutcome.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>

using namespace windowbuilding;

namespace {

// A typed period or department number counts only when the list holds it; an empty list takes
// anything (no departments means no limit).
bool TextInList(const QComboBox *box)
{
    // The comparison is numeric: "05" matches the item "5", text that is not a number fails, and
    // an empty list always passes.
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

// Extra height of the window for the extra-field frame under the order options.
constexpr int kCenRoom = 1250;

} // namespace

QString frmRep_209::ReportTitle() { return QStringLiteral(" Sobre Recibo XML 1.2"); }
QString frmRep_209::DefaultsPath() { return AppFile(QStringLiteral("Defs_209.Key")); }

frmRep_209::frmRep_209(QWidget *parent)
    : EnvelopeWindow(parent, {.defaultsFile = QStringLiteral("Defs_209.Key"),
                              .defaultsLines = kDefaultsLines12,
                              .consecutiveWidth = 4,
                              .folderLabel = QStringLiteral("Ruta Carpeta (%1) con XMLs"),
                              .folderMessage = QStringLiteral("Accesando Carpeta:\r\n     %1\r\n\r\nRuta:\r\n     %2")})
{
    // Both the window and the main frame grow by kCenRoom in height to fit the extra-field frame.
    fraRep_209 = BuildReportFrame(this, QStringLiteral("frmRep_209"), QSize(10440, 7800 + kCenRoom),
                                  QRect(120, 60, 10200, 6090 + kCenRoom));
    setMainFrame(fraRep_209);
    QWidget *f = fraRep_209;
    BuildPeriodSelector(f, 120, 240, *this, lblPer, cboPer, lblRangoPer);
    BuildDepartmentRangeFrame(f, 5100, 240, 4950, 1250, *this);
    BuildCodeRangeFrame(f, 5100, 1550, *this);

    buildOrderFrame(f, tw(5100, 2900, 4950, 1050 + kCenRoom),
                    [](int i) {
                        // Three options per row, with option 4 wider: i=0 sits at (120, 280) with
                        // width 1400, and i=4 at (1560, 640) with width 2100, ending at 3660,
                        // which is where the Emp_Per box below starts just past it.
                        const int left[3] = {120, 1560, 3000};
                        return tw(left[i % 3], 280 + (i / 3) * 360, i == 4 ? 2100 : 1400, 300);
                    });
    // After the last order's caption, clear of the frame's right border as the options are of its left.
    chkOrdEmpPer = make<QCheckBox>(fraOrden, QStringLiteral("chkOrdEmpPer"), tw(3690, 640, 1095, 300));
    chkOrdEmpPer->setText(QStringLiteral("Emp_Per"));
    // Shown only while the range covers more than one period; cboPer_Click sets this.
    chkOrdEmpPer->hide();
    BuildExtraFieldsFrame(fraOrden, *this);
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
    // The typed range value takes the same rectangle as the first range button.
    txtCENInFi->setGeometry(tw(1150, 700, 1150, 340));
    txtCENInFi->setAlignment(Qt::AlignCenter);
    cmdCNEClasif->setGeometry(tw(3600, 660, 1000, 420));

    buildConsecutiveBox(f, tw(120, 3350, 1100, 250), tw(1250, 3300, 900, 330));
    tagged(lblNumCscIni);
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
    // The spin box's change handler is connected only further down, so setValue(14) does not fill
    // the read-only mirror; its text is set here by hand.
    txtConsXSobre->setText(QStringLiteral("14"));
    tagged(updwConsXSobre);
    chkExtNum5 = make<QCheckBox>(f, QStringLiteral("chkExtNum5"), tw(120, 4250, 2950, 300));
    chkExtNum5->setText(QStringLiteral("Incluir Campo Extra Num 5"));
    tagged(chkExtNum5);
    tagged(lblTitExtNum5 = label(f, QStringLiteral("lblTitExtNum5"), QStringLiteral("Título"), tw(3100, 4275, 550, 250)));
    txtTitExtNum5 = make<QLineEdit>(f, QStringLiteral("txtTitExtNum5"), tw(3650, 4230, 1250, 330));
    // The extra field's title is limited to 10 characters.
    txtTitExtNum5->setMaxLength(10);
    txtTitExtNum5->setAlignment(Qt::AlignCenter);
    tagged(txtTitExtNum5);
    // The title label and box appear only while "Incluir Campo Extra Num 5" is checked.
    lblTitExtNum5->hide();
    txtTitExtNum5->hide();
    chkDosPorEmp = make<QCheckBox>(f, QStringLiteral("chkDosPorEmp"), tw(120, 4700, 3000, 300));
    chkDosPorEmp->setText(QStringLiteral(" 2  Recibos Por Empleado"));
    tagged(chkDosPorEmp);
    BuildLogoRow(f, *this,
                 {tw(120, 5200, 1000, 250), tw(1150, 5150, 2500, 330), tw(3700, 5150, 400, 330), tw(4150, 5150, 400, 330),
                  tw(4640, 5195, 240, 240)},
                 FlagLook::Lights);
    for (QWidget *w : std::initializer_list<QWidget *>{lblLogoJPG, txtLogoJPG, cmdFindLogoJPG, cmdShowLogoJPG})
        tagged(w);
    lstInfoPers = make<QListWidget>(f, QStringLiteral("lstInfoPers"), tw(120, 5650, 4760, 1600));
    tagged(lstInfoPers);

    buildXmlFolderRows(f,
                       {tw(5100, 4000 + kCenRoom, 4950, 450), tw(5100, 4480 + kCenRoom, 4500, 330),
                        tw(9700, 4530 + kCenRoom, 240, 240), tw(5100, 4900 + kCenRoom, 2500, 300),
                        tw(5100, 5250 + kCenRoom, 4050, 330), tw(9200, 5250 + kCenRoom, 450, 330),
                        tw(9700, 5300 + kCenRoom, 240, 240)},
                       FlagLook::Lights);
    for (QWidget *w : std::initializer_list<QWidget *>{txtPathDefXML, chkPathAltXML, txtPathAltXML, cmdFindPathAltXML})
        tagged(w);

    cmdExitRep_209 = buildFoot(QStringLiteral("cmdExitRep_209"));
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport,
                                                       cmdExitRep_209, fraCompany})
        w->move(w->x(), w->y() + TwipsToPixels(kCenRoom));

    // The logo preview covers the options frame.
    BuildLogoPreview(this, *this, fraRep_209->geometry(), tw(9750, 160, 450, 400), QStringLiteral("X"));
    imgShowLogoJPG->setFrameShape(QFrame::Box);
    cmdCloseLogoJPG->setToolTip(QStringLiteral("Cerrar"));

    // The strip shown over the options while a folder is being reached.
    fraMessage = make<QGroupBox>(this, QStringLiteral("fraMessage"), tw(1500, 2400, 7400, 2400));
    fraMessage->setStyleSheet(QStringLiteral("QGroupBox#fraMessage { background: #fffbe6; border: 2px solid #806000; }"));
    lblEspere = label(fraMessage, QStringLiteral("lblEspere"), QStringLiteral(". . . Espere"), tw(200, 200, 7000, 330));
    lblMessage = label(fraMessage, QStringLiteral("lblMessage"), QString(), tw(200, 650, 7000, 1600));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fraMessage->hide();

    wireRangeEditors(cmdExitRep_209);
    // The cascade is parented to the window and takes the type, exercise and both period combos
    // plus two labels; its periodsChanged signal is how this window learns of each refill.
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
        // The dates are read before cboPer_Click so that the list it rebuilds shows the new
        // periods' dates.
        readPeriodDates();
        cboPer_Click(0);
        EnableReportButton();
    });
    for (int i = 0; i < 2; ++i)
        connect(cboPer[i], &QComboBox::currentIndexChanged, this, [this, i] { cboPer_Click(i); });
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    DepartmentRangeCheck(cboDep, this);

    wireButtonsAndOptions(cmdExitRep_209, [this] { cmdDoReport_Click(); });
    // The end of a run enables the button whatever became of the file: a logo that is gone or
    // is no picture is refused and the window stays as it was.
    WireLogoPreview(*this, {{fraRep_209, cmdDoReport}, QStringLiteral("No se pudo mostrar el logo:\r\n"),
                            [this] { return fraRep_209->title(); }});
    wireConsecutiveBox([this] { EnableReportButton(); });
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
    wireLogoChooser();
    wireAltXmlFolder();
    finishBuilding(ReportTitle());
}

frmRep_209::~frmRep_209() = default;

// The dates of the listed periods, read once per refill of the lists.
void frmRep_209::readPeriodDates()
{
    // Clearing first means a missing type or a closed connection leaves no dates from an earlier
    // type, and the list then shows gRefDate for them.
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
    // Moving the end before the start pulls the start to it. setCurrentIndex re-enters this method
    // for index 0, and that call rebuilds the list: with start 5, moving the end to 3 sets the
    // start to 3, then one period is listed.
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
    // qMax keeps a start of -1 (no selection) from indexing, and an end of -1 lists nothing;
    // numbers are read by index from the first combo.
    for (int k = qMax(first, 0); k <= last; ++k) {
        const QString number = cboPer[0]->itemText(k);
        // A number without a row gives invalid dates, which day() shows as gRefDate.
        const QPair<QDate, QDate> dates = m_periodDates.value(number.toInt());
        lstInfoPers->addItem(type + QLatin1Char(' ') + number + QStringLiteral("  (") + day(dates.first)
                             + QStringLiteral("  a  ") + day(dates.second) + QLatin1Char(')'));
    }
    chkOrdEmpPer->setVisible(last > first);
}

void frmRep_209::applyDefaults(const EnvelopeOptions &o)
{
    chkDosPorEmp->setChecked(o.twoPerEmployee);
    txtLogoJPG->setText(o.logoPath);
    txtPathAltXML->setText(o.altRoot);
    chkPathAltXML->setChecked(o.useAltRoot);
    chkExtNum5->setChecked(o.extNum5);
    txtTitExtNum5->setText(o.extNum5Title);
    updwConsXSobre->setValue(o.conceptsPerEnvelope);
}

EnvelopeOptions frmRep_209::defaultsToKeep() const
{
    EnvelopeOptions o;
    // These texts are kept as typed, without trimming.
    o.logoPath = txtLogoJPG->text();
    o.altRoot = txtPathAltXML->text();
    o.useAltRoot = chkPathAltXML->isChecked();
    o.twoPerEmployee = chkDosPorEmp->isChecked();
    o.extNum5 = chkExtNum5->isChecked();
    o.extNum5Title = txtTitExtNum5->text();
    o.conceptsPerEnvelope = updwConsXSobre->value();
    return o;
}

void frmRep_209::EnableReportButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && txtNumCscIni->text().toInt() > 0 && m_cascade->realPeriods()
                            && TextInList(cboPer[0]) && TextInList(cboPer[1]) && TextInList(cboDep[0]) && TextInList(cboDep[1]));
}

void frmRep_209::cmdDoReport_Click()
{
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
    // The end of the run enabled every option button, the preview one too.
    ShowLogoControls();
}

void frmRep_209::runReport(ReportRun &run)
{
    EnvelopeRunOptions o;
    fillCommonOptions(o);
    o.selection.firstPeriod = m_cascade->firstPeriod();
    o.selection.lastPeriod = m_cascade->lastPeriod();
    o.periodTypeName = m_cascade->periodTypeName();
    // The spin box limits the concepts per envelope to 10 through 14.
    o.conceptRows = updwConsXSobre->value();
    // The option counts only while visible, so a check left over from an earlier multi-period
    // range does not apply to a single period.
    o.periodsTogether = chkOrdEmpPer->isVisible() && chkOrdEmpPer->isChecked();
    o.extNum5 = chkExtNum5->isChecked();
    o.extNum5Title = txtTitExtNum5->text();

    run.nothingProduced(NothingFoundText());
    StartWorkbook(run);
    const EnvelopeRunResult r = WriteEnvelopeWorkbook(*gXlBook, o, run.tables(), runStep(run), AskRetryBlock);
    deliverEnvelopes(run, QStringLiteral("Sobre Recibo XML 1.2"), r);
}

void RegisterEnvelopeWindows()
{
    // Registered as "frmRep_209"; the registry supplies the parent when the window is created.
    RegisterReportWindow(QStringLiteral("frmRep_209"), [](QWidget *parent) { return new frmRep_209(parent); });
}
