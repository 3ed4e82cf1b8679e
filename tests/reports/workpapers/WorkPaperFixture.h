#pragma once

// A small company for the monthly and bimonthly working papers, opened on gCnn.
//   Current exercise 2025. Period types 1 Semanal (52 weeks of 2025, flags left NULL:
//   tests set them) and 2 Quincenal (24 fortnights of 2025, month and bimester flags set).
//   Registrations 1 E6212345104, 2 A0287654102; benefit tables 1 Ley, 2 Confianza;
//   UMA 108.57 from 2024-02-01 and 113.14 from 2025-02-01.
//   Concepts: P1 Sueldo, P4 Horas extras, P7 Incentivos, P38 Fondo de ahorro, P10004 Otra,
//   accumulation 22 (IMSS variable, tipo 3) holding P4, P7, P38 and P10004.
// Employees (fortnightly unless said): 001 ANA, 002 BETO, 003 CARLA (left 2025-01-20),
// 004 DORA (no movements), 005 EDUARDO (weekly).

#include "Fixture.h"
#include "Globals.h"

#include <QTemporaryDir>

#include <tuple>

struct WorkPaperFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int sueldo = 0, extras = 0, incentivos = 0, fondo = 0, otra = 0;
    int e1 = 0, e2 = 0, e3 = 0, e4 = 0, e5 = 0;

    WorkPaperFixture()
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctPapeles"), {.nombre = QStringLiteral("Papeles de Trabajo SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 50, .exercises = {2025}, .flags = false});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 23, .exercises = {2025}});
        co.addRegistration({.id = 1, .registro = QStringLiteral("E6212345104")});
        co.addRegistration({.id = 2, .registro = QStringLiteral("A0287654102")});
        co.addBenefitTable(1, QStringLiteral("Ley"), {{}});
        co.addBenefitTable(2, QStringLiteral("Confianza"), {{}});
        // The published UMA of 2024 and 2025, each in force from February 1st.
        co.addNumericTable(3, QStringLiteral("UMA"), {{QDate(2024, 2, 1), 108.57}, {QDate(2025, 2, 1), 113.14}});
        sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
        extras = co.addConcept({.tipo = 'P', .numero = 4, .descripcion = QStringLiteral("Horas extras")});
        incentivos = co.addConcept({.tipo = 'P', .numero = 7, .descripcion = QStringLiteral("Incentivos")});
        fondo = co.addConcept({.tipo = 'P', .numero = 38, .descripcion = QStringLiteral("Fondo de ahorro")});
        otra = co.addConcept({.tipo = 'P', .numero = 10004, .descripcion = QStringLiteral("Otra")});
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", 22}, {"nombre", "IMSS percepcion variable"}});
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", 5}, {"nombre", "Otra acumulacion"}});
        for (int c : {extras, incentivos, fondo, otra})
            co.insert(QStringLiteral("nom10012"), {{"idconcepto", c}, {"idtipoacumulado", 22}, {"tipo", "3"}});
        // Sueldo's importe3 belongs to another accumulation: not variable.
        co.insert(QStringLiteral("nom10012"), {{"idconcepto", sueldo}, {"idtipoacumulado", 5}, {"tipo", "3"}});

        e1 = co.addEmployee({.codigo = QStringLiteral("001"), .nombre = QStringLiteral("ANA"), .idTipoPeriodo = 2,
                             .idRegistroPatronal = 2, .tipoPrestacion = 1, .extra = {{"nombrelargo", "ANA PEREZ"}}});
        e2 = co.addEmployee({.codigo = QStringLiteral("002"), .nombre = QStringLiteral("BETO"), .idTipoPeriodo = 2,
                             .idRegistroPatronal = 1, .tipoPrestacion = 2, .extra = {{"nombrelargo", "BETO RUIZ"}}});
        e3 = co.addEmployee({.codigo = QStringLiteral("003"), .status = 'B', .fechaBaja = QDate(2025, 1, 20),
                             .nombre = QStringLiteral("CARLA"), .idTipoPeriodo = 2, .idRegistroPatronal = 1,
                             .tipoPrestacion = 2, .extra = {{"nombrelargo", "CARLA DIAZ"}}});
        e4 = co.addEmployee({.codigo = QStringLiteral("004"), .nombre = QStringLiteral("DORA"), .idTipoPeriodo = 2,
                             .idRegistroPatronal = 1, .tipoPrestacion = 1, .extra = {{"nombrelargo", "DORA LUNA"}}});
        e5 = co.addEmployee({.codigo = QStringLiteral("005"), .nombre = QStringLiteral("EDUARDO"), .idTipoPeriodo = 1,
                             .idRegistroPatronal = 1, .tipoPrestacion = 1, .extra = {{"nombrelargo", "EDUARDO SOTO"}}});
    }

    // The state payroll tax: erogations (accumulation 1), two tax-base accumulations named
    // "impuesto estatal", the obligation concept 90 with its rate, and one membership of an
    // unknown column.
    int isn = 0;
    void addStateTax(const QString &isnDescription = QStringLiteral("3% Impuesto estatal sobre nóminas"))
    {
        isn = co.addConcept({.tipo = 'O', .numero = 90, .descripcion = isnDescription});
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", 1}, {"nombre", "Total de percepciones"}});
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", 8}, {"nombre", "Base impuesto estatal"}});
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", 9}, {"nombre", "Base IMPUESTO ESTATAL adicional"}});
        const QList<std::tuple<int, int, const char *>> memberships = {
            {sueldo, 1, "T"}, {extras, 1, "T"}, {sueldo, 8, "4"}, {extras, 8, "1"}, {extras, 9, "2"}, {incentivos, 8, "X"}};
        for (const auto &[c, a, t] : memberships)
            co.insert(QStringLiteral("nom10012"), {{"idconcepto", c}, {"idtipoacumulado", a}, {"tipo", t}});
    }

    void pay(int emp, int period, int conceptId, double total, double i1, double i2, double i4)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = total,
                        .importe1 = i1, .importe2 = i2, .importe4 = i4});
    }

    int fortnight(int n) { return co.periodId(2, 2025, n); }
    int week(int n) { return co.periodId(1, 2025, n); }

    void move(int emp, int period, int conceptId, double total, double i3)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = period, .idConcepto = conceptId, .importeTotal = total, .importe3 = i3});
    }

    // A period's payroll data of one employee: days, incapacity days, cut date and integrated salary.
    void periodData(int emp, int type, int period, double days, double incap, const QDate &cut, double sdi,
                    const QDate &sdiDate = QDate(2024, 6, 1))
    {
        co.insert(QStringLiteral("nom10034"), {{"idempleado", emp}, {"idtipoperiodo", type}, {"cidperiodo", period},
                                               {"cdiascotizados", days}, {"cdiasincapacidades", incap},
                                               {"cfechacorte", cut}, {"sueldointegrado", sdi},
                                               {"fechasueldointegrado", sdiDate}});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctPapeles"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctPapeles");
        gCompanyName = QStringLiteral("Papeles de Trabajo SA");
    }

    ~WorkPaperFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
