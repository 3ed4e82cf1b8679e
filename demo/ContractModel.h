#pragma once

// The employment contract model of the demo: a Word document with every tag
// of the contract window, some of them in bold, some split by a change of
// formatting in the middle, as a user's edited model has them; the plants
// (numeric extra field 4) that the contracts name, and the window's defaults.

#include "Fixture.h"

#include <QDate>
#include <QString>

namespace demo {

// Writes "<folder>/Contratos/Modelos/Contrato Eventual.docx" and makes the empty
// "<folder>/Contratos/Empleados"; returns the model's path.
QString writeContractModel(const QString &folder);

// The names of numeric extra field 4 (value 0) and of its values: the company's plants.
QStringList plantNames();

// The employees hired or re-hired on or after since who have no plant yet join
// the plant of the town they live in (León when the town has none).
void placeNewHiresInPlants(Company &co, const QDate &since);

// "<programFolder>/Defs_508.Key", unless there is one: the demo's model and
// contracts folders under demoFolder, its model, the plants' addresses, plant 1.
void writeContractDefaults(const QString &programFolder, const QString &demoFolder);

// The contract and attendance windows' defaults in programFolder, naming the
// models of the demo that the data source "sqlite:FOLDER" opens (FOLDER relative
// to programFolder); nothing for another source or a folder without the models.
void writeClientModelDefaults(const QString &programFolder, const QString &source);

} // namespace demo
