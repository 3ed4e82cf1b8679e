#pragma once

#include "Controls.h"
#include "Form.h"

#include <QStringList>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The extra-field classification dialog: a name for each of the five numeric
// and three text extra fields, and a description for each value of a numeric
// field, kept in qzt.ClasifCEN of the company database (created here on first
// use, with one row per field and value). gRepMode brings the caller's numeric
// field index and returns "*" when a field name was stored.
class frmClsfCEN : public Form
{
    Q_OBJECT
public:
    explicit frmClsfCEN(QWidget *parent = nullptr);
    ~frmClsfCEN() override;

    enum Command { List = 1, Insert = 2, Update = 3, Delete = 4, Upsert = 5 };
    // value -99: the value box; empty description: the value-description box
    // (numeric fields only). The resolved description is written back.
    void ClasifCENCommand(int command, qint64 value, QString &description, bool textField);
    static void EnsureClasifCENTable();
    // "     3  RUTA NORTE": the value right-aligned in six characters.
    static QString ListItemText(qint64 value, const QString &description);

    void optNumText_Click();
    void cboNumCEN_Click();
    void cboNumCET_Click();
    void txtDscCE_LostFocus();
    void cmdUpdateDscVal_Click();
    void cmdDelDscVal_Click();
    void lstClsfCEN_DblClick();
    void cmdExitClsfCEN_Click();
    void EnableUpdateButton();
    void EnableDeleteButton();

    bool fieldNameChanged() const { return m_nameChanged; }

    QLabel *lblClsfCEN;
    ControlArray<QRadioButton> optNumText{QStringLiteral("optNumText")};
    QLabel *lblNumero;
    QComboBox *cboNumCEN;
    QComboBox *cboNumCET;
    QLabel *lblDscCE;
    QLineEdit *txtDscCE;
    QGroupBox *fraClsfCEN;
    QLabel *lblValCEN;
    QLineEdit *txtValCEN;
    QLabel *lblDscValCEN;
    QLineEdit *txtDscValCEN;
    QListWidget *lstClsfCEN;
    QPushButton *cmdUpdateDscVal;
    QPushButton *cmdDelDscVal;
    QPushButton *cmdExitClsfCEN;
    QFrame *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool textChosen() const;
    int chosenField() const;            // index in the visible list, -1 for none
    void updateEditing();
    qint64 typedValue() const;
    QStringList m_numNames;
    QStringList m_textNames;
    bool m_nameChanged = false;
};
