#pragma once

// A small company for the profit-sharing base, opened on gCnn; current
// exercise 2025, base exercise 2024 (a leap year: 366 days). Period type 1
// Semanal tiles 2024 and 2025; type 9 Extraordinario holds period 1 of May.
// Employees (code, type, contract, calculoptu, status, base PTU 2024, daily salary):
//   001 ANA    S 01 1 A  hired 2015          100,000  500   FINJ 2.5 days and VAC 3 days in 2024
//   002 BETO   S 01 1 A  hired 2010          150,000  700   the highest unionised base
//   003 CARLA  C 01 1 A  hired 2012          300,000 1200   confidential, above 1.2 x BETO
//   004 DORA   C 02 1 B  2024-11-01..12-15    20,000  300   eventual, 45 days
//   005 EVA    S 01 0 A  hired 2018           50,000  400   no right by the payroll's flag
//   006 FELIX  S 01 1 R  left 2024-03-31, back 2024-06-01   80,000  450; one month NULL
// PTU paid (concept P 20, SAT group 003): in this company in May 2024 (for
// 2023) ANA 6,000 and BETO 9,000; in "ct PTU-2022" (its database name has a
// blank and a hyphen) in May 2023 (for 2022) ANA 3,000 and BETO 4,000, where
// BETO's RFC differs. "ctSinBase" is listed but has no database.

#include "Fixture.h"
#include "Globals.h"
#include "StandardCatalogues.h"

#include <QTemporaryDir>

struct PtuFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co, old;
    int ana = 0, beto = 0, carla = 0, dora = 0, eva = 0, felix = 0;

    PtuFixture()
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctPTU"), {.nombre = QStringLiteral("Reparto SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 20, .exercises = {2024, 2025}});
        co.addPeriodType({.id = 9, .nombre = QStringLiteral("Periodo Extraordinario"), .dias = 0, .ejercicio = 2025,
                          .periodoTrabajo = 2, .exercises = {}});
        co.addPeriod({.idTipoPeriodo = 9, .ejercicio = 2024, .numero = 1, .inicio = QDate(2024, 5, 1),
                      .fin = QDate(2024, 5, 31), .mes = 5});
        demo::addStandardCatalogues(co, {2024, 2025});

        auto emp = [this](int id, const char *code, const char *name, char type, const char *contract, int calc, char status,
                          QDate hired, QDate left, QDate back, double salary) {
            return co.addEmployee({.id = id, .codigo = QString::fromLatin1(code), .status = status, .fechaAlta = hired,
                                   .fechaBaja = left, .fechaReingreso = back, .nombre = QString::fromLatin1(name),
                                   .sueldoDiario = salary, .tipoEmpleado = type,
                                   .extra = {{"nombrelargo", QString::fromLatin1(name)}, {"calculoptu", calc},
                                             {"tipocontrato", QString::fromLatin1(contract)}}});
        };
        ana = emp(1, "001", "ANA", 'S', "01", 1, 'A', QDate(2015, 2, 1), {}, {}, 500);
        beto = emp(2, "002", "BETO", 'S', "01", 1, 'A', QDate(2010, 1, 4), {}, {}, 700);
        carla = emp(3, "003", "CARLA", 'C', "01", 1, 'A', QDate(2012, 7, 1), {}, {}, 1200);
        dora = emp(4, "004", "DORA", 'C', "02", 1, 'B', QDate(2024, 11, 1), QDate(2024, 12, 15), {}, 300);
        eva = emp(5, "005", "EVA", 'S', "01", 0, 'A', QDate(2018, 3, 1), {}, {}, 400);
        felix = emp(6, "006", "FELIX", 'S', "01", 1, 'R', QDate(2016, 1, 4), QDate(2024, 3, 31), QDate(2024, 6, 1), 450);

        auto base = [this](int e, double yearly, int nullMonth = 0) {
            demo::Values v{{"idempleado", e}, {"idtipoacumulado", 12}, {"ejercicio", 2024}};
            for (int m = 1; m <= 12; ++m)
                v.append({QStringLiteral("importe%1").arg(m), m == nullMonth ? QVariant() : QVariant(yearly / 12)});
            co.insert(QStringLiteral("nom10011"), v);
        };
        base(ana, 100000);
        base(beto, 150000);
        base(carla, 300000);
        base(dora, 20000);
        base(eva, 50000);
        // FELIX: eleven months of 80,000 / 11 and a month never written.
        {
            demo::Values v{{"idempleado", felix}, {"idtipoacumulado", 12}, {"ejercicio", 2024}};
            for (int m = 1; m <= 12; ++m)
                v.append({QStringLiteral("importe%1").arg(m), m == 4 ? QVariant() : QVariant(80000.0 / 11)});
            co.insert(QStringLiteral("nom10011"), v);
        }
        auto inc = [this](int e, int period, const char *m, double value) {
            co.addIncidence({.idEmpleado = e, .idPeriodo = co.periodId(1, 2024, period),
                             .idTipoIncidencia = co.incidenceTypeId(QString::fromLatin1(m)), .valor = value});
        };
        inc(ana, 10, "FINJ", 1.5);
        inc(ana, 20, "FINJ", 1);
        inc(ana, 30, "VAC", 3);

        const int ptu = co.conceptId('P', 20);
        const int may = co.periodId(9, 2024, 1);
        co.addMovement({.idEmpleado = ana, .idPeriodo = may, .idConcepto = ptu, .importeTotal = 6000});
        co.addMovement({.idEmpleado = beto, .idPeriodo = may, .idConcepto = ptu, .importeTotal = 9000});

        old = fixture.addCompany(QStringLiteral("ct PTU-2022"), {.nombre = QStringLiteral("Reparto SA (2022)"), .ejercicio = 2023});
        old.addPeriodType({.id = 9, .nombre = QStringLiteral("Periodo Extraordinario"), .dias = 0, .ejercicio = 2023,
                           .periodoTrabajo = 2, .exercises = {}});
        old.addPeriod({.idTipoPeriodo = 9, .ejercicio = 2023, .numero = 1, .inicio = QDate(2023, 5, 1),
                       .fin = QDate(2023, 5, 31), .mes = 5});
        demo::addStandardCatalogues(old, {2023});
        old.addEmployee({.id = ana, .codigo = QStringLiteral("001"), .fechaAlta = QDate(2015, 2, 1),
                         .nombre = QStringLiteral("ANA"), .extra = {{"nombrelargo", QStringLiteral("ANA")}}});
        old.addEmployee({.id = beto, .codigo = QStringLiteral("002"), .fechaAlta = QDate(2010, 1, 4),
                         .nombre = QStringLiteral("BETO"), .fechaNacimiento = QDate(1980, 1, 1),
                         .extra = {{"nombrelargo", QStringLiteral("BETO ANTERIOR")}}});
        const int oldPtu = old.conceptId('P', 20);
        const int oldMay = old.periodId(9, 2023, 1);
        old.addMovement({.idEmpleado = ana, .idPeriodo = oldMay, .idConcepto = oldPtu, .importeTotal = 3000});
        old.addMovement({.idEmpleado = beto, .idPeriodo = oldMay, .idConcepto = oldPtu, .importeTotal = 4000});
        fixture.addCompanyEntry(99, QStringLiteral("ctSinBase"), QStringLiteral("Empresa sin base"));
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCompanyDb = QStringLiteral("ctPTU");
        gCompanyName = QStringLiteral("Reparto SA");
        gCnn.SetDefaultDatabase(gCompanyDb);
        gConnected = true;
    }
    ~PtuFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
