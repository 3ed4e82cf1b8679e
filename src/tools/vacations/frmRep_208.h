/*
 * Declares the vacation loader window, a Form that also carries RunBlock's run controls. The
 * constructor wires the public handlers, and runLoad does the work of one Procesar press. Between
 * events, the private fields hold the period-type table, each type's working period and the chosen
 * type's calendar counts.
 */
#pragma once

// "Registrar Vacaciones": reviews the user's workbook of vacations and registers
// its rows as vacation-control rows with their 'VAC' incidences of the working
// period ("Periodo VIGENTE"), or as historic control rows ("HISTORIA").

#include "Catalogs.h"
#include "ControlBlocks.h"
#include "Form.h"
#include "VacationLoad.h"

#include <QList>

class QFrame;
class QTabWidget;
class ReportRun;

class frmRep_208 : public Form, public RunBlock
{
    Q_OBJECT
public:
    explicit frmRep_208(QWidget *parent = nullptr);
    ~frmRep_208() override;

    static QString ReportTitle();

    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_208_Click();
    void sstVacaciones_Click();
    void cboTipPer_Click();
    void lblDia_Click(int index);
    void cmdFormatoVaca_Click();
    void cmdFindFileToLoad_Click();
    void EnableReportButton();
    // The state the run works with, from the window's controls.
    vacload::LoaderState loaderState() const;

    QGroupBox *fraRep_208;
    QTabWidget *sstVacaciones;
    QList<QFrame *> fraSSTVacaciones;
    QGroupBox *fraFileVaca;
    QLabel *lblLoadFile;
    QLineEdit *txtFileToLoad;
    QPushButton *cmdFindFileToLoad;
    QPushButton *cmdFormatoVaca;
    QList<QLabel *> imgFormatoVaca;
    QLabel *lblTipPer;
    QComboBox *cboTipPer;
    QCheckBox *chkPrimaVaca;
    QLabel *lblEjerPerTrabajo;
    QLabel *lblRangoDiasPer;
    QLabel *lblTitDiasPer;
    QFrame *linDiasPer;
    QList<QLabel *> lblDia;
    QLabel *lblHintDiasDescanso;
    QLabel *lblTitDiasDescanso;
    QLabel *lblTotDiasDescanso;
    QPushButton *cmdExitRep_208;

protected:
    void firstActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runLoad(ReportRun &run, const QString &path, const QString &copyPath);
    void markDay(QLabel *day, bool rest);
    void loadWorkingPeriods();

    bool m_historia = false;
    // Period types read as (column, row), both 1-based: column 1 is the id, 2 the name, 3 the
    // period number and 4 the exercise.
    TextGrid m_tipPer;
    int m_typeCount = 0;
    // Parallel to the combo: entry i - 1 belongs to type row i, and id 0 with invalid dates means
    // no working period.
    QList<qint32> m_perIds;
    QList<QPair<QDate, QDate>> m_perDates;
    qint32 m_idTipPer = 0;
    QString m_tipPerNom;
    int m_perTrab = 0;
    int m_ejer = 0;
    qint32 m_idPer = 0;
    QDate m_perIni, m_perFin;
    // Days of the period not marked as rest; it is 1 when no period is shown, and Procesar needs
    // it above 0 on the current tab.
    int m_diasDisp = 1;
    // Days marked as rest; it always changes together with m_diasDisp in lblDia_Click.
    int m_diasDesc = 0;
    int m_dayCount = 0;
    QDate m_fecIniHist;
    qint32 m_idTipIncVac = 0;
    QList<vacload::PrimaRow> m_prima;
};
