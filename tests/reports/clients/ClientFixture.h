#pragma once

// A small institution for the client report windows, opened on gCnn:
//   period types 1 Semanal and 2 Quincenal (exercise 2025; Quincenal works in
//   period 5, so its closed periods 1-4 are the default range).
//   Departments 10 Administración (id 1), 20 Docentes (id 2); positions 1 Maestro, 2 Auxiliar.
//   Concepts: P1 Sueldo, P2 Compensación, P3 Despensa, P4 Material didáctico, P5 Aguinaldo,
//   P6 Prima de antigüedad, P7 Vacaciones, P8 Prima vacacional, P9 Horas extra;
//   D1 ISR, D2 IMSS, D3 Subsidio al empleo, D4 Fondo prest. económicas, D5 Guardería.
//   Numeric extra field 1 "Plaza": value 7 "Base" (classified twice), 8 without description.
// Employees: 001 ANA (dept 10, Maestro, Plaza 7), 002 BETO (dept 20, Auxiliar, Plaza 8),
//   003 CARLA (dept 20, Maestro, Plaza 7), 004 DORA (dept 10, no movements).

#include "Fixture.h"
#include "Globals.h"

#include <QFile>
#include <QTemporaryDir>

struct ClientFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int ana = 0, beto = 0, carla = 0, dora = 0;
    int sueldo = 0, compensacion = 0, despensa = 0, material = 0, aguinaldo = 0, antiguedad = 0, vacaciones = 0,
        primaVac = 0, extras = 0, isr = 0, imss = 0, subsidio = 0, fondo = 0, guarderia = 0;

    ClientFixture()
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctInst"), {.nombre = QStringLiteral("Instituto SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Docentes")});
        co.addPosition({.id = 1, .numero = 1, .descripcion = QStringLiteral("Maestro")});
        co.addPosition({.id = 2, .numero = 2, .descripcion = QStringLiteral("Auxiliar")});
        auto addConcept = [this](char type, int number, const char *name) {
            return co.addConcept({.tipo = type, .numero = number, .descripcion = QString::fromUtf8(name)});
        };
        sueldo = addConcept('P', 1, "Sueldo");
        compensacion = addConcept('P', 2, "Compensación");
        despensa = addConcept('P', 3, "Despensa");
        material = addConcept('P', 4, "Material didáctico");
        aguinaldo = addConcept('P', 5, "Aguinaldo");
        antiguedad = addConcept('P', 6, "Prima de antigüedad");
        vacaciones = addConcept('P', 7, "Vacaciones");
        primaVac = addConcept('P', 8, "Prima vacacional");
        extras = addConcept('P', 9, "Horas extra");
        isr = addConcept('D', 1, "ISR");
        imss = addConcept('D', 2, "IMSS");
        subsidio = addConcept('D', 3, "Subsidio al empleo");
        fondo = addConcept('D', 4, "Fondo prest. económicas");
        guarderia = addConcept('D', 5, "Guardería");
        co.addClasifCEN(1, 0, QStringLiteral("Plaza"));
        co.addClasifCEN(1, 7, QStringLiteral("Base"));
        co.addClasifCEN(1, 7, QStringLiteral("Base"));

        auto emp = [this](const char *code, const char *name, int dept, int position, int plaza) {
            return co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2, .idDepartamento = dept,
                                   .idPuesto = position,
                                   .extra = {{"nombrelargo", QString::fromLatin1(name)}, {"ccampoextranumerico1", plaza}}});
        };
        ana = emp("001", "ANA PEREZ", 1, 1, 7);
        beto = emp("002", "BETO RUIZ", 2, 2, 8);
        carla = emp("003", "CARLA DIAZ", 2, 1, 7);
        dora = emp("004", "DORA LUNA", 1, 2, 0);
    }

    int period(int n) { return co.periodId(2, 2025, n); }
    void movement(int emp, int n, int conceptId, double total)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = period(n), .idConcepto = conceptId, .importeTotal = total});
    }

    // The window's defaults file, lines 1 to 24 as given (missing ones empty).
    void writeDefaults(const QStringList &lines)
    {
        QFile f(dir.path() + QStringLiteral("/Defs_510.Key"));
        if (f.open(QIODevice::WriteOnly))
            f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctInst"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctInst");
        gCompanyName = QStringLiteral("Instituto SA");
    }

    ~ClientFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
