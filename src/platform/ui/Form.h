#pragma once

#include <QDialog>
#include <functional>

class QAbstractButton;

// Base of the program's windows. It gives a QDialog the behaviour the windows
// were designed around:
// - the title-bar close box does nothing unless setCloseBoxCloses(true); code
//   closes the window with accept()/reject()/done();
// - Escape clicks the visible, enabled button whose Cancel is on (none: nothing);
//   Enter in a control clicks a button only when one was made the Default
//   (Enter on a focused button clicks that button);
// - firstActivate() runs once, after the window is first shown, from the
//   window's event loop (the one-time set-up of a window); the window counts
//   as activated (firstActivationDone, firstActivated) once it has returned.
//   It runs as opening work (OpeningWork.h): a failure is told, and the window
//   stays with what it could read and its run button "cmdDoReport" disabled.
class Form : public QDialog
{
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    void setCloseBoxCloses(bool closes) { m_closeBoxCloses = closes; }
    bool closeBoxCloses() const { return m_closeBoxCloses; }
    bool firstActivationDone() const { return m_activated; }
    // The first activation failed (the clerk was told why): the window shows what it
    // could read and makes no report.
    bool openingFailed() const { return m_openingFailed; }

    // The Cancel property of a button, answering Escape.
    static void SetCancel(QAbstractButton *button, bool on);
    static bool IsCancel(const QAbstractButton *button);
    // The Default property of a button, answering Enter.
    static void SetDefault(QAbstractButton *button, bool on);
    // The visible, enabled Cancel / Default button of a window; nullptr if none.
    static QAbstractButton *ActiveCancelButton(const QWidget *window);
    static QAbstractButton *ActiveDefaultButton(const QWidget *window);
    // Queues activate() once per window (posted is its flag), to run from the
    // event loop after the window is first shown; windows that are not a Form
    // (the main window) use it too.
    static void PostFirstActivation(QObject *window, bool &posted, std::function<void()> activate);

Q_SIGNALS:
    void firstActivated();

protected:
    virtual void firstActivate() {}
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_closeBoxCloses = false;
    bool m_activated = false;
    bool m_activationPosted = false;
    bool m_openingFailed = false;
};
