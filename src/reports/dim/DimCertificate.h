#pragma once

// The annual withholding certificate of one employee, typed into the run's Word
// document: two US-Letter pages of 120 columns of Courier New 8.

#include "DimRules.h"

#include <QDate>
#include <QString>

namespace dim {

struct Employer
{
    QString rfc, curp, legalName, legalRfc, legalCurp;
};
// The employer's texts from nom10000 (all empty without a row).
Employer LoadEmployerData();

struct CertificateInput
{
    const Employee *employee = nullptr;
    Year year;
    const TypeSums *sums = nullptr;
    const AnnualTax *tax = nullptr;
    int exercise = 0;
    QString entity;
    bool compensate = false;
    const Employer *employer = nullptr;
    QString companyName;
    bool legend = false;
    QDate presented;
    QString folio;
};

// "###,###,##0": whole units, half away from zero, thousands with commas.
QString AmountText(Currency amount);

// Types the certificate; every certificate after the first starts on a new page.
void WriteEmployeeCertificate(const CertificateInput &in, bool &first);

} // namespace dim
