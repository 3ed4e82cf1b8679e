#include "JournalAccounts.h"

namespace demo {

void addJournalAccounts(Company &co)
{
    // The net pay is owed to the staff: credited to the wages-payable account.
    co.exec(QStringLiteral("UPDATE nom10004 SET contracuentacw='2105-001-0000' WHERE tipoconcepto='N' AND numeroconcepto=0"));
    // The housing-credit deduction still waits for its account: its lines go to the
    // missing-account sheets.
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw='',contracuentacw='' WHERE tipoconcepto='D' AND numeroconcepto=59"));
}

} // namespace demo
