#include "VacationSheet.h"

#include "Fixture.h"

#include <QDate>
#include <QDir>

#include <xlsxwriter.h>

namespace demo {

QString writeVacationSample(Company &co, const QString &folder)
{
    SqliteFile &db = co.file();
    // The loader opens on the first period type that is not extraordinary.
    Statement type = db.prepare(QStringLiteral(
        "SELECT T.idtipoperiodo,P.idperiodo,P.fechainicio,P.fechafin FROM nom10023 T JOIN nom10002 P"
        " ON P.idtipoperiodo=T.idtipoperiodo AND P.ejercicio=T.ejercicio AND P.numeroperiodo=T.periodotrabajo"
        " WHERE T.nombretipoperiodo NOT LIKE '%extraordinario%' ORDER BY T.idtipoperiodo LIMIT 1"));
    if (!type.next())
        return {};
    const qint64 idTipo = type.columnInt(0), idPer = type.columnInt(1);
    const QDate start = QDate::fromString(type.columnText(2).left(10), Qt::ISODate);
    const QDate end = QDate::fromString(type.columnText(3).left(10), Qt::ISODate);
    if (!start.isValid() || !end.isValid())
        return {};
    // Active employees with no incidence in the working period yet.
    Statement emps = db.prepare(QStringLiteral(
        "SELECT E.codigoempleado FROM nom10001 E WHERE E.idtipoperiodo=%1 AND E.estadoempleado IN ('A','R')"
        " AND NOT EXISTS (SELECT 1 FROM nom10010 I WHERE I.idperiodo=%2 AND I.idempleado=E.idempleado)"
        " ORDER BY E.idempleado LIMIT 6").arg(idTipo).arg(idPer));
    const QString path = QDir(folder).filePath(QStringLiteral("Vacaciones_Ejemplo.xlsx"));
    lxw_workbook *wb = workbook_new(QDir::toNativeSeparators(path).toLocal8Bit().constData());
    if (!wb)
        return {};
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/mm/dd");
    worksheet_set_column(ws, 0, 0, 10, text);
    worksheet_set_column(ws, 1, 1, 12, date);
    const qint64 length = start.daysTo(end) + 1;
    int row = 0;
    while (emps.next()) {
        const QDate first = start.addDays(row % std::max<qint64>(1, length - 3));
        const int days = int(std::min<qint64>(2 + row % 3, first.daysTo(end) + 1));
        worksheet_write_string(ws, row, 0, emps.columnText(0).toUtf8().constData(), text);
        lxw_datetime dt{first.year(), first.month(), first.day(), 0, 0, 0};
        worksheet_write_datetime(ws, row, 1, &dt, date);
        worksheet_write_number(ws, row, 2, days, nullptr);
        ++row;
    }
    return workbook_close(wb) == LXW_NO_ERROR && row > 0 ? path : QString();
}

} // namespace demo
