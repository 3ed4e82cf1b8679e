#include "FormBehaviour.h"

#include "Form.h"
#include "UiTestHooks.h"
#include "WorkPulse.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

int ShowModal(QDialog *window)
{
    if (!UiTestHooks::isEnabled())
        return window->exec();

    QPointer<QDialog> dialog(window);
    UiTestHooks::ModalDriver driver;
    const bool driven = UiTestHooks::takeModalDriver(driver);
    auto record = std::make_shared<int>(-1);
    // Runs inside the window's own event loop once its first activation has
    // returned: the set-up pumps events, and a driver running in the middle of
    // it would find the lists not yet filled.
    const auto whenActivated = [dialog](std::function<void()> step) {
        auto *form = qobject_cast<Form *>(dialog.data());
        if (!form || form->firstActivationDone()) {
            QMetaObject::invokeMethod(dialog, std::move(step), Qt::QueuedConnection);
            return;
        }
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(form, &Form::firstActivated, form, [connection, step] {
            QObject::disconnect(*connection);
            QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
        });
    };
    // Posted first so that the window's own first activation is queued
    // before the hook looks at it.
    QMetaObject::invokeMethod(
        window,
        [dialog, driver, driven, record, whenActivated] {
            if (!dialog)
                return;
            whenActivated(
                [dialog, driver, driven, record] {
                    if (!dialog || *record >= 0)
                        return;
                    UiTestHooks::ShownWindow shown = UiTestHooks::snapshot(dialog);
                    shown.driven = driven;
                    *record = UiTestHooks::recordWindow(shown);
                    if (driven && dialog->isVisible())
                        driver(dialog);
                    if (dialog && dialog->isVisible()) {
                        if (auto *r = UiTestHooks::windowRecord(*record))
                            r->leftOpen = driven;
                        dialog->reject();
                    }
                });
        },
        Qt::QueuedConnection);
    const QString name = window->objectName();
    const int result = window->exec();
    if (*record < 0) {
        // Closed before the hook saw it (by its own first activation); a
        // window that deletes itself on closing is gone and leaves its name.
        UiTestHooks::ShownWindow shown;
        if (dialog)
            shown = UiTestHooks::snapshot(dialog);
        else
            shown.name = name;
        *record = UiTestHooks::recordWindow(shown);
    }
    if (auto *r = UiTestHooks::windowRecord(*record))
        r->result = result;
    return result;
}

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

bool isClerkInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Drops the clerk's input delivered by the event loop level it was made in; a loop opened
// meanwhile (a message box's) gets its own.
class InputDropper : public QObject
{
public:
    InputDropper() : m_level(QThread::currentThread()->loopLevel())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return isClerkInput(event->type()) && QThread::currentThread()->loopLevel() == m_level;
    }

private:
    const int m_level;
};

} // namespace

void DoEventsDroppingInput()
{
    if (!QCoreApplication::instance())
        return;
    const InputDropper dropping;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DropWaitingInput()
{
    if (!QCoreApplication::instance())
        return;
    const InputDropper dropping;
    // What the window system holds comes in one turn, after what was posted; a second turn takes
    // what the first one's handlers posted in reply. Timers wait for the event loop: they are
    // no input.
    for (int turn = 0; turn < 2; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
}

namespace {
// Without a GUI application (a tool or a test without windows) there is no cursor to set.
bool hasCursor()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// A save outside a run that waits (another copy of the program holds the folder): the windows
// repaint under the wait cursor, and the clerk's clicks and keys are dropped, then and once
// the save is over.
bool hourglassBeforeWait = false;
bool waitShown = false;

void beatOfAWait()
{
    if (!waitShown) {
        waitShown = true;
        hourglassBeforeWait = IsHourglass();
        SetHourglass(true);
    }
    DoEventsDroppingInput();
}

void endOfAWait(bool beaten)
{
    if (!beaten)
        return;
    DropWaitingInput();
    if (waitShown) {
        waitShown = false;
        SetHourglass(hourglassBeforeWait);
    }
}

void beatSavesOutsideARun() { workpulse::setOutsideRunBeat(beatOfAWait, endOfAWait); }
} // namespace

// Set with the application, on its thread: every program with windows has this file.
Q_COREAPP_STARTUP_FUNCTION(beatSavesOutsideARun)

void SetHourglass(bool on)
{
    if (!hasCursor())
        return;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

bool IsHourglass()
{
    if (!hasCursor())
        return false;
    const QCursor *c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

void SendTabKey()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            QWidget *target = QApplication::focusWidget();
            if (!target)
                return;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QCoreApplication::sendEvent(target, &press);
            QWidget *now = QApplication::focusWidget();
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QCoreApplication::sendEvent(now ? now : target, &release);
        },
        Qt::QueuedConnection);
}

namespace {

class KeyAsciiFilterObject : public QObject
{
public:
    KeyAsciiFilterObject(QWidget *control, KeyAsciiFilter filter)
        : QObject(control), m_filter(std::move(filter))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_resending)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // A window's Cancel and Default buttons take Escape and Enter before
        // the control sees them.
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if ((key->key() == Qt::Key_Escape && Form::ActiveCancelButton(window))
            || ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Form::ActiveDefaultButton(window)))
            return false;
        int code = 0;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: code = 13; break;
        case Qt::Key_Backspace: code = 8; break;
        case Qt::Key_Escape: code = 27; break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return false;
        default:
            if (key->text().size() != 1 || !key->text().at(0).isPrint())
                return false;
            code = key->text().at(0).unicode();
        }
        const int original = code;
        m_filter(code);
        if (code == 0 || code == 13)
            return true;
        if (code == original || code == 8 || code == 27)
            return false;
        // The filter changed the character: hand the control the new one.
        const QChar ch{char16_t(code)};
        QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers() & Qt::ShiftModifier, QString(ch));
        m_resending = true;
        QCoreApplication::sendEvent(watched, &replaced);
        m_resending = false;
        return true;
    }

private:
    KeyAsciiFilter m_filter;
    bool m_resending = false;
};

} // namespace

void InstallKeyAsciiFilter(QWidget *control, KeyAsciiFilter filter)
{
    control->installEventFilter(new KeyAsciiFilterObject(control, std::move(filter)));
}
