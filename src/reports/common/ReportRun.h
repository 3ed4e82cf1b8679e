#pragma once

// The run frame every report window uses for its "Generar Reporte": the busy
// look, the abort flag, progress, the run's temporary tables, and the message
// at the end. A run never takes the program down: whatever fails inside it is
// shown in the log window with its text, the temporary tables are dropped and
// the window returns to idle.

#include "TempTables.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

class AnimationControl;
class QProgressBar;
class QWidget;

// Title of the log window when a run produced nothing.
QString ReportNotGeneratedTitle();          // "Reporte NO Generado"
// Text of the log window when a run was aborted before it produced anything.
QString ProcessAbortedText();               // "Proceso:   A B O R T A D O"
// Title of the log window when a run failed.
QString RunFailedTitle();                   // "E R R O R"

// The log window over caller: the log-window variables are filled and the
// window shown modally; returns when the user closed it.
void ShowRunMessage(QWidget *caller, const QString &text, const QString &title);

// The abort button's question; gAbort becomes the answer. While a transaction holds its locks the
// question is not asked (another clerk's locked read would wait on the answer): the press is kept
// and asked right after the COMMIT or ROLLBACK that ends it, or, when the transaction ended with
// a failure, at the run's next beat; a run that ends first forgets it.
void AskAbort(const QString &windowTitle);
// What the run's busy caption (lblDoingReport) says while a run aborted after its first rows
// saves what it made: "Guardando Reporte Parcial".
QString PartialSaveText();

class ReportRun
{
public:
    struct Controls
    {
        QWidget *runButton = nullptr;          // cmdDoReport; its window is the report window
        AnimationControl *animation = nullptr; // anmDoReport
        QProgressBar *progress = nullptr;      // prgDoingReport
    };

    explicit ReportRun(const Controls &controls);
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // Runs body inside the frame and returns true when it ran to its end (and its save too).
    // Before: hourglass, busy look, gAbort cleared. After, whatever happened:
    // temporary tables dropped, progress back to 0, idle look, normal pointer;
    // then the failure, the hand-over or the nothing-produced message. The idle
    // look is painted by the next event loop, not before the hand-over. Last, the
    // clerk's clicks and keys made during the run and still held are dropped: none
    // starts anything once the run is over.
    //
    // An abort answered before the body did its first row (a step above 0) or looked at the
    // abort itself (a step, abortRequested()) stops the work under way at its next beat: a
    // statement on the stand-in is interrupted, a loop reading rows or filling cells ends
    // there. The body is left by workpulse::Stopped, which nothing of it catches; half-made
    // output is dropped (onFailure), the tables too, and the run shows whenStopped's message.
    // A transaction open then is rolled back by its guard (Transaction.h) as for any failure.
    bool execute(const std::function<void(ReportRun &)> &body);

    // The log window of a run that an abort stopped before any output ("Proceso:   A B O R T A D O"
    // three lines down under "Reporte NO Generado" unless the window's design says otherwise).
    // An abort that stops the save shows the default.
    void whenStopped(const QString &text, const QString &title = ReportNotGeneratedTitle());

    // Creates "#Temp_" + shortName with a SELECT ... INTO statement, after
    // dropping a table of that name left on the connection by a run that could
    // not clean up; the table is dropped at the end of the run.
    void createTempTable(const QString &shortName, const QString &selectInto);
    TempTableGuard &tables() { return m_tables; }

    void setProgressMax(int max);
    // True when abort was asked. Shows value and turns the event loop at most every
    // 50 ms (the first step after setProgressMax and the first above 0 always):
    // repainting the bar for each row would cost more than the row. Between steps,
    // and before the first maximum, the long work of the layers below (statements,
    // reading, filling and saving sheets) turns the event loop too, at most every
    // 100 ms of work; until a maximum is set the bar shows that work is going on.
    bool step(int value);
    static bool abortRequested();

    // What the end of the run shows once the window is idle again: the
    // produced output handed to the user, or the log window saying why nothing
    // was produced. The last call wins.
    void deliver(std::function<void()> handOver);
    // The same in two parts: save (saving and handing over) while the window is still busy
    // and answering, as the rest of the run; then afterwards (a closing message) once it is
    // idle. A failure of save is the run's failure; an abort answered during save stops it
    // (what it wrote is dropped, the failure handler runs) and the run says it was aborted.
    // After an abort in the body, the partial output is saved under PartialSaveText(), and
    // only a "Sí" answered again during that save stops it.
    void deliver(std::function<void()> save, std::function<void()> afterwards);
    void nothingProduced(const QString &text, const QString &title = ReportNotGeneratedTitle());

    // Called when the run failed, before the message: drop half-made output.
    void onFailure(std::function<void()> discard);

    QWidget *window() const;
    // The failure text of the last execute(); empty when it succeeded.
    QString failure() const { return m_failure; }
    static bool isRunning();

private:
    void finish();
    void beat();
    void showBusyBar();

    Controls m_controls;
    TempTableGuard m_tables;
    std::function<void()> m_deliver;
    std::function<void()> m_save;
    std::function<void()> m_discard;
    QString m_nothingText;
    QString m_nothingTitle;
    bool m_nothing = false;
    bool m_stopped = false;     // an abort stopped the body's work or the save
    bool m_saveStopped = false; // ... the save
    bool m_rowsDone = false;    // a step above 0: the body keeps what it wrote after an abort
    bool m_abortSeen = false;   // the body was told of the abort (step, abortRequested)
    bool m_stopSent = false;    // a beat threw the stop already
    QString m_stoppedText;
    QString m_stoppedTitle;
    QString m_failure;
    QElapsedTimer m_lastPump;   // invalid: the next step shows
    bool m_sized = false;       // the bar has a maximum of this run
    bool m_movedOnce = false;   // a step above 0 was shown since the last maximum
    int m_barMax = 100;         // the bar's last maximum, given back at the end of the run
};
