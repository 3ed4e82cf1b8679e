#pragma once

// A small company for the bonus-provision report, opened on gCnn; its current
// exercise is 2025. Period types 1 Semanal and 2 Quincenal tile 2025 (working
// periods 20 and 10, the earlier ones closed). Departments 10 Administración
// (id 1) and 20 Producción (id 2). Benefit tables: 1 "Ley" grants the law's 15
// days from the first year on; 2 "Confianza" 30 days; their rows are the 2023 rule's
// (FechaInicioVigencia 2023-01-01) where the payroll has that column.
// Employees (code, type, dept, table, daily salary, history):
//   001 ANA    Quincenal 10 Ley        500  hired 2020-01-06; FINJ 2 + CAST 1 in February
//   002 BETO   Quincenal 20 Ley        400  hired 2025-03-10
//   003 CARLA  Semanal   20 Confianza  600  hired 2019-03-01, left 2025-03-20; INC 3 in March
//   004 DORA   Semanal   10 Ley        300  hired 2019-06-01, left 2025-03-20, re-entered 2025-05-01
//   005 EVA    Quincenal 10 Ley        450  hired 2021-02-01, left 2025-01-31
// A VAC incidence (not a bonus absence) for ANA, and an INC of BETO's in April,
// after March.

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct BonusFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int ana = 0, beto = 0, carla = 0, dora = 0, eva = 0;

    // omit: optional columns left out, as in an older payroll.
    explicit BonusFixture(const demo::Omissions &omit = {})
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctAguinaldo"),
                                {.nombre = QStringLiteral("Aguinaldos SA"), .ejercicio = 2025, .omit = omit});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 20, .exercises = {2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        QList<demo::BenefitRow> ley, confianza;
        for (int y = 1; y <= 40; ++y) {
            ley << demo::BenefitRow{.antiguedad = y, .diasVacaciones = 12, .porcentajePrima = 25, .diasAguinaldo = 15};
            confianza << demo::BenefitRow{.antiguedad = y, .diasVacaciones = 14, .porcentajePrima = 50, .diasAguinaldo = 30};
        }
        co.addBenefitTable(1, QStringLiteral("Ley"), ley);
        co.addBenefitTable(2, QStringLiteral("Confianza"), confianza);
        for (const char *m : {"FINJ", "CAST", "INC", "ENFG", "VAC"})
            co.addIncidenceType({.mnemonico = QString::fromLatin1(m)});

        auto emp = [this](const char *code, const char *name, int type, int dept, int table, double salary, char status,
                          QDate hired, QDate left = {}, QDate back = {}) {
            return co.addEmployee({.codigo = QString::fromLatin1(code), .status = status, .fechaAlta = hired,
                                   .fechaBaja = left, .fechaReingreso = back, .nombre = QString::fromLatin1(name),
                                   .idTipoPeriodo = type, .idDepartamento = dept, .tipoPrestacion = table,
                                   .sueldoDiario = salary, .sueldoIntegrado = salary * 1.0493,
                                   .extra = {{"nombrelargo", QString::fromLatin1(name)}, {"sueldovariable", 25.5}}});
        };
        ana = emp("001", "ANA", 2, 1, 1, 500, 'A', QDate(2020, 1, 6));
        beto = emp("002", "BETO", 2, 2, 1, 400, 'A', QDate(2025, 3, 10));
        carla = emp("003", "CARLA", 1, 2, 2, 600, 'B', QDate(2019, 3, 1), QDate(2025, 3, 20));
        dora = emp("004", "DORA", 1, 1, 1, 300, 'R', QDate(2019, 6, 1), QDate(2025, 3, 20), QDate(2025, 5, 1));
        eva = emp("005", "EVA", 2, 1, 1, 450, 'B', QDate(2021, 2, 1), QDate(2025, 1, 31));

        auto inc = [this](int e, int type, int period, const char *m, double value) {
            co.addIncidence({.idEmpleado = e, .idPeriodo = co.periodId(type, 2025, period),
                             .idTipoIncidencia = co.incidenceTypeId(QString::fromLatin1(m)), .valor = value});
        };
        inc(ana, 2, 3, "FINJ", 1);
        inc(ana, 2, 4, "FINJ", 1);
        inc(ana, 2, 4, "CAST", 1);
        inc(ana, 2, 5, "VAC", 2);
        inc(carla, 1, 11, "INC", 3);
        inc(beto, 2, 8, "INC", 1);
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCompanyDb = QStringLiteral("ctAguinaldo");
        gCompanyName = QStringLiteral("Aguinaldos SA");
        gCnn.SetDefaultDatabase(gCompanyDb);
        gConnected = true;
    }
    ~BonusFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
