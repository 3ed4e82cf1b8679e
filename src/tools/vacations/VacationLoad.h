#pragma once

// The vacation loader without its window: the tables it loads once, the review
// of the user's workbook row by row, and the registration of a clean workbook
// as vacation-control rows (nom10014) with their 'VAC' incidences (nom10010),
// or as historic control rows. Every registered row is one transaction: it is
// written whole or not at all.

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class XlWorksheet;

namespace vacload {

// One row of the payroll's numeric table 1: years of service and the premium
// percentage for trusted staff ("C") and for the other employee types.
struct PrimaRow
{
    double years = 0;
    double pctTrusted = 0;
    double pctOther = 0;
};

// What the window holds when "Procesar" is pressed.
struct LoaderState
{
    bool historia = false;
    qint32 idTipPer = 0;
    QString tipPerNom;          // upper case
    int ejercicio = 0;          // of the working period; 0: none
    qint32 idPer = 0;
    QDate perIni, perFin;       // invalid: no working period
    QList<QDate> restDays;      // marked rest days, calendar order
    QDate historyStart;         // invalid: the company has none
    qint32 vacIncidenceType = 0;
    QList<PrimaRow> prima;
    bool includePrima = true;
};

// ---- Loaded once per opening of the window

QDate GetHistoryStartDate();
// 0 unless exactly one incidence type has the mnemonic 'VAC'.
qint32 GetVacIncidenceType();
QList<PrimaRow> LoadPrimaTable();

// Premium percentage by the seniority year in progress from start to end.
double PrimaPctForSeniority(QDate start, QDate end, const QString &tipoEmpleado, const QList<PrimaRow> &table);

// ---- Sheet columns the run writes (1-based)

inline constexpr int kColStatus = 4;     // D
inline constexpr int kColMessages = 6;   // F
inline constexpr int kColIdEmp = 30;     // AD
inline constexpr int kColExtra = 31;     // AE
inline constexpr int kOrange = 45, kGreen = 10, kRed = 3;

// The number a cell's text begins with (a number cell: its number), 0 when none.
double CellNumber(XlWorksheet &sheet, int row, int col);
// A date cell, a number read as a date serial, or a text written as a date;
// an invalid date otherwise.
QDate CellDate(XlWorksheet &sheet, int row, int col);
// Column A trimmed and in upper case; a number cell gives its digits.
QString CellCode(XlWorksheet &sheet, int row);

// Told after every row: row and last row.
using RowProgress = std::function<void(int row, int last)>;

struct ReviewResult
{
    bool clean = true;
    int orange = 0;
};
// Checks every row with a code and marks column F (orange) of each row to
// correct; AD and AE of every row whose employee passes. Reads the database only.
ReviewResult ReviewVacationRows(XlWorksheet &sheet, const LoaderState &s, int lastRow, const RowProgress &progress = {});

struct RegistrationResult
{
    int registered = 0;
    int refused = 0;
    int failedRow = 0;     // the row whose writing failed (0: none); the run stopped there
    QString reason;        // what happened, in Spanish
    QString error;         // the database's text for that failure
};
// Registers every row with a code, each row in its own transaction, after
// checking it once more against what earlier rows of this run wrote. A row
// whose writing fails is rolled back, marked "  ERROR" with the failure in F,
// and the run stops there. Call only after a clean review of the same sheet.
RegistrationResult RegisterVacations(XlWorksheet &sheet, const LoaderState &s, int lastRow,
                                     const RowProgress &progress = {});

// The annotated copy of the user's workbook: "<name>_Revisado.xlsx" next to it.
QString AnnotatedCopyPath(const QString &inputPath);

} // namespace vacload
