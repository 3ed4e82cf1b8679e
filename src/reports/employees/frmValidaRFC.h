#pragma once

// The RFC validation tool: the request file for the tax authority's mass
// validation, the import of its answer and the list of the result.

#include "Form.h"
#include "ValidaRfc.h"

#include <QElapsedTimer>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

class frmValidaRFC : public Form
{
    Q_OBJECT
public:
    explicit frmValidaRFC(QWidget *parent = nullptr);

    // The tax authority's mass validation page.
    static QString SatPageAddress();

    void cboDepto_Click();
    void cboOrder_Click();
    void cboStatus_Click();
    void cmdTree01_Click();
    void cmdFileToSAT_Click();
    void lblLinkSAT_Click();
    void cmdFindFileToLoad_Click();
    void cmdImportFile_Click();
    void cmdExcel_Click();
    void cmdAbortar_Click();
    void cmdBitacoOK_Click();
    void cmdExitValidaRFC_Click();

    const validarfc::WorkTable &workTable() const { return m_table; }
    validarfc::StatusCounts globalCounts() const { return m_global; }
    validarfc::StatusCounts selectedCounts() const { return m_selected; }

    QGroupBox *fraValidaRFC;
    QLabel *lblCompany;
    QLabel *lblPath01;
    QLineEdit *txtPath01;
    QPushButton *cmdTree01;
    QCheckBox *chkNOReadOnly01;
    QComboBox *cboDepto;
    QComboBox *cboOrder;
    QComboBox *cboStatus;
    QCheckBox *chkTram320;
    QPushButton *cmdFileToSAT;
    QLabel *lblLinkSAT;
    QLabel *lblFileToLoad;
    QLineEdit *txtFileToLoad;
    QPushButton *cmdFindFileToLoad;
    QPushButton *cmdImportFile;
    QPushButton *cmdExcel;
    QTableWidget *dgEmployee;
    QList<QLabel *> lblGlobalValue;   // Sin Validar, OK, Con Error, Total
    QList<QLabel *> lblSelValue;
    QFrame *fraProcess;
    QLabel *lblProcess;
    QLabel *lblProgress;
    QProgressBar *prgProgress;
    QPushButton *cmdAbortar;
    QFrame *fraBitaco;
    QLabel *lblEncBitaco;
    QPlainTextEdit *txtBitaco;
    QPushButton *cmdBitacoOK;
    QPushButton *cmdExitValidaRFC;

protected:
    void firstActivate() override;

private:
    // Runs one step of the window; a failure is shown in the log window and the
    // window returns to its normal look instead of taking the program down.
    void RunStep(const std::function<void()> &step);
    void loadInitialInfo();
    void LoadDepartments();
    void RefreshGrid(bool showProgress);
    // A department, order or status choice: the grid again when it changed.
    void ChoiceClicked(QComboBox *combo, int &index, bool storedInDefaults);
    void ShowCounts(bool global);
    void UpdateButtons();
    bool ValidateSATFolder();
    void SetRunningState(bool busy);
    void ShowProgress(bool on, const QString &text, bool progress, bool abort);
    // The employee a step is at: its name and its place on the bar.
    void ShowRowProgress(int line, const QString &name);
    void ShowMessagePanel(const QString &title, const QString &text);
    QString workingFolder() const;

    validarfc::WorkTable m_table;
    validarfc::StatusCounts m_global{};
    validarfc::StatusCounts m_selected{};
    QList<qint32> m_departmentIds;
    int m_deptIndex = 0;
    int m_orderIndex = 0;
    int m_statusIndex = 0;
    bool m_loading = false;
    bool m_defaultsChanged = false;
    QString m_folder;
    QElapsedTimer m_pump;
};
