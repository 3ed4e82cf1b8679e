/*
 * Builds the shared parts of a report window and runs its report. It sets the window's fixed size
 * and main frame, builds the foot with the run, abort and exit buttons and the company frame, and
 * builds the code-range editor. GrowReportWindow enlarges a window that is already built, so the
 * foot must exist before it is called if the foot is to move down. RunReportBody passes the run
 * controls to a ReportRun that executes the body, and the text helpers build the log window's
 * messages. CodeRangeCondition and CodeRangeTitle both use openTop.
 */
#include "RunOutcome.h"

#include "ControlBlocks.h"
#include "EmployeeCodes.h"
#include "Form.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunButtons.h"
#include "SqlText.h"
#include "Twips.h"
#include "WindowPlacement.h"
#include "WindowBuilding.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace {
// An upper bound is open when it is empty or exactly OpenUpperBound(). Any other text, even a
// different number of z's, is a real bound.
bool openTop(const QString &to) { return to.isEmpty() || to == OpenUpperBound(); }
} // namespace

QGroupBox *BuildReportFrame(QWidget *window, const QString &formName, const QSize &size, const QRect &frame,
                            bool tagged)
{
    window->setObjectName(formName);
    window->setFixedSize(TwipsToPixels(size.width()), TwipsToPixels(size.height()));
    // The frame's name is "fra" plus formName without its first three letters, so "frmRep_101"
    // gives "fraRep_101".
    auto *f = windowbuilding::make<QGroupBox>(window, QStringLiteral("fra") + formName.mid(3),
                                              windowbuilding::tw(frame.x(), frame.y(), frame.width(), frame.height()));
    if (tagged)
        SetTag(f, QStringLiteral("1"));
    return f;
}

QGroupBox *BuildReportFrame(QWidget *window, const QString &formName, bool tagged)
{
    // The frame ends at 60+6090=6150 twips, which leaves about 1650 twips of the 7800-twip window
    // below it for the foot.
    return BuildReportFrame(window, formName, QSize(10440, 7800), QRect(120, 60, 10200, 6090), tagged);
}

void GrowReportWindow(QWidget *window, QWidget *mainFrame, int wider, int taller)
{
    const int dx = TwipsToPixels(wider), dy = TwipsToPixels(taller);
    // Both values are taken before anything grows. Only children that start below the frame's old
    // bottom move, and buttons are judged against the old half width.
    const int below = mainFrame->geometry().bottom(), middle = window->width() / 2;
    window->setFixedSize(window->width() + dx, window->height() + dy);
    mainFrame->resize(mainFrame->width() + dx, mainFrame->height() + dy);
    // Only direct children are visited, so the controls inside the main frame keep their places,
    // and top-level windows are skipped.
    for (QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w == mainFrame || w->isWindow() || w->y() <= below)
            continue;
        w->move(w->x(), w->y() + dy);
        // The company frame spans the window; "Salir" stays at its right end.
        if (w->objectName() == QLatin1String("fraCompany")) {
            w->resize(w->width() + dx, w->height());
            if (auto *name = w->findChild<QLabel *>(QStringLiteral("lblCompany")))
                name->resize(name->width() + dx, name->height());
        } else if (qobject_cast<QPushButton *>(w) && w->geometry().center().x() > middle) {
            // A push button centred right of the old middle also moves right by dx. So with
            // wider=600 a right-hand exit button keeps its distance from the window's right edge,
            // while the left-hand run buttons only move down.
            w->move(w->x() + dx, w->y());
        }
    }
}

QPushButton *BuildReportFoot(QWidget *window, RunBlock &run, const QString &exitName,
                             const std::function<void()> &doReport, const std::function<void()> &abort,
                             const std::function<void()> &exit, bool escapePressesExit)
{
    BuildRunButtons(window, run.cmdDoReport, run.cmdAbortar, run.lblDoingReport, run.prgDoingReport, run.anmDoReport);
    QPushButton *exitButton = BuildExitButton(window, exitName);
    Form::SetCancel(exitButton, escapePressesExit);
    BuildCompanyFrame(window, run.fraCompany, run.lblCompany);
    // Each click is connected with window as its context, so the handlers are disconnected when
    // the window is destroyed.
    QObject::connect(run.cmdDoReport, &QPushButton::clicked, window, doReport);
    QObject::connect(run.cmdAbortar, &QPushButton::clicked, window, abort);
    QObject::connect(exitButton, &QPushButton::clicked, window, exit);
    return exitButton;
}

