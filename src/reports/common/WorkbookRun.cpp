#include "WorkbookRun.h"

#include "ExcelCellHelpers.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "XlGlobals.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "WorkPulse.h"

#include <memory>

namespace {
void release()
{
    gXlSheet = nullptr;
    gXlBook = nullptr;
    gXlApp.reset();
}

// A dropped workbook of a million rows takes about a second to free: that goes on beside the
// window, which tells how the run ended meanwhile.
void drop()
{
    std::shared_ptr<XlApplication> app(gXlApp.release());
    gXlSheet = nullptr;
    gXlBook = nullptr;
    if (app)
        workpulse::leaveToEnd([app = std::move(app)]() mutable { app.reset(); });
}
} // namespace

void StartWorkbook(ReportRun &run)
{
    run.onFailure(drop);
    gXlApp = std::make_unique<XlApplication>();
    gXlApp->setVisible(false);
    gXlBook = gXlApp->addWorkbook();
    gXlSheet = gXlBook->worksheet(1);
}

void StartWorkbookFromModel(ReportRun &run, const QString &modelPath)
{
    run.onFailure(drop);
    gXlApp = std::make_unique<XlApplication>();
    gXlApp->setVisible(false);
    gXlBook = gXlApp->openWorkbook(modelPath);
    gXlBook->setPath(QString());
    gXlBook->touch();
    gXlSheet = gXlBook->worksheet(1);
    gXlSheet->activate();
}

void ReleaseWorkbook() { release(); }

void DeliverWorkbook(ReportRun &run, const QString &title, bool aborted, int lastRow, int bannerColumn,
                     std::function<void()> afterwards)
{
    // An aborted run that wrote nothing on its sheet has nothing to hand over.
    if (aborted && gXlSheet->usedArea().r1 == 0) {
        release();
        run.nothingProduced(AbortedBeforeOutputText());
        return;
    }
    run.deliver(
        [title, aborted, lastRow, bannerColumn] {
            gXlApp->setVisible(true);
            gXlSheet->select();
            if (aborted)
                WriteAbortedBanner(qMin(lastRow + 2, Xl::MaxRows), bannerColumn, 0, 0, QStringLiteral("Reporte ABORTADO"));
            XlHandOver::handOver(*gXlBook, title);
            release();
        },
        afterwards);
}
