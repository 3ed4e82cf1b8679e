#include "JournalWindow.h"

#include "AnimationControl.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "SqlText.h"
#include "RunButtons.h"
#include "RunOutcome.h"
#include "WorkbookRun.h"
#include "Twips.h"
#include "TypedComboPair.h"
#include "WindowBuilding.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace windowbuilding;

namespace {
// The run controls stand right under the period frame.
constexpr int kLift = 4200;
} // namespace

QString JournalPeriodTypeName(const QString &name)
{
    QString n = name.trimmed();
    const int at = n.indexOf(QStringLiteral("PERIODO"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        n = (n.left(at) + n.mid(at + 7)).trimmed();
    return n;
}

JournalWindow::JournalWindow(const Options &options, QWidget *parent) : Form(parent), m_options(options)
{
    setObjectName(QStringLiteral("frmRep_") + options.number);
    const int lift = kLift - options.extraHeight;
    setFixedSize(TwipsToPixels(10440), TwipsToPixels(7800 - lift));

    fraRep = make<QGroupBox>(this, QStringLiteral("fraRep_") + options.number, tw(120, 60, 10200, 6090 - lift - 100));
    SetTag(fraRep, QStringLiteral("1"));
    QWidget *f = fraRep;
    // Exercise with the two modes at the left, the period type in the middle, the period at the right.
    lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(240, 300, 1500, 250));
    SetTag(lblEjer, QStringLiteral("1"));
    cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(240, 560, 1500, 330));
    SetTag(cboYear, QStringLiteral("1"));
    const QStringList modes = {QStringLiteral("Vigente"), QStringLiteral("Histórico")};
    for (int i = 0; i < 2; ++i) {
        auto *o = make<QRadioButton>(f, QString(), tw(240, 1050 + i * 380, 1700, 330));
        o->setText(modes[i]);
        SetTag(o, QStringLiteral("1"));
        optVigHis.add(o);
    }
    lblTipPer = label(f, QStringLiteral("lblTipPer"), QStringLiteral("Tipo de Periodo"), tw(2300, 300, 3600, 250));
    SetTag(lblTipPer, QStringLiteral("1"));
    cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(2300, 560, 4200, 330));
    SetTag(cboTipPer, QStringLiteral("1"));
    lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(2300, 1050, 4200, 250));
    lblPer = label(f, QStringLiteral("lblPer"), QStringLiteral("Periodo"), tw(7000, 300, 1500, 250));
    SetTag(lblPer, QStringLiteral("1"));
    cboPer = make<QComboBox>(f, QStringLiteral("cboPer"), tw(7000, 560, 1500, 330));
    lblRangoPer = label(f, QStringLiteral("lblRangoPer"), QString(), tw(7000, 1050, 2900, 250));
    SetTag(lblRangoPer, QStringLiteral("1"));

    BuildRunButtons(this, cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport);
    cmdDoReport->setText(QStringLiteral("Generar Póliza"));
    cmdExitRep = BuildExitButton(this, QStringLiteral("cmdExitRep_") + options.number);
    Form::SetCancel(cmdExitRep, true);
    BuildCompanyFrame(this, fraCompany, lblCompany);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDoReport, cmdAbortar, lblDoingReport, prgDoingReport, anmDoReport,
                                                       cmdExitRep, fraCompany})
        w->move(w->x(), w->y() - TwipsToPixels(lift));
    // Enter in cboPer goes on to "Generar Póliza".
    setTabOrder(cboPer, cmdDoReport);

    m_cascade = new PeriodCascade({cboTipPer, cboYear, cboPer, nullptr, lblEjerPerTrabajo, lblRangoPer},
                                  {.historicoClosedOnly = false, .typeResetsExercise = false, .narrowWorkingLabel = true,
                                   .invalidMiddle = options.invalidMiddle}, this);
    connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] { updateRunButton(); });
    connect(this, &Form::firstActivated, this, [this] { updateRunButton(); });
    if (options.newExerciseResetsType)
        connect(m_cascade, &PeriodCascade::exercisePicked, this, [this] { m_cascade->selectType(0); });

    connect(cmdDoReport, &QPushButton::clicked, this, [this] { cmdDoReport_Click(); });
    connect(cmdAbortar, &QPushButton::clicked, this, [this] { cmdAbortar_Click(); });
    connect(cmdExitRep, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optVigHis[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optVigHis_Click(i);
        });

    // Load
    fraRep->setTitle(options.frameCaption);
    lblCompany->setText(gCompanyName);
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
    DoEvents();
}

