// The stand-in's reversed order for the tests: rows that tie on a top-level ORDER BY come in
// descending order of their columns, where SQLite gives them in the order it read them (the
// order they were stored in, here ascending), as a server may return them in any order; rows
// that do not tie, and the normal mode, stay as they are. And its tie check: a statement whose
// rows tie on its ORDER BY as the server compares them, and differ in what it selects, is
// refused in whatever order they were stored.

#include "Connection.h"
#include "SqliteDriver.h"
#include "StandInFixture.h"
#include "TieOrder.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Employees with namesakes: three ANA (two in department 1), one BETO, one LUIS.
void buildTies(const QString &folder)
{
    standin::writeDatabase(folder, QStringLiteral("ctTies"), {
        QStringLiteral("CREATE TABLE emp (id INT, codigo VARCHAR(5) COLLATE NOCASE, nombre VARCHAR(20) COLLATE NOCASE, "
                       "depto INT, sueldo MONEY)"),
        QStringLiteral("INSERT INTO emp VALUES (1,'001','ANA',1,100),(2,'002','LUIS',2,200),(3,'003','ANA',2,100),"
                       "(4,'004','BETO',1,300),(5,'005','ANA',1,200)"),
        // The same rows in a table whose index gives the order (the plan reads no sorter).
        QStringLiteral("CREATE TABLE empx (id INT, codigo VARCHAR(5) COLLATE NOCASE, nombre VARCHAR(20) COLLATE NOCASE, depto INT)"),
        QStringLiteral("INSERT INTO empx SELECT id, codigo, nombre, depto FROM emp"),
        QStringLiteral("CREATE INDEX \"empx.nombre\" ON empx (nombre)"),
        QStringLiteral("CREATE TABLE depto (id INT, descripcion VARCHAR(20) COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO depto VALUES (1,'Ventas'),(2,'Planta')"),
        // The same employees stored last first, and names equal but for case or accents.
        QStringLiteral("CREATE TABLE empd (id INT, codigo VARCHAR(5) COLLATE NOCASE, nombre VARCHAR(20) COLLATE NOCASE, depto INT)"),
        QStringLiteral("INSERT INTO empd SELECT id, codigo, nombre, depto FROM emp ORDER BY id DESC"),
        QStringLiteral("CREATE TABLE letras (codigo VARCHAR(5) COLLATE NOCASE, nombre VARCHAR(20) COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO letras VALUES ('001','ana'),('002','ANA '),('003','N\u00fa\u00f1ez'),('004','Nunez')"),
    });
}

// The switches as given while f runs (a connection takes the order when it opens, and each
// statement both when it runs); then as they were, whichever pass of the suite this is. The
// statements that show the reversed order tie on purpose: the check is off for them.
template<class F>
auto withSwitch(bool reversed, F f, bool checkTies = false)
{
    const bool wasReversed = sql::TestRowOrder::reversedOrder(), wasChecking = sql::TestRowOrder::tieCheck();
    sql::TestRowOrder::setReversedOrder(reversed);
    sql::TestRowOrder::setTieCheck(checkTies);
    struct Restore
    {
        bool reversed, checking;
        ~Restore()
        {
            sql::TestRowOrder::setReversedOrder(reversed);
            sql::TestRowOrder::setTieCheck(checking);
        }
    } restore{wasReversed, wasChecking};
    return f();
}

void openWith(sql::Connection &cn, const QString &folder, bool reversed)
{
    withSwitch(reversed, [&] { cn.Open(QStringLiteral("sqlite:") + folder); });
    cn.SetDefaultDatabase(QStringLiteral("ctTies"));
}

QStringList rowsOf(sql::Connection &cn, bool reversed, const QString &statement)
{
    return withSwitch(reversed, [&] {
        sql::Recordset rs = cn.OpenRecordset(statement);
        const QString text = standin::rowsText(rs);
        return text.isEmpty() ? QStringList() : text.split(u';');
    });
}

} // namespace

class TestTieOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tiesComeReversed_data();
    void tiesComeReversed();
    void topCutsAfterTheReversal_data();
    void topCutsAfterTheReversal();
    void normalModeSendsTheStatementAsItIs();
    void checkRefusesTies_data();
    void checkRefusesTies();
    void checkLeavesStatementsInsideOthers();

private:
    QTemporaryDir m_dir;
    sql::Connection m_normal, m_reversed;
};

