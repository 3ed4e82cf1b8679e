// The run of the card registration: selection, records, workbook and file.

#include "frmRep_509.h"

#include "BankFiles.h"
#include "CardWorkbook.h"
#include "EmployeeCodes.h"
#include "ExcelCellHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "ShellDialogs.h"
#include "SqlText.h"
#include "TempTables.h"
#include "TextFile.h"
#include "SaveNames.h"
#include "WholeFile.h"
#include "WorkPulse.h"
#include "XlGlobals.h"
#include "XlHandOver.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <stdexcept>

using namespace cardreg;

namespace {

const QString kFileNotGenerated = QStringLiteral("Archivo NO Generado");
const QString kOpenBound = QString(30, QLatin1Char('z'));
const QString kLineBreak = QStringLiteral("\r\n");

QString refusedList(const QStringList &refused)
{
    return kLineBreak + kLineBreak + QStringLiteral(" Empleados NO Incluidos (datos que no caben en el archivo):") + kLineBreak
           + refused.join(kLineBreak);
}

void releaseExcel()
{
    gXlSheet = nullptr;
    gXlBook = nullptr;
    gXlApp.reset();
}

} // namespace

void frmRep_509::BuildTempTables(const QString &codeFrom, const QString &codeTo, const QDate &dateFrom,
                                 const QDate &dateTo, qint32 &rowCount, ReportRun &run)
{
    HourglassScope busy;
    const QString from = sql::dateLiteral(dateFrom), to = sql::dateLiteral(dateTo);
    run.createTempTable(
        QStringLiteral("AltaEmps01"),
        QStringLiteral("SELECT E.codigoempleado,E.nombre,E.apellidopaterno,E.apellidomaterno,E.direccion,E.poblacion,"
                       "ISNULL(E.estado,'') AS Estado,CAST(ISNULL(E.codigopostal,'') AS VARCHAR) AS CodPos,"
                       "E.cuentapagoelectronico,E.telefono,"
                       "E.sexo,E.fechanacimiento,E.estadocivil,E.tipoempleado,E.curpi,E.curpf,E.rfc,E.homoclave,"
                       "D.numerodepartamento"
                       " INTO #Temp_AltaEmps01 FROM dbo.nom10001 AS E LEFT OUTER JOIN dbo.nom10003 AS D"
                       " ON E.iddepartamento=D.iddepartamento WHERE (")
            + EmployeeCodeBetween(QStringLiteral("E.codigoempleado"), codeFrom, codeTo)
            + QStringLiteral(") AND ((estadoempleado='A' AND fechaalta>=") + from + QStringLiteral(" AND fechaalta<=")
            + to + QStringLiteral(") OR (estadoempleado='R' AND fechareingreso>=") + from
            + QStringLiteral(" AND fechareingreso<=") + to + QStringLiteral("))"));
    run.createTempTable(
        QStringLiteral("AltaEmps"),
        QStringLiteral("SELECT E.*,ISNULL(EF.Descripcion,'') AS DscEstado INTO #Temp_AltaEmps FROM #Temp_AltaEmps01 AS E"
                       " LEFT OUTER JOIN nomGenerales.dbo.SATCatEntidadFederativa AS EF"
                       " ON E.Estado COLLATE SQL_Latin1_General_CP1_CI_AI=EF.ClaveEstado COLLATE "
                       "SQL_Latin1_General_CP1_CI_AI"));
    rowCount = qint32(CountTableRows(QStringLiteral("#Temp_AltaEmps")));
}

