#include "AttendanceModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace demo {

QString writeAttendanceModel(const QString &folder)
{
    const QString dir = QDir(folder).filePath(QStringLiteral("Modelos Excel"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("Asistencia DAVRIK.xlsx"));
    lxw_workbook *wb = workbook_new(QDir::toNativeSeparators(path).toLocal8Bit().constData());
    if (!wb)
        return {};
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Asistencia");
    lxw_format *title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format *head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_bg_color(head, 0xD9E1F2);
    lxw_format *cell = workbook_add_format(wb);
    format_set_border(cell, LXW_BORDER_THIN);
    lxw_format *hours = workbook_add_format(wb);
    format_set_border(hours, LXW_BORDER_THIN);
    format_set_num_format(hours, "0.0");

    worksheet_write_string(ws, 0, 0, "CONSTRUCTORA DAVRIK", title);
    worksheet_write_string(ws, 1, 0, "Semana:", head);
    worksheet_write_string(ws, 2, 0, "Grupo:", head);
    worksheet_set_column(ws, 0, 0, 9, nullptr);
    worksheet_set_column(ws, 1, 1, 34, nullptr);
    worksheet_set_column(ws, 2, 3, 12, nullptr);
    worksheet_set_column(ws, 4, 5, 18, nullptr);
    worksheet_set_column(ws, 6, 16, 10, nullptr);
    const char *const top[17] = {"Código", "Nombre", "Firma Ent.", "Firma Sal.", "Departamento", "Turno",
                                 "Lun", "Mar", "Mie", "Jue", "Vie", "Sab",
                                 "Hrs Dobles", "Hrs Triples", "Dom Lab", "Festivo", "Total Hrs"};
    for (int c = 0; c < 17; ++c)
        worksheet_write_string(ws, 6, c, top[c], head);
    // The template employee row: hours per day, overtime and a total the user keeps.
    for (int c = 0; c < 6; ++c)
        worksheet_write_blank(ws, 8, c, cell);
    for (int c = 6; c < 16; ++c)
        worksheet_write_number(ws, 8, c, 0, hours);
    worksheet_write_formula(ws, 8, 16, "=SUM(G9:P9)", hours);
    worksheet_write_string(ws, 9, 1, "Totales", head);
    worksheet_write_string(ws, 12, 1, "Elaboró: ____________________", nullptr);
    worksheet_write_string(ws, 12, 4, "Autorizó: ____________________", nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR)
        return {};

    writeAttendanceDefaults(folder, path);
    return path;
}

void writeAttendanceDefaults(const QString &programFolder, const QString &modelPath)
{
    // The model named from the program folder, so that a copied program with its demo finds it.
    // Order "Depto -- Cod" in one workbook, with this model.
    QFile defs(QDir(programFolder).filePath(QStringLiteral("Defs_516.Key")));
    if (!defs.exists() && defs.open(QIODevice::WriteOnly))
        defs.write((QStringLiteral("3\r\n")
                    + QDir::toNativeSeparators(QDir(QFileInfo(programFolder).absoluteFilePath())
                                                   .relativeFilePath(QFileInfo(modelPath).absoluteFilePath()))
                    + QStringLiteral("\r\n\r\n0\r\n"))
                       .toLocal8Bit());
}

} // namespace demo
