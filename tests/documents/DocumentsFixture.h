#pragma once

// A small company for the printed-document windows, opened on gCnn:
//   period types 1 Periodo Semanal (2025, working period 12; weekly periods
//   start on 1 January, so period 11 runs 12-18 March 2025) and
//   2 Periodo Extraordinario (2025, working period 1).
//   Department 10 Producción; position 3 Soldador.
//   Concepts P1 Sueldo, P3 Vacaciones, P18 Prima vacacional, P19 Aguinaldo,
//   P32 Despensa en vales (paid in kind), D45 ISR, D46 IMSS, N0 Neto.

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct DocumentsFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;

    explicit DocumentsFixture(bool withTypes = true)
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctDocs"), {.nombre = QStringLiteral("Aceros Norte SA"), .ejercicio = 2025});
        co.setCompanyData({{"direccion", " Av. Industria 100 "},
                           {"localidad", "Monterrey"},
                           {"codigopostal", "64000"},
                           {"registroimss", "B1234567103"},
                           {"rfc", "ANO"},
                           {"homoclave", "AB1"},
                           {"fechaconstitucion", QDate(1999, 4, 7)}});
        if (withTypes) {
            co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                              .periodoTrabajo = 12, .exercises = {2025}});
            co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Extraordinario"), .dias = 30, .ejercicio = 2025,
                              .periodoTrabajo = 1, .exercises = {2025}});
        }
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Producción")});
        co.addPosition({.id = 1, .numero = 3, .descripcion = QStringLiteral("Soldador")});
        for (auto [tipo, numero, name, especie] : std::initializer_list<std::tuple<char, int, const char *, bool>>{
                 {'P', 1, "Sueldo", false}, {'P', 3, "Vacaciones", false}, {'P', 18, "Prima vacacional", false},
                 {'P', 19, "Aguinaldo", false}, {'P', 32, "Despensa en vales", true}, {'D', 45, "ISR", false},
                 {'D', 46, "IMSS", false}, {'N', 0, "Neto", false}})
            co.addConcept({.tipo = tipo, .numero = numero, .descripcion = QString::fromUtf8(name), .especie = especie});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctDocs"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctDocs");
        gCompanyName = QStringLiteral("Aceros Norte SA");
    }

    ~DocumentsFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
