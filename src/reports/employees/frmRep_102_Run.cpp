// The run behind "Generar Reporte" and the dialogs the window opens.

#include "frmRep_102.h"

#include "AnimationControl.h"
#include "ExcelCellHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "Rep102Sheet.h"
#include "Schema.h"
#include "ReportRun.h"
#include "ShellDialogs.h"
#include "TempTables.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"
#include "WindowPlacement.h"
#include "XlHandOver.h"
#include "frmValidaRFC.h"

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

using namespace rep102;

void frmRep_102::cmdDoReport_Click()
{
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this](ReportRun &r) {
        const Options options = CollectOptions();
        RunData data;
        data.periodTypes = m_periodTypes;
        data.shifts = m_shifts;
        data.textNames = m_textNames;
        data.numNames = m_numNames;
        data.today = QDate::currentDate();
        r.onFailure(ReleaseWorkbook);
        r.nothingProduced(rep102::NothingFoundText());
        // Aborted before any row, this sheet says it found nobody, as its own abort does.
        r.whenStopped(rep102::NothingFoundText());
        RunHooks hooks;
        hooks.setProgressMax = [&r](int max) { r.setProgressMax(max); };
        hooks.step = [&r](int value) { r.step(value); };
        const RunOutcome outcome = RunReport(r.tables(), options, data, hooks);
        if (!outcome.excel)
            return; // nobody passed, or abort came first: the nothing-found message
        const QString title = fraRep_102->title().trimmed();
        gXlSheet = gXlBook->worksheet(1);
        DeliverWorkbook(r, title, outcome.aborted, outcome.lastRow);
    });
}

void frmRep_102::cmdValidaRFC_Click()
{
    frmValidaRFC tool(this);
    ShowChild(gPosValidaRFC, this, &tool);
}
