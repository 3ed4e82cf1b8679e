#pragma once

// A small company for the account statement, opened on gCnn:
//   period types 1 Semanal (2025, working period 10) and 2 Quincenal (2025,
//   working period 5; period 1 is 1-15 January ... 4 is 16-28 February);
//   departments 10 Administración (id 1), 20 Producción (id 2);
//   concepts P1 Sueldo, P2 Aguinaldo, D1 ISR, O1 IMSS patronal, N0 Neto.
// Employees, fortnightly:
//   001 ANA PEREZ, department 10, active, hired 2020-01-06;
//   002 BETO RUIZ, department 20, left 2025-03-01;
//   003 CARLA DIAZ, department 10, re-entered, without a re-entry date;
//   O'4 DORA LUNA, department 20, active, weekly (an apostrophe in her code).

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct StatementFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int e1 = 0, e2 = 0, e3 = 0, e4 = 0;
    int sueldo = 0, aguinaldo = 0, isr = 0, imss = 0, neto = 0;

    StatementFixture()
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctEdoCta"), {.nombre = QStringLiteral("Edo Cta SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
        aguinaldo = co.addConcept({.tipo = 'P', .numero = 2, .descripcion = QStringLiteral("Aguinaldo")});
        isr = co.addConcept({.tipo = 'D', .numero = 1, .descripcion = QStringLiteral("ISR")});
        imss = co.addConcept({.tipo = 'O', .numero = 1, .descripcion = QStringLiteral("IMSS patronal")});
        neto = co.addConcept({.tipo = 'N', .numero = 0, .descripcion = QStringLiteral("Neto")});
        auto emp = [this](const char *code, const char *name, int dept, char status, QDate left, QDate back, int type = 2) {
            return co.addEmployee({.codigo = QString::fromLatin1(code), .status = status, .fechaBaja = left,
                                   .fechaReingreso = back, .idTipoPeriodo = type, .idDepartamento = dept,
                                   .history = false, .extra = {{"nombrelargo", name}}});
        };
        e1 = emp("001", "ANA PEREZ", 1, 'A', {}, {});
        e2 = emp("002", "BETO RUIZ", 2, 'B', QDate(2025, 3, 1), {});
        e3 = emp("003", "CARLA DIAZ", 1, 'R', {}, {});
        e4 = emp("O'4", "DORA LUNA", 2, 'A', {}, {}, 1);
    }

    int period(int n) { return co.periodId(2, 2025, n); }
    void movement(int emp, int n, int conceptId, double total, double i1 = 0, double i2 = 0, double reported = 0)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = period(n), .idConcepto = conceptId, .importeTotal = total,
                        .importe1 = i1, .importe2 = i2, .importeTotalReportado = reported});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctEdoCta"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctEdoCta");
        gCompanyName = QStringLiteral("Edo Cta SA");
    }

    ~StatementFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
