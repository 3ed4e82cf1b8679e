#pragma once

#include "Controls.h"
#include "Form.h"

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

// The report picker: 80 picture buttons on five tabs, of which the defined
// ones are visible; a button opens its report window modally through the
// report-window registry, after setting gRepMode where the window serves
// several buttons. A defined button whose window is not registered is shown
// disabled.
class frmReportes : public Form
{
    Q_OBJECT
public:
    explicit frmReportes(QWidget *parent = nullptr);
    ~frmReportes() override;

    void cmdPickReport_Click(int index);
    void cmdExitReportes_Click();

    QTabWidget *sstReportes;
    ControlArray<QToolButton> cmdPickReport{QStringLiteral("cmdPickReport")};
    QPushButton *cmdExitReportes;
    QFrame *fraCopyRight;
    QLabel *lblCopyRight;
    QLabel *imgCopyRight;
    QLabel *lblUserName;

protected:
    void firstActivate() override;
};
