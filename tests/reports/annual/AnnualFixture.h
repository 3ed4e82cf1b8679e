#pragma once

// A small company for the annual adjustment, opened on gCnn: period types
// 1 Semanal and 2 Quincenal tiling 2024 and 2025 (current exercise 2025),
// departments 10 and 20, the concepts the groups take (P1 Sueldo, P7 Despensa in
// kind, D32 subsidy credited, D44 and D45 tax withheld, D85 subsidy paid), the
// incidence types FAL (absence) and VAC, and the annual tariffs "ISRAnual2023"
// and "ISRAnual2024", whose rows the test gives.

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct AnnualFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int sueldo = 0, despensa = 0, credited = 0, isr44 = 0, isr45 = 0, paid = 0, fal = 0, vac = 0;

    explicit AnnualFixture(const QList<QList<QVariant>> &tariff)
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctAnual"), {.nombre = QStringLiteral("Anual SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2024, 2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2024, 2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo"),
                                .claveSat = QStringLiteral("001"), .tipoClaveSat = QStringLiteral("P")});
        despensa = co.addConcept({.tipo = 'P', .numero = 7, .descripcion = QStringLiteral("Despensa"), .especie = true});
        credited = co.addConcept({.tipo = 'D', .numero = 32, .descripcion = QStringLiteral("SUBS AL EMPLEO ACREDITADO"),
                                  .especie = true, .claveSat = QStringLiteral("107"), .tipoClaveSat = QStringLiteral("D")});
        isr44 = co.addConcept({.tipo = 'D', .numero = 44, .descripcion = QStringLiteral("ISR finiquito"),
                               .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("D")});
        isr45 = co.addConcept({.tipo = 'D', .numero = 45, .descripcion = QStringLiteral("ISR"),
                               .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("D")});
        co.addConcept({.tipo = 'D', .numero = 50, .descripcion = QStringLiteral("Ajuste al ISR"),
                       .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("D")});
        paid = co.addConcept({.tipo = 'D', .numero = 85, .descripcion = QStringLiteral("Subsidio al empleo"),
                              .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("OP")});
        fal = co.addIncidenceType({.mnemonico = QStringLiteral("FAL")});
        vac = co.addIncidenceType({.mnemonico = QStringLiteral("VAC"), .descripcion = QStringLiteral("Vacaciones")});
        co.addNumericTable(10, QStringLiteral("ISRAnual2023"), tariff);
        co.addNumericTable(11, QStringLiteral("ISRAnual2024"), tariff);
    }

    // Quincenal employee of department 10 unless told.
    int employee(const QString &code, demo::Employee e = {})
    {
        e.codigo = code;
        e.idTipoPeriodo = 2;
        if (e.idDepartamento == 0)
            e.idDepartamento = 1;
        e.nombre = QStringLiteral("EMP ") + code;
        return co.addEmployee(e);
    }
    // A movement in closed fortnight 3 of 2024.
    void movement(int emp, int conceptId, double total, double taxed = 0, double exempt = 0)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(2, 2024, 3), .idConcepto = conceptId,
                        .importeTotal = total, .importe1 = taxed, .importe2 = exempt});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctAnual"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctAnual");
        gCompanyName = QStringLiteral("Anual SA");
    }

    ~AnnualFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
