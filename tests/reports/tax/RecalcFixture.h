#pragma once

// A small company for the monthly recalculation, current exercise 2025. Period
// type 1 "Periodo Mensual", for which the payroll keeps no per-period data
// (FIDEL, 12,000 in January, ISR withheld 1,000); type 2 "Periodo Quincenal"
// (January: periods 1, 15 days, and 2, 16 days, both closed) for the others. Monthly ISR tariff of LISR art. 96 and the 2025 employment
// subsidy (474.65 up to 10,171.00) as F2025 tables, the same under F2024.
// Departments 10 Administración (id 1) and 20 Producción (id 2).
// January movements:
//   001 ANA    dept 10  salary 10,000 per period, ISR withheld 1,300 per period; paid 15 + 16 days
//   002 BETO   dept 20  salary 3,000 per period plus 500 exempt, subsidy delivered 100 per period;
//                       paid 15 + 16 days, 1 absence and 1 incapacity day in period 2
//   003 CARLA  dept 20  salary 4,000 in period 1, ISR withheld 300; no paid-days row
//   004 DORA   dept 10  only pantry vouchers (paid in kind)
//   005 EVA    dept id 9, which the catalogue lacks: salary 1,000 in period 1; paid 15 days
//   006 O'HARA dept 10  no movements

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct RecalcFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;

    RecalcFixture()
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctRecalculo"), {.nombre = QStringLiteral("Recálculos SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Mensual"), .dias = 30, .ejercicio = 2025,
                          .periodoTrabajo = 6, .exercises = {2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2024, 2025}});
        co.addPeriodType({.id = 3, .nombre = QStringLiteral("Periodo Extraordinario"), .dias = 30, .ejercicio = 2025,
                          .periodoTrabajo = 1, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        const int sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
        const int exento = co.addConcept({.tipo = 'P', .numero = 13, .descripcion = QStringLiteral("Compensación")});
        const int vales = co.addConcept({.tipo = 'P', .numero = 32, .descripcion = QStringLiteral("Despensa en vales"), .especie = true});
        const int isr = co.addConcept({.tipo = 'D', .numero = 45, .descripcion = QStringLiteral("I.S.R. (mes)")});
        const int sub = co.addConcept({.tipo = 'D', .numero = 85, .descripcion = QStringLiteral("Subsidio al empleo (sp)")});

        const QList<QList<QVariant>> isrRows = {
            {0.01, 0.00, 1.92},          {746.05, 14.32, 6.40},        {6332.06, 371.83, 10.88},  {11128.02, 893.63, 16.00},
            {12935.83, 1182.88, 17.92},  {15487.72, 1640.18, 21.36},   {31236.50, 5004.12, 23.52}, {49233.01, 9236.89, 30.00},
            {93993.91, 22665.17, 32.00}, {125325.21, 32691.18, 34.00}, {375975.62, 117912.32, 35.00}};
        const QList<QList<QVariant>> subRows = {{0.01, 474.65, 0}, {10171.01, 0.00, 0}};
        const QStringList cols = {"LIMITE INFERIOR", "CUOTA FIJA", "PORCENTAJE"};
        co.addNumericTable(10, QStringLiteral("F2024LocalISRMe"), isrRows, cols);
        co.addNumericTable(11, QStringLiteral("F2025LocalISRMe"), isrRows, cols);
        co.addNumericTable(12, QStringLiteral("F2024LocalSubEmpMe"), subRows, cols);
        co.addNumericTable(13, QStringLiteral("F2025LocalSubEmpMe"), subRows, cols);
        co.addNumericTable(14, QStringLiteral("T2025ISRDia"), isrRows, cols);
        // Tariffs named by the year they came in force, for exercises without their own.
        co.addNumericTable(15, QStringLiteral("F0000LocalISRMe TRF2008"), isrRows, cols);
        co.addNumericTable(16, QStringLiteral("F0000LocalISRMe TRF2009"), isrRows, cols);
        co.addNumericTable(17, QStringLiteral("F0000LocalISRMe TRF2012"), isrRows, cols);

        auto emp = [this](const char *code, const char *name, int dept, int type = 2) {
            return co.addEmployee({.codigo = QString::fromUtf8(code), .nombre = QString::fromUtf8(name),
                                   .idTipoPeriodo = type, .idDepartamento = dept,
                                   .extra = {{"nombrelargo", QString::fromUtf8(name)}}});
        };
        const int ana = emp("001", "ANA", 1), beto = emp("002", "BETO", 2), carla = emp("003", "CARLA", 2);
        const int dora = emp("004", "DORA", 1), eva = emp("005", "EVA", 9);
        emp("006", "O'HARA", 1);
        const int fidel = emp("007", "FIDEL", 1, 1);
        const int p1 = co.periodId(2, 2025, 1), p2 = co.periodId(2, 2025, 2), p3 = co.periodId(2, 2025, 3);
        auto mov = [this](int e, int p, int c, double total, double taxed, double exempt) {
            co.addMovement({.idEmpleado = e, .idPeriodo = p, .idConcepto = c, .importeTotal = total, .importe1 = taxed,
                            .importe2 = exempt, .where = demo::Where::Historic});
        };
        auto days = [this](int e, int p, double paid, double absent, double sick) {
            co.insert(QStringLiteral("nom10034"), {{"cidperiodo", p}, {"idempleado", e}, {"cdiaspagados", paid},
                                                   {"cdiasausencia", absent}, {"cdiasincapacidades", sick}});
        };
        for (int p : {p1, p2}) {
            mov(ana, p, sueldo, 10000, 10000, 0);
            mov(ana, p, isr, 1300, 0, 0);
            mov(beto, p, sueldo, 3000, 3000, 0);
            mov(beto, p, sub, 100, 0, 0);
            mov(dora, p, vales, 800, 0, 800);
        }
        mov(beto, p1, exento, 500, 0, 500);
        mov(carla, p1, sueldo, 4000, 4000, 0);
        mov(carla, p1, isr, 300, 0, 0);
        mov(eva, p1, sueldo, 1000, 1000, 0);
        mov(fidel, co.periodId(1, 2025, 1), sueldo, 12000, 12000, 0);
        mov(fidel, co.periodId(1, 2025, 1), isr, 1000, 0, 0);
        // February is not part of the January run.
        mov(ana, p3, sueldo, 99999, 99999, 0);
        days(ana, p1, 15, 0, 0);
        days(ana, p2, 16, 0, 0);
        days(beto, p1, 15, 0, 0);
        days(beto, p2, 14, 1, 1);
        days(eva, p1, 15, 0, 0);
        days(dora, p1, 15, 0, 0);
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCompanyDb = QStringLiteral("ctRecalculo");
        gCompanyName = QStringLiteral("Recálculos SA");
        gCnn.SetDefaultDatabase(gCompanyDb);
        gConnected = true;
    }
    ~RecalcFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
