#pragma once

// The four-digit account endings of the SOLOMON journal entry: the numeric user
// tables described "P", "O", "N" and "D", column 0 the conceptNo number and one
// column per period type whose description ends with the type's name.

#include <QHash>
#include <QString>

namespace journal {

struct AccountDigitsTable
{
    // Empty: no table with that description, no column for the period type, or no cell.
    QHash<qint32, qint32> digits;   // conceptNo number -> digits
    bool found() const { return !digits.isEmpty(); }
};

AccountDigitsTable ReadAccountDigitsTable(const QString &description, const QString &periodTypeName);

// The account becomes its first four characters and the conceptNo's digits
// ("0000"); unchanged and false when the conceptNo is not listed.
bool LookupAccountDigits(qint32 conceptNo, QString &account, const AccountDigitsTable &table);

} // namespace journal
