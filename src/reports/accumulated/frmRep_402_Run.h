#pragma once

// What one run of the accumulations window keeps: its options, the row cursor,
// the blocks of concepts and the group and global accumulators.

#include "PeriodRangeList.h"
#include "frmRep_402.h"

#include <QDate>
#include <QVector>

#include <array>
#include <map>
#include <utility>

struct frmRep_402::EmpRecord
{
    qint64 id = 0;
    QString code, name, status;
    QDate hired, left, rehired, born;   // invalid: no date
    QString rfc, homoclave, curpFirst, curpLast;
    qint64 deptId = 0, positionId = 0, registrationId = 0, benefitType = 0;
    qint64 deptNumber = 0, positionNumber = 0;
    QString deptName, positionName, registration, benefitName;
};

// One block of concept rows: perceptions, deductions and obligations side by side.
struct frmRep_402::Block
{
    struct Line
    {
        QString sat;
        qint64 number = 0;
        QChar letter;          // the concept's own type letter
        QString description;
        std::array<Currency, 3> amounts{};   // total, taxed part, exempt part
        std::array<int, 3> employees{};      // global total only: employees with the amount
    };
    std::array<QVector<Line>, 3> groups;   // P, D, O
    int rows() const { return int(std::max({groups[0].size(), groups[1].size(), groups[2].size()})); }
    bool empty() const { return rows() == 0; }
};

// Concepts added up over employees, one entry per concept of each group, in
// number order (the whole number: long numbers never share an entry).
struct frmRep_402::Accumulator
{
    struct Entry
    {
        QString sat, description;
        std::array<Currency, 3> amounts{};
        std::array<int, 3> employees{};
    };
    std::array<std::map<std::pair<qint64, ushort>, Entry>, 3> groups;
    bool empty() const { return groups[0].empty() && groups[1].empty() && groups[2].empty(); }
};

struct frmRep_402::Run
{
    int order = 1;
    bool grouping = false;
    bool totalsOnly = false;
    QString codeFrom, codeTo;
    qint64 benefitType = 0;
    QString benefitText;
    int exercise = 0;
    QList<PeriodRangeList::Range> ranges;
    QStringList rangeTexts;
    bool isr = true, imss = false, isn = false;
    int extra = 0;
    int row = 5;
    int noteRow = 0;
    QString noteText;
    short noteColour = 0;
    Accumulator global, group;
    std::array<qint64, 4> previousKeys{-1, -1, -1, -1};
    QString groupCaption;
};
