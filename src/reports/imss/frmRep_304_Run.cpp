// The run of the salary-modification notices: the salary changes of the
// period, one notice per change, and the IDSE file, the SUA file or the sheet.

#include "frmRep_304.h"

#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FixedWidth.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "ReportRun.h"
#include "ShellDialogs.h"
#include "SqlText.h"
#include "TempTables.h"
#include "TextFile.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <stdexcept>

using namespace salarymods;

namespace {

// All messages of a run use CR LF line breaks.
const QString kCrLf = QStringLiteral("\r\n");
QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

struct SheetColumn
{
    const char *title;
    double width;
    const char *format;   // "@" for text
    bool centred;
};
// Eleven columns, A to K, matching the header loop and the bordered range A4:K4; rows write every
// column except 4, which receives only the total count.
const SheetColumn kSheetColumns[11] = {
    {"Num Sec", 5, "###0_);[RED](###0);###0_)", false},
    {"Número de Seguridad Social", 11, "@", false},
    {"D", 2, "@", false},
    {"Clave Unica de Reg Poblacional", 13, "@", false},
    {"Nombre del Asegurado", 30, "@", false},
    {"Salario Base", 10, "#,##0.00_);[RED](#,##0.00);#,##0.00_)", false},
    {"Tip Tra", 3, "@", true},
    {"Tip Sal", 3, "@", true},
    {"Jornada Redu", 7, "@", true},
    {"Fecha Movto", 8, "@", false},
    {"Clave del Trabajador", 10, "@", false}};

// A null field reads as empty text rather than failing.
QString text(const sql::Recordset &rs, const char *column)
{
    const sql::Field f = rs.Fields(QLatin1String(column));
    return f.isNull() ? QString() : f.text();
}

// The current salaries of one base and the history rows of the same kind that
// do not repeat them.
void kindTables(ReportRun &run, const QString &base, const QString &kind, const QString &dateColumn,
                const QString &salaryColumn, const QString &from, const QString &to)
{
    // Builds #Temp_Emps followed by the base letter from employees whose current salary of this
    // kind is nonzero and dated within the range, labelling each row with the kind letter; base
    // "F" is labelled 'I'.
    run.createTempTable(QStringLiteral("Emps") + base,
                        QStringLiteral("SELECT idempleado,") + dateColumn + QStringLiteral(" as fecha,") + salaryColumn
                            + QStringLiteral(" as sueldo,'") + kind + QStringLiteral("' as tiposueldo into #Temp_Emps")
                            + base + QStringLiteral(" FROM dbo.nom10001 WHERE basecotizacionimss='") + base
                            + QStringLiteral("' And ") + dateColumn + QStringLiteral(">=") + from
                            + QStringLiteral(" And ") + dateColumn + QStringLiteral("<=") + to + QStringLiteral(" And ")
                            + salaryColumn + QStringLiteral("<>0"));
}

// Must run after kindTables for the same base, since it reads #Temp_Emps of that base to leave out
// history rows with the same employee and date, so a current salary that also sits in the history
// counts once.
void historyTable(ReportRun &run, const QString &base, const QString &kind, const QString &from, const QString &to)
{
    run.createTempTable(QStringLiteral("ModSalHis") + base,
                        QStringLiteral("SELECT idempleado,fecha,sueldo,tiposueldo into #Temp_ModSalHis") + base
                            + QStringLiteral(" FROM dbo.nom10019 as MS WHERE fecha>=") + from
                            + QStringLiteral(" And fecha<=") + to + QStringLiteral(" And sueldo<>0 And tiposueldo='")
                            + kind + QStringLiteral("' And NOT EXISTS (SELECT idempleado FROM #Temp_Emps") + base
                            + QStringLiteral(" as T WHERE MS.idempleado=T.idempleado And MS.fecha=T.fecha)"));
}

// Empty when nothing was refused, so callers can append it unconditionally.
QString refusedList(const QStringList &refused)
{
    return refused.isEmpty() ? QString()
                             : kCrLf + kCrLf + QStringLiteral(" Avisos NO Incluidos (datos que no caben en el archivo):")
                                   + kCrLf + refused.join(kCrLf);
}

} // namespace