void TestTieOrder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    buildTies(m_dir.path());
    openWith(m_normal, m_dir.path(), false);
    openWith(m_reversed, m_dir.path(), true);
}

void TestTieOrder::tiesComeReversed_data()
{
    // groups: the rows in the order the ORDER BY fixes, ';' between groups of tied rows, ','
    // between the rows of one group (in no promised order).
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("groups");

    QTest::newRow("a column not in the result") << "SELECT codigo FROM emp ORDER BY nombre" << "001,003,005;004;002";
    QTest::newRow("a column of the result") << "SELECT nombre, codigo FROM emp ORDER BY nombre"
                                            << "ANA|001,ANA|003,ANA|005;BETO|004;LUIS|002";
    QTest::newRow("a qualified column") << "SELECT e.codigo FROM dbo.emp e ORDER BY e.nombre" << "001,003,005;004;002";
    QTest::newRow("an alias") << "SELECT codigo, nombre AS n FROM emp ORDER BY n" << "001|ANA,003|ANA,005|ANA;004|BETO;002|LUIS";
    QTest::newRow("alias = expression") << "SELECT codigo, n = RTRIM(nombre) FROM emp ORDER BY n DESC"
                                        << "002|LUIS;004|BETO;001|ANA,003|ANA,005|ANA";
    QTest::newRow("an ordinal, descending") << "SELECT nombre, depto, codigo FROM emp ORDER BY 2 DESC"
                                            << "LUIS|2|002,ANA|2|003;ANA|1|001,BETO|1|004,ANA|1|005";
    QTest::newRow("an expression") << "SELECT codigo FROM emp ORDER BY LEFT(nombre, 1) + 'x'" << "001,003,005;004;002";
    QTest::newRow("two terms") << "SELECT codigo FROM emp ORDER BY depto, nombre" << "001,005;004;003;002";
    QTest::newRow("money") << "SELECT codigo FROM emp ORDER BY sueldo" << "001,003;002,005;004";
    QTest::newRow("an index gives the order") << "SELECT codigo FROM empx ORDER BY nombre" << "001,003,005;004;002";
    QTest::newRow("a join") << "SELECT e.codigo FROM emp e INNER JOIN depto d ON d.id = e.depto ORDER BY d.descripcion"
                            << "002,003;001,004,005";
    QTest::newRow("GROUP BY, ordered by an aggregate") << "SELECT nombre FROM emp GROUP BY nombre ORDER BY COUNT(*)"
                                                       << "BETO,LUIS;ANA";
    QTest::newRow("DISTINCT") << "SELECT DISTINCT nombre, depto FROM emp ORDER BY depto" << "ANA|1,BETO|1;ANA|2,LUIS|2";
    QTest::newRow("UNION by a name")
        << "SELECT nombre, depto FROM emp WHERE depto = 1 UNION SELECT nombre, depto FROM emp WHERE depto = 2 ORDER BY depto"
        << "ANA|1,BETO|1;ANA|2,LUIS|2";
    QTest::newRow("a derived table that groups")
        << "SELECT x.nombre, x.n FROM (SELECT nombre, depto, COUNT(*) AS n FROM emp GROUP BY nombre, depto) x ORDER BY x.n"
        << "ANA|1,BETO|1,LUIS|1;ANA|2";
    // Without ties nothing moves.
    QTest::newRow("a unique key") << "SELECT codigo, nombre FROM emp ORDER BY codigo DESC"
                                  << "005|ANA;004|BETO;003|ANA;002|LUIS;001|ANA";
    QTest::newRow("ties broken by a second term") << "SELECT nombre, codigo FROM emp ORDER BY nombre, codigo"
                                                  << "ANA|001;ANA|003;ANA|005;BETO|004;LUIS|002";
}

// Both modes give the groups in order. Within a group of tied rows the reversed mode gives them
// in descending order of their values (the test's rows are texts that sort as their values);
// the normal mode in the order SQLite read them, which is not that one wherever the rows were
// stored the other way round.
void TestTieOrder::tiesComeReversed()
{
    QFETCH(QString, statement);
    QFETCH(QString, groups);
    const QStringList normal = rowsOf(m_normal, false, statement);
    const QStringList reversed = rowsOf(m_reversed, true, statement);
    QCOMPARE(reversed.size(), normal.size());
    qsizetype at = 0;
    bool tiesDiffer = false;
    for (const QString &group : groups.split(u';')) {
        QStringList rows = group.split(u',');
        std::sort(rows.begin(), rows.end(), std::greater<QString>());
        QStringList inNormal = normal.mid(at, rows.size());
        QCOMPARE(reversed.mid(at, rows.size()), rows);
        tiesDiffer = tiesDiffer || inNormal != rows;
        std::sort(inNormal.begin(), inNormal.end(), std::greater<QString>());
        QCOMPARE(inNormal, rows);
        at += rows.size();
    }
    QCOMPARE(at, normal.size());
    // The statements with ties hold rows stored in ascending order: the two modes differ there.
    QCOMPARE(tiesDiffer, groups.contains(u','));
}

