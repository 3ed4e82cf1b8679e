#pragma once

// The tags of an employment contract model ("#nombre#" ...) and the value
// each takes for one employee. Values are given before the run trims and
// upper-cases them; an empty value is written "XX".

#include "Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

inline constexpr int kContractTagCount = 36;

struct ContractTag
{
    const char *name;
    const char *description; // UTF-8, as the window lists it
};

const std::array<ContractTag, kContractTagCount> &ContractTags();
// The window's tag list: "#tag#" padded to 22 characters and the description, one line each.
QString ContractTagListText();

// One employee row of the contract selection.
struct ContractEmployee
{
    QString codEmp, nombre, apePat, apeMat, rfc, homCve, sexo, edoCivil, statusEmp, lugNac;
    QString curpI, curpF, dirEmp, pobEmp, edoEmp, dscEdoEmp, cpEmp, nss, exped, dscPuesto;
    QString cet[3];
    qint32 cen[5] = {0, 0, 0, 0, 0};
    QString cenTxt[5];
    QString clabe, ctaPagElect, nomTipPer, regPat;
    QDate fecNac, fecA, fecR; // invalid when not stored
    Currency sDia;
};

// The company's parameters that a contract names.
struct ContractCompany
{
    QString rfc, homoclave, repNombre, repApPaterno, repApMaterno;
    QDate constitution;
    QString name;
    QString plantAddress, plantLocality;
};

// Completed years from `from` to `to`.
int WholeYearsBetween(const QDate &from, const QDate &to);
// The date `months` later; a month-end stays a month-end, a day the target month lacks becomes its last day.
QDate AddMonthsClamped(const QDate &date, int months);

// Employee RFC: the stored letters, the birth date "yymmdd" and the homoclave;
// empty without a birth date (it cannot be formed).
QString EmployeeRfc(const ContractEmployee &e);
QString EmployeeCurp(const ContractEmployee &e);
QString CompanyRfc(const ContractCompany &c);
// The start of the contract: hire date for status "A", re-entry date otherwise.
QDate ContractStart(const ContractEmployee &e);

// The 36 values, in the order of ContractTags().
std::array<QString, kContractTagCount> ContractTagValues(const ContractEmployee &e, const ContractCompany &c);
