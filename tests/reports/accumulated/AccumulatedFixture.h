#pragma once

// A small company for the accumulations window, opened on gCnn:
//   period types 1 Semanal and 2 Quincenal (exercise 2025; Quincenal works in period 5,
//   so its closed periods 1-4 are the default range).
//   Departments 10 Administración (id 1), 20 Producción (id 2); benefit type 1 Ley.
//   Concepts: P1 Sueldo (SAT P 001), P5 Horas extra (IMSS variable, state tax under
//   two kinds T and 1), P7 Despensa paid in kind, P20 Subsidio causado (SAT type OP),
//   P2345 Bono A and P12345 Bono B (same last four digits), D1 ISR, D32 Vales paid in
//   kind, O1 IMSS patronal.
// Employees (code, name, status, department, linking value in the third text field):
//   001 ANA A 10 V1 (hired 2020); 002 BETO B 20 (no birth or leave date);
//   003 CARLA A 10 V1 (hired 2023); 004 DORA A 20 (afore number NULL);
//   005 EDGAR A 20 (afore number '1': never reported); 900 DIEGO A 10 V1 (hired 2024).

#include "Fixture.h"
#include "Globals.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

struct AccumulatedFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int ana = 0, beto = 0, carla = 0, dora = 0, edgar = 0, diego = 0;
    int sueldo = 0, extra = 0, despensa = 0, subsidio = 0, bonoA = 0, bonoB = 0, isr = 0, vales = 0, imss = 0;

    explicit AccumulatedFixture(double factor = 0)
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctAcum"), {.nombre = QStringLiteral("Acumulados SA"), .ejercicio = 2025,
                                                           .data = {{"FactorNoDeducExento", factor}}});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración")});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo"),
                                .claveSat = QStringLiteral("001"), .tipoClaveSat = QStringLiteral("P")});
        extra = co.addConcept({.tipo = 'P', .numero = 5, .descripcion = QStringLiteral("Horas extra")});
        despensa = co.addConcept({.tipo = 'P', .numero = 7, .descripcion = QStringLiteral("Despensa"), .especie = true});
        subsidio = co.addConcept({.tipo = 'P', .numero = 20, .descripcion = QStringLiteral("Subsidio causado"),
                                  .claveSat = QStringLiteral("002"), .tipoClaveSat = QStringLiteral("OP")});
        bonoA = co.addConcept({.tipo = 'P', .numero = 2345, .descripcion = QStringLiteral("Bono A")});
        bonoB = co.addConcept({.tipo = 'P', .numero = 12345, .descripcion = QStringLiteral("Bono B")});
        isr = co.addConcept({.tipo = 'D', .numero = 1, .descripcion = QStringLiteral("ISR")});
        vales = co.addConcept({.tipo = 'D', .numero = 32, .descripcion = QStringLiteral("Vales"), .especie = true});
        imss = co.addConcept({.tipo = 'O', .numero = 1, .descripcion = QStringLiteral("IMSS patronal")});
        co.insert(QStringLiteral("nom10050"), {{"IDTabla", 1}, {"Nombre", "Ley"}});
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", 22}, {"nombre", "IMSS percepcion variable"}});
        co.insert(QStringLiteral("nom10021"), {{"idtipoacumulado", 8}, {"nombre", "Base impuesto estatal"}});
        co.insert(QStringLiteral("nom10012"), {{"idconcepto", extra}, {"idtipoacumulado", 22}, {"tipo", "3"}});
        co.insert(QStringLiteral("nom10012"), {{"idconcepto", sueldo}, {"idtipoacumulado", 8}, {"tipo", "T"}});
        co.insert(QStringLiteral("nom10012"), {{"idconcepto", extra}, {"idtipoacumulado", 8}, {"tipo", "T"}});
        co.insert(QStringLiteral("nom10012"), {{"idconcepto", extra}, {"idtipoacumulado", 8}, {"tipo", "1"}});

        auto emp = [this](const char *code, const char *name, char status, int dept, QDate hired, const char *link,
                          demo::Values extraValues = {}) {
            extraValues.append({QStringLiteral("nombrelargo"), QString::fromLatin1(name)});
            extraValues.append({QStringLiteral("campoextra3"), QString::fromLatin1(link)});
            return co.addEmployee({.codigo = QString::fromLatin1(code), .status = status, .fechaAlta = hired,
                                   .idTipoPeriodo = 2, .idDepartamento = dept, .extra = extraValues});
        };
        ana = emp("001", "ANA PEREZ", 'A', 1, QDate(2020, 1, 6), "V1",
                  {{"rfc", "PELA"}, {"homoclave", "AB1"}, {"curpi", "PELA"}, {"curpf", "MJCRRN09"}});
        beto = emp("002", "BETO RUIZ", 'B', 2, QDate(2021, 2, 1), "",
                   {{"fechanacimiento", QVariant()}, {"fechabaja", QVariant()}, {"rfc", "RUBE"}, {"homoclave", "XY2"}});
        carla = emp("003", "CARLA DIAZ", 'A', 1, QDate(2023, 3, 1), "V1");
        dora = emp("004", "DORA LUNA", 'A', 2, QDate(2022, 1, 1), "", {{"numeroafore", QVariant()}});
        edgar = emp("005", "EDGAR SOTO", 'A', 2, QDate(2022, 1, 1), "", {{"numeroafore", "1"}});
        diego = emp("900", "DIEGO MORA", 'A', 1, QDate(2024, 1, 1), "V1");
    }

    int period(int n) { return co.periodId(2, 2025, n); }
    // importe1 / importe2: the ISR taxed and exempt parts; importe3: the IMSS variable part.
    void movement(int emp, int n, int conceptId, double total, double importe1 = 0, double importe2 = 0,
                  double importe3 = 0)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = period(n), .idConcepto = conceptId, .importeTotal = total,
                        .importe1 = importe1, .importe2 = importe2, .importe3 = importe3});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctAcum"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctAcum");
        gCompanyName = QStringLiteral("Acumulados SA");
    }

    ~AccumulatedFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
