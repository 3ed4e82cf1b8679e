#pragma once

// Employees as the payroll-card registration reads them: address, town, state,
// postal code, phone and card number. Kept apart from the rest of the demo so
// that the registration's own data stay in one place.

#include "Fixture.h"

namespace demo {

struct CardHolder
{
    QString nombre;
    QString paterno;
    QString materno;
    char sexo = 'M';
    QDate nacimiento = QDate(1995, 4, 12);
    char tipoEmpleado = 'S';
    char status = 'A';
    QDate alta;
    QDate reingreso = {};
    QString direccion;
    QString poblacion = QStringLiteral("León");
    QString estado = QStringLiteral("GUA");
    QString cp = QStringLiteral("37000");
    QString telefono;
    QString cuenta;          // the card number, cuentapagoelectronico
    QString banco = QStringLiteral("072");
};

// The nom10001 columns of a card holder beyond those of demo::Employee.
Values cardHolderColumns(const CardHolder &h);

// The demo company's newest hires: twelve employees who joined on or just
// before hiredOn, eight whose data fit the bank's registration file and four
// that do not (an account of 18 digits, a card number typed with blanks, a
// street number of eleven digits, a phone with dashes).
inline constexpr int kCardRegistrationHires = 12;
void addCardRegistrationHires(Company &co, const QDate &hiredOn, int idTipoPeriodo, int idDepartamento,
                              int idPuesto);

} // namespace demo
