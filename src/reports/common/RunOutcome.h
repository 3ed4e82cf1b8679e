#pragma once

// What the account-statement, profit-sharing, savings-fund, pension-plan and
// monthly windows share: the foot of the window, the texts of the log window
// when nothing was produced, and the employee code range as the runs read it
// from the range editor.

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

struct CodeRangeBlock;
struct RunBlock;
class CodeRangeEditor;
class QAbstractButton;
class QDialog;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;
class QWidget;
class ReportRun;

// The report window formName fixed at size (twips) and its frame ("fraRep_NNN" for
// "frmRep_NNN") at frame (twips); tagged as the controls a run disables.
QGroupBox *BuildReportFrame(QWidget *window, const QString &formName, const QSize &size, const QRect &frame,
                            bool tagged = true);
// The report window formName at its fixed size, and its frame ("fraRep_NNN" for
// "frmRep_NNN") over all but the foot; tagged as the controls a run disables.
QGroupBox *BuildReportFrame(QWidget *window, const QString &formName, bool tagged = true);
// A built report window made wider and taller by twips: the window and its main frame grow,
// what lies below the frame (the foot) moves down, and the foot keeps spanning the window.
void GrowReportWindow(QWidget *window, QWidget *mainFrame, int wider, int taller);
// The foot of a report window: the run controls, the "Salir" button named exitName
// (Escape presses it unless escapePressesExit is false: windows that write a file)
// and the company frame, in that order, and the clicks of the run, abort and exit
// buttons. Returns the exit button.
QPushButton *BuildReportFoot(QWidget *window, RunBlock &run, const QString &exitName,
                             const std::function<void()> &doReport, const std::function<void()> &abort,
                             const std::function<void()> &exit, bool escapePressesExit = true);
// The same where "Abortar" asks under the title abortFrame has when it is clicked.
QPushButton *BuildReportFoot(QWidget *window, RunBlock &run, const QString &exitName,
                             const std::function<void()> &doReport, const QGroupBox *abortFrame,
                             const std::function<void()> &exit, bool escapePressesExit = true);
// The editor of the code range frame; codes take any character (the editor trims
// and upper-cases them). Owned by owner.
CodeRangeEditor *BuildCodeRangeEditor(const CodeRangeBlock &c, QAbstractButton *exitButton, QObject *owner);
// "Generar Reporte": body run in the run frame of the window's run controls.
bool RunReportBody(const RunBlock &run, const std::function<void(ReportRun &)> &body);
// "Salir": the window's place kept for the next opening, and the window closed.
void CloseReportWindow(QDialog *window);
// The last step of building a report window: the title on its frame, the company's
// name, and the company's database as the connection's default.
void ShowReportCompany(QGroupBox *frame, const QString &title, QLabel *lblCompany);

// "NO Hay Movimientos: ... En Criterio Seleccionado", laid out for the log window.
QString NothingFoundText();
// The same with another subject than "Movimientos" ("Información").
QString NothingFoundText(const QString &subject);
// "Proceso:   A B O R T A D O" three lines down, for an abort before any output.
QString AbortedBeforeOutputText();

// The upper bound of an open code range: thirty letters "z".
QString OpenUpperBound();

// How a code-range condition is written into the statement that takes it.
enum class CodeRangeStyle {
    // " AND (column>='from') AND (column<='to')" after a WHERE of the caller's; an
    // empty lower bound and an open upper one (empty or OpenUpperBound()) are left
    // out, so codes that sort after the letters are not lost.
    AndConditions,
    // " WHERE column>='from' And column<='to'" on its own, empty when both bounds
    // are empty; only an empty bound is left out (a typed upper bound is kept).
    WhereClause,
};

// The employee-code range from..to on column, both ends included and compared by
// the employee-code rule (EmployeeCodes.h), each bound quoted.
QString CodeRangeCondition(const QString &column, const QString &from, const QString &to,
                           CodeRangeStyle style = CodeRangeStyle::AndConditions);

// " [label: from - to]" for a sheet title, empty when the range is open at both
// ends; an open upper bound shows as nothing.
QString CodeRangeTitle(const QString &label, const QString &from, const QString &to);
