#pragma once

// The employment contract model of the demo: a Word document with every tag
// of the contract window, some of them in bold, some split by a change of
// formatting in the middle, as a user's edited model has them.

#include <QString>

namespace demo {

// Writes "<folder>/Contratos/Modelos/Contrato Eventual.docx" and makes the empty
// "<folder>/Contratos/Empleados"; returns the model's path.
QString writeContractModel(const QString &folder);

} // namespace demo
