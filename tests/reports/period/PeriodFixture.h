#pragma once

// A small company for the period reports, opened on gCnn:
//   period types 1 Semanal (exercises 2024, 2025; working period 12 of 2025) and
//   2 Quincenal (exercise 2025, working period 5); the company's own current
//   exercise is 2026, so "Vigente" must follow each type's exercise.
//   Departments 10 Administración (id 1), 20 Producción (id 2); positions 1, 2;
//   benefit tables 1 Confianza, 2 Sindicalizados; banks from the SAT catalogue.
//   Concepts: P1 Sueldo, P2 Horas extra, D1 ISR, N0 Neto (the net concept).
// Employees (code, dept, status, benefit, payment form, bank):
//   001 10 A Confianza 03 Transfer 002 BANAMEX
//   002 20 A Sindicalizados 02 Cheque
//   003 20 B (left 2025-02-10) Confianza 01 Efectivo
//   004 10 A Confianza 03, no movements at all
// Movements (Quincenal 2025, closed periods 1-4): see the constructor.
// Receipts of period 4: 001 one stamped; 002 two (ids ascending); 003 one cancelled.

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct PeriodFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int sueldo = 0, extra = 0, isr = 0, neto = 0;
    int e1 = 0, e2 = 0, e3 = 0, e4 = 0;

    explicit PeriodFixture(demo::Omissions omit = {})
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctPeriodo"),
                                {.nombre = QStringLiteral("Empresa Periodo SA"), .ejercicio = 2026, .omit = omit});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 12, .exercises = {2024, 2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        co.addPosition({.id = 1, .numero = 1, .descripcion = QStringLiteral("Auxiliar")});
        co.addPosition({.id = 2, .numero = 2, .descripcion = QStringLiteral("Operador")});
        co.addBenefitTable(1, QStringLiteral("Confianza"), {{}});
        co.addBenefitTable(2, QStringLiteral("Sindicalizados"), {{}});
        sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
        extra = co.addConcept({.tipo = 'P', .numero = 2, .descripcion = QStringLiteral("Horas extra")});
        isr = co.addConcept({.tipo = 'D', .numero = 1, .descripcion = QStringLiteral("ISR")});
        neto = co.addConcept({.tipo = 'N', .numero = 0, .descripcion = QStringLiteral("Neto")});

        e1 = co.addEmployee({.codigo = QStringLiteral("001"), .nombre = QStringLiteral("ANA"), .idTipoPeriodo = 2,
                             .idDepartamento = 1, .idPuesto = 1, .tipoPrestacion = 1,
                             .extra = {{"formapago", "03"}, {"bancopagoelectronico", "002"},
                                       {"cuentapagoelectronico", "1234567890"}, {"nombrelargo", "ANA PEREZ"}}});
        e2 = co.addEmployee({.codigo = QStringLiteral("002"), .nombre = QStringLiteral("BETO"), .idTipoPeriodo = 2,
                             .idDepartamento = 2, .idPuesto = 2, .tipoPrestacion = 2,
                             .extra = {{"formapago", "02"}, {"nombrelargo", "BETO RUIZ"}}});
        e3 = co.addEmployee({.codigo = QStringLiteral("003"), .status = 'B', .fechaAlta = QDate(2019, 3, 1),
                             .fechaBaja = QDate(2025, 2, 10), .nombre = QStringLiteral("CARLA"), .idTipoPeriodo = 2,
                             .idDepartamento = 2, .idPuesto = 2, .tipoPrestacion = 1,
                             .extra = {{"formapago", "01"}, {"nombrelargo", "CARLA DIAZ"}}});
        e4 = co.addEmployee({.codigo = QStringLiteral("004"), .nombre = QStringLiteral("DORA"), .idTipoPeriodo = 2,
                             .idDepartamento = 1, .idPuesto = 1, .tipoPrestacion = 1,
                             .extra = {{"formapago", "03"}, {"nombrelargo", "DORA LUNA"}}});

        auto per = [this](int n) { return co.periodId(2, 2025, n); };
        auto mov = [this](int emp, int period, int conceptId, double total, double i1 = 0, double i2 = 0, double i3 = 0) {
            co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = total,
                            .importe1 = i1, .importe2 = i2, .importe3 = i3});
        };
        // 001: Sueldo 100 + 50 in periods 3 and 4, one negative part in each.
        mov(e1, per(3), sueldo, 100, 150, -50);
        mov(e1, per(4), sueldo, 50, -12.5, 0, -1234.56);
        mov(e1, per(4), isr, 20, -5);
        mov(e1, per(4), neto, 130);
        // 002: Sueldo 200 in period 4, Horas extra 30 in period 1.
        mov(e2, per(4), sueldo, 200, 200);
        mov(e2, per(1), extra, 30, 30);
        mov(e2, per(4), neto, 200);
        // 003: Sueldo 80 in period 2 (before leaving), net 80 in period 4 (settlement).
        mov(e3, per(2), sueldo, 80, 80);
        mov(e3, per(4), neto, 80);
        // The working period (current table) has a movement of its own.
        mov(e1, per(5), sueldo, 999, 999);

        if (co.has(QStringLiteral("nom10043"))) {
            auto doc = [this](int emp, int state, int type, const QString &uuid) {
                return co.insert(QStringLiteral("nom10043"),
                                 {{"IdEmpleado", emp}, {"IdPeriodo", co.periodId(2, 2025, 4)}, {"TipoDocumento", type},
                                  {"Estado", state}, {"UUID", uuid},
                                  {"FechaEmision", QDateTime(QDate(2025, 2, 28), QTime(10, 30, 5))},
                                  {"GUIDDocumentoDSL", "G"}, {"vComprobante", "4.0"}, {"vComplemento", "1.2"}});
            };
            auto line = [this](qint64 doc, int conceptId, double amount) {
                co.insert(QStringLiteral("nom10044"), {{"IdDocumento", doc}, {"idconcepto", conceptId}, {"importetotal", amount}});
            };
            line(doc(e1, 3, 0, QStringLiteral("UUID-ANA")), neto, 130);
            const qint64 first = doc(e2, 3, 0, QStringLiteral("UUID-BETO-1"));
            const qint64 second = doc(e2, 99, 3, QStringLiteral("UUID-BETO-2"));
            line(first, neto, 150);
            line(second, neto, 50);
            line(doc(e3, 4, 1, QStringLiteral("UUID-CARLA")), neto, 80);
        }
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctPeriodo"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctPeriodo");
        gCompanyName = QStringLiteral("Empresa Periodo SA");
    }

    ~PeriodFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
