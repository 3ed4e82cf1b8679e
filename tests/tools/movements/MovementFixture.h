#pragma once

// A small company for the movement clean-up: a fortnightly period type of 2024
// whose working period is 6 (periods 1 to 5 closed), three departments, four
// employees, the concepts of every kind and the '042'/'041' pair.

#include "Connection.h"
#include "CoreFixture.h"

#include <QStringList>

struct MovementFixture : CoreFixture
{
    int tipo = 0, otherTipo = 0;
    int dep10 = 0, dep20 = 0, dep30 = 0;
    int ana = 0, beto = 0, carla = 0, dario = 0;
    int sueldo = 0, bono = 0, horas = 0, isr = 0, imss = 0, neto = 0, p042 = 0, p041 = 0;

    MovementFixture() : CoreFixture({.ejercicio = 2024})
    {
        tipo = company.addPeriodType({.nombre = QStringLiteral("Periodo Catorcenal"), .dias = 14, .ejercicio = 2024,
                                      .periodoTrabajo = 6, .exercises = {2024}});
        otherTipo = company.addPeriodType({.nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2024,
                                           .periodoTrabajo = 6, .exercises = {2024}});
        dep10 = company.addDepartment({.numero = 10, .descripcion = QStringLiteral("Ventas")});
        dep20 = company.addDepartment({.numero = 20, .descripcion = QStringLiteral("Almacén")});
        dep30 = company.addDepartment({.numero = 30, .descripcion = QStringLiteral("Dirección")});
        ana = company.addEmployee({.codigo = QStringLiteral("001"), .nombre = QStringLiteral("ANA"), .idTipoPeriodo = tipo});
        beto = company.addEmployee({.codigo = QStringLiteral("002"), .nombre = QStringLiteral("BETO"), .idTipoPeriodo = tipo});
        carla = company.addEmployee({.codigo = QStringLiteral("003"), .nombre = QStringLiteral("CARLA"), .idTipoPeriodo = tipo});
        dario = company.addEmployee({.codigo = QStringLiteral("O'04"), .nombre = QStringLiteral("DARIO"), .idTipoPeriodo = tipo});
        sueldo = company.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo"), .claveSat = QStringLiteral("001")});
        horas = company.addConcept({.tipo = 'P', .numero = 3, .descripcion = QStringLiteral("Horas extra"), .claveSat = QStringLiteral("019")});
        bono = company.addConcept({.tipo = 'P', .numero = 5, .descripcion = QStringLiteral("Bono de asistencia")});
        p042 = company.addConcept({.tipo = 'P', .numero = 42, .descripcion = QStringLiteral("Ingreso asimilado"), .claveSat = QStringLiteral("042")});
        p041 = company.addConcept({.tipo = 'P', .numero = 41, .descripcion = QStringLiteral("Ajuste asimilado"), .claveSat = QStringLiteral("041")});
        isr = company.addConcept({.tipo = 'D', .numero = 45, .descripcion = QStringLiteral("I.S.R.")});
        imss = company.addConcept({.tipo = 'O', .numero = 90, .descripcion = QStringLiteral("IMSS patronal")});
        neto = company.addConcept({.tipo = 'N', .numero = 99, .descripcion = QStringLiteral("Neto")});
    }

    int period(int numero) { return company.periodId(tipo, 2024, numero); }

    // The employee's department in a closed period (per-period employee data).
    void inDepartment(int employee, int numero, int department)
    {
        company.insert(QStringLiteral("nom10034"), {{"idempleado", employee}, {"idtipoperiodo", tipo},
                                                    {"cidperiodo", period(numero)}, {"iddepartamento", department}});
    }

    qint64 move(int employee, int numero, int idConcepto, double total = 0)
    {
        return company.addMovement({.idEmpleado = employee, .idPeriodo = period(numero), .idConcepto = idConcepto,
                                    .importeTotal = total, .importe1 = total, .where = demo::Where::Historic});
    }

    static QStringList movements()
    {
        return rows(QStringLiteral("SELECT idmovtopdo,idperiodo,idempleado,idconcepto,importetotal,valor,importe1,importe2,"
                                   "importe3,importe4,importetotalreportado,importe1reportado FROM dbo.nom10007 ORDER BY idmovtopdo"));
    }
    // The added movements of one idConcepto as "employee|importetotal|importe1", by employee.
    static QStringList added(int idConcepto, int idPeriodo)
    {
        return rows(QStringLiteral("SELECT idempleado,importetotal,importe1,valor,idmovtopermanente FROM dbo.nom10007"
                                   " WHERE idconcepto=%1 And idperiodo=%2 ORDER BY idempleado").arg(idConcepto).arg(idPeriodo));
    }
};
