#pragma once

#include "Catalogs.h"
#include "StatusDateRanges.h"

#include <QDate>

#include <array>

class ReportRun;

namespace sql {
class Recordset;
}

// Dates 1..6: from and to of the Activo, Baja and Reingreso ranges.
using RangeDates = std::array<QDate, 7>;

// The employee catalogue: one sheet of the chosen employees, grouped by the
// chosen order, with a count per group and for the company.
class frmRep_101 : public EmployeeSelectionWindow
{
    Q_OBJECT
public:
    explicit frmRep_101(QWidget *parent = nullptr);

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
    void cmdDoReport_Click() override;
    void cmdExitRep_101_Click();

    // Controls
    QGroupBox *fraRep_101;
    QCheckBox *chkInfoSen;
    QLabel *lblDepto;
    QComboBox *cboDepto;
    QLabel *lblTurno;
    QComboBox *cboTurno;
    QLabel *lblPuesto;
    QComboBox *cboPuesto;
    QCheckBox *chkBajasReingresos;
    QPushButton *cmdExitRep_101;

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

    TextGrid m_departments;
    TextGrid m_shifts;
    TextGrid m_positions;
    bool m_sensitive = false;
};
