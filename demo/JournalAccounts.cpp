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
    // Proration lines for the departments that the standard table leaves out (it splits
    // 10 and books 20 whole): each booked whole on its own sub-account and segment.
    Statement rows = co.file().prepare(QStringLiteral(
        "SELECT COALESCE(MAX(numerorenglon),-1)+1 FROM nom10029 WHERE numerotabla=40"));
    int row = rows.next() ? int(rows.columnInt(0)) : 0;
    for (int dept = 30; dept <= 100; dept += 10, ++row) {
        const QList<QVariant> cells = {dept, dept / 10, dept <= 30 ? 100 : dept <= 70 ? 200 : 300, 100.0};
        for (int c = 0; c < cells.size(); ++c)
            co.insert(QStringLiteral("nom10029"),
                      {{"numerotabla", 40}, {"numerorenglon", row}, {"numerocolumna", c}, {"valor", cells[c]}});
    }
}

} // namespace demo
