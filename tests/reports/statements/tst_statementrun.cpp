// What the statement runs share: the code-range filter and the sum of listed
// subtotal rows that must fit the 8,192 characters a cell's formula takes.

#include <QTest>

#include "EmployeeCodes.h"

#include "RunOutcome.h"
#include "StatementRun.h"

class TestStatementRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codeRange_data();
    void codeRange();
    void listedRows();
};

void TestStatementRun::codeRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("where");
    // The parts: ">=" and "<=" on the code's key (EmployeeCodes.h), each bound's key a
    // quoted literal.
    const QString key = EmployeeCodeKeySql(QStringLiteral("codigoempleado"));
    QTest::newRow("none") << "" << "" << "";
    QTest::newRow("both") << "001" << "099"
                          << QStringLiteral(" WHERE ") + key + QStringLiteral(">='") + EmployeeCodeKey("001")
                                 + QStringLiteral("' And ") + key + QStringLiteral("<='") + EmployeeCodeKey("099")
                                 + QLatin1Char('\'');
    // An open upper end is left out: codes above any stand-in bound stay in.
    QTest::newRow("open upper") << "A100" << "" << QStringLiteral(" WHERE ") + key + QStringLiteral(">='A100'");
    QTest::newRow("open lower") << "" << "Z" << QStringLiteral(" WHERE ") + key + QStringLiteral("<='Z'");
    // An apostrophe in a code is doubled, never closes the text.
    QTest::newRow("apostrophe") << "O'4" << "O'4' OR '1'='1"
                                << QStringLiteral(" WHERE ") + key + QStringLiteral(">='O''4' And ") + key
                                       + QStringLiteral("<='O''4'' OR ''1''=''1'");
}

void TestStatementRun::codeRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTEST(CodeRangeCondition(QStringLiteral("codigoempleado"), from, to, CodeRangeStyle::WhereClause), "where");
}

void TestStatementRun::listedRows()
{
    QCOMPARE(ListedRowsFormula(5, {12, 30, 51}, 2, QStringLiteral("x*"), 6, 51), QStringLiteral("=+E12+E30+E51"));
    // 2,000 subtotal rows would need some 14,000 characters: the rows are found by their label instead.
    QList<int> rows;
    for (int i = 0; i < 2000; ++i)
        rows << 10 + i * 5;
    const QString f = ListedRowsFormula(5, rows, 2, QStringLiteral("          Total *"), 10, rows.last());
    QVERIFY(f.size() <= kMaxFormulaLength);
    QCOMPARE(f, QStringLiteral("=SUMIF(B10:B10005,\"          Total *\",E10:E10005)"));
}

VIRELDO_TEST_MAIN(TestStatementRun)
#include "tst_statementrun.moc"
