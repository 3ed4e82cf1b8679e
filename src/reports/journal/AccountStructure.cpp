#include "AccountStructure.h"

#include "Globals.h"
#include "LeadingNumber.h"
#include "SqlText.h"

namespace journal {

namespace {

QString separated(const QString &errors) { return errors.isEmpty() ? QString() : QStringLiteral("; "); }

// The sub-account lies inside the account: 1 <= pos, 1 <= len, pos + len - 1 <= length.
bool fits(const AccountStructure &s, int pos, int len)
{
    return pos > 0 && len > 0 && pos + len - 1 <= s.length;
}

QString definitionText(const QString &lead, const AccountStructure &s, int pos, int len)
{
    // The parenthesis opened before "Ini_" stays open, as the finding has always read.
    return lead + QStringLiteral(", Incorrecta  (Ini_") + QString::number(pos) + QStringLiteral(", Len_")
           + QString::number(len) + QStringLiteral("  [") + s.structure + QLatin1Char(']');
}

QString wrongLength(const QString &lead, const QString &account, const AccountStructure &s)
{
    return lead + QStringLiteral("_(") + account + QStringLiteral(") Incorrecta, [") + s.structure + QLatin1Char(']');
}

} // namespace

int StructureLength(const QString &structure)
{
    int total = 0;
    for (const QString &piece : structure.split(QLatin1Char('-')))
        total += LeadingNumberText(piece, false).left(9).toInt();
    return total;
}

AccountStructure ReadAccountStructure()
{
    AccountStructure s;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT TOP 1 ISNULL(estructuracuentacw,''),ISNULL(posicioncuentaempleado,0),ISNULL(longitudcuentaempleado,0),"
                       "ISNULL(posicioncuentadepto,0),ISNULL(longitudcuentadepto,0) FROM dbo.nom10000"));
    if (rs.Eof())
        return s;
    s.structure = rs.Fields(0).text().trimmed();
    s.employeePos = int(rs.Fields(1).toInt());
    s.employeeLen = int(rs.Fields(2).toInt());
    s.deptPos = int(rs.Fields(3).toInt());
    s.deptLen = int(rs.Fields(4).toInt());
    s.length = StructureLength(s.structure);
    return s;
}

static QString splice(const QString &account, const QString &part, int pos, int len)
{
    return account.left(pos - 1) + part + account.mid(pos - 1 + len);
}

QString CheckEmployeeAccount(const AccountStructure &s, QString &account, const QString &employeeAccount, int pos, int len)
{
    if (account.isEmpty() || employeeAccount.isEmpty())
        return QStringLiteral("NO hay Cta") + (account.isEmpty() ? QStringLiteral("Concep") : QStringLiteral("Emp"))
               + QStringLiteral(" Definida");
    if (account.size() != s.length)
        return wrongLength(QStringLiteral("Long CtaConcep"), account, s);
    if (employeeAccount.size() != s.length)
        return wrongLength(QStringLiteral("Long CtaEmp"), employeeAccount, s);
    if (!fits(s, pos, len))
        return definitionText(QStringLiteral("Definición SubCta Empleado"), s, pos, len);
    account = splice(account, employeeAccount.mid(pos - 1, len), pos, len);
    return {};
}

QString CheckDeptoAccount(const AccountStructure &s, QString &account, qint64 deptAccount, int pos, int len)
{
    if (deptAccount <= 0 || account.isEmpty())
        return QStringLiteral("NO hay Cta") + (account.isEmpty() ? QStringLiteral("Concep") : QStringLiteral("Depto Prorrateo"))
               + QStringLiteral(" Definida");
    if (account.size() != s.length)
        return wrongLength(QStringLiteral("Long CtaConcep"), account, s);
    if (!fits(s, pos, len))
        return definitionText(QStringLiteral("Definición SubCta Departamento"), s, pos, len);
    const QString digits = QString::number(deptAccount);
    if (digits.size() > len)
        return QStringLiteral("CtaDepto_(") + digits + QStringLiteral(") Excede Longitud Definición [") + QString::number(len)
               + QLatin1Char(']');
    account = splice(account, digits.rightJustified(len, QLatin1Char('0')), pos, len);
    return {};
}

bool CheckConceptAccount(const AccountStructure &s, const QString &account, const QString &which, QString &errors)
{
    if (account.isEmpty()) {
        errors += separated(errors) + QStringLiteral("NO hay ") + which + QStringLiteral(" Definida");
        return false;
    }
    if (account.size() != s.length) {
        errors += separated(errors) + wrongLength(QStringLiteral("Long ") + which, account, s);
        return false;
    }
    return true;
}

void CheckAccount(const AccountStructure &s, QString &account, const QString &subAccount, int pos, int len, bool depto,
                  bool contra, QString &errors)
{
    const QString what = depto ? QStringLiteral("Depto") : QStringLiteral("Emp");
    const QString which = QStringLiteral("'") + (contra ? QStringLiteral("Contra ") : QString()) + QStringLiteral("Cuenta'");
    const QString sep = separated(errors);
    if (subAccount.isEmpty() || account.isEmpty()) {
        errors += sep + QStringLiteral("NO hay ") + which + QLatin1Char(' ') + (account.isEmpty() ? QStringLiteral("Concep") : what)
                  + QStringLiteral(" Definida");
        return;
    }
    if (account.size() != s.length) {
        errors += sep + wrongLength(QStringLiteral("Long ") + which + QStringLiteral(" Concep"), account, s);
        return;
    }
    if (subAccount.size() != s.length) {
        errors += sep + wrongLength(QStringLiteral("Long ") + which + QLatin1Char(' ') + what, subAccount, s);
        return;
    }
    if (!fits(s, pos, len)) {
        errors += sep + definitionText(QStringLiteral("Definición ") + which + QLatin1Char(' ') + what, s, pos, len);
        return;
    }
    account = splice(account, subAccount.mid(pos - 1, len), pos, len);
}

void CheckGlobalAccount(const AccountStructure &s, const QString &account, bool contra, QString &errors)
{
    const QString which =
        QStringLiteral("'") + (contra ? QStringLiteral("Contra ") : QString()) + QStringLiteral("Cuenta Concepto'");
    if (account.isEmpty())
        errors += separated(errors) + QStringLiteral("NO hay ") + which + QStringLiteral(" Definida");
    else if (account.size() != s.length)
        errors += separated(errors) + wrongLength(QStringLiteral("Long ") + which, account, s);
}

QString GetAccountDescription(const QString &account)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT CtaDsc FROM #Temp_Ctas WHERE (CtaCod COLLATE SQL_Latin1_General_CP1_CI_AI=")
        + sql::quoteText(account) + QStringLiteral(" COLLATE SQL_Latin1_General_CP1_CI_AI)"));
    return rs.Eof() ? QString() : rs.Fields(0).text().trimmed();
}

} // namespace journal
