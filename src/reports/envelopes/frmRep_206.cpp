/*
 * Builds and runs the "Sobre Recibo XML 1.1" window for one payroll period. The constructor lays
 * out the single-period selector, the consecutive box, the two-per-employee flag, the logo row,
 * the XML folder rows, the department and code ranges, the order and extra-field frames and a
 * hidden message strip. It then wires the period cascade and the combos so that every change
 * re-checks EnableReportButton. A click runs runReport inside RunReportBody, which fills
 * Envelope11RunOptions, computes the period's dates and writes the workbook before
 * deliverEnvelopes hands on the result. applyDefaults and defaultsToKeep move the saved options
 * into and out of the controls.
 */
#include "frmRep_206.h"

#include "AnimationControl.h"
#include "Envelope11.h"
#include "ExtraFieldsFrame.h"
#include "FormBehaviour.h"
#include "MsgBox.h"
#include "PeriodWindowWiring.h"
#include "ReportRegistry.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "RunOutcome.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "XlModel.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

using namespace windowbuilding;

namespace {

// A typed number that is one of the combo's items.
bool Listed(const QComboBox *combo)
{
    // findText matches the exact, case-sensitive text, so with items "1".."24" the entry " 5 "
    // trims to "5" and counts, while "05" or an empty entry does not.
    const QString t = combo->currentText().trimmed();
    return !t.isEmpty() && combo->findText(t) >= 0;
}

} // namespace

QString frmRep_206::ReportTitle() { return QStringLiteral(" Sobre Recibo XML 1.1"); }
QString frmRep_206::DefaultsPath() { return AppFile(QStringLiteral("Defs_206.Key")); }

// The base receives the defaults file name, the 1.1 layout of the defaults lines, and the folder
// caption and message templates with their %1 and %2 placeholders.
frmRep_206::frmRep_206(QWidget *parent)
    : EnvelopeWindow(parent, {.defaultsFile = QStringLiteral("Defs_206.Key"),
                              .defaultsLines = kDefaultsLines11,
                              .consecutiveWidth = 5,
                              .folderLabel = QStringLiteral("Ruta Carpeta  (%1)  con XMLs"),
                              .folderMessage = QStringLiteral("\nAccesando Carpeta:\n     %1\n\nRuta:\n     %2")})
{
    // Sizes and positions here and in every tw() call below are given in twips.
    fraRep_206 = BuildReportFrame(this, QStringLiteral("frmRep_206"), QSize(13000, 7800), QRect(120, 60, 12750, 6090));
    setMainFrame(fraRep_206);
    QWidget *f = fraRep_206;
    // The mode frame as this window draws it: narrower, with the exercise over the one period.
    BuildSinglePeriodSelector(f, 120, 260, 4700, 2000, 4700, *this, *this);

    buildConsecutiveBox(f, tw(120, 2980, 1100, 250), tw(1250, 2930, 900, 330));
    chkDosPorEmp = make<QCheckBox>(f, QStringLiteral("chkDosPorEmp"), tw(120, 3330, 3500, 300));
    chkDosPorEmp->setText(QStringLiteral(" 2  Recibos Por Empleado"));
    BuildLogoRow(f, *this,
                 {tw(120, 3770, 1000, 250), tw(1150, 3720, 2450, 330), tw(3650, 3720, 450, 330), tw(4150, 3720, 500, 330),
                  tw(4700, 3740, 300, 280)},
                 FlagLook::Marks);
    buildXmlFolderRows(f,
                       {tw(120, 4170, 4800, 450), tw(120, 4640, 4500, 330), tw(4700, 4660, 300, 280), tw(120, 5060, 2500, 300),
                        tw(120, 5400, 4000, 330), tw(4150, 5400, 450, 330), tw(4700, 5420, 300, 280)},
                       FlagLook::Marks);

    // Below the main frame's caption line, not across it.
    BuildDepartmentRangeFrame(f, 5100, 360, 3700, 1150, *this);
    BuildCodeRangeFrame(f, 8900, 360, *this, 3700, 1150);
    buildOrderFrame(f, tw(5100, 1550, 7500, 2350), [](int i) { return tw(240, 300 + i * 380, 2200, 330); });
    BuildExtraFieldsFrame(fraOrden, *this);
    // Comes after BuildExtraFieldsFrame so this placement of the extra-field frame inside the
    // order frame is the one that stands.
    fraCEN->setGeometry(tw(2600, 300, 3850, 1880));

    cmdExitRep_206 = buildFoot(QStringLiteral("cmdExitRep_206"));
    SetTag(cmdExitRep_206, QStringLiteral("1"));

    BuildLogoPreview(this, *this, tw(200, 700, 6180, 3000), tw(200, 3800, 1400, 400), QStringLiteral("Cerrar"));

    auto *strip = make<QFrame>(this, QStringLiteral("fraMessage"), tw(3000, 1800, 7000, 2200));
    strip->setFrameShape(QFrame::Box);
    strip->setAutoFillBackground(true);
    fraMessage = strip;
    lblEspere = label(fraMessage, QStringLiteral("lblEspere"), QStringLiteral(". . . Espere"), tw(120, 120, 6700, 300));
    lblMessage = label(fraMessage, QStringLiteral("lblMessage"), QString(), tw(120, 450, 6700, 1650));
    lblMessage->setWordWrap(true);
    // The strip stays hidden until a folder is being reached.
    fraMessage->hide();

    wireRangeEditors(cmdExitRep_206);
    // The cascade calls back here on each change, refreshing the period label before re-checking
    // the button.
    m_cascade = BuildOnePeriodCascade(this, *this, *this, [this] { ShowPeriodInfo(); }, [this] { EnableReportButton(); });
    // Typing a number without picking an item does not go through the cascade, so this re-check is
    // what disables the button for an unlisted number.
    connect(cboPer, &QComboBox::editTextChanged, this, [this] { EnableReportButton(); });
    // EnableReportButton requires firstActivationDone(), so the button can only turn on from the
    // first activation onward.
    connect(this, &Form::firstActivated, this, [this] { EnableReportButton(); });
    DepartmentRangeCheck(cboDep, this);
    for (QComboBox *c : cboDep)
        connect(c, &QComboBox::editTextChanged, this, [this] { EnableReportButton(); });

    wireButtonsAndOptions(cmdExitRep_206, [this] { cmdDoReport_Click(); });
    wireConsecutiveBox([this] { EnableReportButton(); });
    // See eventFilter: the starting number is selected whole when it gains focus.
    txtNumCscIni->installEventFilter(this);
    connect(chkDosPorEmp, &QCheckBox::toggled, this, [this] { m_defaultsChanged = true; });
    wireLogoChooser();
    WireLogoPreview(*this, {{fraRep_206, cmdDoReport}, QStringLiteral("No se pudo leer la imagen:\r\n"), [] { return QStringLiteral("Logo"); }});
    wireAltXmlFolder();
    finishBuilding(ReportTitle());
}

