/*
 * Builds and drives one report window with two modes, chosen once from gRepMode: time-clock cards
 * for a code range, typed into Word, or a settlement letter for one employee code, written into a
 * sheet. A single PeriodCascade fills the period type, exercise and period boxes. Its
 * periodsChanged signal refreshes the period info label and the state of the run button.
 * firstActivate loads the cascade and shows the controls of the active mode. cmdDoReport_Click
 * hands the run to runCards or runSeverance, and both read the period through chosenPeriod.
 */
#include "frmRep_504.h"

#include "AnimationControl.h"
#include "SelectionWiring.h"
#include "RunOutcome.h"
#include "FieldDate.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodRow.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SelectionFrames.h"
#include "SqlText.h"
#include "Twips.h"
#include "WindowBuilding.h"
#include "WindowOpening.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

QString frmRep_504::CardsTitle() { return QStringLiteral(" Tarjetas Reloj Checador "); }
QString frmRep_504::SeveranceTitle() { return QStringLiteral(" Finiquitos "); }

frmRep_504::frmRep_504(QWidget *parent) : Form(parent)
{
    // " 1 " also selects the settlement mode because the text is trimmed first; text that is not a
    // number converts to 0 and selects the cards.
    bFiniquito = gRepMode.trimmed().toInt() == 1;
    fraRep_504 = BuildReportFrame(this, QStringLiteral("frmRep_504"));
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(5400));
    fraRep_504->setGeometry(tw(120, 60, 10200, 3690));
    QWidget *f = fraRep_504;
    // The static_cast picks the TypeModeBlock base, so the selector fills the members this window
    // inherits from that block.
    BuildTypeModeSelector(f, 240, 300, static_cast<TypeModeBlock &>(*this));
    BuildSinglePeriodSelector(fraHisVig, f, tw(120, 750, 1050, 250), tw(120, 1000, 1050, 330),
                              tw(1300, 1030, 1500, 250), tw(240, 3000, 9700, 250), *this);
    for (QWidget *w : std::initializer_list<QWidget *>{lblTipPer, cboTipPer, fraHisVig, lblEjer})
        SetTag(w, QStringLiteral("1"));

    BuildDocumentRange(f, 5100, 300, *this);
    lblCodEmp = label(f, QStringLiteral("lblCodEmp"), QStringLiteral("Código Empleado"), tw(5100, 300, 2500, 250));
    txtCodEmp = make<QLineEdit>(f, QStringLiteral("txtCodEmp"), tw(5100, 560, 2500, 340));
    txtCodEmp->setMaxLength(30);

    cmdExitRep_504 = BuildReportFoot(this, *this, QStringLiteral("cmdExitRep_504"), [this] { cmdDoReport_Click(); },
                                     fraRep_504, [this] { CloseReportWindow(this); });
    // The window is lower than the usual report window: its run row moves up with it.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport,
                                                       anmDoReport, cmdExitRep_504, fraCompany})
        w->move(w->x(), w->y() - TwipsToPixels(2350));

    m_codeRange = BuildCodeRangeEditor(*this, cmdExitRep_504, this);
    // The fourth slot is null because only one period is picked, with no end-of-range box. The
    // cards list leaves extraordinary periods out; the settlement list keeps them.
    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer, nullptr, lblEjerPerTrabajo, lblRangoPer},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false,
                                   .withoutExtraordinary = !bFiniquito, .narrowWorkingLabel = true},
                                  this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
        cboPer_Click();
        EnableReportButton();
    });
    // A change of period index only refreshes the info line. The button depends on the cascade's
    // state, which periodsChanged already reports.
    connect(cboPer, &QComboBox::currentIndexChanged, this, [this] { cboPer_Click(); });
    InstallKeyAsciiFilter(txtCodEmp, [](int &key) { FilterKeyAscii(key, true, true, false, QString(), false); });
    // The focus events are handled in eventFilter below.
    txtCodEmp->installEventFilter(this);
    connect(txtCodEmp, &QLineEdit::textChanged, this, [this] { EnableReportButton(); });
    WireCascadeModes(this, optVigHis, m_cascade);

    // Load
    ShowReportCompany(fraRep_504, bFiniquito ? SeveranceTitle() : CardsTitle(), lblCompany);
    DoEvents();
}

void frmRep_504::firstActivate()
{
    OpenReportWindow(this, [this] {
        m_cascade->load();
        m_cascade->selectType(0);
        // A severance run cannot be aborted from the window.
        SetTag(cmdAbortar, bFiniquito ? QString() : QStringLiteral("2"));
        // The range frame belongs to the cards and the code field to the settlement letter, so
        // each mode shows only its own input.
        fraRango->setVisible(!bFiniquito);
        lblCodEmp->setVisible(bFiniquito);
        txtCodEmp->setVisible(bFiniquito);
        // The settlement letter opens on option 0 and the cards on option 1, which is the option
        // chosenPeriod reads as historic.
        optVigHis[bFiniquito ? 0 : 1]->setChecked(true);
        EnableReportButton();
    });
}

void frmRep_504::cboPer_Click()
{
    // The line starts with the first three characters of the type name. Dates are added only when
    // real periods exist, although chosenPeriod queries the period row on every call.
    QString info = cboTipPer->currentText().left(3);
    const Period p = chosenPeriod();
    if (m_cascade->realPeriods())
        info += QStringLiteral("  ") + cboPer->currentText() + QStringLiteral("  (") + p.start.toString(u"yyyy-MM-dd")
                + QStringLiteral("  a  ") + p.end.toString(u"yyyy-MM-dd") + QLatin1Char(')');
    lblInfoPer->setText(info);
}

// Without a period type and a real period nothing can run, in either mode.
void frmRep_504::EnableReportButton()
{
    bool ok = m_cascade->hasType() && m_cascade->realPeriods();
    if (bFiniquito)
        ok = ok && !txtCodEmp->text().trimmed().isEmpty();
    cmdDoReport->setEnabled(ok);
}

bool frmRep_504::eventFilter(QObject *watched, QEvent *event)
{
    // Trimming and upper-casing on focus loss changes the text, and that fires textChanged and so
    // EnableReportButton. The event always goes on to Form::eventFilter and is never consumed.
    if (watched == txtCodEmp) {
        if (event->type() == QEvent::FocusIn)
            txtCodEmp->selectAll();
        else if (event->type() == QEvent::FocusOut)
            txtCodEmp->setText(txtCodEmp->text().trimmed().toUpper());
    }
    return Form::eventFilter(watched, event);
}

// With no type chosen, the period keeps id 0 and gRefDate as both its start and end. With a type,
// ReadPeriodRow fills the id and dates for the type, exercise and first period.
frmRep_504::Period frmRep_504::chosenPeriod() const
{
    Period p;
    p.typeId = m_cascade->periodTypeId();
    p.typeName = m_cascade->periodTypeName().trimmed();
    p.exercise = m_cascade->exercise();
    p.number = m_cascade->firstPeriod();
    p.historic = optVigHis[1]->isChecked();
    p.start = p.end = gRefDate;
    if (!m_cascade->hasType())
        return p;
    const PeriodRow row = ReadPeriodRow(p.typeId, p.exercise, p.number);
    p.id = row.id;
    p.start = row.start;
    p.end = row.end;
    return p;
}

void frmRep_504::cmdDoReport_Click()
{
    // Keeps a call made while the button is disabled from starting a run.
    if (!cmdDoReport->isEnabled())
        return;
    RunReportBody(*this, [this](ReportRun &r) {
        if (bFiniquito)
            runSeverance(r);
        else
            runCards(r);
    });
}
