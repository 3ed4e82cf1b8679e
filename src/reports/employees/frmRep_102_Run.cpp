// The run behind "Generar Reporte" and the dialogs the window opens.

#include "frmRep_102.h"

#include "AnimationControl.h"
#include "ExcelCellHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "Rep102Sheet.h"
#include "Schema.h"
#include "ShellServices.h"
#include "TempTables.h"
#include "WindowPlacement.h"
#include "XlGlobals.h"
#include "XlHandOver.h"
#include "frmClsfCEN.h"

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

using namespace rep102;

namespace {

void releaseExcel()
{
    gXlSheet = nullptr;
    gXlBook = nullptr;
    gXlApp.reset();
}

} // namespace

void frmRep_102::cmdDoReport_Click()
{
    // Until the shared run frame is in, the same steps here: busy look, abort
    // cleared, every failure shown in the log window, the run's tables dropped.
    HourglassScope hourglass;
    SetFormBusy(true, cmdDoReport, anmDoReport);
    gAbort = false;
    RunOutcome outcome;
    QString failure;
    {
        TempTableGuard tables;
        try {
            const Options options = CollectOptions();
            RunData data;
            data.periodTypes = m_periodTypes;
            data.shifts = m_shifts;
            data.textNames = m_textNames;
            data.numNames = m_numNames;
            data.today = QDate::currentDate();
            RunHooks hooks;
            hooks.setProgressMax = [this](int max) {
                prgDoingReport->setMaximum(max);
                prgDoingReport->setValue(0);
            };
            hooks.step = [this](int value) {
                prgDoingReport->setValue(qMin(value, prgDoingReport->maximum()));
                DoEvents();
            };
            outcome = RunReport(tables, options, data, hooks);
            tables.dropAll();
        } catch (const std::exception &e) {
            failure = QString::fromStdString(e.what());
            releaseExcel();
        }
    }
    prgDoingReport->setValue(0);
    SetFormBusy(false, cmdDoReport, anmDoReport);
    if (!failure.isEmpty()) {
        ShowBitaco(this, failure, QStringLiteral("E R R O R"));
    } else if (outcome.excel) {
        try {
            gXlApp->setVisible(true);
            gXlSheet = gXlBook->worksheet(1);
            gXlSheet->select();
            if (outcome.aborted)
                WriteAbortedBanner(outcome.lastRow + 2, 2, 0, 0, QStringLiteral("Reporte ABORTADO"));
            XlHandOver::handOver(*gXlBook, fraRep_102->title().trimmed());
        } catch (const std::exception &e) {
            failure = QString::fromStdString(e.what());
        }
        releaseExcel();
        if (!failure.isEmpty())
            ShowBitaco(this, failure, QStringLiteral("E R R O R"));
    } else {
        ShowBitaco(this, NothingFoundText(), QStringLiteral("Reporte NO Generado"));
    }
    DoEvents();
}

void frmRep_102::cmdCNEClasif_Click()
{
    gRepMode = QString::number(cboCENNum->currentIndex());
    {
        frmClsfCEN dialog(this);
        ShowChild(gPosClsfCEN, this, &dialog);
    }
    if (gRepMode == QLatin1String("*")) {
        const int index = cboCENNum->currentIndex();
        FillCENCombo(cboCENNum, m_numNames);
        cboCENNum->setCurrentIndex(index);
        cboCENNum_Click();
    }
    // The window's own mode stays what Load made of it.
}
