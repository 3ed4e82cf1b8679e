#pragma once

#include "Controls.h"
#include "Form.h"

class AnimationControl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The settings window: the SQL Server instance, login, password and client
// generation. "Guardar" writes the settings file; "Probar Conexión" tries
// the typed values and lists the companies without saving anything. Opening it
// closes the connection and forgets the chosen company.
class frmParametros : public Form
{
    Q_OBJECT
public:
    explicit frmParametros(QWidget *parent = nullptr);
    ~frmParametros() override;

    void cmdSavePars_Click();
    void cmdExitPars_Click();
    void TestConnection();
    void UpdateConnectEnabled();
    void EnableTaggedControls(bool enable);
    void SetConnectingState(bool on);

    QGroupBox *fraParametros;
    ControlArray<QLabel> lblSQL{QStringLiteral("lblSQL")};
    ControlArray<QLineEdit> txtSQL{QStringLiteral("txtSQL")};
    ControlArray<QRadioButton> optSQLServer{QStringLiteral("optSQLServer")};
    QPushButton *cmdSavePars;
    QPushButton *cmdExitPars;
    QGroupBox *fraParsConnect;
    QPushButton *cmdTestConnect;
    ControlArray<QLabel> lblParsConnTitle{QStringLiteral("lblParsConnTitle")};
    ControlArray<QLabel> lblParsConnValue{QStringLiteral("lblParsConnValue")};
    QLabel *lblEmpresas;
    QListWidget *lstEmpresas;
    QLabel *lblConectar;
    AnimationControl *anmConectar;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSavedValues();
};
