// The one rule for ranges of employee codes, as a table, and the same table run
// through the statement conditions on a company whose codes are unpadded, padded
// and lettered. The rule: trimmed; a code of digits only compares as its number
// (padded with zeros to 30 characters) and before the others; any other code
// compares as text, without regard to case.

#include <QTest>

#include "CoreFixture.h"
#include "EmployeeCodes.h"

namespace {

const QStringList kCodes = {"9", "10", "11", "00020", "020", "100", "A1", "A10", "B2", "a3"};

} // namespace

class TestEmployeeCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compare_data();
    void compare();
    void ranges_data();
    void ranges();
};

void TestEmployeeCodes::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("unpadded as numbers") << "9" << "10" << -1;
    QTest::newRow("padded and unpadded the same") << "00020" << "20" << 0;
    QTest::newRow("padded as numbers") << "00009" << "00010" << -1;
    QTest::newRow("shorter number first") << "99" << "100" << -1;
    QTest::newRow("numbers before lettered codes") << "999" << "A1" << -1;
    QTest::newRow("lettered codes as text") << "A10" << "A9" << -1;
    QTest::newRow("letter after digit in a code") << "1A" << "2" << 1;
    QTest::newRow("case ignored") << "a3" << "A3" << 0;
    QTest::newRow("blanks ignored") << " 7 " << "7" << 0;
    QTest::newRow("open upper bound above all") << "ZZ9" << QString(30, QLatin1Char('z')) << -1;
}

void TestEmployeeCodes::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(CompareEmployeeCodes(a, b), expected);
    QCOMPARE(CompareEmployeeCodes(b, a), -expected);
}

void TestEmployeeCodes::ranges_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("9 to 10 unpadded") << "9" << "10" << QStringList{"9", "10"};
    QTest::newRow("20 finds padded codes") << "20" << "20" << QStringList{"00020", "020"};
    QTest::newRow("padded bounds, unpadded codes") << "0010" << "0011" << QStringList{"10", "11"};
    QTest::newRow("11 to 100") << "11" << "100" << QStringList{"11", "00020", "020", "100"};
    QTest::newRow("lettered as text") << "A1" << "A9" << QStringList{"A1", "A10", "a3"};
    QTest::newRow("from only") << "A2" << "" << QStringList{"B2", "a3"};
    QTest::newRow("open top") << "100" << QString(30, QLatin1Char('z')) << QStringList{"100", "A1", "A10", "B2", "a3"};
    QTest::newRow("crossed selects nobody") << "10" << "9" << QStringList{};
}

void TestEmployeeCodes::ranges()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, selected);
    QStringList byRule;
    for (const QString &code : kCodes)
        if (EmployeeCodeInRange(code, from, to))
            byRule << code;
    QCOMPARE(byRule, selected);

    // The statements select the same employees.
    CoreFixture f;
    for (const QString &code : kCodes)
        f.company.addEmployee({.codigo = code});
    f.open();
    QString where = QStringLiteral("1=1");
    if (!from.isEmpty())
        where += QStringLiteral(" And ") + EmployeeCodeAtLeast(QStringLiteral("E.codigoempleado"), from);
    if (!to.isEmpty())
        where += QStringLiteral(" And ") + EmployeeCodeAtMost(QStringLiteral("E.codigoempleado"), to);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT E.codigoempleado FROM dbo.nom10001 as E WHERE ") + where
                                           + QStringLiteral(" ORDER BY E.idempleado"));
    QStringList bySql;
    for (; !rs.Eof(); rs.MoveNext())
        bySql << rs.Fields(0).text();
    QCOMPARE(bySql, selected);
}

VIRELDO_TEST_GUILESS_MAIN(TestEmployeeCodes)
#include "tst_employeecodes.moc"
