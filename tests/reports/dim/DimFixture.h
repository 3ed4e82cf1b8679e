#pragma once

// A small company for the DIM window, opened on gCnn. Exercise 2025; period type 2
// Quincenal works in period 5, so its closed periods 1-4 are the default range.
// Annual tariffs 50 "ISRAnual2024" and 51 "ISRAnual2025" (the published annual
// tariff), 52 a monthly one that the window does not offer.
// Concepts (numbers as the default assignment knows them): P1 Sueldo (type 1),
// P4 Horas extra (type 3), P24 Gratificación (type 2), P26 Indemnización
// (Separación), P99 Bono (no type: other income), P7 Despensa paid in kind;
// D45 ISR and D44 ISR ajuste (withheld; 44 only with its option), D101 ISR
// finiquito (withheld and separation ISR), D85 Subsidio pagado, D32 SUBS AL EMPLEO
// ACREDITADO.

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct DimFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int sueldo = 0, extra = 0, grati = 0, indem = 0, bono = 0, despensa = 0;
    int isr = 0, isr44 = 0, isrFin = 0, subPag = 0, subAcr = 0;

    explicit DimFixture(const demo::Omissions &omit = {})
    {
        gAppPath = dir.path();
        co = fixture.addCompany(QStringLiteral("ctDim"),
                                {.nombre = QStringLiteral("Declaraciones SA"), .ejercicio = 2025, .omit = omit});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        auto addOne = [this](char tipo, int numero, const char *name, bool especie = false) {
            return co.addConcept({.tipo = tipo, .numero = numero, .descripcion = QString::fromUtf8(name), .especie = especie});
        };
        sueldo = addOne('P', 1, "Sueldo");
        extra = addOne('P', 4, "Horas extra");
        grati = addOne('P', 24, "Gratificación");
        indem = addOne('P', 26, "Indemnización");
        bono = addOne('P', 99, "Bono");
        despensa = addOne('P', 7, "Despensa", true);
        isr = addOne('D', 45, "ISR");
        isr44 = addOne('D', 44, "ISR ajuste");
        isrFin = addOne('D', 101, "ISR finiquito");
        subPag = addOne('D', 85, "Subsidio pagado");
        subAcr = addOne('D', 32, "SUBS AL EMPLEO ACREDITADO");
        const QList<QList<QVariant>> tariff = {
            {0.01, 0.00, 1.92},           {8952.50, 171.88, 6.40},      {75984.56, 4461.94, 10.88},
            {133536.08, 10723.55, 16.00}, {155229.81, 14194.54, 17.92}, {185852.58, 19682.13, 21.36},
            {374837.89, 60049.40, 23.52}, {590796.00, 110842.74, 30.00}, {1127926.85, 271981.99, 32.00},
            {1503902.47, 392294.17, 34.00}, {4511707.38, 1414947.85, 35.00}};
        co.addNumericTable(50, QStringLiteral("ISRAnual2024"), tariff);
        co.addNumericTable(51, QStringLiteral("ISRAnual2025"), tariff);
        co.addNumericTable(52, QStringLiteral("F2025LocalISRMe"), {{0.01, 0.0, 1.92}});
    }

    int employee(demo::Employee e, const demo::Values &extra = {})
    {
        e.idTipoPeriodo = 2;
        e.extra.append(extra);
        return co.addEmployee(e);
    }
    void movement(int emp, int n, int conceptId, double total, double taxed = 0, double exempt = 0)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = co.periodId(2, 2025, n), .idConcepto = conceptId,
                        .importeTotal = total, .importe1 = taxed, .importe2 = exempt});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctDim"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctDim");
        gCompanyName = QStringLiteral("Declaraciones SA");
    }

    ~DimFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
