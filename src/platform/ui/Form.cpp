#include "Form.h"

#include "OpeningWork.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {
constexpr char kCancelProperty[] = "Cancel";
constexpr char kDefaultProperty[] = "Default";
}

Form::Form(QWidget *parent) : QDialog(parent)
{
}

Form::~Form()
{
    // The window's own members are gone by now, but its controls die only later,
    // in ~QWidget: a focused box would then send editingFinished (and a list its
    // change) into handlers of the half-destroyed window.
    for (QObject *control : findChildren<QObject *>())
        QObject::disconnect(control, nullptr, this, nullptr);
}

void Form::SetCancel(QAbstractButton *button, bool on)
{
    button->setProperty(kCancelProperty, on);
}

bool Form::IsCancel(const QAbstractButton *button)
{
    return button->property(kCancelProperty).toBool();
}

void Form::SetDefault(QAbstractButton *button, bool on)
{
    button->setProperty(kDefaultProperty, on);
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setDefault(on);
}

namespace {
QAbstractButton *activeButton(const QWidget *window, const char *property)
{
    if (!window)
        return nullptr;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->property(property).toBool() && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}
} // namespace

QAbstractButton *Form::ActiveCancelButton(const QWidget *window)
{
    return activeButton(window, kCancelProperty);
}

QAbstractButton *Form::ActiveDefaultButton(const QWidget *window)
{
    return activeButton(window, kDefaultProperty);
}

void Form::PostFirstActivation(QObject *window, bool &posted, std::function<void()> activate)
{
    if (posted)
        return;
    posted = true;
    QMetaObject::invokeMethod(window, std::move(activate), Qt::QueuedConnection);
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PostFirstActivation(this, m_activationPosted, [this] {
        // Done only once it has returned: the set-up pumps events, and what
        // waits for a ready window (a queued driver, a run button) must not
        // run in the middle of it.
        m_openingFailed = !RunOpeningWork(windowTitle(), OpeningIncompleteText(), [this] { firstActivate(); });
        m_activated = true;
        Q_EMIT firstActivated();
        // After the signal: what a window enables once activated stays off.
        if (m_openingFailed)
            if (auto *run = findChild<QAbstractButton *>(QStringLiteral("cmdDoReport"))) {
                run->setEnabled(false);
                run->setToolTip(OpeningIncompleteText());
            }
    });
}

void Form::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous() && !m_closeBoxCloses) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Escape) {
            if (QAbstractButton *b = ActiveCancelButton(this))
                b->click();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (QAbstractButton *b = ActiveDefaultButton(this))
                b->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
