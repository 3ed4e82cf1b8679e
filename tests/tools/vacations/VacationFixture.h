/*
 * Builds on CoreFixture a small 2024 company for the vacation loader tests, with the history start
 * set to 2015-01-01. The constructor adds three period types, the optional 'VAC' incidence type, a
 * premium table by years of service and one employee per case, and keeps their ids in the fields.
 * state() then builds the loader state for the 14-day type's period 1, with its weekends as rest
 * days, and reads the history start, the 'VAC' type and the premium table through vacload. The
 * helpers add Felipe's history, block one employee's control rows and read back control and
 * incidence rows in a fixed order.
 */
#pragma once

// A small company for the vacation loader: a 14-day period type whose working
// period is 1 to 14 January 2024, the premium table, the 'VAC' incidence type
// and a few employees, one per case.

#include "Connection.h"
#include "CoreFixture.h"
#include "VacationLoad.h"
#include "XlModel.h"

#include <QStringList>

struct VacationFixture : CoreFixture
{
    // Ids the builder hands back, 0 until set; vac stays 0 when the fixture is built without the
    // 'VAC' type.
    int catorcenal = 0, semanal = 0, idPer = 0, vac = 0, other = 0;
    int ana = 0, beto = 0, baja = 0, ajeno = 0, reingreso = 0, hist = 0, tarde = 0;

    explicit VacationFixture(bool withVac = true)
        : CoreFixture({.ejercicio = 2024, .data = {{"fechainiciohistoria", QDate(2015, 1, 1)}}})
    {
        catorcenal = company.addPeriodType({.nombre = QStringLiteral("Periodo Catorcenal"), .dias = 14, .ejercicio = 2024,
                                            .periodoTrabajo = 1, .exercises = {2024}});
        semanal = company.addPeriodType({.nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2024,
                                         .periodoTrabajo = 1, .exercises = {2024}});
        company.addPeriodType({.nombre = QStringLiteral("Periodo Extraordinario"), .dias = 7, .ejercicio = 2024,
                               .periodoTrabajo = 1, .exercises = {2024}});
        // The 14-day type's period 1 of 2024, the same period that state() reports as 1 to 14
        // January.
        idPer = company.periodId(catorcenal, 2024, 1);
        if (withVac)
            vac = company.addIncidenceType({.mnemonico = QStringLiteral("VAC"), .descripcion = QStringLiteral("Vacaciones")});
        other = company.addIncidenceType({.mnemonico = QStringLiteral("M"), .descripcion = QStringLiteral("Permiso")});
        // Years, two day columns, then the premium of trusted staff and of the others.
        QList<QList<QVariant>> rows;
        // Each row gives the years, 12 and 12 days, then a premium of 25 + years for trusted staff
        // and 25 for the others; at 4 years that is 29.0 against 25.0.
        for (int y : {1, 2, 3, 4, 5, 10, 15})
            rows << QList<QVariant>{y, 12, 12, 25.0 + y, 25.0};
        company.addNumericTable(1, QStringLiteral("Prestaciones"), rows, {"AÑOS", "D1", "D2", "PRIMA C", "PRIMA"});
        ana = company.addEmployee({.codigo = QStringLiteral("002"), .fechaAlta = QDate(2020, 3, 15), .nombre = QStringLiteral("ANA"),
                                   .idTipoPeriodo = catorcenal, .tipoEmpleado = 'C'});
        beto = company.addEmployee({.codigo = QStringLiteral("003"), .fechaAlta = QDate(2023, 12, 1), .nombre = QStringLiteral("BETO"),
                                    .idTipoPeriodo = catorcenal, .tipoEmpleado = 'S'});
        // Status 'B' with a leaving date in 2023, before the exercise starts.
        baja = company.addEmployee({.codigo = QStringLiteral("004"), .status = 'B', .fechaBaja = QDate(2023, 6, 1),
                                    .nombre = QStringLiteral("CARLOS"), .idTipoPeriodo = semanal});
        ajeno = company.addEmployee({.codigo = QStringLiteral("005"), .nombre = QStringLiteral("DORA"), .idTipoPeriodo = semanal});
        // Hired in 2005 but rehired on 2022-12-01, so the two dates differ for this case.
        reingreso = company.addEmployee({.codigo = QStringLiteral("006"), .status = 'R', .fechaAlta = QDate(2005, 1, 1),
                                         .fechaReingreso = QDate(2022, 12, 1), .nombre = QStringLiteral("ELSA"),
                                         .idTipoPeriodo = catorcenal, .tipoEmpleado = 'C'});
        hist = company.addEmployee({.codigo = QStringLiteral("010"), .fechaAlta = QDate(2010, 1, 1), .nombre = QStringLiteral("FELIPE"),
                                    .idTipoPeriodo = catorcenal});
        // Hired on 2014-12-01, before the history start of 2015-01-01.
        tarde = company.addEmployee({.codigo = QStringLiteral("011"), .fechaAlta = QDate(2014, 12, 1), .nombre = QStringLiteral("GUSTAVO"),
                                     .idTipoPeriodo = catorcenal});
    }

