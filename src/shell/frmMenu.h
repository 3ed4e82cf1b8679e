#pragma once

#include "Controls.h"

#include <QMainWindow>
#include <QMap>

class QFrame;
class QLabel;
class QToolBar;
class QToolButton;

// The start-up window: resets the shared state, reads the settings, shows the
// chosen company and opens the settings window, the company chooser, the
// report picker and the about box from its toolbar. Closed only by "Salir".
class frmMenu : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMenu(QWidget *parent = nullptr);
    ~frmMenu() override;

    // The main window, when one exists.
    static frmMenu *instance();

    // Toolbar button indexes (the separators sit at 2, 4, 6 and 8).
    enum Button { Configurar = 1, Empresa = 3, Reportes = 5, AcercaDe = 7, Salir = 9 };

    void showCompanyCaption();
    void EnableToolbar(bool enable);
    void RefreshToolbarState();
    bool CheckSettingsComplete();
    void Toolbar1_ButtonClick(int index);

    bool firstActivationDone() const { return m_activated; }

    QToolBar *Toolbar1;
    QFrame *fraCopyRight;
    QLabel *lblCopyRight;
    QLabel *lblCopyRight2;
    QLabel *imgCopyRight;
    QFrame *fraSoftwareZOLTA;
    ControlArray<QLabel> lblSoftwareZOLTA{QStringLiteral("lblSoftwareZOLTA")};
    QLabel *lblUserName;

Q_SIGNALS:
    void firstActivated();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void firstActivate();
    QToolButton *button(int index) const;
    QMap<int, QToolButton *> m_buttons;
    bool m_activated = false;
    bool m_activationPosted = false;
};
