#pragma once

// A small company for the accumulated tabular window, opened on gCnn:
//   period type 2 Quincenal (exercise 2025, working period 5: periods 1-4 closed).
//   Departments 10 Administración (id 1), 20 Producción (id 2).
//   Concepts: P1 Sueldo (legend "Días"), P5 Horas extra (legend "Horas"),
//   P12345 Bono anual (a number past four digits), D1 ISR, O1 IMSS patronal.
//   Employees: 001 ANA (dept 10, born 1985-03-17, RFC PELA / AB1);
//   002 BETO (dept 20, no birth date); 003 CARLA (dept 10, left 2025-01-20 and
//   re-entered 2025-02-01, status R).
// Every movement the fixture adds is kept, so tests sum them on their own.

#include "Fixture.h"
#include "Globals.h"

#include <QList>
#include <QTemporaryDir>

struct Tabular309Fixture
{
    struct Mov
    {
        int emp;
        int period;
        char type;
        int number;
        double amount;
        double quantity;
    };

    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int ana = 0, beto = 0, carla = 0;
    QList<Mov> movs;

    Tabular309Fixture()
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctTab"), {.nombre = QStringLiteral("Tabular SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        addConceptRow('P', 1, "Sueldo", "Días");
        addConceptRow('P', 5, "Horas extra", "Horas");
        addConceptRow('P', 12345, "Bono anual", "");
        addConceptRow('D', 1, "ISR", "");
        addConceptRow('O', 1, "IMSS patronal", "");
        auto emp = [this](demo::Employee e, const char *name, demo::Values extra) {
            extra.append({QStringLiteral("nombrelargo"), QString::fromLatin1(name)});
            e.idTipoPeriodo = 2;
            e.extra = extra;
            return co.addEmployee(e);
        };
        ana = emp({.codigo = QStringLiteral("001"), .fechaNacimiento = QDate(1985, 3, 17), .idDepartamento = 1},
                  "ANA PEREZ", {{"rfc", "pela"}, {"homoclave", "ab1"}});
        beto = emp({.codigo = QStringLiteral("002"), .idDepartamento = 2}, "BETO RUIZ",
                   {{"rfc", "RUBE"}, {"homoclave", "XY2"}, {"fechanacimiento", QVariant()}});
        carla = emp({.codigo = QStringLiteral("003"), .status = 'R', .fechaBaja = QDate(2025, 1, 20),
                     .fechaReingreso = QDate(2025, 2, 1), .fechaNacimiento = QDate(1990, 7, 1), .idDepartamento = 1},
                    "CARLA DIAZ", {});
    }

    void addConceptRow(char type, int number, const char *description, const char *legend)
    {
        co.addConcept({.tipo = type, .numero = number, .descripcion = QString::fromUtf8(description),
                       .extra = {{"leyendavalor", QString::fromUtf8(legend)}}});
    }

    void movement(int emp, int period, char type, int number, double amount, double quantity = 0)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(2, 2025, period),
                        .idConcepto = co.conceptId(type, number), .importeTotal = amount, .valor = quantity});
        movs.append({emp, period, type, number, amount, quantity});
    }

    // The sum the report must show for an employee and concept over periods first..last.
    double sum(int emp, char type, int number, int first, int last, bool quantity = false) const
    {
        double s = 0;
        for (const Mov &m : movs)
            if (m.emp == emp && m.type == type && m.number == number && m.period >= first && m.period <= last)
                s += quantity ? m.quantity : m.amount;
        return s;
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctTab"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctTab");
        gCompanyName = QStringLiteral("Tabular SA");
    }

    ~Tabular309Fixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
        gRepMode.clear();
    }
};
