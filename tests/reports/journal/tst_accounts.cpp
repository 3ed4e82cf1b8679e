// The account structure, the sub-account checks with their findings, the
// account-description look-up and the account-digits tables.

#include <QTest>

#include "AccountDigits.h"
#include "AccountStructure.h"
#include "JournalFixture.h"

using namespace journal;

// readStructure, accountDescription and digitsTables read from a company database opened through
// JournalFixture; the other slots call the checks directly with fixed structures.
class TestAccounts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void structureLength_data();
    void structureLength();
    void readStructure();
    void employeeAndDepartmentChecks();
    void conceptChecks();
    void perEmployeeChecks();
    void accountDescription();
    void digitsTables();
};

// StructureLength adds up the numbers between dashes. Blanks around them are ignored, a trailing
// dash adds nothing, and only the leading digits of a piece count, so 4x-3 gives 4 + 3 = 7.
void TestAccounts::structureLength_data()
{
    QTest::addColumn<QString>("structure");
    QTest::addColumn<int>("length");
    QTest::newRow("plain") << "4-2-4" << 10;
    QTest::newRow("blanks") << " 4 - 2 - 4 " << 10;
    QTest::newRow("trailing dash") << "4-2-4-" << 10;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one piece") << "11" << 11;
    QTest::newRow("letters after the number") << "4x-3" << 7;
}

void TestAccounts::structureLength()
{
    QFETCH(QString, structure);
    QFETCH(int, length);
    QCOMPARE(StructureLength(structure), length);
}

void TestAccounts::readStructure()
{
    // The structure is stored with blanks around it and comes back trimmed, with length 4 + 2 + 2
    // = 8 and the employee and department positions the fixture stored.
    JournalFixture f(QStringLiteral("  4-2-2 "));
    f.open();
    const AccountStructure s = ReadAccountStructure();
    QCOMPARE(s.structure, QStringLiteral("4-2-2"));
    QCOMPARE(s.length, 8);
    QCOMPARE(s.employeePos, 5);
    QCOMPARE(s.employeeLen, 2);
    QCOMPARE(s.deptPos, 7);
    QCOMPARE(s.deptLen, 2);
}

// Structure 4-2-4: accounts of ten characters.
static AccountStructure s424() { return {QStringLiteral("4-2-4"), 10, 5, 2, 5, 3}; }

void TestAccounts::employeeAndDepartmentChecks()
{
    const AccountStructure s = s424();
    struct EmpCase { const char *account, *employee; int pos, len; const char *finding, *result; };
    // Characters pos to pos + len - 1 of the concept account are replaced by the same characters
    // of the employee account: positions 5-6 of 9999770000 are 77, giving 1105770000. Both
    // accounts need ten characters, and a span starting at 0, of zero length or ending past 10 is
    // refused.
    const EmpCase empCases[] = {
        // characters 5 and 6 come from the employee's account
        {"1105000000", "9999770000", 5, 2, "", "1105770000"},
        {"1105000000", "9999770012", 9, 2, "", "1105000012"},   // 9 + 2 - 1 = 10 still fits
        {"", "9999770000", 5, 2, "NO hay CtaConcep Definida", ""},
        {"1105000000", "", 5, 2, "NO hay CtaEmp Definida", ""},
        {"1105000000", "99997700", 5, 2, "Long CtaEmp_(99997700) Incorrecta, [4-2-4]", ""},
        {"11050", "999", 5, 2, "Long CtaConcep_(11050) Incorrecta, [4-2-4]", ""},   // the concept's named first
        {"1105000000", "9999770000", 0, 2, "Definición SubCta Empleado, Incorrecta  (Ini_0, Len_2  [4-2-4]", ""},
        {"1105000000", "9999770000", 5, 0, "Definición SubCta Empleado, Incorrecta  (Ini_5, Len_0  [4-2-4]", ""},
        {"1105000000", "9999770000", 10, 2, "Definición SubCta Empleado, Incorrecta  (Ini_10, Len_2  [4-2-4]", ""},
    };
    for (const EmpCase &c : empCases) {
        QString account = QString::fromUtf8(c.account);
        // Position and length come from each case, not from s; s424 holds 5 and 2, yet the pos 9
        // case writes positions 9-10.
        const QString finding = CheckEmployeeAccount(s, account, QString::fromUtf8(c.employee), c.pos, c.len);
        QCOMPARE(finding, QString::fromUtf8(c.finding));
        // A failing check leaves the account as it was.
        QCOMPARE(account, QString::fromUtf8(*c.finding ? c.account : c.result));
    }

    struct DeptCase { const char *account; qint64 dept; int pos, len; const char *finding, *result; };
    // The department number is written zero-padded into the span: 7 with length 3 becomes 007 at
    // positions 5-7, giving 6100007000. 1234 needs four digits and is refused, and 0 counts as no
    // department.
    const DeptCase deptCases[] = {
        {"6100000000", 7, 5, 3, "", "6100007000"},
        {"6100000000", 1234, 5, 3, "CtaDepto_(1234) Excede Longitud Definición [3]", ""},
        {"6100000000", 0, 5, 3, "NO hay CtaDepto Prorrateo Definida", ""},
        {"", 7, 5, 3, "NO hay CtaConcep Definida", ""},
        {"61000", 7, 5, 3, "Long CtaConcep_(61000) Incorrecta, [4-2-4]", ""},
        {"6100000000", 7, 9, 3, "Definición SubCta Departamento, Incorrecta  (Ini_9, Len_3  [4-2-4]", ""},
    };
    for (const DeptCase &c : deptCases) {
        QString account = QString::fromUtf8(c.account);
        QCOMPARE(CheckDeptoAccount(s, account, c.dept, c.pos, c.len), QString::fromUtf8(c.finding));
        QCOMPARE(account, QString::fromUtf8(*c.finding ? c.account : c.result));
    }
}