frmRep_206::~frmRep_206() = default;

bool frmRep_206::eventFilter(QObject *watched, QEvent *event)
{
    // Every event, including this focus event, still goes on to Form's filter, so nothing is
    // swallowed here.
    if (watched == txtNumCscIni && event->type() == QEvent::FocusIn)
        txtNumCscIni->selectAll();
    return Form::eventFilter(watched, event);
}

void frmRep_206::applyDefaults(const EnvelopeOptions &o)
{
    txtLogoJPG->setText(o.logoPath);
    txtPathAltXML->setText(o.altRoot);
    chkDosPorEmp->setChecked(o.twoPerEmployee);
    chkPathAltXML->setChecked(o.useAltRoot);
}

EnvelopeOptions frmRep_206::defaultsToKeep() const
{
    EnvelopeOptions o;
    // The paths are kept trimmed, so surrounding blanks never reach the defaults file.
    o.logoPath = txtLogoJPG->text().trimmed();
    o.altRoot = txtPathAltXML->text().trimmed();
    o.useAltRoot = chkPathAltXML->isChecked();
    o.twoPerEmployee = chkDosPorEmp->isChecked();
    return o;
}

void frmRep_206::ShowPeriodInfo()
{
    // Only the first three letters of the type name are shown; a type "Semanal" with period 5
    // gives "Sem  5  (start  a  end)" with both dates as yyyy-MM-dd.
    QString text = m_cascade->periodTypeName().left(3);
    if (m_cascade->realPeriods() && Listed(cboPer)) {
        const int number = cboPer->currentText().trimmed().toInt();
        // Both dates begin as gRefDate, and that is what shows for whichever date GetPeriodDates
        // leaves unchanged.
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

void frmRep_206::cmdDoReport_Click()
{
    // The method is public, so a call made while the button is disabled does nothing.
    if (!cmdDoReport->isEnabled())
        return;
    RunReportBody(*this, [this](ReportRun &r) { runReport(r); });
}

void frmRep_206::runReport(ReportRun &run)
{
    Envelope11RunOptions o;
    // fillCommonOptions has to run first: GetPeriodDates below reads the type and exercise it puts
    // in o.selection.
    fillCommonOptions(o);
    o.selection.period = cboPer->currentText().trimmed().toInt();
    o.periodTypeName = m_cascade->periodTypeName().trimmed();
    // The period's start and end are both derived from the single chosen period, passed as both
    // first and last number.
    o.periodStart = o.periodEnd = gRefDate;
    GetPeriodDates(o.selection.periodTypeId, o.selection.period, o.selection.period, o.periodStart, o.periodEnd,
                   o.selection.exercise);

    // The text for an empty result is set before the workbook is started and written.
    run.nothingProduced(NothingFoundText());
    StartWorkbook(run);
    const Envelope11RunResult r =
        WriteEnvelope11Workbook(*gXlBook, o, run.tables(), runStep(run), AskRetryBlock);
    deliverEnvelopes(run, QStringLiteral("Sobre Recibo XML 1.1"), r);
}

void RegisterEnvelope11Window()
{
    // The window is created on demand under the name "frmRep_209" is not; it is registered as
    // "frmRep_206", with the parent given by the registry.
    RegisterReportWindow(QStringLiteral("frmRep_206"), [](QWidget *parent) { return new frmRep_206(parent); });
}
