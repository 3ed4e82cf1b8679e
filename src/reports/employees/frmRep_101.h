#pragma once

#include "Catalogs.h"
#include "Controls.h"
#include "Form.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <memory>

class AnimationControl;
class CodeRangeEditor;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportRun;
class StatusDateRanges;

namespace sql {
class Recordset;
}

// Dates 1..6: from and to of the Activo, Baja and Reingreso ranges.
using RangeDates = std::array<QDate, 7>;

// The employee catalogue: one sheet of the chosen employees, grouped by the
// chosen order, with a count per group and for the company.
class frmRep_101 : public Form
{
    Q_OBJECT
public:
    explicit frmRep_101(QWidget *parent = nullptr);
    ~frmRep_101() override;

    // The caption of the report frame.
    static QString ReportTitle();   // " Catálogo Empleados "

    // Selection
    void BuildTempTables(qint32 &count, ReportRun &run, qint16 order, bool classificationPresent);
    static bool EmployeePassesFilter(qint32 periodType, const QString &status, const QString &periodTypeList,
                                     const QString &statusList, const RangeDates &dates, const QDate &hired,
                                     const QDate &left, const QDate &reentered);
    QString LookupPeriodTypeName(qint32 periodType) const;
    void LookupShift(qint32 shiftId, qint32 &number, QString &description) const;

    // Handlers
    void cmdDoReport_Click();
    void cmdAbortar_Click();
    void cmdExitRep_101_Click();
    void cmdCNEClasif_Click();
    void chkABR_Click(int index);
    void optOrden_Click(int index);
    void cboTipPrest_Click();
    void cboCENNum_Click();
    void UpdateRunEnabled();
    void FillPeriodTypes();

    // Controls
    QGroupBox *fraRep_101;
    QCheckBox *chkInfoSen;
    QLabel *lblTipPrest;
    QComboBox *cboTipPrest;
    QLabel *lblDepto;
    QComboBox *cboDepto;
    QLabel *lblTurno;
    QComboBox *cboTurno;
    QLabel *lblPuesto;
    QComboBox *cboPuesto;
    QCheckBox *chkBajasReingresos;
    QFrame *fraEstatus;
    ControlArray<QLabel> lblInfoEstatus{QStringLiteral("lblInfoEstatus")};
    ControlArray<QCheckBox> chkABR{QStringLiteral("chkABR")};
    ControlArray<QCheckBox> chkRango{QStringLiteral("chkRango")};
    ControlArray<QPushButton> cmdFecInFi{QStringLiteral("cmdFecInFi")};
    QDateEdit *dtpFecIniFin;
    QLabel *lblTipPer;
    QListWidget *lstTipPer;
    QGroupBox *fraOrden;
    ControlArray<QRadioButton> optOrden{QStringLiteral("optOrden")};
    QGroupBox *fraCEN;
    QLabel *lblCENNum;
    QComboBox *cboCENNum;
    QLabel *lblCENDsc;
    QLabel *lblCENRango;
    QCheckBox *chkRangoCEN;
    ControlArray<QPushButton> cmdCENInFi{QStringLiteral("cmdCENInFi")};
    QLineEdit *txtCENInFi;
    QPushButton *cmdCNEClasif;
    QPushButton *cmdDoReport;
    QPushButton *cmdAbortar;
    QPushButton *cmdExitRep_101;
    QProgressBar *prgDoingReport;
    AnimationControl *anmDoReport;
    QLabel *lblDoingReport;
    QGroupBox *fraCompany;
    QLabel *lblCompany;

protected:
    void firstActivate() override;

private:
    struct RunState;
    void runReport(ReportRun &run);
    void WriteSheetHeader(qint16 order, const QString &statusList, const QString &periodTypeNames,
                          const RangeDates &dates, bool history);
    void WriteEmployeeRow(RunState &st);
    void WriteSubtotalRow(qint32 &row, const QString &label, qint32 firstRow, qint32 lastRow,
                          const QString &subtotalList);
    void WriteAbrHistory(const RunState &st, qint32 employeeId, qint32 &row, qint16 column);
    void GroupBreaks(const sql::Recordset &rs, RunState &st);
    void CloseGroups(RunState &st);
    int chosenOrder() const;

    TextGrid m_periodTypes;       // WindowPeriodTypes: (1 id, 2 name) per entry
    TextGrid m_departments;
    TextGrid m_shifts;
    TextGrid m_positions;
    QStringList m_numNames;       // [1]..[5]
    QStringList m_textNames;      // [1]..[3]
    bool m_sensitive = false;
    CodeRangeEditor *m_cenRange = nullptr;
    std::unique_ptr<StatusDateRanges> m_statusDates;
};
