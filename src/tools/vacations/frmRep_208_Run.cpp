/*
 * Handles a Procesar press. It first checks the path, the 'VAC' type and the replacement of the
 * marked copy, then, inside a ReportRun, opens the workbook and reviews every row, registering
 * them only if the review is clean. The workbook lives in the gXlApp, gXlBook and gXlSheet globals
 * until releaseExcel, which also runs on any thrown failure. Unless the workbook cannot be read,
 * the marked sheet is saved as the copy. The message then gives the registered and refused rows,
 * the rows to correct, or the row where registration stopped.
 */
#include "frmRep_208.h"

#include "Globals.h"
#include "OfficeConvert.h"
#include "ReportRun.h"
#include "ShellDialogs.h"
#include "ShellServices.h"
#include "XlGlobals.h"
#include "XlLegacyReader.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace vacload;

namespace {

// Messages use CR LF line breaks.
const QString kCrLf = QStringLiteral("\r\n");

void releaseExcel()
{
    // The sheet and workbook globals are cleared before the application they come from is reset.
    gXlSheet = nullptr;
    gXlBook = nullptr;
    gXlApp.reset();
}

} // namespace

void frmRep_208::cmdDoReport_Click()
{
    const QString path = txtFileToLoad->text().trimmed();
    QString lockFile;
    // An open workbook is refused before anything else; lockFile is passed to LockFileNote for the
    // message.
    if (IsFileLocked(path, &lockFile)) {
        ShowBitaco(this, QStringLiteral("Archivo: ") + kCrLf + kCrLf + path + kCrLf + kCrLf
                             + QStringLiteral("ESTA ABIERTO. CIERRELO") + LockFileNote(lockFile));
        return;
    }
    // Only an .xlsx path, or one IsXlsPath accepts, goes on.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) && !IsXlsPath(path)) {
        ShowBitaco(this, kCrLf + QStringLiteral("     El Archivo debe ser un Libro de Excel (.xlsx ó .xls):") + kCrLf + kCrLf + path);
        return;
    }
    // Incidences of type 0 would be corrupt payroll data.
    if (!m_historia && m_idTipIncVac == 0) {
        ShowBitaco(this, kCrLf + QStringLiteral("     NO existe (o está repetido) el Tipo de Incidencia 'VAC'.") + kCrLf
                             + QStringLiteral("     NO se puede Registrar Vacaciones del Periodo VIGENTE."));
        return;
    }
    // AskReplaceFile must accept the copy's path before the run starts; a refusal ends here with
    // nothing read.
    const QString copyPath = AnnotatedCopyPath(path);
    const QFileInfo copy(copyPath);
    if (!AskReplaceFile(copy.absolutePath(), copy.fileName(), fraRep_208->title())) {
        ShowBitaco(this, FileNotReplacedText(copyPath));
        return;
    }
    ReportRun run({cmdDoReport, anmDoReport, prgDoingReport});
    run.execute([this, &path, &copyPath](ReportRun &r) { runLoad(r, path, copyPath); });
}