    // Felipe's 100 days of 2010 as a historic load writes them: 90 and 10 days, each paid on
    // its first day.
    void addFelipesHistory()
    {
        struct Piece { int days; double premium; QDate first, last; };
        // The two pieces add up to 100 days, running from 2010-01-01 to 2010-04-10, and each is
        // paid on its first day.
        for (const Piece &p : {Piece{90, 2.5, QDate(2010, 1, 1), QDate(2010, 3, 31)}, Piece{10, 0.0, QDate(2010, 4, 1), QDate(2010, 4, 10)}})
            company.insert(QStringLiteral("nom10014"), {{"idempleado", hist}, {"ejercicio", 2010}, {"diasvacaciones", p.days},
                                                        {"diasprimavacacional", p.premium}, {"fechainicio", p.first}, {"fechafin", p.last},
                                                        {"diasdescanso", QStringLiteral("")}, {"fechapago", p.first}});
    }

    // The database refuses every control row of the employee ('registro bloqueado').
    void refuseControlRowsOf(int idEmpleado)
    {
        // The trigger's name carries the employee id, so blocking several employees gives distinct
        // triggers; every insert for that employee aborts with the text 'registro bloqueado'.
        company.file().exec(QStringLiteral("CREATE TRIGGER NoControl%1 BEFORE INSERT ON nom10014 WHEN NEW.idempleado=%1"
                                           " BEGIN SELECT RAISE(ABORT,'registro bloqueado'); END")
                                .arg(idEmpleado));
    }

    // The loader's state for the working period with the weekends marked as rest days.
    vacload::LoaderState state(bool historia = false) const
    {
        vacload::LoaderState s;
        s.historia = historia;
        s.idTipPer = catorcenal;
        s.tipPerNom = QStringLiteral("CATORCENAL");
        s.ejercicio = 2024;
        s.idPer = idPer;
        s.perIni = QDate(2024, 1, 1);
        s.perFin = QDate(2024, 1, 14);
        // 1 January 2024 is a Monday, so these four days are the two Saturdays and two Sundays of
        // the period.
        s.restDays = {QDate(2024, 1, 6), QDate(2024, 1, 7), QDate(2024, 1, 13), QDate(2024, 1, 14)};
        // These three values are read from the database, so they follow what the constructor
        // wrote, including a 'VAC' type of 0 when it was left out.
        s.historyStart = vacload::GetHistoryStartDate();
        s.vacIncidenceType = vacload::GetVacIncidenceType();
        s.prima = vacload::LoadPrimaTable();
        return s;
    }

    static QStringList controlRows()
    {
        // Ordered by the control row's id so comparisons between runs keep the insertion order.
        return rows(QStringLiteral("SELECT idtcontrolvacaciones,idempleado,ejercicio,diasvacaciones,diasprimavacacional,"
                                   "fechainicio,fechafin,diasdescanso,fechapago FROM dbo.nom10014 ORDER BY idtcontrolvacaciones"));
    }
    static QStringList incidenceRows()
    {
        // Ordered by employee, then date, then type, so each employee's incidences come out in
        // calendar order.
        return rows(QStringLiteral("SELECT idperiodo,idempleado,idtipoincidencia,idtarjetaincapacidad,idtcontrolvacaciones,"
                                   "fecha,valor FROM dbo.nom10010 ORDER BY idempleado,fecha,idtipoincidencia"));
    }
};

// A sheet of the given rows (A, B, C), each cell a text, a number or a date.
inline void FillSheet(XlWorksheet &ws, const QList<QList<XlValue>> &rows)
{
    // Worksheet cells are numbered from 1, so rows[0][0] lands in A1; an empty inner list leaves a
    // blank sheet row.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            ws.setCellValue(r + 1, c + 1, rows[r][c]);
}

inline QString CellText(XlWorksheet &ws, int row, int col)
{
    // Reads the computed value, so the cell's result comes back as text.
    return ws.computedValue(row, col).toString();
}
