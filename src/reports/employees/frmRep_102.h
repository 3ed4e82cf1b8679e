#pragma once

#include "Catalogs.h"
#include "Rep102Data.h"
#include "StatusDateRanges.h"


// The human-resources data sheet: "Recursos Humanos" (gRepMode "0") and
// "Datos Emps  + Quorvex" (gRepMode "1", the long sheet with the assessment
// workbook and the concepts list).
class frmRep_102 : public EmployeeSelectionWindow
{
    Q_OBJECT
public:
    explicit frmRep_102(QWidget *parent = nullptr);

    bool datosMode() const { return m_datos; }
    // The options as the run takes them, read from the controls.
    rep102::Options CollectOptions() const;

    // Handlers
    void cmdDoReport_Click() override;
    void cmdExitRep_102_Click();
    void cmdValidaRFC_Click();
    void chkBirthDay_Click();
    void chkQuorvex_Click();
    void LoadShifts();

    // Controls
    QGroupBox *fraRep_102;
    QCheckBox *chkBirthDay;
    QLabel *lblMes;
    QComboBox *cboMonth;
    QCheckBox *chkRelConsPD;
    QCheckBox *chkQuorvex;
    QPushButton *cmdExitRep_102;
    QPushButton *cmdValidaRFC;

protected:
    void firstActivate() override;

private:
    bool m_datos = false;
    bool m_quorvex = false;
    bool m_hasClaveSat = false;
    TextGrid m_shifts;        // (1 id, 2 number, 3 description)
};
