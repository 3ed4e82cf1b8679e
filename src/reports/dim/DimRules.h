#pragma once

// The annual informative return (DIM) without its window or its sheets: the
// perception types, the federal entities, the concept lists of the defaults
// file, one employee's year (dates, flags, annual tax) and his wage-annex record.

#include "Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace dim {

constexpr int kTypeCount = 14;          // the DIM perception types
constexpr int kOtherSlot = 15;          // "Otros Ingresos por Salarios"
constexpr int kSeparationSlot = 14;     // "Separación"
constexpr int kIsrItems = 8;

struct DimType
{
    int position = 0;   // record field of the taxed amount (43 for the separation)
    QString name;
};

// The fourteen types in their order (type k is element k - 1).
const QList<DimType> &DimTypes();
QString OtherIncomeName();              // "Otros Ingresos por Salarios"

// The 32 federal entities: "01AGS" ... "32ZAC" (code, abbreviation).
const QStringList &Entities();

// The lines of a new defaults file: "_01", then the fourteen stored concept lists.
QStringList DefaultDefsLines();

// "001,003,016," -> "1,3,16"; empty stays empty.
QString NormalizeConceptList(const QString &stored);
// The stored list with the concept put in its ascending place (once).
QString InsertConcept(const QString &stored, int number);
// The stored list without the concept.
QString RemoveConcept(const QString &stored, int number);
// The first type (1..14) whose stored list holds the concept, 0 for none.
int FindConceptDimType(int number, const QStringList &stored);

// Per-employee sums: [slot 1..15][0 total, 1 taxed, 2 exempt]; slot 0 unused.
using TypeSums = std::array<std::array<Currency, 3>, kOtherSlot + 1>;
// Values of the ISR items 1..8 (index 0 unused).
using IsrValues = std::array<Currency, kIsrItems + 1>;

// "114Base Gravable para la Tarifa" ... "050ISPT Finiquito".
const QStringList &IsrFieldList();

struct Employee
{
    qint64 id = 0;
    QString code, longName, status;
    QDate hired, left, rehired, born;   // gRefDate for none
    QString rfc, homoclave, curpFirst, curpLast, zone, afore, type = QStringLiteral("S");
    QString lastName1, lastName2, names;
    Currency dailySalary;
    Currency withheld, subsidyPaid, subsidyCredited, separationIsr;   // D1, D2 x -1, D3 x -1, D4
};

struct Year
{
    QDate start, end;
    bool calc = true, entered = false, left = false;
    int lastMonth = 12;
};

// The whole income of the slots, taxed and exempt.
Currency YearIncome(const TypeSums &sums);
// The employee's span of the exercise and whether the annual calculation applies;
// yearIncome is his YearIncome.
Year EmployeeYear(const Employee &e, int exercise, Currency yearIncome);
// Whole years of service for a separation payment, up to the end of his year.
int YearsOfService(const Employee &e, const QDate &yearEnd);

struct AnnualTax
{
    IsrValues items{};
    Currency taxed, exempt;   // over every slot
};
// The annual ISR items of one employee; tariffTax is the tariff's tax of the taxed total.
AnnualTax ComputeAnnualTax(const Employee &e, const Year &y, const TypeSums &sums, bool compensate,
                           const std::function<Currency(Currency)> &tariffTax);

// Whole pesos, half to even: "-12", "0", "1234".
QString WholePesos(Currency amount);

// "RFC-yymmdd-HOM" and "CURPI-yymmdd-CURPF" as the working sheet shows them.
QString DashedRfc(const Employee &e);
QString DashedCurp(const Employee &e);
// Without a birth date or with an empty part the RFC and CURP sent would be made up.
bool IdentityIncomplete(const Employee &e);

struct RecordInput
{
    const Employee *employee = nullptr;
    Year year;
    const TypeSums *sums = nullptr;
    const AnnualTax *tax = nullptr;
    bool separation = false;
    int years = 0;
    QString entity;
};
// The wage-annex record: 109 fields, 127 with a separation payment.
QString BuildDimRecord(const RecordInput &in);

} // namespace dim