void TestAccounts::conceptChecks()
{
    const AccountStructure s = s424();
    QString errors;
    // A concept without account and a contra account of the wrong length: both findings, in that order.
    QVERIFY(!CheckConceptAccount(s, QString(), QStringLiteral("CtaConcep"), errors));
    QVERIFY(!CheckConceptAccount(s, QStringLiteral("2105"), QStringLiteral("ContraCta"), errors));
    QCOMPARE(errors, QStringLiteral("NO hay CtaConcep Definida; Long ContraCta_(2105) Incorrecta, [4-2-4]"));
    QString none;
    QVERIFY(CheckConceptAccount(s, QStringLiteral("2105000000"), QStringLiteral("CtaConcep"), none));
    QCOMPARE(none, QString());
    // A company without structure: every account has the wrong length.
    QVERIFY(!CheckConceptAccount(AccountStructure{}, QStringLiteral("2105000000"), QStringLiteral("CtaConcep"), none));
    QCOMPARE(none, QStringLiteral("Long CtaConcep_(2105000000) Incorrecta, []"));
}

void TestAccounts::perEmployeeChecks()
{
    // The positions stored in s are zero, and CheckAccount uses the pos and len of each case.
    // depto and contra choose the wording: "Cuenta" or "Contra Cuenta", and Depto or Emp for the
    // sub-account, while a fault in the account itself is named Concep.
    const AccountStructure s{QStringLiteral("4-3-3"), 10, 0, 0, 0, 0};
    struct Case { const char *account, *sub; int pos, len; bool depto, contra; const char *errors, *result; };
    const Case cases[] = {
        {"6100000000", "9999123999", 5, 3, true, false, "", "6100123000"},
        {"6100000000", "9999123999", 8, 3, false, false, "", "6100000999"},   // 8 + 3 - 1 = 10 fits
        {"6100000000", "9999123999", 9, 3, true, false,
         "Definición 'Cuenta' Depto, Incorrecta  (Ini_9, Len_3  [4-3-3]", ""},
        {"6100000000", "9999123999", 0, 3, false, true,
         "Definición 'Contra Cuenta' Emp, Incorrecta  (Ini_0, Len_3  [4-3-3]", ""},
        {"", "", 5, 3, true, false, "NO hay 'Cuenta' Concep Definida", ""},
        {"6100000000", "", 5, 3, false, true, "NO hay 'Contra Cuenta' Emp Definida", ""},
        {"61", "99", 5, 3, true, false, "Long 'Cuenta' Concep_(61) Incorrecta, [4-3-3]", ""},
        {"6100000000", "99", 5, 3, true, true, "Long 'Contra Cuenta' Depto_(99) Incorrecta, [4-3-3]", ""},
    };
    for (const Case &c : cases) {
        QString account = QString::fromUtf8(c.account);
        QString errors;
        CheckAccount(s, account, QString::fromUtf8(c.sub), c.pos, c.len, c.depto, c.contra, errors);
        QCOMPARE(errors, QString::fromUtf8(c.errors));
        QCOMPARE(account, QString::fromUtf8(*c.errors ? c.account : c.result));
    }
    // CheckGlobalAccount adds to the same errors string: first the empty account with contra
    // false, then the two-character one with contra true; the ten-character one adds nothing.
    QString errors;
    CheckGlobalAccount(s, QString(), false, errors);
    CheckGlobalAccount(s, QStringLiteral("21"), true, errors);
    CheckGlobalAccount(s, QStringLiteral("2100000000"), true, errors);
    QCOMPARE(errors, QStringLiteral("NO hay 'Cuenta Concepto' Definida; Long 'Contra Cuenta Concepto'_(21) Incorrecta, [4-3-3]"));
}

