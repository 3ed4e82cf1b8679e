#pragma once

// The checking workbook of the card registration: the summary sheet
// ("RESUMEN") and the detail sheet ("DETALLE") whose formulas rebuild each
// record of the file in the column "FINAL".

#include "CardRecord.h"

class XlWorksheet;

namespace cardreg {

inline constexpr int kFinalColumn = 46;   // AT
inline constexpr int kFirstDetailRow = 6;
inline constexpr int kFirstSummaryRow = 5;

// Title of the summary sheet: dates "yyyy/mm/dd" and the code range when one is used.
QString WorkbookTitle(const QDate &from, const QDate &to, const QString &codeFrom, const QString &codeTo);

// The two sheets of gXlBook named and prepared; the summary sheet's top rows.
// Leaves the summary sheet in gXlSheet, selected.
void WriteSheetHeader(const QString &title);
// Rows 1 to 5 and the columns of the detail sheet, which must be gXlSheet.
void WriteRecordLayout();

// The formulas of detail row r: the three partial records (k = 1..3) and the
// whole record; and the header record's formula (cell AT5).
QString PartialFormula(int k, int row);
QString RecordFormula(int row);
QString HeaderFormula();

// One employee's row of the detail sheet: the 42 fields in A to AP.
void WriteDetailRow(XlWorksheet *detail, int row, const DetailRecord &r, const EmployeeRow &e, const RegDefaults &d);
// The formulas AQ to AT of the detail rows firstRow to lastRow.
void WriteRecordFormulas(XlWorksheet *detail, int firstRow, int lastRow);
// One employee's row of the summary sheet.
void WriteSummaryRow(XlWorksheet *summary, int row, const DetailRecord &r, const EmployeeRow &e);
// Row 3 of the detail sheet (the header record's values) and its formula.
void WriteHeaderRow(XlWorksheet *detail, const QString &companyName, const RegDefaults &d,
                    const QString &consecutive, int records);

} // namespace cardreg
