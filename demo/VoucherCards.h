#pragma once

// The voucher cards of the demo's unionised employees, whose food vouchers
// ("Despensa en vales") the payroll pays every period: the card number sits in
// the employee's first extra text field, where the voucher-card load reads it
// by default.

#include <QString>

namespace demo {

// The field's name in the extra-field classification.
QString voucherCardFieldName();
// A 16-digit card number of the voucher issuer's range for an employee id,
// with its Luhn check digit.
QString voucherCardNumber(int idEmpleado);
// The extra field of an employee: a card for the unionised ('S'), none for the others.
QString voucherCardField(int idEmpleado, char tipoEmpleado);

} // namespace demo
