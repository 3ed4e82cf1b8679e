#include "ReportRun.h"

#include "AnimationControl.h"
#include "Connection.h"
#include "Form.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "OpeningWork.h"
#include "ProgramLog.h"
#include "RunOutcome.h"
#include "WindowPlacement.h"
#include "ShellDialogs.h"
#include "WaitingNotes.h"
#include "WorkPulse.h"
#include "WriteFailure.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <exception>

namespace {
bool running = false;
unsigned abortAnswers = 0;   // "Sí" answers to the abort question, to tell a new one
// "Abortar" pressed while a transaction held its locks: asked once it ends, under this title.
bool abortPending = false;
QString pendingAbortTitle;
ReportRun *current = nullptr;   // the run under way, for abortRequested()
constexpr qint64 kPumpEveryMs = 50;
// The longest stretch of work below the run without turning the event loop.
constexpr int kBeatEveryMs = 100;

// Sets the bar without the immediate repaint QProgressBar does on its own: the
// change is painted with the rest of the window by the next pump or event loop.
void setBarQuietly(QProgressBar *bar, int max, int value)
{
    const bool updates = bar->updatesEnabled();
    bar->setUpdatesEnabled(false);
    bar->setMaximum(max);
    bar->setValue(value);
    bar->setUpdatesEnabled(updates);
}

QString textOf(const std::exception &e)
{
    const QString text = RunFailureText(e);
    return text.isEmpty() ? QStringLiteral("Error sin descripción") : text;
}
} // namespace

QString ReportNotGeneratedTitle() { return QStringLiteral("Reporte NO Generado"); }
QString ProcessAbortedText() { return QStringLiteral("Proceso:   A B O R T A D O"); }
QString RunFailedTitle() { return QStringLiteral("E R R O R"); }

void ShowRunMessage(QWidget *caller, const QString &text, const QString &title)
{
    ShowLogWindow(caller, text, title);
}

namespace {
// The question of a press kept during a transaction, once none is open. Not while a failure
// is on its way out (a rollback in its guard): the next beat outside a transaction asks then,
// and a run that ends first forgets it.
void askPendingAbort()
{
    if (!abortPending || sql::Connection::OpenTransactions() > 0 || std::uncaught_exceptions() > 0)
        return;
    abortPending = false;
    AskAbort(pendingAbortTitle);
}
} // namespace

void AskAbort(const QString &windowTitle)
{
    // A transaction's locks would stay held while the clerk reads the question, and another
    // clerk's locked read would wait on the answer: the press is kept until the transaction ends.
    if (sql::Connection::OpenTransactions() > 0) {
        abortPending = true;
        pendingAbortTitle = windowTitle;
        sql::Connection::setWhenTransactionsEnd(askPendingAbort);
        return;
    }
    abortPending = false;
    gAbort = MsgBox(QStringLiteral("¿ Desea Abortar el Proceso ?"), vbYesNo | vbQuestion, windowTitle) == vbYes;
    if (gAbort)
        ++abortAnswers;
}

QString PartialSaveText() { return QStringLiteral("Guardando Reporte Parcial"); }

ReportRun::ReportRun(const Controls &controls)
    : m_controls(controls), m_stoppedText(AbortedBeforeOutputText()), m_stoppedTitle(ReportNotGeneratedTitle())
{
}

QWidget *ReportRun::window() const
{
    return m_controls.runButton ? m_controls.runButton->window() : nullptr;
}

bool ReportRun::isRunning() { return running; }

