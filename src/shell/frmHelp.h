#pragma once

#include "Form.h"

class QLabel;
class QPushButton;

// The help picture window: gHelpTitle over the picture file gHelpPicture,
// sized to the picture. The picture is used once: the window clears
// gHelpPicture after showing it.
class frmHelp : public Form
{
    Q_OBJECT
public:
    explicit frmHelp(QWidget *parent = nullptr);
    ~frmHelp() override;

    QLabel *lblTitHelp;
    QLabel *imgHelp;
    QPushButton *cmdExitHelp;

protected:
    void firstActivate() override;
    void done(int result) override;
};
