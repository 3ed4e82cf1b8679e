// The run of the attendance list: the active employees of the period type,
// each one a copy of the model's template row, in one open workbook or in one
// protected workbook per department or extra-field value saved into a folder.

#include "frmRep_516.h"

#include "Database.h"
#include "TextFile.h"
#include "DateText.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "OfficeConvert.h"
#include "PeriodCascade.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "Schema.h"
#include "ShellDialogs.h"
#include "ShellServices.h"
#include "WindowDefaults.h"
#include "WorkbookRun.h"
#include "WriteFailure.h"
#include "XlGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <limits>
#include <stdexcept>

namespace {

constexpr int kHeaderRow = 8;     // the week's dates; the template row is the next one
constexpr int kFirstSum = 7;      // G to Q are added up per group
constexpr int kLastSum = 17;

// Stored as the text it is, whatever the model's format: a code such as "00059"
// keeps its zeros instead of becoming a number.
void putText(int row, int col, const QString &text) { gXlSheet->setCellValue(row, col, XlValue(text)); }

// A bound of the extra-field range as the window shows it; what does not fit a
// 32-bit value is no bound the table can hold.
qint32 boundValue(const QString &caption)
{
    const qint64 v = LeadingNumberText(caption, false).left(10).toLongLong();
    return qint32(std::min<qint64>(v, std::numeric_limits<qint32>::max()));
}

struct Group
{
    qint32 id = -1;    // the department's id or the value: two departments may share a number
    qint32 key = -1;   // what the group line and the file name show
    QString description;
};

} // namespace

bool frmRep_516::CheckInputs()
{
    const QString missing = QStringLiteral("\r\n\r\n  Inexistente o inaccesible");
    const QString model = txtModelSheet->text().trimmed();
    QString title = lblModelSheet->text();
    QString message = model + (model.isEmpty() ? QStringLiteral("\r\n  Omitido") : missing);
    bool ok = !model.isEmpty() && QFileInfo(model).isFile();
    if (ok && chkSheetX->isChecked()) {
        const QString folder = txtPathSheet->text().trimmed();
        title = lblPathSheet->text();
        message = folder + (folder.isEmpty() ? QStringLiteral("\r\n  Omitida") : missing);
        ok = !folder.isEmpty() && QFileInfo(folder).isDir();
    }
    if (ok) {
        QString lockFile;
        if (!IsFileLocked(model, &lockFile))
            return true;
        // The model is what is open elsewhere, so its label titles the message.
        title = lblModelSheet->text();
        message = QStringLiteral(" Archivo: \r\n\r\n ") + model + QStringLiteral("\r\n\r\n ESTÁ ABIERTO. CIERRELO")
                  + LockFileNote(lockFile);
    }
    ShowLogWindow(this, QStringLiteral("\r\n  ") + message, title);
    return false;
}