// Kind 1 joins only the mixed and variable tables (four in all); kind 2 adds the fixed base with
// integrated salaries, six tables unioned into #Temp_ModSal, whose row count is returned.
int frmRep_304::BuildTempTables(int kind, const QDate &first, const QDate &last, ReportRun &run)
{
    HourglassScope busy;
    const QString from = sql::dateLiteral(first), to = sql::dateLiteral(last);
    kindTables(run, QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("cfechasueldomixto"),
               QStringLiteral("csueldomixto"), from, to);
    kindTables(run, QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("fechasueldovariable"),
               QStringLiteral("sueldovariable"), from, to);
    if (kind == 2)
        kindTables(run, QStringLiteral("F"), QStringLiteral("I"), QStringLiteral("fechasueldointegrado"),
                   QStringLiteral("sueldointegrado"), from, to);
    historyTable(run, QStringLiteral("M"), QStringLiteral("M"), from, to);
    historyTable(run, QStringLiteral("V"), QStringLiteral("V"), from, to);
    if (kind == 2)
        historyTable(run, QStringLiteral("F"), QStringLiteral("I"), from, to);
    QString all = QStringLiteral("SELECT * INTO #Temp_ModSal FROM #Temp_EmpsM UNION ALL SELECT * FROM #Temp_ModSalHisM"
                                 " UNION ALL SELECT * FROM #Temp_EmpsV UNION ALL SELECT * FROM #Temp_ModSalHisV");
    if (kind == 2)
        all += QStringLiteral(" UNION ALL SELECT * FROM #Temp_EmpsF UNION ALL SELECT * FROM #Temp_ModSalHisF");
    run.createTempTable(QStringLiteral("ModSal"), all);
    return int(CountTableRows(QStringLiteral("#Temp_ModSal")));
}

