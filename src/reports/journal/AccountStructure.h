#pragma once

// The company's account structure (nom10000) and the checks that the journal
// entries make on the accounts they complete with an employee's or a
// department's sub-account. Accounts are stored without segment separators:
// an account is valid only with exactly the structure's length.

#include <QString>

namespace journal {

struct AccountStructure
{
    QString structure;      // estructuracuentacw, trimmed ("4-2-4")
    int length = 0;         // the sum of its segment lengths
    int employeePos = 0, employeeLen = 0;
    int deptPos = 0, deptLen = 0;
};

// Sum of the numbers of a "4-2-4" structure; a piece counts by its leading number.
int StructureLength(const QString &structure);
// Read afresh at every run; a company without the row gives an empty structure.
AccountStructure ReadAccountStructure();

// The department and employee journal checks. The first two return the text of
// the first failing check, or rewrite account and return an empty text.
QString CheckEmployeeAccount(const AccountStructure &s, QString &account, const QString &employeeAccount, int pos, int len);
QString CheckDeptoAccount(const AccountStructure &s, QString &account, qint64 deptAccount, int pos, int len);
// Appends its finding to errors ("; " between findings); which is "CtaConcep" or "ContraCta".
bool CheckConceptAccount(const AccountStructure &s, const QString &account, const QString &which, QString &errors);

// The per-employee journal checks: a department ("D") or employee ("E") mode
// account completed with the sub-account taken from a whole account, and a
// global ("G") account used unchanged. Findings are appended to errors.
void CheckAccount(const AccountStructure &s, QString &account, const QString &subAccount, int pos, int len, bool depto,
                  bool contra, QString &errors);
void CheckGlobalAccount(const AccountStructure &s, const QString &account, bool contra, QString &errors);

// The description of an account in the run's #Temp_Ctas catalogue (code compared
// without regard to case or accents), trimmed; empty when it has none. The run refuses
// a catalogue that gives one code two descriptions, so any row of the code has the same.
QString GetAccountDescription(const QString &account);

} // namespace journal