JournalWindow::~JournalWindow() = default;

void JournalWindow::firstActivate()
{
    PlaceForm(gPosPicker, this, true, false);
    HourglassScope busy;
    DoEvents();
    beforePeriodTypes();
    m_cascade->load();
    if (m_options.secondTypeFirst)
        m_cascade->selectDefaultType();
    else
        m_cascade->selectType(0);
    optVigHis[1]->setChecked(true);
    m_cascade->fillPeriods();
    DoEvents();
}

void JournalWindow::updateRunButton()
{
    cmdDoReport->setEnabled(firstActivationDone() && m_cascade->realPeriods() && runAllowed());
}

void JournalWindow::optVigHis_Click(int index)
{
    m_cascade->setMode(index == 0 ? PeriodCascade::Mode::Vigente : PeriodCascade::Mode::Historico);
    // The switch brings the exercise back to the current one, and the windows whose
    // new exercise brings back the first period type bring it back here too.
    if (m_options.newExerciseResetsType && firstActivationDone() && m_cascade->hasType())
        m_cascade->selectType(0);
}

JournalWindow::Choice JournalWindow::choice() const
{
    Choice c;
    c.historic = optVigHis[1]->isChecked();
    c.typeId = m_cascade->periodTypeId();
    c.typeName = m_cascade->periodTypeName();
    c.exercise = m_cascade->exercise();
    c.period = m_cascade->firstPeriod();
    return c;
}

bool JournalWindow::periodDates(QDate &start, QDate &end) const
{
    if (cboPer->currentIndex() < 0 || !m_cascade->hasType())
        return false;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT fechainicio,fechafin FROM dbo.nom10002 WHERE (idtipoperiodo=") + sql::number(qint64(m_cascade->periodTypeId()))
        + QStringLiteral(") AND (ejercicio=") + sql::number(qint64(m_cascade->exercise())) + QStringLiteral(") AND (numeroperiodo=")
        + sql::number(qint64(cboPer->currentText().trimmed().toInt())) + QLatin1Char(')'));
    if (rs.Eof())
        return false;
    start = rs.Fields(0).toDate();
    end = rs.Fields(1).toDate();
    return true;
}

QString JournalWindow::periodInfo(const QString &prefix) const
{
    QDate start, end;
    if (!periodDates(start, end))
        return prefix;
    const QString format = QStringLiteral("yyyy/MM/dd");
    return prefix + QLatin1Char(' ') + cboPer->currentText().trimmed() + QStringLiteral("  ") + start.toString(format) + QStringLiteral(" a ")
           + end.toString(format);
}

bool JournalWindow::entryFound(ReportRun &run, qint64 lines, qint64 omitted)
{
    const QString title = QStringLiteral("Póliza NO Generada");
    if (gAbort) {
        run.nothingProduced(AbortedBeforeOutputText(), title);
        return false;
    }
    if (lines > 0)
        return true;
    run.nothingProduced(NothingFoundText()
                            + (omitted > 0 ? QStringLiteral("\r\n\r\n") + QString(5, QLatin1Char(' ')) + QString::number(omitted)
                                                 + QStringLiteral(" Movs del Periodo sin Línea")
                                           : QString()),
                        title);
    return false;
}

void JournalWindow::deliverEntry(ReportRun &run, int lastRow, const QString &warning, const QString &title)
{
    const QString shown = gAbort ? QString() : warning;
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Póliza Generada") : title;
    QWidget *window = this;
    DeliverWorkbook(run, fraRep->title().trimmed(), gAbort, lastRow, 2, [window, shown, shownTitle] {
        if (!shown.isEmpty())
            ShowRunMessage(window, shown, shownTitle);
    });
}

void JournalWindow::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) { runReport(r); });
}

void JournalWindow::cmdAbortar_Click() { AskAbort(fraRep->title()); }

void JournalWindow::cmdExit_Click()
{
    StoreChildPos(gPosPicker, this);
    accept();
}
