#pragma once

// The two sheets of the annual adjustment and of its year-end pre-calculation:
// sheet 1 with one row per employee of the data set (the differences as
// formulas, the tax computed from what the sheet evaluates), sheet 2 with the
// employees whose evaluated difference is not zero, then totals and legend.

#include "AnnualDataSet.h"
#include "Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
struct TariffTable;

// The data set of the selection, and a new workbook for it; nothing when the data
// set is empty or the run was aborted while it was built (the run then says so).
std::optional<AnnualDataSet> StartAnnualRun(ReportRun &run, const AnnualSelection &selection, QComboBox *linkedChoice);

// One employee of #Temp_EmpsMovs with the amounts of its concept groups.
struct AnnualEmployee
{
    qint64 id = 0;
    qint64 deptId = -1;
    qint32 typeId = 0;
    QString deptNumber, deptName;
    QString code, name, status, afore, rfc, homoclave, curpi, curpf, registration, typeName;
    QString employeeType, zone;   // tipoempleado, zonasalario (the pre-calculation's)
    QDate hired, left, reentered, born;
    Currency daily;
    Currency total, taxed, exempt, withheld, paid, credited, absences;
};

// The employee's part of the exercise, as written in columns 1 to 5.
struct AnnualDates
{
    QDate start, end;
    QDate effective;            // the later of hire and re-entry
    bool calculate = true;      // the annual calculation applies
    bool noProjection = false;  // left before the exercise's last day
};

// Advances row and writes code, name, effective hire date, leave date and status;
// shade marks a late hire (6) or an early leave (37) in column 4. With history,
// a leave or re-entry dated after the exercise is replaced by the latest one of
// the leave history up to its last day, and the status follows from the dates.
AnnualDates WriteEmployeeDates(int &row, int exercise, qint64 id, const QString &code, const QString &name, QDate hired,
                               QDate reentered, QDate left, QString status, bool shade, bool history);

struct AnnualSheetTitles
{
    QString sheet1, sheet2;     // sheet names
    QString title1, title2;     // report titles
    QString subtitle;           // sheet 1 only
};

// Both sheets shaped: names, fonts, column titles and formats, title blocks;
// sheet 1 is left active.
void WriteAnnualSheetHeader(const AnnualSheetTitles &titles, const QStringList &differenceTitles);

struct AnnualSheetRun
{
    int order = 1;              // 1 by code, 2 by department and code
    int exercise = 0;
    bool history = true;        // see WriteEmployeeDates
    bool salaryColumns = false; // the rows carry sueldodiario, tipoempleado, zonasalario
    // "ISR Favor" counts for sheet 2 when not 0 once rounded to a whole amount
    // (otherwise to cents).
    bool wholeFavour = false;
    // Columns 7 to 11, 19 and 20 of an employee's row (column 6 is written);
    // without it the actual amounts go in as values.
    std::function<void(int row, const AnnualEmployee &, const AnnualDates &)> writeAmounts;
};

struct AnnualSheetsEnd
{
    int lastRow = 4;
    bool aborted = false;
};

// The employee loop over #Temp_EmpsMovs, the totals, the subsidy balance and the
// legend, on the sheets WriteAnnualSheetHeader shaped.
AnnualSheetsEnd WriteAnnualSheets(ReportRun &run, const AnnualSheetRun &spec, const AnnualDataSet &data,
                                  const TariffTable &annualTariff);

// The value a cell evaluates to, rounded half to even to decimals (0 when not a number).
Currency EvaluatedCell(int row, int col, int decimals = 2);
