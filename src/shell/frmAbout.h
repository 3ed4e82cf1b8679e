#pragma once

#include "Form.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box: program title and version, and who makes and distributes it.
class frmAbout : public Form
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    // "Versión  5.2  (5.2.0)"
    static QString VersionText();

    QLabel *lblProducto;
    QLabel *lblVersion;
    QGroupBox *fraSoftware;
    QLabel *imgSoftware;
    QPlainTextEdit *txtSoftware;
    QGroupBox *fraKnowHow;
    QLabel *imgKnowHow;
    QPlainTextEdit *txtKnowHow;
    QPushButton *cmdExitAbout;

protected:
    void firstActivate() override;
};
