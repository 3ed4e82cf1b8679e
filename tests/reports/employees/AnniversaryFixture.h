#pragma once

// A company for the anniversary window, opened on gCnn: two employees under one benefit
// table (001 hired 2020-03-15, weekly; 002 hired 2021-07-01, fortnightly), the UMA (or
// none) and the minimum wages.

#include "CoreFixture.h"

struct AnniversaryFixture : CoreFixture
{
    explicit AnniversaryFixture(bool withUma = true)
    {
        company.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal")});
        company.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal")});
        company.addDepartment({.id = 1, .numero = 1, .descripcion = QStringLiteral("Ventas")});
        company.addBenefitTable(1, QStringLiteral("Ley Federal"),
                                {{1, 12, 25, 15, QDate(2023, 1, 1)}, {5, 20, 25, 15, QDate(2023, 1, 1)},
                                 {1, 6, 25, 15, QDate(1970, 1, 1)}, {5, 14, 25, 15, QDate(1970, 1, 1)}});
        if (withUma)
            company.addNumericTable(3, QStringLiteral("UMA"), {{QDate(2024, 2, 1), 108.57}});
        company.addNumericTable(2, QStringLiteral("SalariosMinimos"), {{QDate(2024, 1, 1), 374.89, 248.93, 248.93}});
        company.addEmployee({.codigo = QStringLiteral("001"), .fechaAlta = QDate(2020, 3, 15), .idDepartamento = 1,
                             .tipoPrestacion = 1, .sueldoDiario = 500});
        company.addEmployee({.codigo = QStringLiteral("002"), .fechaAlta = QDate(2021, 7, 1), .idTipoPeriodo = 2,
                             .idDepartamento = 1, .tipoPrestacion = 1, .sueldoDiario = 400});
        open();
        gCompanyDb = QStringLiteral("ctPrueba");
    }
};