void TestTieOrder::topCutsAfterTheReversal_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("top");

    QTest::newRow("ties at the cut") << "SELECT codigo FROM emp ORDER BY nombre" << "SELECT TOP 2 codigo FROM emp ORDER BY nombre";
    QTest::newRow("TOP (n), by an ordinal") << "SELECT nombre, codigo FROM emp ORDER BY 1"
                                            << "SELECT TOP (1) nombre, codigo FROM emp ORDER BY 1";
    QTest::newRow("the cut past the ties") << "SELECT codigo FROM emp ORDER BY depto DESC, nombre"
                                           << "SELECT TOP 4 codigo FROM emp ORDER BY depto DESC, nombre";
}

// TOP takes the first rows of the order the mode gives: ties at the cut decide which come back.
void TestTieOrder::topCutsAfterTheReversal()
{
    QFETCH(QString, statement);
    QFETCH(QString, top);
    for (const bool reversed : {false, true}) {
        sql::Connection &cn = reversed ? m_reversed : m_normal;
        const QStringList whole = rowsOf(cn, reversed, statement);
        const QStringList cut = rowsOf(cn, reversed, top);
        QVERIFY(!cut.isEmpty());
        QCOMPARE(cut, whole.mid(0, cut.size()));
    }
}

// The switch off, SQLite runs the rewritten statement untouched (the floor benchmark replays
// what it logs); on, the rows of ties come in another order than with it off.
void TestTieOrder::normalModeSendsTheStatementAsItIs()
{
    QStringList logged;
    sql::SqliteDriver::setStatementLog([&logged](const QString &text, qint64) { logged << text; });
    sql::Connection normal, reversed;
    openWith(normal, m_dir.path(), false);
    openWith(reversed, m_dir.path(), true);
    logged.clear();
    const QStringList a = rowsOf(normal, false, QStringLiteral("SELECT TOP 2 codigo FROM emp ORDER BY nombre"));
    const QStringList normalLog = logged;
    logged.clear();
    const QStringList b = rowsOf(reversed, true, QStringLiteral("SELECT TOP 2 codigo FROM emp ORDER BY nombre"));
    sql::SqliteDriver::setStatementLog({});
    QCOMPARE(normalLog.size(), 1);
    QVERIFY2(normalLog[0].contains(QLatin1String("LIMIT 2")) && !normalLog[0].contains(QLatin1String("vir_tie")),
             qPrintable(normalLog[0]));
    QVERIFY2(a != b, qPrintable(a.join(u' ')));
}

