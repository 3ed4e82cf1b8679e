#pragma once

// The workbook side of a report run that writes one sheet through gXlApp:
// made at the start of the sheet, dropped when the run fails, and at the end
// handed to the user (marked "Reporte ABORTADO" below the last row after an
// abort).

#include <QString>

#include <functional>

class ReportRun;

// A new invisible workbook in gXlApp / gXlBook, gXlSheet its first sheet; a
// failure of the run releases it.
void StartWorkbook(ReportRun &run);
// The same with a new workbook made from the model workbook at modelPath (the
// model itself is read only; the new book has no path of its own).
void StartWorkbookFromModel(ReportRun &run, const QString &modelPath);
// Lets go of gXlSheet, gXlBook and gXlApp (a saved or dropped workbook).
void ReleaseWorkbook();
// At the end of the run: the workbook saved and handed over under title.
// The banner goes two rows below lastRow, in bannerColumn; then, once the
// workbook is handed over, afterwards runs (a closing message).
void DeliverWorkbook(ReportRun &run, const QString &title, bool aborted, int lastRow, int bannerColumn = 2,
                     std::function<void()> afterwards = {});
