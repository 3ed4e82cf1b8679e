#pragma once

// The human-resources workbook written through the Excel layer: the sheet
// header, employee rows, group counts, the assessment sheets and the concepts
// list, and the run that drives them over #Temp_Emps. The window only collects
// the options and hosts the run.

#include "Rep102Data.h"

#include <functional>

namespace rep102 {

// What the run reads besides the options: the window's lists.
struct RunData
{
    TextGrid periodTypes;   // (1 id, 2 name)
    TextGrid shifts;        // (1 id, 2 number, 3 description)
    QStringList textNames;  // [1..3]
    QStringList numNames;   // [1..5]
    QDate today;
};

struct RunHooks
{
    std::function<void(int)> setProgressMax;
    // Progress to value and one turn of the event loop.
    std::function<void(int)> step;
};

struct RunOutcome
{
    bool excel = false;    // a workbook was made (at least one employee written)
    bool aborted = false;
    int lastRow = 5;
};

// The whole run over a made workbook: selection, rows, groups, totals and the
// additions. gAbort is read at every record. The workbook is left in gXlBook.
RunOutcome RunReport(TempTableGuard &tables, const Options &options, const RunData &data, const RunHooks &hooks);

// The nothing-found text of the log window.
QString NothingFoundText();

void WriteSheetHeader(const Options &options, const RunData &data);
void WriteRowCells(const QList<Cell> &cells, int row);
void WriteSubtotalRow(int &row, const QString &label, int firstRow, int lastRow, const QString &rowList);
void PrepareAssessmentSheets();
void WriteAssessmentEmployee(int &row, const QStringList &cells);
void WriteAssessmentCatalogs();
void WriteConceptsList(int &row);

} // namespace rep102
