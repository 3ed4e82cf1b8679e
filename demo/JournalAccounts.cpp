#include "JournalAccounts.h"

namespace demo {

namespace {

// The digits tables "P", "O" and "D" of the journal entry by department list every
// concept of their kind, the ones added after the standard catalogue too: concept
// number, then per period-type column the same digits scheme as the standard rows.
void completeDigitsTables(Company &co)
{
    for (const char *kind : {"P", "O", "D"}) {
        Statement table = co.file().prepare(QStringLiteral("SELECT numerotabla FROM nom10027 WHERE descripcion=?"));
        table.bindText(1, QString::fromLatin1(kind));
        if (!table.next())
            continue;
        const int tn = int(table.columnInt(0));
        Statement cols = co.file().prepare(QStringLiteral("SELECT MAX(numerocolumna) FROM nom10028 WHERE numerotabla=?"));
        cols.bindInt(1, tn);
        const int lastColumn = cols.next() ? int(cols.columnInt(0)) : 0;
        Statement next = co.file().prepare(QStringLiteral("SELECT COALESCE(MAX(numerorenglon),-1)+1 FROM nom10029 WHERE numerotabla=?"));
        next.bindInt(1, tn);
        int row = next.next() ? int(next.columnInt(0)) : 0;
        Statement missing = co.file().prepare(QStringLiteral(
            "SELECT DISTINCT numeroconcepto FROM nom10004 WHERE tipoconcepto=? AND numeroconcepto NOT IN"
            " (SELECT valor FROM nom10029 WHERE numerotabla=? AND numerocolumna=0) ORDER BY numeroconcepto"));
        missing.bindText(1, QString::fromLatin1(kind));
        missing.bindInt(2, tn);
        QList<int> numbers;
        while (missing.next())
            numbers << int(missing.columnInt(0));
        for (int n : numbers) {
            for (int c = 0; c <= lastColumn; ++c)
                co.insert(QStringLiteral("nom10029"),
                          {{"numerotabla", tn}, {"numerorenglon", row}, {"numerocolumna", c}, {"valor", c == 0 ? n : 1000 * c + n}});
            ++row;
        }
    }
}

} // namespace

void addJournalAccounts(Company &co)
{
    // The payroll keeps accounts without separators, as long as the structure 4-3-4 says:
    // a department's account is a whole account with the department in its middle part.
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw=REPLACE(cuentacw,'-',''),contracuentacw=REPLACE(contracuentacw,'-','')"));
    co.exec(QStringLiteral("UPDATE nom10001 SET cuentacw=REPLACE(cuentacw,'-','')"));
    co.exec(QStringLiteral("UPDATE nom10003 SET cuentacw=SUBSTR(cuentacw,1,4)||SUBSTR(cuentacw,6,3)||'0000' WHERE cuentacw LIKE '____-___'"));
    // Every employee has an account of his own (debtors 1105: department, then number),
    // the ones hired after the first payroll too: per-employee deductions complete theirs.
    co.exec(QStringLiteral("UPDATE nom10001 SET cuentacw='1105'||printf('%03d',COALESCE((SELECT D.numerodepartamento FROM nom10003 D"
                           " WHERE D.iddepartamento=nom10001.iddepartamento),0))||printf('%04d',idempleado%10000)"
                           " WHERE IFNULL(cuentacw,'')=''"));
    // The concepts added after the standard catalogue get accounts of the same chart:
    // perceptions are wages expense (6100), obligations employer expense (6150) owed on
    // 2107, deductions are withheld on 2106; booked by department except deductions.
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw='6100000'||printf('%04d',numeroconcepto),contracuentacw='21050010000',"
                           "contabcuentacw='D',tipomovtocw='C',contabcontracuentacw='G' WHERE tipoconcepto='P' AND IFNULL(cuentacw,'')=''"));
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw='6150000'||printf('%04d',numeroconcepto),"
                           "contracuentacw='2107'||printf('%03d',numeroconcepto)||'0000',contabcuentacw='D',tipomovtocw='C',"
                           "contabcontracuentacw='G' WHERE tipoconcepto='O' AND IFNULL(cuentacw,'')=''"));
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw='2106'||printf('%03d',numeroconcepto)||'0000',contabcuentacw='G',tipomovtocw='T',"
                           "contabcontracuentacw='G' WHERE tipoconcepto='D' AND IFNULL(cuentacw,'')=''"));
    // What is withheld is taken from the wages owed: the deductions' contra account is the
    // wages-payable account. The subsidy credited in kind is not paid out: it lowers the
    // income tax withheld instead.
    co.exec(QStringLiteral("UPDATE nom10004 SET contracuentacw=CASE WHEN especie<>0 THEN '21060450000' ELSE '21050010000' END"
                           " WHERE tipoconcepto='D'"));
    // Grocery vouchers are owed to the voucher issuer, not to the staff.
    co.exec(QStringLiteral("UPDATE nom10004 SET contracuentacw='21050020000' WHERE tipoconcepto='P' AND especie<>0"));
    // The employer's savings-fund contribution is booked on its own account as a whole,
    // next to the vouchers: by department it would be booked twice.
    co.exec(QStringLiteral("UPDATE nom10004 SET contabcuentacw='G' WHERE tipoconcepto='P' AND numeroconcepto=38"));
    // The net pay is owed to the staff: credited to the wages-payable account.
    co.exec(QStringLiteral("UPDATE nom10004 SET contracuentacw='21050010000' WHERE tipoconcepto='N' AND numeroconcepto=0"));
    // The housing-credit deduction still waits for its account: its lines go to the
    // missing-account sheets.
    co.exec(QStringLiteral("UPDATE nom10004 SET cuentacw='',contracuentacw='' WHERE tipoconcepto='D' AND numeroconcepto=59"));
    completeDigitsTables(co);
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