void TestTieOrder::checkRefusesTies_data()
{
    // refused: the rows tie on every ORDER BY term (texts case-insensitive and accent-sensitive,
    // trailing blanks ignored, as the server compares them) and differ in what is selected.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("refused");

    QTest::newRow("namesakes stored in ascending order") << "SELECT codigo FROM emp ORDER BY nombre" << true;
    QTest::newRow("namesakes stored in descending order") << "SELECT codigo FROM empd ORDER BY nombre" << true;
    QTest::newRow("a tie only without regard to case") << "SELECT codigo FROM letras WHERE codigo < '003' ORDER BY nombre" << true;
    QTest::newRow("accents are no tie") << "SELECT codigo FROM letras WHERE codigo > '002' ORDER BY nombre" << false;
    QTest::newRow("a unique last key") << "SELECT codigo FROM empd ORDER BY nombre, codigo" << false;
    QTest::newRow("tied rows identical in what is selected") << "SELECT nombre FROM empd ORDER BY nombre" << false;
    QTest::newRow("identical but for case") << "SELECT nombre FROM letras WHERE codigo < '003' ORDER BY nombre" << true;
    QTest::newRow("a key not selected, the rows differ") << "SELECT nombre FROM empd ORDER BY depto" << true;
    QTest::newRow("an ordinal") << "SELECT nombre, depto, codigo FROM empd ORDER BY 2" << true;
    QTest::newRow("an ordinal and a unique key") << "SELECT nombre, depto, codigo FROM empd ORDER BY 2, 3" << false;
    QTest::newRow("an expression") << "SELECT codigo FROM empd ORDER BY LEFT(nombre, 1) + 'x'" << true;
    QTest::newRow("numbers by value") << "SELECT depto AS k, codigo FROM empd WHERE id = 1 UNION ALL "
                                         "SELECT depto * 1.0, codigo FROM empd WHERE id = 4 ORDER BY k" << true;
    QTest::newRow("DISTINCT") << "SELECT DISTINCT nombre, depto FROM empd ORDER BY depto" << true;
    QTest::newRow("DISTINCT ending at a unique key") << "SELECT DISTINCT nombre, depto FROM empd ORDER BY depto, nombre" << false;
    QTest::newRow("UNION") << "SELECT nombre, depto FROM empd WHERE depto = 1 UNION SELECT nombre, depto FROM empd WHERE depto = 2 ORDER BY depto"
                           << true;
    QTest::newRow("TOP, a tie across the cut") << "SELECT TOP 1 codigo FROM empd ORDER BY nombre" << true;
    QTest::newRow("TOP, ties only past the cut") << "SELECT TOP 1 codigo FROM empd ORDER BY nombre DESC" << false;
    QTest::newRow("TOP, a tie among the rows cut off") << "SELECT TOP 2 codigo FROM empd ORDER BY depto DESC, nombre" << false;
    QTest::newRow("no ORDER BY") << "SELECT codigo FROM empd" << false;
    // ---- values of two types, made one as the server makes them
    QTest::newRow("a UNION of an int and a varchar column, by an ordinal")
        << "SELECT id, nombre FROM empd WHERE id < 3 UNION SELECT codigo, 'x' FROM empd WHERE id = 1 ORDER BY 1" << true;
    QTest::newRow("a CASE of an int and a varchar column")
        << "SELECT codigo FROM empd ORDER BY CASE WHEN depto = 1 THEN id + 1 ELSE codigo END" << true;
    QTest::newRow("a CASE of texts by an ordinal")
        << "SELECT CASE WHEN LEN(codigo) > 0 THEN nombre END, codigo FROM letras ORDER BY 1" << true;
}

// In both orders of the suite: a tied statement is refused, named in the failure; the others
// give every row.
void TestTieOrder::checkRefusesTies()
{
    QFETCH(QString, statement);
    QFETCH(bool, refused);
    for (const bool reversed : {false, true}) {
        sql::Connection &cn = reversed ? m_reversed : m_normal;
        QString failure, named;
        withSwitch(reversed, [&] {
            try {
                sql::Recordset rs = cn.OpenRecordset(statement);
                standin::rowsText(rs);
            } catch (const sql::Error &e) {
                failure = e.message();
                named = e.statement();
            }
        }, true);
        QVERIFY2(failure.isEmpty() != refused, qPrintable(failure));
        if (refused) {
            QVERIFY2(failure.contains(QLatin1String("tie on every ORDER BY term")), qPrintable(failure));
            QCOMPARE(named, statement);
        }
    }
}

// What a statement inside another receives is no result of its own: the check leaves it.
void TestTieOrder::checkLeavesStatementsInsideOthers()
{
    withSwitch(true, [&] {
        m_reversed.Execute(QStringLiteral("CREATE TABLE #cods (codigo VARCHAR(5))"));
        QCOMPARE(m_reversed.Execute(QStringLiteral("INSERT INTO #cods SELECT codigo FROM empd ORDER BY nombre")), 5);
        QCOMPARE(m_reversed.Execute(QStringLiteral("SELECT codigo INTO #cods2 FROM empd ORDER BY nombre")), 5);
        sql::Recordset rs = m_reversed.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #cods2 WHERE codigo IN (SELECT TOP 1 codigo FROM empd ORDER BY nombre)"));
        QCOMPARE(standin::rowsText(rs), QStringLiteral("1"));
        m_reversed.Execute(QStringLiteral("DROP TABLE #cods; DROP TABLE #cods2"));
    }, true);
}

VIRELDO_TEST_GUILESS_MAIN(TestTieOrder)
#include "tst_tieorder.moc"