void frmRep_208::runLoad(ReportRun &run, const QString &path, const QString &copyPath)
{
    // The run cannot be interrupted half-way through a registration.
    cmdAbortar->hide();
    // From here, a thrown failure releases the workbook globals through the run.
    run.onFailure(releaseExcel);
    // The state is taken once, as a value, so the rows are checked and registered against the same
    // controls' values.
    const LoaderState state = loaderState();
    const QString fileName = QFileInfo(path).fileName();

    gXlApp = std::make_unique<XlApplication>();
    if (IsXlsPath(path)) {
        // An old workbook gives its values to a new one; the marked copy is saved as .xlsx.
        gXlBook = gXlApp->addWorkbook();
        try {
            // Values are read into sheet 1 of the new workbook. A read failure releases the
            // workbook and reports saveAsCurrentFormatText's message with no copy saved.
            ReadXlsValues(path, *gXlBook->worksheet(1));
        } catch (const XlException &e) {
            releaseExcel();
            run.nothingProduced(files::saveAsCurrentFormatText(path, e.message()));
            return;
        }
    } else {
        try {
            gXlBook = gXlApp->openWorkbook(path);
        } catch (const XlException &e) {
            // An .xlsx that cannot be opened is rethrown with its path, so the run's failure
            // handling, releaseExcel included, takes over.
            throw XlException(QStringLiteral("No se pudo leer el Libro ") + path + QStringLiteral(":  ") + e.message());
        }
    }
    gXlSheet = gXlBook->worksheet(1);
    const XlArea used = gXlSheet->usedArea();
    // A used area whose r1 is not above 0 gives last 0; otherwise its last row bounds both passes.
    const int last = used.r1 > 0 ? used.r2 : 0;

    // Progress is in percent: row 45 of 180 steps to 25, and with last 0 it is 100.
    const auto progress = [&run](int row, int lastRow) { run.step(lastRow > 0 ? row * 100 / lastRow : 100); };
    lblDoingReport->setText(QStringLiteral("Revisando:  ") + fileName);
    run.setProgressMax(100);
    const ReviewResult review = ReviewVacationRows(*gXlSheet, state, last, progress);

    QString text;
    RegistrationResult done;
    // Registration runs only when the review found no row to correct.
    if (review.clean) {
        lblDoingReport->setText(QStringLiteral("Cargando:  ") + fileName);
        run.setProgressMax(100);
        // Only for the current period, an empty #Temp_IDs with one INT column Id, typed from
        // nom10014's id, is created before any row is registered.
        if (!state.historia)
            run.createTempTable(QStringLiteral("IDs"), QStringLiteral("SELECT CAST(idtcontrolvacaciones AS INT) AS Id INTO "
                                                                      "#Temp_IDs FROM dbo.nom10014 WHERE 1=0"));
        done = RegisterVacations(*gXlSheet, state, last, progress);
        // The processed count is registered plus refused rows, shown under the current tab's
        // caption.
        text = QStringLiteral("Se Procesaron  (") + QString::number(done.registered + done.refused)
               + QStringLiteral(") Empleados para Vacaciones") + kCrLf + kCrLf + QString(10, u' ')
               + sstVacaciones->tabText(sstVacaciones->currentIndex()) + kCrLf;
        if (done.registered > 0)
            text += kCrLf + QStringLiteral("  ") + QString::number(done.registered) + QStringLiteral("  Registrados (Renglones Verde)");
        if (done.refused > 0)
            text += kCrLf + QStringLiteral("  ") + QString::number(done.refused) + QStringLiteral("  No Aceptados (Renglones Rojo)");
    } else {
        text = QStringLiteral("Revise '(") + QString::number(review.orange) + QStringLiteral(") Renglones Naranja' en la Hoja y Corrija");
    }
    // A1 is selected before the copy is saved.
    gXlSheet->cells(1, 1).select();
    // Rows already registered stay registered: a copy that cannot be saved must
    // not turn their report into a bare error.
    QString where = kCrLf + kCrLf + QStringLiteral("     Hoja con las marcas:") + kCrLf + QStringLiteral("     ") + copyPath;
    try {
        gXlBook->saveAs(copyPath);
    } catch (const std::exception &e) {
        where = kCrLf + kCrLf + QStringLiteral("     NO se pudo guardar la Hoja con las marcas (") + copyPath
                + QStringLiteral("):") + kCrLf + QStringLiteral("     ") + QString::fromUtf8(e.what());
    }
    // The workbook globals are released before any message is shown.
    releaseExcel();

    if (done.failedRow > 0) {
        // Rows are registered one by one: those before the stop stay, each whole, and a
        // new run of the same sheet marks them orange, so the clerk must know how many.
        const QString again = state.historia ? QStringLiteral("'Vacaciones YA Registradas'")
                                             : QStringLiteral("'Empleado tiene Incidencias'");
        run.nothingProduced(kCrLf + QStringLiteral("     El Renglón ") + QString::number(done.failedRow)
                                + QStringLiteral(" NO se pudo Registrar.") + kCrLf + QStringLiteral("     ") + done.reason + kCrLf
                                + QStringLiteral("     La carga se detuvo ahí: no se escribió nada de ese renglón ni de los siguientes.")
                                + kCrLf + QStringLiteral("     Quedaron Registrados ") + QString::number(done.registered)
                                + QStringLiteral(" renglones anteriores (Renglones Verde), cada uno completo.") + kCrLf
                                + QStringLiteral("     Si procesa la Hoja otra vez, esos renglones saldrán en Naranja (") + again
                                + QStringLiteral("): quítelos de la Hoja antes.")
                                + kCrLf + kCrLf + QStringLiteral("     ") + text + where + kCrLf + kCrLf
                                + QStringLiteral("     Detalle técnico:") + kCrLf + QStringLiteral("     ") + done.error,
                            RunFailedTitle());
    } else if (review.clean) {
        QWidget *window = this;
        const QString message = kCrLf + QStringLiteral("     ") + text + where;
        run.deliver([window, message] {
            gBitacoInfo = true;
            ShowBitaco(window, message, QString());
        });
    } else {
        // A review with orange rows produces only the count to correct and where the marked copy
        // is.
        run.nothingProduced(kCrLf + QStringLiteral("     ") + text + where, RunFailedTitle());
    }
}
