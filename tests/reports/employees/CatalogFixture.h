#pragma once

// A small company for the employee catalogue, opened on gCnn:
//   period types 1 Semanal, 2 Quincenal; departments 10 Administración (id 1),
//   20 Producción (id 2); positions 1 Auxiliar, 2 Operador; shifts 1 Matutino,
//   2 Vespertino; registrations Y5412345109 (id 1), Y5499999101 (id 2);
//   benefit tables 1 Confianza, 2 Sindicalizados; extra numeric field 1 named
//   "Ruta" with value 3 classified "RUTA NORTE".
// Employees (code, status, department, shift, position, period type, sex):
//   001 A  10 Mat Aux Sem M  CEN1 3  hired 2020-01-06, S Día 100.125
//   002 A  20 Ves Ope Qui F  CEN1 3  hired 2021-07-01
//   003 B  10 Ves Aux Sem M  CEN1 5  hired 2019-03-01, left 2024-06-30
//   004 R  20 Mat Ope Sem F  CEN1 0  A 2015-01-10, B 2016-03-01, R 2017-05-05
//   005 A  20 Mat Ope Qui M  CEN1 7  no birth date
//   006 B  10 Mat Aux Sem F  CEN1 0  no hire date, left 2023-01-15
// Identifiers: 001 RFC PELA-900517-AB1; 002 homoclave ending in O and a short
// CURP; 003 a two-letter homoclave; 004 a short social-security number.

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

struct CatalogFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company company;

    explicit CatalogFixture(bool classified = true)
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        company = fixture.addCompany(QStringLiteral("ctCatalogo"), {.nombre = QStringLiteral("Empresa Catálogo SA")});
        company.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7});
        company.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15});
        company.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        company.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        company.addPosition({.id = 1, .numero = 1, .descripcion = QStringLiteral("Auxiliar")});
        company.addPosition({.id = 2, .numero = 2, .descripcion = QStringLiteral("Operador")});
        company.addShift({.id = 1, .numero = 1, .descripcion = QStringLiteral("Matutino")});
        company.addShift({.id = 2, .numero = 2, .descripcion = QStringLiteral("Vespertino")});
        company.addRegistration({.id = 1, .registro = QStringLiteral("Y5412345109")});
        company.addRegistration({.id = 2, .registro = QStringLiteral("Y5499999101")});
        company.addBenefitTable(1, QStringLiteral("Confianza"), {{}});
        company.addBenefitTable(2, QStringLiteral("Sindicalizados"), {{}});

        company.addEmployee({.id = 1, .codigo = QStringLiteral("001"), .status = 'A', .fechaAlta = QDate(2020, 1, 6),
                             .nombre = QStringLiteral("ANA"), .sexo = 'M', .idTipoPeriodo = 1, .idDepartamento = 1,
                             .idPuesto = 1, .idTurno = 1, .idRegistroPatronal = 1, .tipoPrestacion = 1,
                             .sueldoDiario = 100.125, .sueldoIntegrado = 104.9951, .tipoEmpleado = 'C',
                             .extra = {{"ccampoextranumerico1", 3}, {"sueldovariable", 12.5}, {"campoextra1", "T1"},
                                       {"Expediente", "EXP-1"}, {"rfc", "PELA"}, {"homoclave", "AB1"}}});
        company.addEmployee({.id = 2, .codigo = QStringLiteral("002"), .status = 'A', .fechaAlta = QDate(2021, 7, 1),
                             .nombre = QStringLiteral("BEATRIZ"), .sexo = 'F', .idTipoPeriodo = 2,
                             .idDepartamento = 2, .idPuesto = 2, .idTurno = 2, .idRegistroPatronal = 2,
                             .tipoPrestacion = 2, .sueldoDiario = 250.5, .tipoEmpleado = 'S',
                             .extra = {{"ccampoextranumerico1", 3}, {"homoclave", "A1O"}, {"curpf", "ABC"}}});
        company.addEmployee({.id = 3, .codigo = QStringLiteral("003"), .status = 'B', .fechaAlta = QDate(2019, 3, 1),
                             .fechaBaja = QDate(2024, 6, 30), .nombre = QStringLiteral("CARLOS"), .sexo = 'M',
                             .idTipoPeriodo = 1, .idDepartamento = 1, .idPuesto = 1, .idTurno = 2,
                             .idRegistroPatronal = 1, .tipoPrestacion = 1, .extra = {{"ccampoextranumerico1", 5}, {"homoclave", "A1"}}});
        company.addEmployee({.id = 4, .codigo = QStringLiteral("004"), .status = 'R', .fechaAlta = QDate(2015, 1, 10),
                             .fechaBaja = QDate(2016, 3, 1), .fechaReingreso = QDate(2017, 5, 5),
                             .nombre = QStringLiteral("DIANA"), .sexo = 'F', .idTipoPeriodo = 1,
                             .idDepartamento = 2, .idPuesto = 2, .idTurno = 1, .idRegistroPatronal = 2,
                             .tipoPrestacion = 2, .extra = {{"numerosegurosocial", "123"}}});
        company.addEmployee({.id = 5, .codigo = QStringLiteral("005"), .status = 'A', .fechaAlta = QDate(2022, 2, 1),
                             .nombre = QStringLiteral("ERNESTO"), .sexo = 'M', .idTipoPeriodo = 2,
                             .idDepartamento = 2, .idPuesto = 2, .idTurno = 1, .idRegistroPatronal = 1,
                             .tipoPrestacion = 1, .history = false,
                             .extra = {{"ccampoextranumerico1", 7}, {"fechanacimiento", QVariant()}}});
        company.addEmployee({.id = 6, .codigo = QStringLiteral("006"), .status = 'B', .fechaBaja = QDate(2023, 1, 15),
                             .nombre = QStringLiteral("FERNANDA"), .sexo = 'F', .idTipoPeriodo = 1,
                             .idDepartamento = 1, .idPuesto = 1, .idTurno = 1, .idRegistroPatronal = 2,
                             .tipoPrestacion = 2, .history = false, .extra = {{"fechaalta", QVariant()}}});
        m_classified = classified;
    }
    bool m_classified = true;

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctCatalogo"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctCatalogo");
        gCompanyName = QStringLiteral("Empresa Catálogo SA");
        if (m_classified) {
            gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
            gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ClasifCEN (NumCampExtN TINYINT NOT NULL, "
                                        "ValCampExtN INT NOT NULL, DscCampExtN VARCHAR(80) NOT NULL)"));
            gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES (1,0,'Ruta')"));
            gCnn.Execute(QStringLiteral("INSERT INTO qzt.ClasifCEN (NumCampExtN,ValCampExtN,DscCampExtN) VALUES (1,3,'RUTA NORTE')"));
        }
    }

    ~CatalogFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
