#include "ReportRun.h"

#include "AnimationControl.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "WindowPlacement.h"
#include "ShellDialogs.h"

#include <QProgressBar>
#include <QWidget>

namespace {
bool running = false;
constexpr qint64 kPumpEveryMs = 50;

QString textOf(const std::exception &e)
{
    const QString text = QString::fromStdString(e.what()).trimmed();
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

void AskAbort(const QString &windowTitle)
{
    gAbort = MsgBox(QStringLiteral("¿ Desea Abortar el Proceso ?"), vbYesNo | vbQuestion, windowTitle) == vbYes;
}

ReportRun::ReportRun(const Controls &controls) : m_controls(controls) {}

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
    running = true;
    m_failure.clear();
    m_deliver = nullptr;
    m_discard = nullptr;
    m_nothing = false;
    // Cleared before the busy look pumps events: an abort answered in that pump
    // belongs to this run and must not be forgotten.
    gAbort = false;
    SetHourglass(true);
    SetFormBusy(true, m_controls.runButton, m_controls.animation);
    m_lastPump.invalidate();
    try {
        body(*this);
    } catch (const std::exception &e) {
        m_failure = textOf(e);
    } catch (...) {
        m_failure = QStringLiteral("Error sin descripción");
    }
    try {
        m_tables.dropAll();
    } catch (const std::exception &e) {
        if (m_failure.isEmpty())
            m_failure = textOf(e);
    }
    if (m_controls.progress)
        m_controls.progress->setValue(0);
    SetFormBusy(false, m_controls.runButton, m_controls.animation);
    SetHourglass(false);
    running = false;
    finish();
    DoEvents();
    return m_failure.isEmpty();
}

void ReportRun::finish()
{
    if (m_failure.isEmpty() && m_deliver) {
        try {
            m_deliver();
        } catch (const std::exception &e) {
            m_failure = textOf(e);
        }
    }
    if (!m_failure.isEmpty()) {
        if (m_discard) {
            try {
                m_discard();
            } catch (...) {
            }
        }
        ShowRunMessage(window(), QStringLiteral("\r\n Se produjo el siguiente Error:\r\n\r\n ") + m_failure,
                       RunFailedTitle());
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
    if (m_controls.progress) {
        m_controls.progress->setMaximum(qMax(max, 1));
        m_controls.progress->setValue(0);
    }
    m_lastPump.invalidate();
}

bool ReportRun::step(int value)
{
    if (m_lastPump.isValid() && m_lastPump.elapsed() < kPumpEveryMs)
        return gAbort;
    if (m_controls.progress)
        m_controls.progress->setValue(qMin(value, m_controls.progress->maximum()));
    DoEvents();
    m_lastPump.start();
    return gAbort;
}

bool ReportRun::abortRequested() { return gAbort; }

void ReportRun::deliver(std::function<void()> handOver)
{
    m_deliver = std::move(handOver);
    m_nothing = false;
}

void ReportRun::nothingProduced(const QString &text, const QString &title)
{
    m_nothing = true;
    m_nothingText = text;
    m_nothingTitle = title;
    m_deliver = nullptr;
}

void ReportRun::onFailure(std::function<void()> discard) { m_discard = std::move(discard); }