bool ReportRun::execute(const std::function<void(ReportRun &)> &body)
{
    // The run button is hidden while busy; a second press can only come from code.
    if (running)
        return false;
    // A window that could not read all it shows makes no report from what it lacks.
    if (const auto *form = qobject_cast<const Form *>(window()); form && form->openingFailed()) {
        ShowRunMessage(window(), QStringLiteral("\r\n ") + OpeningIncompleteText(), ReportNotGeneratedTitle());
        return false;
    }
    running = true;
    // A hand-over's note (no program for the file) waits until the run has shown how it
    // ended, whichever comes first.
    const waitingnotes::Hold notesWait;
    current = this;
    m_failure.clear();
    m_deliver = nullptr;
    m_save = nullptr;
    m_discard = nullptr;
    m_nothing = false;
    m_stopped = false;
    m_saveStopped = false;
    m_sized = false;
    m_rowsDone = false;
    m_abortSeen = false;
    m_stopSent = false;
    // Cleared before the busy look pumps events: an abort answered in that pump
    // belongs to this run and must not be forgotten.
    gAbort = false;
    abortPending = false;
    // At 0 before it is shown, so that the busy look paints the bar as the first steps
    // find it and a first setProgressMax has nothing to repaint.
    if (m_controls.progress) {
        m_barMax = qMax(m_controls.progress->maximum(), 1);
        setBarQuietly(m_controls.progress, m_barMax, 0);
    }
    SetHourglass(true);
    SetFormBusy(true, m_controls.runButton, m_controls.animation);
    m_lastPump.invalidate();
    // Until the body has done a row or looked at the abort itself, an abort answered stops the
    // work under way at its next beat (a statement, reading rows, filling cells): nothing of the
    // run is kept then. Once rows are done the body stops at its next step and keeps them.
    workpulse::install(
        [this] {
            beat();
            if (gAbort && !m_rowsDone && !m_abortSeen && !m_stopSent) {
                m_stopSent = true;
                throw workpulse::Stopped();
            }
        },
        kBeatEveryMs);
    const auto guarded = [this](const std::function<void()> &part) {
        try {
            part();
        } catch (const std::exception &e) {
            if (m_failure.isEmpty())
                m_failure = textOf(e);
        } catch (const workpulse::Stopped &) {
            throw;
        } catch (...) {
            if (m_failure.isEmpty())
                m_failure = QStringLiteral("Error sin descripción");
        }
    };
    try {
        guarded([&] { body(*this); });
    } catch (const workpulse::Stopped &) {
        // The body is left where it was: nothing saved, no closing step (one that moves a
        // consecutive number, say).
        m_stopped = true;
        m_save = nullptr;
    }
    // What the body ended with: an abort answered from here on belongs to the save, the
    // dropping of the tables included (a "Sí" then saves nothing).
    const bool abortedBefore = gAbort;
    const unsigned answersBefore = abortAnswers;
    // Dropping the tables beats without stopping anything.
    workpulse::install([this] { beat(); }, kBeatEveryMs);
    guarded([&] { m_tables.dropAll(); });
    if (m_failure.isEmpty() && !m_stopped && m_save) {
        // Saving is long work too, and an abort answered during it stops it: nothing of the
        // save is kept. A run aborted before saves what it made, marked, and says so while it
        // saves; a "Sí" answered again meanwhile stops that save too.
        if (m_controls.progress)
            showBusyBar();
        QLabel *doing = abortedBefore && window() ? window()->findChild<QLabel *>(QStringLiteral("lblDoingReport")) : nullptr;
        const QString doingText = doing ? doing->text() : QString();
        if (doing)
            doing->setText(PartialSaveText());
        const auto stopOnAbort = [this, abortedBefore, answersBefore] {
            beat();
            if (abortedBefore ? abortAnswers != answersBefore : gAbort)
                throw workpulse::Stopped();
        };
        workpulse::install(stopOnAbort, kBeatEveryMs);
        try {
            // Once at the start: the bar shows the save under way, and a pending abort stops it.
            stopOnAbort();
            guarded(m_save);
        } catch (const workpulse::Stopped &) {
            m_stopped = true;
            m_saveStopped = true;
        }
        if (doing)
            doing->setText(doingText);
    }
    workpulse::uninstall();
    if (m_controls.progress)
        setBarQuietly(m_controls.progress, m_barMax, 0);
    // No pump here: the idle look is painted once, by the next event loop that runs
    // (the log window's, or the window's own when the press has been handled), and
    // the hand-over does not wait for it.
    SwitchFormBusy(false, m_controls.runButton, m_controls.animation);
    SetHourglass(false);
    running = false;
    current = nullptr;
    // A press kept for a transaction that ended as the run failed: the run is over.
    abortPending = false;
    finish();
    // A click made while the run went on and still held (the window could not answer the last
    // stretch) would land on "Generar Reporte", back in its place, and start the run again.
    DropWaitingInput();
    return m_failure.isEmpty() && !m_stopped;
}

