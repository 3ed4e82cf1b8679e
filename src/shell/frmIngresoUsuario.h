#pragma once

#include "Form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: checks a payroll user's code and password against the
// payroll's user tables and sets gUserName and gUserCompanies. Remembers the
// last code in Defs_000.Key. Nothing opens it yet (frmChooseCia::ShowLogin).
class frmIngresoUsuario : public Form
{
    Q_OBJECT
public:
    explicit frmIngresoUsuario(QWidget *parent = nullptr);
    ~frmIngresoUsuario() override;

    static QString LoadLastUserCode();
    static void SaveLastUserCode(const QString &code);

    void cmdAceptar_Click();
    void cmdCancelar_Click();

    QLabel *lblUserCode;
    QLineEdit *txtUserCode;
    QLabel *lblUserPassword;
    QLineEdit *txtUserPassword;
    QPushButton *cmdAceptar;
    QPushButton *cmdCancelar;
    QFrame *linTop;
    QFrame *linBottom;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
