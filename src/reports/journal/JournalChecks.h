#pragma once

// What every journal entry reports after its workbook: the debit and credit
// sums of the lines written and the movements of the period that no line
// carries. The workbook is produced either way; the message says what to check.

#include "Currency.h"

#include <QString>

namespace journal {

struct EntryBalance
{
    Currency debit, credit;
    qint64 omittedMovements = 0;     // movements of the period that reach no line
    qint64 missingAccountLines = 0;  // lines on the missing-account sheet

    void add(Currency amount, bool isCredit) { (isCredit ? credit : debit) += amount; }
    bool balanced() const { return debit == credit; }
    // Empty when there is nothing to report.
    QString warningText() const;
};

// "1234.50": the amounts of the messages.
QString AmountText(Currency amount);

} // namespace journal