void ReportRun::beat()
{
    if (!m_sized && m_controls.progress)
        showBusyBar();
    DoEvents();
    askPendingAbort();
    m_lastPump.start();
}

void ReportRun::showBusyBar()
{
    // A bar without a maximum moves by itself: work is going on, its length unknown.
    if (m_controls.progress->maximum() != 0)
        m_controls.progress->setRange(0, 0);
}

void ReportRun::finish()
{
    const auto discard = [this] {
        if (m_discard) {
            try {
                m_discard();
            } catch (...) {
            }
        }
    };
    if (m_stopped) {
        discard();
        if (m_saveStopped)
            ShowRunMessage(window(), AbortedBeforeOutputText(), ReportNotGeneratedTitle());
        else
            ShowRunMessage(window(), m_stoppedText, m_stoppedTitle);
        return;
    }
    if (m_failure.isEmpty() && m_deliver) {
        try {
            m_deliver();
        } catch (const std::exception &e) {
            m_failure = textOf(e);
        }
    }
    if (!m_failure.isEmpty()) {
        discard();
        const QString text = QStringLiteral("\r\n Se produjo el siguiente Error:\r\n\r\n ") + m_failure;
        ShowRunMessage(window(), text + programlog::noteFailure(RunFailedTitle(), text, QStringLiteral(" ")), RunFailedTitle());
        return;
    }
    if (m_nothing && !m_deliver)
        ShowRunMessage(window(), m_nothingText, m_nothingTitle);
}

void ReportRun::createTempTable(const QString &shortName, const QString &selectInto)
{
    // A table left behind would make SELECT ... INTO fail; dropping a missing one is no error.
    DropTempTables(QStringLiteral("Temp_") + shortName, QString(), false, false);
    gCnn.Execute(selectInto);
    m_tables.add(shortName);
}

void ReportRun::setProgressMax(int max)
{
    m_sized = true;
    m_movedOnce = false;
    m_barMax = qMax(max, 1);
    if (QProgressBar *bar = m_controls.progress) {
        // A bar back from an earlier stage shows its reset at once (work may come before
        // the first step); one already at 0 looks the same and waits for that step.
        const bool moved = bar->value() != 0;
        setBarQuietly(bar, qMax(max, 1), 0);
        if (moved)
            bar->repaint();
    }
    m_lastPump.invalidate();
}

bool ReportRun::step(int value)
{
    m_rowsDone = m_rowsDone || value > 0;
    m_abortSeen = m_abortSeen || gAbort;
    // The first work done shows at once, whatever the throttle: the bar leaves 0 as soon as
    // something was written.
    const bool firstDone = value > 0 && !m_movedOnce;
    if (m_lastPump.isValid() && m_lastPump.elapsed() < kPumpEveryMs && !firstDone)
        return gAbort;
    m_movedOnce = m_movedOnce || value > 0;
    if (m_controls.progress)
        m_controls.progress->setValue(qMin(value, m_controls.progress->maximum()));
    DoEvents();
    askPendingAbort();
    m_lastPump.start();
    m_abortSeen = m_abortSeen || gAbort;
    return gAbort;
}

bool ReportRun::abortRequested()
{
    if (gAbort && current)
        current->m_abortSeen = true;
    return gAbort;
}

void ReportRun::whenStopped(const QString &text, const QString &title)
{
    m_stoppedText = text;
    m_stoppedTitle = title;
}

void ReportRun::deliver(std::function<void()> handOver)
{
    m_deliver = std::move(handOver);
    m_save = nullptr;
    m_nothing = false;
}

void ReportRun::deliver(std::function<void()> save, std::function<void()> afterwards)
{
    m_save = std::move(save);
    m_deliver = afterwards ? std::move(afterwards) : [] {};
    m_nothing = false;
}

void ReportRun::nothingProduced(const QString &text, const QString &title)
{
    m_nothing = true;
    m_nothingText = text;
    m_nothingTitle = title;
    m_deliver = nullptr;
    m_save = nullptr;
}

void ReportRun::onFailure(std::function<void()> discard) { m_discard = std::move(discard); }
