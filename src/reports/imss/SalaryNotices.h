#pragma once

// The IMSS salary-modification notice (movement "07") as the IDSE batch file
// and the SUA movements file lay it out, the 25-UMA cap, and the one line of
// "Defaults_Rep304.Key".

#include "Currency.h"

#include <QDate>
#include <QString>

#include <array>

namespace salarymods {

// One salary change of one employee, as read for a notice.
struct Notice
{
    QString registration;   // cregistroimss
    QString nss;
    QString paterno;
    QString materno;
    QString nombre;
    QString nombreLargo;
    QString code;
    QString tipCont;        // tipocontrato, as text
    QChar salaryType;       // 'I', 'V' or 'M'
    QDate date;
    Currency salary;        // already capped
};

// A built line, or why the notice cannot be written (refusal not empty).
struct Line
{
    QString text;
    QString refusal;
};

inline constexpr int kIdseWidth = 168;
inline constexpr int kSuaWidth = 49;

// A change is a notice only when its kind matches the employee's current base.
bool IsNotice(QChar base, QChar salaryType);
// The salary rounded to cents (half to even), capped at 25 UMA.
Currency CappedSalary(Currency salary, Currency uma);
// The UMA that caps a notice dated `date`: the typed one, unless the table has
// another value for that date than for the run's first date (a UMA change
// inside the range).
Currency UmaForNotice(const QDate &date, const QDate &firstDate, Currency typed, Currency tableOnDate,
                      Currency tableOnFirst);
// Worker type of the IDSE line from tipocontrato: 1 -> "1", 2 -> "3", 3 -> "2", else "0".
QChar WorkerType(const QString &tipCont);
// "0" for 'I', "1" for 'V', "2" for 'M'.
QChar SalaryTypeDigit(QChar salaryType);

Line IdseLine(const Notice &n, int guideNumber);
Line SuaLine(const Notice &n);

// "Defaults_Rep304.Key": format, guide number, then folder and file name of
// the IDSE and of the SUA file, each item followed by "/".
struct Defaults
{
    int format = 3;
    QString guide = QStringLiteral("00000");
    std::array<QString, 3> folder;   // [1] IDSE, [2] SUA
    std::array<QString, 3> name;
};
Defaults StartingDefaults(const QString &programFolder);
// Items are read from the front until one is empty or the line holds no more "/".
Defaults ParseDefaultsLine(const QString &line, const QString &programFolder);
QString DefaultsLine(const Defaults &d);
// Reads the file of the program folder, writing it with the starting values when it is missing.
Defaults LoadDefaults();
bool SaveDefaults(const Defaults &d);

} // namespace salarymods