void frmRep_509::runReport(ReportRun &run)
{
    const QString codeFrom = cmdCodInFi[0]->text();
    const QString codeTo = cmdCodInFi[1]->text().isEmpty() ? kOpenBound : cmdCodInFi[1]->text();
    const QDate dateFrom = dtpFecha[0]->date(), dateTo = dtpFecha[1]->date();
    run.whenStopped(AbortedBeforeOutputText(), kFileNotGenerated);

    qint32 count = 0;
    BuildTempTables(codeFrom, codeTo, dateFrom, dateTo, count, run);
    if (count <= 0) {
        run.nothingProduced(kLineBreak + QStringLiteral(" NO Hay Empleados:") + kLineBreak + kLineBreak + QString(10, QLatin1Char(' '))
                                + QStringLiteral("En Criterio Seleccionado"),
                            kFileNotGenerated);
        return;
    }

    const RegDefaults d = EnteredDefaults();
    const QString folder = d[12];
    const QString fileName = lblFileNameValor->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        run.nothingProduced(kLineBreak + QStringLiteral(" Ruta Inválida/Inaccesible:") + kLineBreak + kLineBreak
                                + QString(5, QLatin1Char(' ')) + folder,
                            kFileNotGenerated);
        return;
    }
    const QString path = QDir(folder).filePath(fileName);

    // Every record is built before anything is written: an employee whose data
    // do not fit the layout is named in the message, not written.
    std::vector<EmployeeRow> rows;
    std::vector<DetailRecord> records;
    QStringList refused;
    {
        sql::Recordset rs =
            gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_AltaEmps ORDER BY codigoempleado"));
        rows.reserve(size_t(rs.RecordCount()));
        records.reserve(size_t(rs.RecordCount()));
        sql::FieldReader fields(rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            EmployeeRow e = ReadEmployeeRow(fields);
            DetailRecord r = BuildDetail(e, d);
            if (!r.refusal.isEmpty()) {
                refused << QStringLiteral("   ") + e.code + QStringLiteral("  ") + e.firstNames + QLatin1Char(' ')
                               + e.paterno + QStringLiteral(":  ") + r.refusal;
                continue;
            }
            rows.push_back(std::move(e));
            records.push_back(std::move(r));
        }
    }
    if (records.empty()) {
        run.nothingProduced(kLineBreak + QStringLiteral(" NO Hay Empleados que se puedan Registrar") + refusedList(refused),
                            kFileNotGenerated);
        return;
    }
    if (!AskReplaceFile(folder, fileName, fraRep_509->title())) {
        run.nothingProduced(FileNotReplacedText(path), kFileNotGenerated);
        return;
    }

    run.onFailure(releaseExcel);
    gXlApp = std::make_unique<XlApplication>();
    gXlApp->setVisible(false);
    gXlBook = gXlApp->addWorkbook();
    WriteSheetHeader(WorkbookTitle(dateFrom, dateTo, codeFrom, codeTo));
    gXlSheet = gXlBook->worksheet(2);
    WriteRecordLayout();
    XlWorksheet *detail = gXlSheet;
    XlWorksheet *summary = gXlBook->worksheet(1);
    gXlSheet = summary;
    summary->select();

    const QString consecutive = txtDatos[2]->text();
    QStringList lines;
    lines.reserve(qsizetype(records.size()) + 1);
    lines << QString();   // the header, once the count is known
    run.setProgressMax(int(records.size()));
    int written = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (gAbort)
            break;
        WriteDetailRow(detail, kFirstDetailRow + written, records[i], rows[i], d);
        WriteSummaryRow(summary, kFirstSummaryRow + written, records[i], rows[i]);
        lines << records[i].line();
        ++written;
        run.step(written);
    }
    const bool aborted = gAbort;
    const int lastSummaryRow = kFirstSummaryRow + written - 1;
    WriteRecordFormulas(detail, kFirstDetailRow, kFirstDetailRow + written - 1);
    if (!aborted) {
        WriteHeaderRow(detail, gCompanyName, d, consecutive, written);
        lines[0] = HeaderLine(gCompanyName, d, consecutive, written);
    }

    const QString done = kLineBreak + QStringLiteral(" Alta de ") + QString::number(written) + QStringLiteral(" Emps:")
                         + kLineBreak + kLineBreak + QStringLiteral(" Archivo:") + kLineBreak + QString(5, QLatin1Char(' '))
                         + fileName + kLineBreak + kLineBreak + QStringLiteral(" Ruta:") + kLineBreak + QString(5, QLatin1Char(' '))
                         + folder;
    const QString notes = refused.isEmpty() ? QString() : refusedList(refused);
    // Both outputs are made whole before either takes its name, the registration file first
    // (a disk too full for it leaves no workbook). A workbook that cannot be saved, or an abort
    // answered while it is saved, leaves the registration file that was in the folder as it was.
    run.onFailure(releaseExcel);
    run.deliver(
        [aborted, lastSummaryRow, path, fileName, lines = std::move(lines)] {
            // The file stays open up to the commit: its name is never opened again, so nothing
            // put under it meanwhile is taken for it.
            // What became of the file that was there is worded once the save is over, from the
            // folder: another program may have changed it meanwhile.
            files::WholeFile bankFile(path);
            if (!aborted && !(bankFile.create() && bankFile.write(files::lineBytes(lines))))
                throw std::runtime_error((QStringLiteral("No se pudo escribir el archivo ") + path + QStringLiteral(": ")
                                          + bankFile.error() + bankFile.earlierFileNote())
                                             .toStdString());
            gXlSheet = gXlBook->worksheet(1);
            gXlSheet->select();
            if (aborted)
                WriteAbortedBanner(lastSummaryRow + 2, 2, 0, 0, QStringLiteral("Reporte ABORTADO"));
            QString book;
            try {
                book = XlHandOver::save(*gXlBook, ReportTitle().trimmed());
            } catch (const XlException &e) {
                if (aborted)
                    throw;
                throw std::runtime_error((e.message() + kLineBreak + kLineBreak + QStringLiteral(" Tampoco se escribió el archivo ")
                                          + fileName + bankFile.earlierFileNote())
                                             .toStdString());
            }
            // An abort answered while the file waits for its folder's turn keeps nothing of the
            // run: the workbook saved a moment ago goes too, where its name still names it.
            const files::NameMark bookSaved = files::NameMark::of(book);
            bool committed = aborted;
            try {
                committed = committed || bankFile.commit();
            } catch (const workpulse::Stopped &) {
                files::removeIfItIs(book, bookSaved);
                throw;
            }
            if (!committed)
                throw std::runtime_error((QStringLiteral("No se pudo escribir el archivo ") + path + QStringLiteral(": ")
                                          + bankFile.error() + bankFile.earlierFileNote() + kLineBreak + kLineBreak
                                          + QStringLiteral(" El libro de revisión sí se guardó:") + kLineBreak
                                          + QString(5, QLatin1Char(' ')) + book)
                                             .toStdString());
            XlHandOver::open(book, *gXlBook);
            releaseExcel();
        },
        [this, aborted, done, notes, d] {
            // The window's values are kept once the file and the workbook are: a program folder
            // that takes no file (a read-only share) costs them, not the registration. Told before
            // the refused employees, whose list can be long.
            const QString defaults = AppFile(cardreg::DefaultsFileName());
            const files::NameMark defaultsBefore = files::NameMark::of(defaults);
            QString why, unsaved;
            if (!cardreg::SaveDefaults(d, &why))
                unsaved = kLineBreak + kLineBreak + QStringLiteral(" Los valores de la ventana NO se guardaron:") + kLineBreak
                          + QString(5, QLatin1Char(' ')) + QStringLiteral("No se pudo escribir ") + cardreg::DefaultsFileName()
                          + QStringLiteral(": ") + why + files::keptFileNote(defaults, defaultsBefore);
            if (!aborted) {
                gBitacoInfo = unsaved.isEmpty();
                ShowLogWindow(this, done + unsaved + notes, QStringLiteral("Proceso Terminado"));
            } else if (!unsaved.isEmpty()) {
                // An aborted run closes without a message, but values not kept must not go unsaid.
                gBitacoInfo = false;
                ShowLogWindow(this, unsaved.mid(kLineBreak.size()), QStringLiteral("Reporte ABORTADO"));
            }
        });
}
