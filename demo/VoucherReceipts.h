#pragma once

// Grocery vouchers handed out with the profit-sharing payroll: one movement of
// the voucher concept (P 32, paid in kind, so the net pay is unchanged) in the
// first extraordinary period of the current exercise for every employee paid
// in it; and the voucher window's remembered concept.

#include "Fixture.h"

#include <QString>

namespace demo {

inline constexpr int kVoucherConcept = 32;
inline constexpr double kVoucherAmount = 1200.00;

void addVoucherReceipts(Company &co);
// Defs_505.Key in folder with the voucher concept, unless there is one.
void writeVoucherReceiptDefaults(const QString &folder);

} // namespace demo
