#pragma once

// The catalogues of a typical payroll company, as the demo uses them: departments,
// positions, shifts, employer registrations, benefit tables, incidence types,
// concepts with their SAT keys and accounts, accumulation types and the numeric
// tables. A test that needs "a company like the real ones" adds them in one call
// and then refers to rows by their numbers:
//
//   demo::addStandardCatalogues(co);
//   int isr = co.conceptId('D', 45);
//   int vac = co.incidenceTypeId("VAC");

#include "Fixture.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace demo {

struct StandardConcept
{
    char tipo;
    int numero;
    QString descripcion;
    bool especie;
    QString claveSat;
    QString tipoClaveSat;
    QString leyenda;
    bool isCashPerception() const { return tipo == 'P' && !especie; }
};
const QList<StandardConcept> &standardConcepts();
const StandardConcept *findStandardConcept(char tipo, int numero);

struct StandardIncidenceType
{
    QString mnemonico;
    char tipo;
    QString descripcion;
    bool derechoSueldo;
};
const QList<StandardIncidenceType> &standardIncidenceTypes();

struct StandardAccumulation
{
    int id;
    QString nombre;
    char tipo;                       // movement column: T, 1, 2, 3 or 4
    QList<QPair<char, int>> members; // empty: every perception paid in money
    bool includes(const StandardConcept &c) const;
};
const QList<StandardAccumulation> &standardAccumulations();

const QStringList &standardDepartments(); // ids and numbers/10 follow the list from 1
const QStringList &standardPositions();

// Adds everything above with ids from 1 in list order, the seniority table (1),
// minimum wages (2), UMA (3), the ISR and subsidy tariffs of `tariffExercises`
// (10 on), the proration table (40) and the account-digit tables P, O, N, D (41-44,
// one column per period type present, so add the period types first).
void addStandardCatalogues(Company &co, const QList<int> &tariffExercises = {2024, 2025});

} // namespace demo
