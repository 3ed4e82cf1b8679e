#include "JournalAccounts.h"

namespace demo {

void addJournalAccounts(Company &co)
{
    // The payroll keeps accounts without separators, as long as the structure 4-3-4 says:
    // a department's account is a whole account with the department in its middle part.
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw=REPLACE(cuentacw,'-',''),contracuentacw=REPLACE(contracuentacw,'-','')"));
    co.exec(QStringLiteral("UPDATE nom10001 SET cuentacw=REPLACE(cuentacw,'-','')"));
    co.exec(QStringLiteral("UPDATE nom10003 SET cuentacw=SUBSTR(cuentacw,1,4)||SUBSTR(cuentacw,6,3)||'0000' WHERE cuentacw LIKE '____-___'"));
    // The net pay is owed to the staff: credited to the wages-payable account.
    co.exec(QStringLiteral("UPDATE nom10004 SET contracuentacw='21050010000' WHERE tipoconcepto='N' AND numeroconcepto=0"));
    // The housing-credit deduction still waits for its account: its lines go to the
    // missing-account sheets.
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw='',contracuentacw='' WHERE tipoconcepto='D' AND numeroconcepto=59"));
}

} // namespace demo
