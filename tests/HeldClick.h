#pragma once

// A click the window system holds while the program does not answer (a long wait of a save, a
// program being started): queued, it reaches the control when the program next turns its event
// loop, wherever that is. Made on the window's thread; sent from any thread.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <mutex>

class HeldClick
{
public:
    // In the middle of the control, as the clerk aims at it.
    explicit HeldClick(QWidget *control) : m_control(control)
    {
        const QPointF at = QRectF(control->rect()).center();
        const QPointF global = control->mapToGlobal(at);
        m_press = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                                Qt::NoModifier);
        m_release = std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                  Qt::NoButton, Qt::NoModifier);
    }

    // Queues the press and the release; once only (later calls do nothing).
    void send()
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        if (!m_press)
            return;
        QCoreApplication::postEvent(m_control, m_press.release());
        QCoreApplication::postEvent(m_control, m_release.release());
        m_sent = true;
    }
    bool sent()
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        return m_sent;
    }

private:
    std::mutex m_lock;
    QWidget *m_control;   // outlives the click
    std::unique_ptr<QMouseEvent> m_press;
    std::unique_ptr<QMouseEvent> m_release;
    bool m_sent = false;
};
