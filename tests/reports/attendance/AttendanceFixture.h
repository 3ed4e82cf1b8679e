#pragma once

// A small company for the overtime and monthly incidences windows, opened on gCnn:
//   period types 1 Semanal (exercises 2024, 2025; working period 10 of 2025) and
//   2 Quincenal (2025, working period 5: 1-15 March; period 3 is 1-15 February,
//   4 is 16-28 February).
//   Departments 10 Administración (id 1, beneficiary "Centro 10"), 20 Producción (id 2);
//   positions 1 Auxiliar, 2 Operador.
//   Cash perceptions P1 Sueldo, P4 Horas extras dobles, P5 Horas extras triples;
//   P7 Despensa is paid in kind; D1 ISR.
//   Incidence kinds FAL, VAC (days), HE2, HE3 (hours), O'X (days, an apostrophe in it).
// Employees, all fortnightly (code, name, department, position, daily salary):
//   001 ANA PEREZ 10 1 400; 002 BETO RUIZ 20 2 500; 003 CARLA DIAZ no department 2 300;
//   004 DORA LUNA 10 1 450 (nothing recorded).

#include "Fixture.h"
#include "Globals.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

// Types text into an editable combo of the window and leaves it with Tab.
inline void typeInto(WindowHarness &h, QWidget *w, QComboBox *combo, const QString &text)
{
    QApplication::setActiveWindow(w);
    combo->setFocus();
    WindowHarness::pump();
    combo->setEditText(text);
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
}

struct AttendanceFixture
{
    QTemporaryDir dir;
    demo::Fixture fixture{dir.path()};
    demo::Company co;
    int e1 = 0, e2 = 0, e3 = 0, e4 = 0;
    int he2 = 0, he3 = 0;

    AttendanceFixture()
    {
        gAppPath = dir.path();
        fixture.addSatCatalogues();
        co = fixture.addCompany(QStringLiteral("ctHoras"), {.nombre = QStringLiteral("Horas SA"), .ejercicio = 2025});
        co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .dias = 7, .ejercicio = 2025,
                          .periodoTrabajo = 10, .exercises = {2024, 2025}});
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .ejercicio = 2025,
                          .periodoTrabajo = 5, .exercises = {2025}});
        co.addDepartment({.id = 1, .numero = 10, .descripcion = QStringLiteral("Administración"),
                          .extra = {{"beneficiario", "Centro 10"}}});
        co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
        co.addPosition({.id = 1, .numero = 1, .descripcion = QStringLiteral("Auxiliar")});
        co.addPosition({.id = 2, .numero = 2, .descripcion = QStringLiteral("Operador")});
        co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
        he2 = co.addConcept({.tipo = 'P', .numero = 4, .descripcion = QStringLiteral("Horas extras dobles")});
        he3 = co.addConcept({.tipo = 'P', .numero = 5, .descripcion = QStringLiteral("Horas extras triples")});
        co.addConcept({.tipo = 'P', .numero = 7, .descripcion = QStringLiteral("Despensa"), .especie = true});
        co.addConcept({.tipo = 'D', .numero = 1, .descripcion = QStringLiteral("ISR")});
        co.addIncidenceType({.mnemonico = QStringLiteral("FAL"), .tipo = 'D', .descripcion = QStringLiteral("Falta")});
        co.addIncidenceType({.mnemonico = QStringLiteral("VAC"), .tipo = 'D', .descripcion = QStringLiteral("Vacaciones")});
        co.addIncidenceType({.mnemonico = QStringLiteral("HE2"), .tipo = 'H', .descripcion = QStringLiteral("Horas dobles")});
        co.addIncidenceType({.mnemonico = QStringLiteral("HE3"), .tipo = 'H', .descripcion = QStringLiteral("Horas triples")});
        co.addIncidenceType({.mnemonico = QStringLiteral("O'X"), .tipo = 'D', .descripcion = QStringLiteral("Otra")});
        auto emp = [this](const char *code, const char *name, int dept, int pos, double sd) {
            return co.addEmployee({.codigo = QString::fromLatin1(code), .idTipoPeriodo = 2, .idDepartamento = dept,
                                   .idPuesto = pos, .sueldoDiario = sd, .extra = {{"nombrelargo", name}}});
        };
        e1 = emp("001", "ANA PEREZ", 1, 1, 400);
        e2 = emp("002", "BETO RUIZ", 2, 2, 500);
        e3 = emp("003", "CARLA DIAZ", 0, 2, 300);
        e4 = emp("004", "DORA LUNA", 1, 1, 450);
    }

    int period(int n) { return co.periodId(2, 2025, n); }
    void incidence(int emp, int n, const char *mnemonic, double value, QDate date)
    {
        co.addIncidence({.idEmpleado = emp, .idPeriodo = period(n),
                         .idTipoIncidencia = co.incidenceTypeId(QString::fromUtf8(mnemonic)), .fecha = date, .valor = value});
    }
    void movement(int emp, int n, int conceptId, double total, double taxed, double exempt, double imss)
    {
        co.addMovement({.idEmpleado = emp, .idPeriodo = period(n), .idConcepto = conceptId, .importeTotal = total,
                        .importe1 = taxed, .importe2 = exempt, .importe3 = imss});
    }

    void open()
    {
        fixture.finish();
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gCnn.Open(fixture.dataSource());
        gCnn.SetDefaultDatabase(QStringLiteral("ctHoras"));
        gConnected = true;
        gCompanyDb = QStringLiteral("ctHoras");
        gCompanyName = QStringLiteral("Horas SA");
    }

    ~AttendanceFixture()
    {
        if (gCnn.State() == sql::ObjectState::Open)
            gCnn.Close();
        gConnected = false;
    }
};