qint64 frmRep_516::BuildTempTables(ReportRun &run)
{
    HourglassScope busy;
    const int order = m_order;
    const QString n = QString::number(cboCENNum->currentIndex() + 1);
    const QString field = QStringLiteral("T1.ccampoextranumerico") + n;
    QString value = QStringLiteral("0 AS ValCEN,");
    QString range;
    if (order >= 5) {
        const qint32 lower = chkRangoCEN->isChecked() ? boundValue(cmdCENInFi[0]->text()) : 0;
        qint32 upper = chkRangoCEN->isChecked() ? boundValue(cmdCENInFi[1]->text()) : 0;
        if (upper == 0)
            upper = 999999;
        value = QStringLiteral("CAST(ISNULL(") + field + QStringLiteral(",0) AS INT) AS ValCEN,");
        range = QStringLiteral(" AND (ISNULL(") + field + QStringLiteral(",0)>=") + QString::number(lower)
                + QStringLiteral(") AND (ISNULL(") + field + QStringLiteral(",0)<=") + QString::number(upper)
                + QLatin1Char(')');
    }
    run.createTempTable(
        QStringLiteral("Emps00"),
        QStringLiteral("SELECT ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombrelargo,'') AS NomLargEmp,") + value
            + QStringLiteral("ISNULL(T1.iddepartamento,0) AS IdDepto,ISNULL(T2.numerodepartamento,0) AS NumDepto,ISNULL(T2.descripcion,'') AS DscDepto,"
                             "ISNULL(T3.descripcion,'') AS DscTurno INTO #Temp_Emps00 FROM dbo.nom10001 AS T1"
                             " LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.iddepartamento=T2.iddepartamento)"
                             " LEFT OUTER JOIN dbo.nom10032 AS T3 ON (T1.idturno=T3.idturno)"
                             " WHERE (T1.estadoempleado<>'B') AND (T1.idtipoperiodo=")
            + QString::number(m_cascade->periodTypeId()) + QLatin1Char(')') + range);
    if (order >= 5 && TableExists(QStringLiteral("qzt"), QStringLiteral("ClasifCEN"))) {
        // One description per value: a value classified twice must not list its employees twice.
        run.createTempTable(
            QStringLiteral("Emps"),
            QStringLiteral("SELECT T1.*,CAST(ISNULL(T2.Dsc,'*Sin Clasificar*') AS VARCHAR(80)) AS DscCEN INTO #Temp_Emps"
                           " FROM #Temp_Emps00 AS T1 LEFT OUTER JOIN (SELECT ValCampExtN,MIN(DscCampExtN) AS Dsc"
                           " FROM qzt.ClasifCEN WHERE NumCampExtN=")
                + n + QStringLiteral(" AND ValCampExtN>0 GROUP BY ValCampExtN) AS T2 ON (T1.ValCEN=T2.ValCampExtN)"));
    } else {
        run.createTempTable(QStringLiteral("Emps"),
                            QStringLiteral("SELECT *,CAST('") + (order >= 5 ? QStringLiteral("*Sin Clasificar*") : QString())
                                + QStringLiteral("' AS VARCHAR(80)) AS DscCEN INTO #Temp_Emps FROM #Temp_Emps00"));
    }
    return CountTableRows(QStringLiteral("#Temp_Emps"));
}

void frmRep_516::OpenModelWorkbook(int week)
{
    const QString typeName = cboTipPer->currentText().toUpper();
    putText(5, 1, QStringLiteral("TIEMPO EXTRA - NÓMINA ") + typeName);
    QString first, last;
    for (int cell = 7 * week, col = kFirstSum; cell < 7 * week + 7; ++cell, ++col) {
        const QString d = Tag(lblDay[cell]);
        if (col <= 12)   // Monday to Saturday; Sunday only closes the header line
            putText(kHeaderRow, col, d);
        if (first.isEmpty())
            first = d;
        if (!d.isEmpty())
            last = d;
    }
    const QString weekSuffix = optWeek[1]->isHidden() ? QString() : QLatin1Char('-') + QString::number(week + 1);
    putText(2, 5,
        typeName + QLatin1Char(' ') + cboPer->currentText() + QStringLiteral(" DEL ")
            + QStringLiteral("%1").arg(m_cascade->exercise(), 4, 10, QLatin1Char('0')) + weekSuffix + QStringLiteral(" DEL ")
            + first.toUpper() + QStringLiteral(" AL ") + last.toUpper());
    putText(3, 5, QString());
}

// The model opened as the run's workbook; a model that does not open is remembered as
// refused, one that opens is the good one the defaults file keeps. An abort answered
// meanwhile says nothing of the model.
void frmRep_516::StartFromModel(ReportRun &run, const QString &model, const QString &chosen)
{
    const QString stored = StoredProgramPath(chosen);
    try {
        StartWorkbookFromModel(run, model);
    } catch (const std::exception &) {
        m_refusedModel = stored;
        throw;
    }
    m_goodModel = stored;
    m_refusedModel.clear();
}

