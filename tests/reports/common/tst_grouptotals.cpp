// Nested groups closed from the innermost out: which subtotal rows each level
// writes and what they add up, without a sheet.

#include <QTest>

#include "GroupTotals.h"

class TestGroupTotals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void threeLevels();
};

// Three levels (department in period type in registration, say), closed as a
// sheet closes them: data rows 8-9 and 12 in two departments of one period
// type, then row 18 in the next registration's only department; the sheet's
// total adds the registrations.
void TestGroupTotals::threeLevels()
{
    QStringList written;   // "row:level:first-last:listed"
    const SubtotalRowWriter write = [&written](int &row, int level, int first, int last, const QString &listed) {
        row += 1;
        written << QStringLiteral("%1:%2:%3-%4:%5").arg(row).arg(level).arg(first).arg(last).arg(listed);
    };
    GroupedRows rows{9, 8, {}, {}};
    CloseGroups(rows, 0, write);           // department: rows 8-9, subtotal on 10
    rows.row = 12;
    rows.groupFirstRow = 12;
    CloseGroups(rows, 2, write);           // department 13, period type 15, registration 17
    rows.row = 18;
    rows.groupFirstRow = 18;
    CloseGroups(rows, 2, write);           // department 19, period type 21, registration 23
    QCOMPARE(written, (QStringList{"10:0:8-9:", "13:0:12-12:", "15:1:0-0:10/13/", "17:2:0-0:15/",
                                   "19:0:18-18:", "21:1:0-0:19/", "23:2:0-0:21/"}));
    // Each level's rows were used up by the level above; the total adds the outermost.
    QCOMPARE(rows.rowsAddedAt(1), QString());
    QCOMPARE(rows.rowsAddedAt(2), QString());
    QCOMPARE(rows.rowsAddedAt(3), QStringLiteral("17/23/"));
    QCOMPARE(rows.row, 23);
}

VIRELDO_TEST_APPLESS_MAIN(TestGroupTotals)
#include "tst_grouptotals.moc"