void TestAccounts::accountDescription()
{
    JournalFixture f;
    f.open();
    // SELECT INTO creates, with its first row, the session's #Temp_Ctas table that
    // GetAccountDescription reads.
    gCnn.Execute(QStringLiteral("SELECT CAST('2105000000' AS VARCHAR(40)) AS CtaCod,CAST('Sueldos por pagar' AS VARCHAR(80)) AS CtaDsc"
                                " INTO #Temp_Ctas"));
    // The doubled quote stores the code ABC'1. The description's surrounding blanks are trimmed
    // when it is read back.
    gCnn.Execute(QStringLiteral("INSERT INTO #Temp_Ctas (CtaCod,CtaDsc) VALUES ('ABC''1','  Cuenta con apóstrofo  ')"));
    QCOMPARE(GetAccountDescription(QStringLiteral("2105000000")), QStringLiteral("Sueldos por pagar"));
    // A quote in the code is part of the code, and codes compare without regard to case.
    QCOMPARE(GetAccountDescription(QStringLiteral("abc'1")), QStringLiteral("Cuenta con apóstrofo"));
    // The quotes here are taken as part of the code, so the look-up matches no row and returns an
    // empty string.
    QCOMPARE(GetAccountDescription(QStringLiteral("x' OR '1'='1")), QString());
    // The temporary table is dropped while gCnn is still open, before the fixture closes it.
    gCnn.Execute(QStringLiteral("DROP TABLE #Temp_Ctas"));
}

void TestAccounts::digitsTables()
{
    JournalFixture f;
    // Rows start at 1, a concept number past 9999, digits past 32767, 12.5 and 13.5 rounded half to even.
    f.co.addNumericTable(41, QStringLiteral("P"),
                         {{}, {1, 11, 901}, {12000, 40000, 902}, {5, 12.5, 0}, {6, 13.5, 0}, {1, 77, 0}},
                         {"CONCEPTO", "Cta SEMANAL", "Cta QUINCENAL"});
    // Names that would change a LIKE pattern or break the quoting.
    f.co.addNumericTable(42, QStringLiteral("O"), {{3, 25, 7}, {4, 7, 8}}, {"CONCEPTO", "Cta O'BRIEN_%", "Cta SEMANAL"});
    f.open();

    // Semanal matches the column Cta SEMANAL by its ending, regardless of case.
    const AccountDigitsTable p = ReadAccountDigitsTable(QStringLiteral("P"), QStringLiteral("Semanal"));
    QVERIFY(p.found());
    struct Case { qint32 number; const char *account; bool found; const char *result; };
    // Each found result is the account's first four characters followed by the digits zero-padded
    // to four: 61000001 with 11 gives 6100 + 0011, and 610 with 12 gives 610 + 0012. When no row
    // matches, the account is left unchanged.
    const Case cases[] = {
        {1, "61000001", true, "61000011"},      // the first row of a concept listed twice
        {12000, "6100", true, "610040000"},     // more than four digits keep them all
        {5, "610", true, "6100012"},            // a shorter account keeps what it has
        {6, "61000001", true, "61000014"},
        {0, "61000001", false, "61000001"},     // the empty first row is no entry
        {2, "61000001", false, "61000001"},
    };
    for (const Case &c : cases) {
        QString account = QString::fromUtf8(c.account);
        QCOMPARE(LookupAccountDigits(c.number, account, p), c.found);
        QCOMPARE(account, QString::fromUtf8(c.result));
    }
    // The column is the one whose description ends with the name, compared as text.
    const AccountDigitsTable odd = ReadAccountDigitsTable(QStringLiteral("O"), QStringLiteral("o'brien_%"));
    // Row 3 of table O holds 25 in the matched column, so 2107 becomes 2107 + 0025.
    QString account = QStringLiteral("2107");
    QVERIFY(LookupAccountDigits(3, account, odd));
    QCOMPARE(account, QStringLiteral("21070025"));
    // BRIEN% is not an ending of the description, and E__% would match only as a LIKE pattern, so
    // neither finds a column. No table N was added, and P' is not the name P.
    QVERIFY(!ReadAccountDigitsTable(QStringLiteral("O"), QStringLiteral("BRIEN%")).found());
    QVERIFY(!ReadAccountDigitsTable(QStringLiteral("O"), QStringLiteral("E__%")).found());
    QVERIFY(!ReadAccountDigitsTable(QStringLiteral("O"), QStringLiteral("Quincenal")).found());
    QVERIFY(!ReadAccountDigitsTable(QStringLiteral("N"), QStringLiteral("Semanal")).found());
    QVERIFY(!ReadAccountDigitsTable(QStringLiteral("P'"), QStringLiteral("Semanal")).found());
}

VIRELDO_TEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