void frmRep_516::runReport(ReportRun &run)
{
    const QString chosenModel = QDir::fromNativeSeparators(txtModelSheet->text().trimmed());
    const bool perGroup = chkSheetX->isChecked() && m_order >= 3;
    const bool byValue = m_order >= 5;
    const int week = chosenWeek();
    run.nothingProduced(NothingFoundText(QStringLiteral("Info")));
    const qint64 count = BuildTempTables(run);
    if (count <= 0)
        return;
    // A model of an older Excel version is read from its converted copy; the
    // workbooks are saved as .xlsx all the same.
    QTemporaryDir work;
    const files::OfficeCopy modelCopy = files::modernOfficeCopy(chosenModel, work.path());
    if (modelCopy.path.isEmpty()) {
        m_refusedModel = StoredProgramPath(chosenModel);
        run.nothingProduced(modelCopy.problem);
        return;
    }
    const QString model = modelCopy.path;

    const QString folderText = txtPathSheet->text();
    QString folder = QDir::fromNativeSeparators(folderText.trimmed());
    const QString prefix = cboTipPer->currentText().left(3) + QLatin1Char('_') + cboPer->currentText() + QLatin1Char('_')
                           + QStringLiteral("%1").arg(m_cascade->exercise(), 4, 10, QLatin1Char('0'))
                           + (optWeek[1]->isHidden() ? QString() : QLatin1Char('-') + QString::number(week + 1));
    QString written, notWritten;
    bool open = false;
    int row = kHeaderRow;
    // Each workbook gets all its copies of the template row at once (one insert per employee
    // would move the rows below, and every formula, once per employee); lastCopy is the last one.
    int lastCopy = kHeaderRow + 1;
    auto startBlock = [&](qint64 size) {
        row = kHeaderRow;
        lastCopy = kHeaderRow + 1 + int(size);
        CopyInsertRows(kHeaderRow + 1, kHeaderRow + 2, int(size));
    };
    // Only the copy below the last employee stays, as when the rows come one by one.
    auto dropUnusedCopies = [&] {
        if (lastCopy > row + 1)
            gXlSheet->rows(QStringLiteral("%1:%2").arg(row + 2).arg(lastCopy)).remove();
        lastCopy = row + 1;
    };

    // A group's workbook: group line, count and sums, protection, saved into the folder.
    auto finish = [&](const Group &g) {
        dropUnusedCopies();
        putText(3, 5, QString::number(g.key) + QLatin1Char(' ') + g.description.trimmed());
        gXlSheet->cells(row + 2, 1).setFormula(QStringLiteral("=COUNTA(") + CellAddress(kHeaderRow + 1, 1) + QLatin1Char(':')
                                               + CellAddress(row + 1, 1) + QLatin1Char(')'));
        for (int c = kFirstSum; c <= kLastSum; ++c)
            gXlSheet->cells(row + 2, c).setFormula(QStringLiteral("=SUM(") + CellAddress(kHeaderRow + 1, c) + QLatin1Char(':')
                                                   + CellAddress(row + 1, c) + QLatin1Char(')'));
        QString name = g.description;
        name.remove(QLatin1Char('"'));
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        ReplaceSpecialChars(name, QStringLiteral("#%&{}\\<>*¿?/$!¡':@+|=."), QString(22, QLatin1Char(' ')));
        // The period type, the period and the group come from the database: the name is cleaned whole.
        const QString file =
            files::cleanFileName(prefix + QLatin1Char('_') + QString::number(g.key) + QLatin1Char('_') + name.trimmed());

        XlRange all = gXlSheet->cells();
        all.setLocked(false);
        all.setFormulaHidden(false);
        XlRange block = gXlSheet->range(gXlSheet->cells(kHeaderRow + 1, 1), gXlSheet->cells(row, 6));
        block.setLocked(true);
        block.setFormulaHidden(false);
        gXlSheet->protect(SheetLockWord(), {.drawingObjects = true,
                                            .scenarios = true,
                                            .allowFormattingCells = true,
                                            .allowFormattingColumns = true,
                                            .allowInsertingRows = true,
                                            .allowDeletingRows = true});
        SelectCells(kHeaderRow + 1, 2);
        const QString fileName = file + QStringLiteral(".xlsx");
        if (!AskReplaceFile(folder, fileName, QStringLiteral("Hojas Excel"))) {
            notWritten += fileName + QStringLiteral(" (Archivo existente NO Reemplazado)\r\n");
        } else {
            try {
                gXlBook->saveAs(QDir(folder).filePath(fileName));
                written += fileName + QStringLiteral("\r\n");
            } catch (const XlException &e) {
                notWritten += fileName + QStringLiteral(" (") + e.message() + QStringLiteral(")\r\n");
            }
        }
        gXlApp->closeWorkbook(gXlBook);
        ReleaseWorkbook();
        open = false;
    };

    Group group;
    int done = 0;
    bool aborted = false;
    try {
        QHash<qint32, qint64> groupSizes;
        if (perGroup) {
            const QString key = byValue ? QStringLiteral("ValCEN") : QStringLiteral("IdDepto");
            sql::Recordset sizes = gCnn.OpenRecordset(QStringLiteral("SELECT ") + key
                                                      + QStringLiteral(",COUNT(*) FROM #Temp_Emps GROUP BY ") + key);
            for (; !sizes.Eof(); sizes.MoveNext())
                groupSizes.insert(sizes.Fields(0).toInt(), sizes.Fields(1).toInt());
            sizes.Close();
        } else {
            StartFromModel(run, model, chosenModel);
            OpenModelWorkbook(week);
            open = true;
            startBlock(count);
        }
        sql::Recordset rs = gCnn.OpenRecordset(
            QStringLiteral("SELECT CodEmp,NomLargEmp,ValCEN,NumDepto,DscDepto,DscTurno,DscCEN,IdDepto FROM #Temp_Emps ORDER BY ")
            + QLatin1String(m_order == 1   ? "CodEmp"
                            : m_order == 2 ? "NomLargEmp,CodEmp"
                            : m_order == 3 ? "NumDepto,IdDepto,CodEmp"
                            : m_order == 4 ? "NumDepto,IdDepto,NomLargEmp,CodEmp"
                            : m_order == 5 ? "ValCEN,CodEmp"
                                           : "ValCEN,NomLargEmp,CodEmp"));
        run.setProgressMax(int(std::min<qint64>(count, INT_MAX)));
        for (; !rs.Eof(); rs.MoveNext()) {
            if (gAbort) {
                aborted = true;
                break;
            }
            const qint32 value = rs.Fields(2).toInt();
            const qint32 depto = rs.Fields(3).toInt();
            if (perGroup) {
                const qint32 id = byValue ? value : qint32(rs.Fields(7).toInt());
                if (!open || id != group.id) {
                    if (open)
                        finish(group);
                    group = {id, byValue ? value : depto, (byValue ? rs.Fields(6) : rs.Fields(4)).text().trimmed()};
                    StartFromModel(run, model, chosenModel);
                    OpenModelWorkbook(week);
                    open = true;
                    startBlock(groupSizes.value(id, 1));
                }
            }
            ++row;
            putText(row, 1, rs.Fields(0).text());
            putText(row, 2, rs.Fields(1).text().trimmed());
            putText(row, 5, rs.Fields(4).text().trimmed());
            putText(row, 6, rs.Fields(5).text().trimmed());
            if (run.step(++done)) {
                aborted = true;
                break;
            }
        }
        rs.Close();
        aborted = aborted || gAbort;
        if (!aborted) {
            if (perGroup && open) {
                finish(group);
            } else if (!perGroup) {
                gXlSheet->cells(row + 1, 1).setFormula(QStringLiteral("=COUNTA(") + CellAddress(kHeaderRow + 1, 1) + QLatin1Char(':')
                                                       + CellAddress(row, 1) + QLatin1Char(')'));
                SelectCells(kHeaderRow + 1, 2);
            }
        }
    } catch (const std::exception &e) {
        if (written.isEmpty())
            throw;
        // The workbooks saved before the failure stay in the folder: say which.
        throw std::runtime_error(RunFailureText(e).toStdString()
                                 + (QStringLiteral("\r\n\r\nEn Ruta:\r\n     ") + folderText
                                    + QStringLiteral("\r\n\r\n     Archivos Generados\r\n") + written)
                                       .toStdString());
    }

    QString closing;
    if (!written.isEmpty() || !notWritten.isEmpty()) {
        closing = QStringLiteral("\r\n") + (aborted ? QStringLiteral("     Proceso ABORTADO") : QString())
                  + QStringLiteral("\r\nEn Ruta:\r\n     ") + folderText;
        if (!written.isEmpty())
            closing += QStringLiteral("     \r\n\r\n     Archivos Generados\r\n") + written;
        if (!notWritten.isEmpty())
            closing += QStringLiteral("     \r\n\r\n     Archivos NO Generados\r\n") + notWritten;
    }
    QWidget *caller = this;
    auto showClosing = [caller, closing, aborted] {
        if (closing.isEmpty())
            return;
        // Informational after a complete run, an error after an abort.
        gBitacoInfo = !aborted;
        ShowLogWindow(caller, closing, QStringLiteral("Hojas Excel"));
    };
    if (open) {
        dropUnusedCopies();
        DeliverWorkbook(run, gXlSheet->name(), aborted, row, 2, showClosing);
    }
    else
        run.deliver(showClosing);
}
