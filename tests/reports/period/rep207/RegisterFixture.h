#pragma once

// The period fixture with what the payroll register reads besides: the fortnightly
// employees' data of period 4 (nom10034; CARLA has none, so she is left out although she
// has a net movement) and one stored layout, 0001 NOMINA: perceptions "Sueldo" (concept
// P1), deductions "ISR" (concept D1).

#include "PeriodFixture.h"
#include "WindowHarness.h"

#include <QListWidget>
#include <QTest>

struct RegisterFixture : PeriodFixture
{
    RegisterFixture()
    {
        auto days = [this](int emp, int dept, double salary, double worked, double rest, double absent) {
            co.insert(QStringLiteral("nom10034"),
                      {{"idempleado", emp}, {"idtipoperiodo", 2}, {"cidperiodo", co.periodId(2, 2025, 4)},
                       {"iddepartamento", dept}, {"sueldodiario", salary}, {"cdiastrabajados", worked},
                       {"cdiaspropseptimos", rest}, {"cdiasausencia", absent}});
        };
        days(e1, 1, 412.345, 12, 2, 1);
        days(e2, 2, 300, 15, 0, 0);
        layout(1, 0, "", QStringLiteral("NOMINA"), QString());
        layout(1, 1, "P", QStringLiteral("Sueldo"), QStringLiteral("0001\\"));
        layout(1, 1, "D", QStringLiteral("ISR"), QStringLiteral("0001\\"));
    }

    void layout(int number, int column, const char *type, const QString &title, const QString &concepts)
    {
        co.addQzt(QStringLiteral("ReportesLR"), {{"NumRep", number},
                                                 {"DscRepColum", title},
                                                 {"NumColum", column},
                                                 {"TipoConcep", QString::fromLatin1(type)},
                                                 {"CadeConceps", concepts}});
    }
};

// A user's click (press and release) on an item of a list.
inline void clickItem(QListWidget *list, int row, bool twice = false) { WindowHarness::clickItem(list, row, twice); }
