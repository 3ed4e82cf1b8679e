#pragma once

// The anniversary report's run: employees by seniority, their entitlements under the
// 1970 and 2023 rules, integrated salary capped at 25 UMA and vacation balance, written
// into a 27-column sheet on gXlApp / gXlBook / gXlSheet. No window state: the window
// hands over its choices and the tables it loaded.

#include "Catalogs.h"
#include "SeniorityTables.h"

#include <QMap>
#include <QPair>
#include <QStringList>

#include <functional>

namespace seniority {

// Captions of the eight order options, in option order.
QStringList AnniversaryOrderCaptions();

// "Todos": the picked date; "Aniversario": the last day of the chosen month (index 0-11).
QDate AnniversaryCutOff(bool allMode, QDate picked, int monthIndex, int year);

struct AnniversaryRequest {
    bool allMode = true;
    QDate cutOff;
    int order = 2;                 // 1..8
    QString tickedTypeIds;         // "1/3/"
    QString tickedTypeNames;       // "SEMANAL, QUINCENAL"
    qint32 benefitTypeId = 0;      // 0: every benefit type
    qint32 departmentId = 0;       // 0: every department
    // Texts shown in the title line.
    QString monthText, yearText, benefitText, departmentText;
};

// What the window reads once when it opens.
struct AnniversaryData {
    BenefitTables tables;
    UMATable uma;
    bool hasUmaTable = false;
    QMap<qint32, QString> periodTypeNames;
    QMap<qint32, QPair<qint32, QString>> shifts;   // id -> number, description
};
// Loads everything above from the company on gCnn.
void LoadAnniversaryData(AnniversaryData &data);

enum class AnniversaryOutcome {
    Written,        // the sheet is on gXlBook, for the caller to hand over
    NothingFound,   // no employee qualified (also after an abort before the first)
    NoUmaTable,     // the company has no 'UMA' numeric table: nothing was computed
    NoMinimumWage,  // no minimum wage for the cut-off's year: nothing was computed
};

struct AnniversaryResult {
    AnniversaryOutcome outcome = AnniversaryOutcome::NothingFound;
    bool aborted = false;
    int employees = 0;
    int lastRow = 0;
    QString title;          // log-window title when nothing was written
    QString message;        // log-window text when nothing was written
};

// `progress` is called after every record (done, total); it may pump events, and
// gAbort set meanwhile stops the run before the next record.
AnniversaryResult RunAnniversaryReport(const AnniversaryRequest &request, const AnniversaryData &data,
                                       const std::function<void(int, int)> &progress = {});

// Group-count or total row below `row` (which advances): =COUNTA(A{first}:A{last}) and
// "+A{r}" for every row of the "r/" list.
void WriteSubtotalRow(int &row, const QString &caption, int firstRow, int lastRow, const QString &rowList);

// Default-table chains split like the benefit-table ones: completed years that ended
// before 2023 and from 2023 on.
QPair<QString, QString> SplitDefaultPriorTerms(QDate start, int years, bool trusted, const DefaultBenefits &table);

} // namespace seniority
