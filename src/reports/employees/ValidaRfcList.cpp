#include "ValidaRfcList.h"

#include "EmployeeSheetStart.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "Globals.h"
#include "XlGlobals.h"

namespace validarfc {

namespace {

struct ListColumn {
    const char *title;
    double width;
    bool centred;
};
const ListColumn kRfcListColumns[8] = {{"Estatus", 7, true},  {"Fecha y Hora", 17, true}, {"RFC", 17, false},
                                {"#Dep", 5, true},     {"Departamento", 25, false}, {"Nombre", 35, false},
                                {"CP", 7, true},       {"Comentarios", 40, false}};

void writeHeader(const QString &statusText, const QString &departmentText, const QString &orderText)
{
    StartSingleSheet(QStringLiteral("Valida RFC"), 10, 12.75);
    const QString subtitle = QStringLiteral("(Estatus: ") + statusText + QStringLiteral(")  (Depto: ") + departmentText
                             + QStringLiteral(")  (Orden: ") + orderText + QLatin1Char(')');
    for (int col = 1; col <= 8; ++col) {
        const ListColumn &c = kRfcListColumns[col - 1];
        FormatColumn(col, c.width, true, QString(), false, c.centred, 0, false, QString::fromUtf8(c.title), 4);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 12, QStringLiteral("Validar RFC Empleados"), 10, subtitle, 10, 8, true, row, true, 0);
    gXlSheet->range(QStringLiteral("A1")).select();
}

} // namespace

ListResult WriteValidaRfcList(const WorkTable &table, const QString &statusText, const QString &departmentText,
                              const QString &orderText, const std::function<void(int, const QString &)> &progress)
{
    ListResult result;
    gAbort = false;
    int row = 5;
    gXlApp = std::make_unique<XlApplication>();
    gXlApp->setVisible(true);
    gXlBook = gXlApp->addWorkbook();
    gXlSheet = gXlBook->worksheet(1);
    writeHeader(statusText, departmentText, orderText);

    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT T1.StatusFlag,T1.StatusDate,T1.RFC,T1.NumDepto,ISNULL(T2.descripcion,'* Sin Nombre *') AS DscDepto,"
                       "T1.Nombre,T1.CP,T1.Comment FROM ")
        + table.name() + QStringLiteral(" AS T1 LEFT OUTER JOIN dbo.nom10003 AS T2 ON (T1.IdDepto=T2.iddepartamento)")
        + table.selectionFilter() + table.selectionOrder());
    for (; !rs.Eof() && !gAbort; rs.MoveNext()) {
        const qint64 status = rs.Fields(0).toInt();
        const QDateTime date = rs.Fields(1).isNull() ? QDateTime() : rs.Fields(1).toDateTime();
        ++row;
        SelectCells(row, 1);
        gXlSheet->cells(row, 1).setValue(status == 1 ? QStringLiteral("OK") : status == 2 ? QStringLiteral("Error") : QString());
        if (status > 0)
            SetCellShading(row, 1, status == 1 ? 10 : 3);
        gXlSheet->cells(row, 2).setValue(date.isValid() && date.date().year() >= 1900
                                             ? date.toString(QStringLiteral("yyyy/MM/dd  HH:mm"))
                                             : QString());
        gXlSheet->cells(row, 3).setValue(rs.Fields(2).text());
        gXlSheet->cells(row, 4).setValue(QString::number(rs.Fields(3).toInt()));
        gXlSheet->cells(row, 5).setValue(rs.Fields(4).text());
        gXlSheet->cells(row, 6).setValue(rs.Fields(5).text());
        gXlSheet->cells(row, 7).setValue(rs.Fields(6).text());
        gXlSheet->cells(row, 8).setValue(rs.Fields(7).text());
        ++result.employees;
        if (progress)
            progress(result.employees, rs.Fields(5).text());
    }
    rs.Close();
    if (gAbort) {
        result.aborted = true;
        WriteAbortedBanner(row + 2, 2, 0, 0, QStringLiteral("Reporte ABORTADO"));
    }
    return result;
}

} // namespace validarfc
