#pragma once

// The tax reports take deductions as income tax withheld by their number (42 to
// 50 in the annual ones, 42 to 51 in the monthly ones), as the payroll's own
// catalogue numbers them. A company whose catalogue puts another deduction in
// that range (the IMSS quota, a savings fund) would see it added to the tax
// withheld; its SAT key tells, and the run names such deductions in its
// closing log.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class ReportRun;

// A deduction's SAT key (ClaveAgrupadoraSAT) and key type (TipoClaveSAT: "D" for
// a deduction, "OP" for another payment) say it is income tax or a tax
// adjustment: D-002 ISR, D-101 ISR of an earlier exercise; OP-001 and OP-005
// refunds of ISR, OP-004 a balance in favour set off, OP-007 ISR adjusted for
// the subsidy. An empty key says nothing and passes.
bool IsTaxSatKey(const QString &keyType, const QString &key);

// "D046 I.M.S.S. (SAT D-001)" for each deduction numbered first to last whose SAT
// key is not a tax key; empty when the catalogue has no SAT columns.
QStringList NonTaxDeductionsInRange(int first, int last);

// The closing-log text naming them, or empty when there are none.
QString NonTaxDeductionsNote(int first, int last);
// The title of that log.
QString NonTaxDeductionsTitle();   // "Revisar Catálogo de Conceptos"

// Runs a tax report's body on the run frame and, when it ran, names in the closing
// log the deductions numbered first to last that are not tax.
bool RunNamingNonTaxDeductions(QWidget *window, ReportRun &run, int first, int last,
                               const std::function<void(ReportRun &)> &body);