QPushButton *BuildReportFoot(QWidget *window, RunBlock &run, const QString &exitName,
                             const std::function<void()> &doReport, const QGroupBox *abortFrame,
                             const std::function<void()> &exit, bool escapePressesExit)
{
    // The title is read when "Abortar" is clicked, not when the foot is built. A title set later
    // by ShowReportCompany is therefore the one shown, and abortFrame must still exist at that
    // point.
    return BuildReportFoot(
        window, run, exitName, doReport, [abortFrame] { AskAbort(abortFrame->title()); }, exit, escapePressesExit);
}

CodeRangeEditor *BuildCodeRangeEditor(const CodeRangeBlock &c, QAbstractButton *exitButton, QObject *owner)
{
    auto *editor = new CodeRangeEditor(c.chkRangoEmps, c.cmdCodInFi[0], c.cmdCodInFi[1], exitButton, c.txtCodIniFin,
                                       [](int &) {});
    // As a QObject child of owner, the editor is deleted together with owner.
    editor->setParent(owner);
    return editor;
}

bool RunReportBody(const RunBlock &run, const std::function<void(ReportRun &)> &body)
{
    // Only the run button, the animation and the progress bar go to ReportRun, and the result is
    // whatever execute returns for body.
    ReportRun frame({run.cmdDoReport, run.anmDoReport, run.prgDoingReport});
    return frame.execute(body);
}

void CloseReportWindow(QDialog *window)
{
    // The position is stored before accept, so the next opening of the window starts where this
    // one was.
    StoreChildPos(gPosPicker, window);
    window->accept();
}

void ShowReportCompany(QGroupBox *frame, const QString &title, QLabel *lblCompany)
{
    frame->setTitle(title);
    lblCompany->setText(gCompanyName);
    // The default database is changed only on an open connection and when a company database name
    // is set. Otherwise the connection is left as it is.
    if (gCnn.State() == sql::ObjectState::Open && !gCompanyDb.isEmpty())
        gCnn.SetDefaultDatabase(gCompanyDb);
}

QString NothingFoundText() { return NothingFoundText(QStringLiteral("Movimientos")); }

QString NothingFoundText(const QString &subject)
{
    // Ten spaces indent the second line below a blank line: "\r\n NO Hay Movimientos:\r\n\r\n"
    // followed by ten spaces and "En Criterio Seleccionado".
    return QStringLiteral("\r\n NO Hay ") + subject + QStringLiteral(":\r\n\r\n") + QString(10, QLatin1Char(' '))
           + QStringLiteral("En Criterio Seleccionado");
}

QString AbortedBeforeOutputText()
{
    return QStringLiteral("\r\n\r\n\r\n") + QString(10, QLatin1Char(' ')) + ProcessAbortedText();
}

QString OpenUpperBound() { return QString(30, QLatin1Char('z')); }

QString CodeRangeCondition(const QString &column, const QString &from, const QString &to, CodeRangeStyle style)
{
    const bool whereClause = style == CodeRangeStyle::WhereClause;
    QStringList parts;
    if (!from.isEmpty())
        parts << EmployeeCodeAtLeast(column, from);
    // In WhereClause style only an empty upper bound is dropped, so a typed string of thirty z's
    // stays. The AND style drops OpenUpperBound() as well.
    if (whereClause ? !to.isEmpty() : !openTop(to))
        parts << EmployeeCodeAtMost(column, to);
    if (whereClause)
        return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" And "));
    QString where;
    // Each part gets its own " AND (...)", to follow a WHERE the caller wrote. With from "A1" and
    // an open upper bound there is one part: " AND (" plus the EmployeeCodeAtLeast text plus ")".
    for (const QString &part : parts)
        where += QStringLiteral(" AND (") + part + QLatin1Char(')');
    return where;
}

QString CodeRangeTitle(const QString &label, const QString &from, const QString &to)
{
    if (from.isEmpty() && openTop(to))
        return QString();
    // With label "Emp", an empty from and to "B20", the result is " [Emp:  - B20]". With from "A1"
    // and an open to, it is " [Emp: A1 - ]".
    return QStringLiteral(" [") + label + QStringLiteral(": ") + from + QStringLiteral(" - ") + (openTop(to) ? QString() : to)
           + QLatin1Char(']');
}
