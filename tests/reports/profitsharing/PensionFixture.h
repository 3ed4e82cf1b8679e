#pragma once

// A small company for the pension-plan list, opened on gCnn: exercise 2025,
// non-deductible factor 53 %, period type 1 Quincenal (working period 10).
// Concepts: P 101 "Aportación plan", P 102 "Complemento plan", D 101
// "Aportación trabajador", O 101 "Plan obligación", O 102 "Plan obligación 2".
// Closed periods (amounts of P101 / P102 / D101):
//   001 ANA    period 2: 1000 / 50 / 200;  current period 10: P101 300
//   002 BETO   period 2: D101 200 only
//   003 CARLA  period 3: P101 500, period 4: P101 -500 (they cancel)
//   004 DORA   period 2: P102 50 only; O101 80 and O102 20 in period 2

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct PensionFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int p101 = 0, p102 = 0, d101 = 0, o101 = 0, o102 = 0;

    explicit PensionFixture(double factor = 0.53)
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctPension"), {.nombre = QStringLiteral("Pensiones SA"), .ejercicio = 2025,
                                                             .data = {{"FactorNoDeducExento", factor}}});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2025}});
        p101 = co.addConcept({.tipo = 'P', .numero = 101, .descripcion = QStringLiteral("Aportación plan")});
        p102 = co.addConcept({.tipo = 'P', .numero = 102, .descripcion = QStringLiteral("Complemento plan")});
        d101 = co.addConcept({.tipo = 'D', .numero = 101, .descripcion = QStringLiteral("Aportación trabajador")});
        o101 = co.addConcept({.tipo = 'O', .numero = 101, .descripcion = QStringLiteral("Plan obligación")});
        o102 = co.addConcept({.tipo = 'O', .numero = 102, .descripcion = QStringLiteral("Plan obligación 2")});
        auto emp = [this](const char *code) {
            return co.addEmployee({.codigo = QString::fromLatin1(code)});
        };
        const int ana = emp("001"), beto = emp("002"), carla = emp("003"), dora = emp("004");
        auto mov = [this](int e, int period, int conceptId, double amount) {
            co.addMovement({.idEmpleado = e, .idPeriodo = co.periodId(1, 2025, period), .idConcepto = conceptId,
                            .importeTotal = amount});
        };
        mov(ana, 2, p101, 1000);
        mov(ana, 2, p102, 50);
        mov(ana, 2, d101, 200);
        mov(ana, 10, p101, 300);
        mov(beto, 2, d101, 200);
        mov(carla, 3, p101, 500);
        mov(carla, 4, p101, -500);
        mov(dora, 2, p102, 50);
        mov(dora, 2, o101, 80);
        mov(dora, 2, o102, 20);
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCompanyDb = QStringLiteral("ctPension");
        gCompanyName = QStringLiteral("Pensiones SA");
        gCnn.SetDefaultDatabase(gCompanyDb);
        gConnected = true;
    }
    ~PensionFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