void frmRep_304::writeSheetHeader(const QString &subtitle)
{
    UseFirstSheetOnly(8, 15);
    gXlSheet->setName(QStringLiteral("Modifs Salario"));
    // Text columns are given no number format; the others take the one from the table.
    for (int c = 0; c < 11; ++c) {
        const SheetColumn &col = kSheetColumns[c];
        const bool isText = QLatin1String(col.format) == QLatin1String("@");
        FormatColumn(c + 1, col.width, isText, isText ? QString() : QString::fromLatin1(col.format), false,
                     col.centred, 0, false, QString::fromUtf8(col.title), 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 1, 14, QStringLiteral("Comunicacion de Modificacion de Salarios en Dispositivo Magnetico"),
                      12, subtitle, 8, 11, true, row, true, 0);
    // A thick line under row 4 closes the header; data rows start at row 5.
    XlBorder bottom = gXlSheet->range(QStringLiteral("A4:K4")).borders(Xl::EdgeBottom);
    bottom.setLineStyle(Xl::Continuous);
    bottom.setWeight(Xl::Thick);
    SelectCells(1, 1);
}

void frmRep_304::runReport(ReportRun &run)
{
    // The combo is 0-based and the grid 1-based, so the first entry is grid row 1, with its id in
    // column 1 and the registration number in column 2.
    const int regIndex = cboRegPat->currentIndex() + 1;
    const qint64 regId = m_registrations(1, regIndex).toLongLong();
    const QString regNumber = m_registrations(2, regIndex);
    const QString guideText = txtNumGuia->text();
    const int guide = int(fixedwidth::NumericValue(guideText));
    const Currency typedUma = Currency::fromDouble(fixedwidth::NumericValue(txtUMA->text()));
    const int kind = optTipSal[0]->isChecked() ? 1 : 2;
    // In the bimonthly kind the range collapses to the single application date, so only changes
    // dated that day count.
    const QDate first = kind == 1 ? ApplicationDate() : dtpFecha[0]->date();
    const QDate last = kind == 1 ? ApplicationDate() : dtpFecha[1]->date();
    const int format = m_format;
    const QString folder = lblPathValor->text().trimmed();
    const QString fileName = lblFileNameTxt->text();
    const QString typedName = txtNomArTxt->text().trimmed();
    // The name may have been pasted past the box's key filter.
    if (format == 1 || format == 2) {
        if (const QString problem = files::fileNameProblem(typedName); !problem.isEmpty()) {
            run.nothingProduced(kCrLf + QLatin1Char(' ') + problem + QLatin1Char(':') + kCrLf + kCrLf + spaces(5)
                                    + typedName,
                                QStringLiteral("Nombre de Archivo Inválido"));
            return;
        }
    }

    // What a text file's run says after an abort, here with the notices counted so far.
    const QString caption = format >= 1 && format <= 3 ? optFormato[format - 1]->text() : QString();
    const auto where = [&](const QString &mark) {
        return kCrLf + kCrLf + QStringLiteral(" Archivo:") + kCrLf + spaces(5) + fileName + mark + kCrLf + kCrLf
               + QStringLiteral(" Ruta:") + kCrLf + spaces(5) + folder;
    };
    const auto counted = [&](int written) {
        return kCrLf + QLatin1Char(' ') + QString::number(written) + QStringLiteral(" Registros:") + kCrLf + kCrLf
               + spaces(10) + caption;
    };
    const QString untouched = kCrLf + kCrLf + QStringLiteral(" El archivo NO se escribió; el destino queda sin cambios.");
    const QString abortedTitle = QStringLiteral("Proceso  ...ABORTADO...");
    // Registered before any work so that an abort during the temp tables already reports a text
    // run that wrote nothing.
    if (format == 1 || format == 2)
        run.whenStopped(counted(0) + where(QStringLiteral(" **ABORTADO**")) + untouched, abortedTitle);

    // With no rows the run ends before the folder is checked.
    if (BuildTempTables(kind, first, last, run) <= 0) {
        run.nothingProduced(kCrLf + QStringLiteral(" NO Hay Movimientos:") + kCrLf + kCrLf + spaces(10)
                            + QStringLiteral("En Criterio Seleccionado"));
        return;
    }
    const bool textFile = format == 1 || format == 2;
    // The file name is the label's, already uppercased with ".txt".
    const QString path = textFile ? QDir(folder).filePath(fileName) : QString();
    if (textFile && (folder.isEmpty() || !QFileInfo(folder).isDir())) {
        run.nothingProduced(kCrLf + QStringLiteral(" Ruta Inválida/Inaccesible:") + kCrLf + kCrLf + spaces(5) + folder);
        return;
    }

    QString select = QStringLiteral("SELECT E.idempleado,E.codigoempleado,E.nombrelargo,E.numerosegurosocial,"
                                    "E.basecotizacionimss,T.sueldo,T.fecha,T.tiposueldo");
    // Only the IDSE line needs the name parts and contract type; ISNULL turns a missing type into
    // '', which WorkerType maps to '0'.
    if (format == 1)
        select += QStringLiteral(",E.apellidopaterno,E.apellidomaterno,E.nombre,ISNULL(E.tipocontrato,'') AS TipCont");
    // Only employees of the chosen registration hired before the first date qualify; one hired on
    // that date is left out.
    select += QStringLiteral(" FROM dbo.nom10001 as E INNER JOIN #Temp_ModSal as T ON E.idempleado=T.idempleado"
                             " WHERE E.cidregistropatronal=")
              + sql::number(regId) + QStringLiteral(" And E.fechaalta<") + sql::dateLiteral(first)
              // The salary history has no key of its own: two changes of one day and kind are
              // told apart by their salary, so that the file is the same however the server reads them.
              + QStringLiteral(" ORDER BY E.codigoempleado,E.idempleado,T.fecha,T.tiposueldo,T.sueldo");
    sql::Recordset rs = gCnn.OpenRecordset(select);

    int sheetRow = 4;
    if (format == 3) {
        StartWorkbook(run);
        // The last character of the registration is split off with a hyphen, so "ABCDEFGHIJK" is
        // shown as "ABCDEFGHIJ-K".
        writeSheetHeader(QStringLiteral("Registro Patronal: ") + regNumber.left(regNumber.size() - 1)
                         + QLatin1Char('-') + regNumber.right(1) + spaces(5) + QStringLiteral("Número de Guía: ")
                         + guideText);
    }

    // Serves both as the check on the typed UMA and as the first-date baseline that UmaForNotice
    // compares later dates against.
    const Currency umaOnFirst = ValueForDate(first, m_uma);
    // A hand-typed UMA above the published one lets salaries past the legal ceiling through.
    QString umaNote;
    // No note is given when the table lacks the first date's year, since there is nothing
    // published to compare against.
    if (!MissingUMAYear(first, m_uma) && typedUma != umaOnFirst)
        umaNote = kCrLf + kCrLf + QStringLiteral(" La UMA capturada (") + typedUma.toString(2)
                  + QStringLiteral(") NO es la publicada para el ") + first.toString(QStringLiteral("yyyy-MM-dd"))
                  + QStringLiteral(" (") + umaOnFirst.toString(2)
                  + QStringLiteral("): los sueldos de esa fecha se toparon con la capturada.");
    QStringList lines, refused;
    int written = 0, processed = 0;
    run.setProgressMax(100);
    const int total = rs.RecordCount();
    for (; !rs.Eof(); rs.MoveNext()) {
        // The abort flag is checked before each row, so rows already handled stay in lines,
        // refused or the sheet.
        if (gAbort)
            break;
        const QString base = text(rs, "basecotizacionimss").trimmed();
        const QString type = text(rs, "tiposueldo").trimmed();
        // Rows whose base and salary type are not single matching letters are skipped but still
        // advance the progress.
        if (base.size() == 1 && type.size() == 1 && IsNotice(base[0], type[0])) {
            Notice n;
            n.registration = regNumber;
            n.nss = text(rs, "numerosegurosocial");
            n.code = text(rs, "codigoempleado");
            n.nombreLargo = text(rs, "nombrelargo");
            n.salaryType = type[0];
            n.date = rs.Fields(QStringLiteral("fecha")).toDate();
            // Each notice is capped with the UMA of its own date, so a UMA change inside the range
            // caps later notices differently.
            const Currency uma = UmaForNotice(n.date, first, typedUma, ValueForDate(n.date, m_uma), umaOnFirst);
            n.salary = CappedSalary(rs.Fields(QStringLiteral("sueldo")).toCurrency(), uma);
            if (format == 3) {
                // The sheet refuses nothing; the sequence in column 1 is sheetRow - 4, so the
                // first notice is number 1.
                ++written;
                ++sheetRow;
                const QString nss = n.nss.trimmed();
                gXlSheet->cells(sheetRow, 1).setValue(sheetRow - 4);
                // The first ten NSS characters go in column B and the eleventh in column C.
                gXlSheet->cells(sheetRow, 2).setValue(nss.left(10));
                gXlSheet->cells(sheetRow, 3).setValue(nss.mid(10, 1));
                gXlSheet->cells(sheetRow, 5).setValue(n.nombreLargo);
                gXlSheet->cells(sheetRow, 6).setValue(n.salary.toDouble());
                gXlSheet->cells(sheetRow, 7).setValue(QStringLiteral("1"));
                gXlSheet->cells(sheetRow, 8).setValue(QString(SalaryTypeDigit(n.salaryType)));
                gXlSheet->cells(sheetRow, 9).setValue(QStringLiteral("0"));
                gXlSheet->cells(sheetRow, 10).setValue(n.date.toString(QStringLiteral("ddMMyyyy")));
                gXlSheet->cells(sheetRow, 11).setValue(n.code);
            } else {
                if (format == 1) {
                    n.paterno = text(rs, "apellidopaterno");
                    n.materno = text(rs, "apellidomaterno");
                    n.nombre = text(rs, "nombre");
                    n.tipCont = text(rs, "TipCont");
                }
                const Line l = format == 1 ? IdseLine(n, guide) : SuaLine(n);
                if (l.refusal.isEmpty()) {
                    lines << l.text;
                    ++written;
                } else {
                    // Each refused notice is listed by code, name, date and reason for the final
                    // message.
                    refused << spaces(3) + n.code.trimmed() + QStringLiteral("  ") + n.nombreLargo.trimmed()
                                   + QStringLiteral(" (") + n.date.toString(QStringLiteral("dd/MM/yyyy"))
                                   + QStringLiteral("):  ") + l.refusal;
                }
            }
        }
        ++processed;
        // With 50 of 200 rows done the bar shows 25; an empty recordset shows 100.
        run.step(total > 0 ? int(qint64(processed) * 100 / total) : 100);
    }
    // Captured before the recordset is closed, so the outcome below reflects the loop's own stop.
    const bool aborted = gAbort;
    rs.Close();

    // Format and guide are saved on every run that gets this far, aborted or not.
    m_defaults.format = format;
    m_defaults.guide = guideText;
    if (format == 3) {
        // The total row, "Total" in B and the count in D, is written only for a complete run that
        // produced rows.
        if (!aborted && written > 0) {
            gXlSheet->cells(sheetRow + 1, 2).setValue(QStringLiteral("Total"));
            gXlSheet->cells(sheetRow + 1, 4).setValue(written);
        }
        SaveDefaults(m_defaults);
        std::function<void()> afterwards;
        if (!umaNote.isEmpty())
            afterwards = [this, umaNote] {
                gBitacoInfo = true;
                // The note begins with two line breaks; dropping the first leaves one blank line
                // before the text.
                ShowLogWindow(this, umaNote.mid(kCrLf.size()), QStringLiteral("Proceso Terminado"));
            };
        DeliverWorkbook(run, ReportTitle().trimmed(), aborted, sheetRow, 2, afterwards);
        return;
    }

    // A text file reaches its destination whole or not at all: never after an
    // abort, never empty, never over another file without the user's word.
    m_defaults.folder[size_t(format)] = folder;
    // The folder and name are kept in the format's own slot, 1 for IDSE and 2 for SUA, before any
    // outcome check, so they survive even a run that writes nothing.
    m_defaults.name[size_t(format)] = typedName;
    SaveDefaults(m_defaults);
    // After an abort the collected lines are dropped and the message lists the count reached and
    // any refusals.
    if (aborted) {
        run.nothingProduced(counted(written) + where(QStringLiteral(" **ABORTADO**")) + untouched + refusedList(refused),
                            abortedTitle);
        return;
    }
    if (written == 0) {
        run.nothingProduced(kCrLf + QStringLiteral(" NO Hay Avisos:") + kCrLf + kCrLf + spaces(10)
                                + QStringLiteral("Ninguna modificación es de un empleado del Registro Patronal ")
                                + regNumber + QStringLiteral(" dado de alta antes del ")
                                + first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" que quepa en el archivo")
                                + untouched + refusedList(refused));
        return;
    }
    // When AskReplaceFile returns false the run ends with the file left unwritten.
    if (!AskReplaceFile(folder, fileName, fraRep_304->title())) {
        run.nothingProduced(FileNotReplacedText(path), QStringLiteral("Archivo NO Generado"));
        return;
    }
    // The lines are written only here, after abort, emptiness and replacement have all been
    // checked.
    files::writeLinesOrThrow(path, lines);
    const QString done = counted(written) + where(QString()) + refusedList(refused) + umaNote;
    // The closing message gives the count, the file and folder, any refused notices and the UMA
    // note.
    run.deliver([this, done] {
        gBitacoInfo = true;
        ShowLogWindow(this, done, QStringLiteral("Proceso Terminado"));
    });
}
