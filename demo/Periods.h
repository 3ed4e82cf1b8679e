#pragma once

// Payroll periods that tile an exercise, with the month and bimester flags the
// monthly and bimonthly reports look for.

#include <QDate>
#include <QList>

#include <optional>

namespace demo {

struct Period
{
    int id = 0; // 0: the next free idperiodo
    int idTipoPeriodo = 1;
    int ejercicio = 2025;
    int numero = 1;
    QDate inicio;
    QDate fin;
    double diasDePago = 0;
    double septimos = 0;
    int mes = 1;
    // Unset flags are stored as NULL, which the reports read as false.
    std::optional<bool> inicioMes, finMes, inicioBimestre, finBimestre;
};

// Periods of `days` length numbered from 1 that cover the whole calendar year:
// 7 (weekly) and 14 (every two weeks) start on 1 January and the last period takes
// the days left over; 15 is semi-monthly (1-15 and 16-end); 30 is calendar months.
// The month of a period is the month of its middle day. With `flags`, the first and
// last period of each month and of each IMSS bimester are marked; without, they are NULL.
QList<Period> tileExercise(int idTipoPeriodo, int ejercicio, int days, bool flags);

} // namespace demo
