#pragma once

#include "Form.h"

class AnimationControl;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The company chooser: reconnects with the saved settings, lists the payroll
// companies and, on a double click, makes one the current company (with its
// document-store identifier and whether its document store exists).
class frmChooseCia : public Form
{
    Q_OBJECT
public:
    explicit frmChooseCia(QWidget *parent = nullptr);
    ~frmChooseCia() override;

    void LoadCompanies();
    void lstEmpresas_DblClick();
    void cmdExitChooseCia_Click();
    QString GetCompanyGuid();
    bool DocumentDbExists(const QString &guid);
    // Offers the login window when no user is logged in; nothing calls it yet.
    bool ShowLogin();

    // The company list query for the given user company list. An empty list
    // means no restriction; a list that is not digits and commas only (or is
    // otherwise malformed) yields an empty string: nothing may be listed.
    static QString CompanyListQuery(const QString &userCompanies);

    QGroupBox *fraChooseCia;
    QListWidget *lstEmpresas;
    QListWidget *lstEmpresas2;
    QLabel *lblConectar;
    AnimationControl *anmConectar;
    QPushButton *cmdExitChooseCia;
    QLabel *lblUserName;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startAnimation();
    void stopAnimation();
};
