// The RFC validation exchange: request file bytes, answer import, defaults file.

#include "CoreFixture.h"
#include "ValidaRfc.h"
#include "WriteFailures.h"
#ifdef VIRELDO_HAS_EXCEL
#include "ValidaRfcList.h"
#include "XlGlobals.h"
#endif
#include "CodePage.h"

#include <QFile>
#include <QTemporaryDir>

using namespace validarfc;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void createValidaRfcTable()
{
    gCnn.Execute(QStringLiteral("CREATE SCHEMA qzt"));
    gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ValidaRFC (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME2(0),Comment VARCHAR(100))"));
}

// Three employees who can be validated and one who left.
struct RfcFixture : CoreFixture
{
    int ana = 0, beto = 0, carla = 0, baja = 0;
    RfcFixture()
    {
        const int dep = company.addDepartment({.id = 5, .numero = 5, .descripcion = QStringLiteral("Ventas")});
        ana = company.addEmployee({.nombre = QStringLiteral("ANA"), .apellidoPaterno = QStringLiteral("ZAPATA"),
                                   .apellidoMaterno = QStringLiteral("ÑUÑEZ"), .fechaNacimiento = QDate(1990, 5, 17),
                                   .idDepartamento = dep,
                                   .extra = {{"rfc", "ZANA"}, {"homoclave", "AB1"}, {"codigopostal", "01230"}}});
        beto = company.addEmployee({.nombre = QStringLiteral("BETO"), .apellidoPaterno = QStringLiteral("ARIAS"),
                                    .apellidoMaterno = QStringLiteral(""), .fechaNacimiento = QDate(1985, 12, 1),
                                    .extra = {{"rfc", "AABE"}, {"homoclave", "XY2"}, {"codigopostal", ""}}});
        carla = company.addEmployee({.nombre = QStringLiteral("CARLA"), .apellidoPaterno = QStringLiteral("MORA"),
                                     .apellidoMaterno = QStringLiteral("LUNA"), .fechaNacimiento = QDate(2000, 1, 2),
                                     .extra = {{"rfc", ""}, {"homoclave", ""}, {"codigopostal", "44100"}}});
        baja = company.addEmployee({.status = 'B', .fechaBaja = QDate(2024, 1, 31), .nombre = QStringLiteral("DORA"),
                                    .extra = {{"rfc", "DODO"}, {"homoclave", "ZZ9"}}});
        open();
        createValidaRfcTable();
    }
};

// The answer in the selection's order by name (ANA, BETO, CARLA), as the tax
// authority's page writes it, in the ANSI code page. CARLA's payroll RFC is only
// her birth date.
QByteArray answerByName()
{
    return files::toCp1252(QStringLiteral("1|ZANA900517AB1|RFC no registrado en el padrón de contribuyentes\r\n"
                                          "2|AABE851201XY2|Es válido y susceptible de recibir facturas\r\n"
                                          "3|000102|El nombre no coincide\r\n"));
}

// Employees whose RFC does not tell them apart: three without one (two of them namesakes at one
// postal code, so their requests are the same), beside ANA. Ids go against the order of names.
struct SharedRfcFixture : CoreFixture
{
    int ana = 0, luis = 0, maria1 = 0, maria2 = 0;
    SharedRfcFixture()
    {
        const auto noRfc = [this](const char *name, const char *surname, const char *cp) {
            return company.addEmployee({.nombre = QString::fromUtf8(name), .apellidoPaterno = QString::fromUtf8(surname),
                                        .apellidoMaterno = QString(), .fechaNacimiento = QDate(),
                                        .extra = {{"rfc", ""}, {"homoclave", ""}, {"codigopostal", cp}}});
        };
        maria2 = noRfc("MARÍA", "ROJAS", "03000");
        maria1 = noRfc("MARÍA", "ROJAS", "03000");
        luis = noRfc("LUIS", "GÓMEZ", "02000");
        const int dep = company.addDepartment({.id = 5, .numero = 5, .descripcion = QStringLiteral("Ventas")});
        ana = company.addEmployee({.nombre = QStringLiteral("ANA"), .apellidoPaterno = QStringLiteral("ZAPATA"),
                                   .apellidoMaterno = QStringLiteral("ÑUÑEZ"), .fechaNacimiento = QDate(1990, 5, 17),
                                   .idDepartamento = dep,
                                   .extra = {{"rfc", "ZANA"}, {"homoclave", "AB1"}, {"codigopostal", "01230"}}});
        open();
        createValidaRfcTable();
    }
};

// What each employee got from an import: "status|comment" by id.
QMap<int, QString> storedAnswers()
{
    QMap<int, QString> got;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdEmp,StatusFlag,Comment FROM qzt.ValidaRFC"));
    for (; !rs.Eof(); rs.MoveNext())
        got[int(rs.Fields(0).toInt())] = rs.Fields(1).text() + u'|' + rs.Fields(2).text();
    return got;
}

} // namespace

class TestValidaRfc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestBytes_data();
    void requestBytes();
    void requestName();
    void workTableAndRequestFile();
    void importGood();
    void importCommentsAsText();
    void importRefused_data();
    void importRefused();
    void importInAnotherOrder();
    void importPairsEmployeesWithoutRfc();
    void importRolledBack_data();
    void importRolledBack();
    void defaults();
#ifdef VIRELDO_HAS_EXCEL
    void excelList();
    void excelListAborted();
#endif
};

void TestValidaRfc::requestBytes_data()
{
    QTest::addColumn<bool>("tramite320");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("validar") << false
                             << QByteArray("1|ABCD800101AB1|JOSÉ PEÑA|01230\r\n"
                                           "2|XAXX010101000|* Sin Nombre *|00000\r\n"
                                           "3|WXYZ9001019Z9|ANA<CRLF>LUZ|44100\r\n");
    QTest::newRow("tramite 320") << true << QByteArray("ABCD800101AB1\r\nXAXX010101000\r\nWXYZ9001019Z9\r\n");
}

void TestValidaRfc::requestBytes()
{
    QFETCH(bool, tramite320);
    const QList<RequestRow> rows = {{QStringLiteral("ABCD800101AB1"), QStringLiteral("JOSÉ PEÑA"), QStringLiteral("01230")},
                                    {QString(), QString(), QString()},
                                    {QStringLiteral("WXYZ9001019Z9"), QStringLiteral("ANA<CRLF>LUZ"), QStringLiteral("44100")}};
    const QByteArray bytes = RequestFileBytes(rows, tramite320);
    QTEST(bytes, "bytes");
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(RequestFileBytes({rows.first()}, false), QByteArray("1|ABCD800101AB1|JOSÉ PEÑA|01230\r\n"));
}

void TestValidaRfc::requestName()
{
    const QDateTime at(QDate(2024, 3, 15), QTime(14, 25, 1));
    QCOMPARE(RequestFileName(at, false), QStringLiteral("RFC_Validar_20240315_142501.txt"));
    QCOMPARE(RequestFileName(at, true), QStringLiteral("RFC_Tramite320_20240315_142501.txt"));
}

void TestValidaRfc::workTableAndRequestFile()
{
    RfcFixture f;
    // An unknown status is reset in the program's table when the tool opens.
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate,Comment) VALUES (%1,7,NULL,'')").arg(f.beto));
    WorkTable table;
    table.Build();
    QVERIFY(table.name().startsWith(QStringLiteral("##Temp_Employee")));
    QCOMPARE(table.name().size(), 20);
    table.Select(-1, -1, 0); // Nombre
    QCOMPARE(table.SelectedCount(), 3);
    QCOMPARE(table.Counts(true), (StatusCounts{3, 0, 0, 3}));
    QCOMPARE(gCnn.OpenRecordset(QStringLiteral("SELECT StatusFlag FROM qzt.ValidaRFC")).Fields(0).toInt(), 0);

    QTemporaryDir out;
    const QDateTime at(QDate(2024, 3, 15), QTime(9, 5, 7));
    WriteResult w = GenerateSATFile(table, out.path(), false, at);
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(w.fileName, QStringLiteral("RFC_Validar_20240315_090507.txt"));
    QCOMPARE(readFile(out.filePath(w.fileName)),
             QByteArray("1|ZANA900517AB1|ANA ZAPATA ÑUÑEZ|01230\r\n"
                        "2|AABE851201XY2|BETO ARIAS|00000\r\n"
                        "3|000102|CARLA MORA LUNA|44100\r\n"));

    // Another order numbers the same employees otherwise; a filter narrows them.
    table.Select(-1, -1, 1); // RFC
    w = GenerateSATFile(table, out.path(), true, at);
    QVERIFY(w.ok);
    QCOMPARE(readFile(out.filePath(w.fileName)), QByteArray("000102\r\nAABE851201XY2\r\nZANA900517AB1\r\n"));
    table.Select(0, -1, 0);
    QCOMPARE(table.SelectedCount(), 2);

    w = GenerateSATFile(table, out.filePath(QStringLiteral("no-such")), false, at);
    QVERIFY(!w.ok);
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("no-such"))));

    // A disk that fills while the request is written: no cut file is left for the
    // SAT portal, and the failure is told instead of a file name.
    QTemporaryDir full;
    {
        FileSizeLimit limit(32);
        w = GenerateSATFile(table, full.path(), false, at);
    }
    QVERIFY(!w.ok);
    QVERIFY2(w.error.contains(QStringLiteral("excede")), qPrintable(w.error));
    QCOMPARE(QDir(full.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Closing the tool drops its global table.
    table.Drop();
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table.name()));
}

void TestValidaRfc::importGood()
{
    RfcFixture f;
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate,Comment) VALUES (%1,1,NULL,'viejo'),(%2,2,NULL,'fuera')")
                     .arg(f.ana)
                     .arg(f.baja));
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    writeFile(path, answerByName() + "4|EXTRA|no se lee\r\n");
    const QDateTime stamp(QDate(2024, 4, 2), QTime(10, 11, 12));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    const ImportResult r = ImportSATFile(table, path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.correct, 1);
    QCOMPARE(r.wrong, 2);

    for (const QString &t : {QStringLiteral("qzt.ValidaRFC"), table.name()}) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdEmp,StatusFlag,StatusDate,Comment FROM ") + t
                                               + QStringLiteral(" ORDER BY IdEmp"));
        QMap<int, QStringList> got;
        for (; !rs.Eof(); rs.MoveNext())
            got[int(rs.Fields(0).toInt())] = {rs.Fields(1).text(), rs.Fields(2).toDateTime().toString(Qt::ISODate),
                                              rs.Fields(3).text()};
        QCOMPARE(got.value(f.beto), (QStringList{"1", "2024-04-02T10:11:12", "Es válido y susceptible de recibir facturas"}));
        QCOMPARE(got.value(f.ana), (QStringList{"2", "2024-04-02T10:11:12", "RFC no registrado en el padrón de contribuyentes"}));
        QCOMPARE(got.value(f.carla), (QStringList{"2", "2024-04-02T10:11:12", "El nombre no coincide"}));
        if (t == QLatin1String("qzt.ValidaRFC"))
            QCOMPARE(got.value(f.baja), (QStringList{"2", "", "fuera"}));
    }
    // The selected counts follow the stored statuses.
    QCOMPARE(table.Counts(true), (StatusCounts{0, 1, 2, 3}));
    table.Select(-1, 1, 0);
    QCOMPARE(table.SelectedCount(), 1);
    QCOMPARE(table.Counts(false), (StatusCounts{0, 1, 0, 1}));
}

void TestValidaRfc::importCommentsAsText()
{
    RfcFixture f;
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 1); // RFC: CARLA, BETO, ANA
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    const QByteArray longText(130, 'x');
    writeFile(path, "1|000102|O'Brien'); DROP TABLE qzt.ValidaRFC; --\r\n"
                    "2|AABE851201XY2|Y SUSCEPTIBLE de Recibir FACTURAS|" + longText + "\r\n"
                    "3|ZANA900517AB1|\r\n");
    const ImportResult r = ImportSATFile(table, path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.correct, 1);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdEmp,StatusFlag,Comment FROM qzt.ValidaRFC ORDER BY IdEmp"));
    QMap<int, QPair<int, QString>> got;
    for (; !rs.Eof(); rs.MoveNext())
        got[int(rs.Fields(0).toInt())] = {int(rs.Fields(1).toInt()), rs.Fields(2).text()};
    QCOMPARE(got.size(), 3);
    QCOMPARE(got.value(f.carla), qMakePair(2, QStringLiteral("O'Brien'); DROP TABLE qzt.ValidaRFC; --")));
    QCOMPARE(got.value(f.beto), qMakePair(1, QString::fromLatin1(longText.left(100))));
    QCOMPARE(got.value(f.ana), qMakePair(2, QString()));
}

// The answer pairs by RFC, not by line number: a file written in the order of RFCs answers the
// selection listed by name.
void TestValidaRfc::importInAnotherOrder()
{
    RfcFixture f;
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 0); // Nombre: ANA, BETO, CARLA
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    writeFile(path, "1|000102|c\r\n2|AABE851201XY2|b y susceptible de recibir facturas\r\n3|ZANA900517AB1|a\r\n");
    const ImportResult r = ImportSATFile(table, path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.correct, 1);
    QCOMPARE(r.wrong, 2);
    const QMap<int, QString> got = storedAnswers();
    QCOMPARE(got.value(f.ana), QStringLiteral("2|a"));
    QCOMPARE(got.value(f.beto), QStringLiteral("1|b y susceptible de recibir facturas"));
    QCOMPARE(got.value(f.carla), QStringLiteral("2|c"));
}

// Employees without an RFC all carry "XAXX010101000": the name and postal code that the page
// echoes from the request tell them apart, in any order, written as the request was (UTF-8,
// which the import reads as ANSI text); a line of RFC and result alone cannot, and is refused
// while one of them is selected.
void TestValidaRfc::importPairsEmployeesWithoutRfc()
{
    SharedRfcFixture f;
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 0);
    QTemporaryDir dir;
    const WriteResult request = GenerateSATFile(table, dir.path(), false, QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    QVERIFY(request.ok);
    // By name, then id: ANA, LUIS, and the two MARÍAs in id order.
    const QByteArray sent = readFile(dir.filePath(request.fileName));
    QCOMPARE(sent, QByteArray("1|ZANA900517AB1|ANA ZAPATA ÑUÑEZ|01230\r\n2|XAXX010101000|LUIS GÓMEZ|02000\r\n"
                              "3|XAXX010101000|MARÍA ROJAS|03000\r\n4|XAXX010101000|MARÍA ROJAS|03000\r\n"));
    // The page's verdict for each request line, the lines in reverse.
    const auto verdict = [](const QByteArray &line) -> QByteArray {
        if (line.contains("ZANA"))
            return "Valido y susceptible de recibir facturas";
        return line.contains("LUIS") ? "El codigo postal no coincide" : "RFC no registrado";
    };
    QList<QByteArray> lines = sent.split('\n');
    lines.removeLast();
    QByteArray answer;
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        answer += lines[i].chopped(1) + '|' + verdict(lines[i]) + "\r\n";
    const QString path = dir.filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    writeFile(path, answer);
    const ImportResult r = ImportSATFile(table, path);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.correct, 1);
    QCOMPARE(r.wrong, 3);
    const QMap<int, QString> got = storedAnswers();
    QCOMPARE(got.value(f.ana), QStringLiteral("1|Valido y susceptible de recibir facturas"));
    QCOMPARE(got.value(f.luis), QStringLiteral("2|El codigo postal no coincide"));
    QCOMPARE(got.value(f.maria1), QStringLiteral("2|RFC no registrado"));
    QCOMPARE(got.value(f.maria2), QStringLiteral("2|RFC no registrado"));

    // Without the echo the generic RFC names nobody in particular.
    writeFile(path, "1|ZANA900517AB1|a\r\n2|XAXX010101000|b\r\n3|XAXX010101000|c\r\n4|XAXX010101000|d\r\n");
    gCnn.Execute(QStringLiteral("DELETE FROM qzt.ValidaRFC"));
    ImportResult refused = ImportSATFile(table, path);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.badLine, 2);
    QVERIFY2(refused.error.contains(QStringLiteral("XAXX010101000")), qPrintable(refused.error));
    QVERIFY(storedAnswers().isEmpty());
    // With only ANA selected (the department Ventas), those lines answer nobody selected.
    table.Select(5, -1, 0);
    const ImportResult narrowed = ImportSATFile(table, path);
    QVERIFY2(narrowed.ok, qPrintable(narrowed.error));
    QCOMPARE(storedAnswers(), (QMap<int, QString>{{f.ana, QStringLiteral("2|a")}}));

    // An echo of a name that none of them has leaves them unanswered.
    table.Select(-1, -1, 0);
    writeFile(path, "1|ZANA900517AB1|ANA ZAPATA|01230|a\r\n2|XAXX010101000|OTRO NOMBRE|02000|b\r\n");
    refused = ImportSATFile(table, path);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.badLine, 0);
    QVERIFY2(refused.error.contains(QStringLiteral("LUIS GÓMEZ")), qPrintable(refused.error));
}

void TestValidaRfc::importRefused_data()
{
    QTest::addColumn<QByteArray>("content");   // empty with `missing`: no file at all
    QTest::addColumn<bool>("missing");
    QTest::addColumn<int>("badLine");          // the line named, 0 where none is
    QTest::addColumn<int>("reached");          // the selected employees the check went through
    QTest::addColumn<QString>("why");
    QTest::newRow("missing file") << QByteArray() << true << 0 << 0 << "NO existe";
    QTest::newRow("empty file") << QByteArray() << false << 0 << 0 << "vacío";
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << false << 0 << 0 << "vacío";
    QTest::newRow("heading first") << QByteArray("No|RFC|Resultado\r\n") + answerByName() << false << 1 << 0 << "Línea 1";
    QTest::newRow("procedure 320 layout") << QByteArray("AABE851201XY2\r\nZANA900517AB1\r\n000102\r\n") << false << 1 << 0
                                          << "Línea 1";
    // Each selected employee must be answered: CARLA has no line.
    QTest::newRow("fewer lines") << answerByName().left(answerByName().indexOf("3|")) << false << 0 << 3 << "CARLA MORA LUNA";
    // DORA left the company: her line is passed over, and BETO's answer is missing.
    QTest::newRow("RFC not in selection")
        << QByteArray("1|ZANA900517AB1|ok y susceptible de recibir facturas\r\n2|DODO900517ZZ9|x\r\n3|000102|x\r\n")
        << false << 0 << 2 << "BETO ARIAS";
    // RFCs are compared exactly: ANA's line in other letters answers nobody.
    QTest::newRow("other case") << answerByName().replace("ZANA", "Zana") << false << 0 << 1 << "ZANA900517AB1";
    // A NUL in a comment would cut the staging INSERT short on the stand-in; the reader refuses its line.
    QTest::newRow("NUL in a comment")
        << answerByName().replace("susceptible", QByteArray("suscep\0tible", 12)) << false << 2 << 0 << "Línea 2: el renglón 2 tiene un carácter nulo";
    QTest::newRow("escape character in a comment") << answerByName().replace("nombre", "nom\x1b" "bre") << false << 3 << 3
                                                   << "Línea 3";
}

void TestValidaRfc::importRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, missing);
    RfcFixture f;
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate,Comment) VALUES (%1,1,NULL,'antes')")
                     .arg(f.ana));
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    if (!missing)
        writeFile(path, content);

    // The check reports each selected employee it pairs, up to the one it cannot.
    QList<int> checked;
    bool storing = false;
    ImportProgress progress;
    progress.checking = [&checked](int line, const QString &) { checked << line; };
    progress.storing = [&storing] { storing = true; };
    const ImportResult r = ImportSATFile(table, path, progress);
    QVERIFY(!r.ok);
    QVERIFY(!storing);
    QTEST(r.badLine, "badLine");
    QFETCH(int, reached);
    QList<int> upTo;
    for (int i = 1; i <= reached; ++i)
        upTo << i;
    QCOMPARE(checked, upTo);
    QVERIFY(r.error.contains(path));
    QFETCH(QString, why);
    QVERIFY2(r.error.contains(why), qPrintable(r.error));

    // Nothing was stored anywhere.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdEmp,StatusFlag,Comment FROM qzt.ValidaRFC"));
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Fields(QStringLiteral("Comment")).text(), QStringLiteral("antes"));
    rs = gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table.name() + QStringLiteral(" WHERE StatusFlag<>0"));
    QCOMPARE(rs.Fields(0).toInt(), 1);
}

// A write that fails after the working table took the answers leaves both
// tables as they were and no transaction open.
void TestValidaRfc::importRolledBack_data()
{
    QTest::addColumn<QStringList>("breakage");
    QTest::newRow("qzt.ValidaRFC lost a column: its INSERT fails")
        << QStringList{"DROP TABLE qzt.ValidaRFC", "CREATE TABLE qzt.ValidaRFC (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME2(0))",
                       "INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate) VALUES (%1,1,NULL)"};
    // Rows are new with no date, so the INSERT passes; the UPDATE gives all three one date.
    QTest::newRow("one date per row: the last UPDATE fails")
        << QStringList{"CREATE UNIQUE INDEX Index_OneDate ON qzt.ValidaRFC (StatusDate)"};
}

void TestValidaRfc::importRolledBack()
{
    QFETCH(QStringList, breakage);
    RfcFixture f;
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate,Comment) VALUES (%1,1,NULL,'antes')")
                     .arg(f.ana));
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 0);
    for (const QString &statement : std::as_const(breakage))
        gCnn.Execute(statement.contains(QLatin1String("%1")) ? statement.arg(f.ana) : statement);
    const auto snapshot = [](const QString &t) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT IdEmp,StatusFlag,StatusDate FROM ") + t
                                               + QStringLiteral(" ORDER BY IdEmp"));
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext())
            rows << rs.Fields(0).text() + u'|' + rs.Fields(1).text() + u'|' + rs.Fields(2).text();
        return rows;
    };
    const QStringList workBefore = snapshot(table.name());
    const QStringList storedBefore = snapshot(QStringLiteral("qzt.ValidaRFC"));
    QCOMPARE(workBefore.size(), 3);
    QVERIFY(workBefore.contains(QStringLiteral("%1|1|").arg(f.ana)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RESPUESTA_SAT_RFC.txt"));
    writeFile(path, answerByName());

    QVERIFY_THROWS_EXCEPTION(sql::Error, ImportSATFile(table, path));

    QCOMPARE(snapshot(table.name()), workBefore);
    QCOMPARE(snapshot(QStringLiteral("qzt.ValidaRFC")), storedBefore);
    QCOMPARE(table.Counts(false), (StatusCounts{2, 1, 0, 3}));
    // No transaction was left open and the staging table is gone.
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.Execute(QStringLiteral("COMMIT")));
    QVERIFY_THROWS_EXCEPTION(sql::Error, gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM #Temp_RespSAT")));
    // The same answer goes in once the table is whole again.
    gCnn.Execute(QStringLiteral("DROP TABLE qzt.ValidaRFC"));
    gCnn.Execute(QStringLiteral("CREATE TABLE qzt.ValidaRFC (IdEmp INT NOT NULL,StatusFlag INT,StatusDate DATETIME2(0),Comment VARCHAR(100))"));
    QVERIFY(ImportSATFile(table, path).ok);
    QCOMPARE(table.Counts(false), (StatusCounts{0, 1, 2, 3}));
}

void TestValidaRfc::defaults()
{
    QTemporaryDir dir;
    gAppPath = dir.path();
    const QString path = dir.filePath(QStringLiteral("Defs_ValidaRFC.key"));

    Defaults d = LoadDefaults();
    QCOMPARE(readFile(path), QByteArray("\r\n\r\n\r\n"));
    QVERIFY(d.folder.isEmpty());
    QCOMPARE(d.department, 0);
    QCOMPARE(d.order, 0);

    QVERIFY(SaveDefaults({QStringLiteral("/tmp/sat"), 3, 7}));
    QCOMPARE(readFile(path), QByteArray("/tmp/sat\r\n3\r\n7\r\n"));

    writeFile(path, "  C:\\SAT\\Respuestas  \r\n12abc\r\n");
    d = LoadDefaults();
    QCOMPARE(d.folder, QStringLiteral("C:\\SAT\\Respuestas"));
    QCOMPARE(d.department, 12);
    QCOMPARE(d.order, 0);
}

#ifdef VIRELDO_HAS_EXCEL
void TestValidaRfc::excelList()
{
    RfcFixture f;
    gCnn.Execute(QStringLiteral("INSERT INTO qzt.ValidaRFC (IdEmp,StatusFlag,StatusDate,Comment) VALUES "
                                "(%1,2,'2024-04-02 10:11:12','No registrado'),(%2,1,'2024-04-02 10:11:12','Válido')")
                     .arg(f.ana)
                     .arg(f.beto));
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 0);
    const ListResult r = WriteValidaRfcList(table, QStringLiteral("* TODOS *"), QStringLiteral("* TODOS *"), QStringLiteral("Nombre"));
    QCOMPARE(r.employees, 3);
    QVERIFY(!r.aborted);
    QCOMPARE(gXlSheet->name(), QStringLiteral("Valida RFC"));
    auto text = [](int row, int col) { return gXlSheet->computedValue(row, col).toString(); };
    QCOMPARE(text(2, 1), QStringLiteral("Validar RFC Empleados"));
    QCOMPARE(text(3, 1), QStringLiteral("(Estatus: * TODOS *)  (Depto: * TODOS *)  (Orden: Nombre)"));
    QCOMPARE(text(4, 2), QStringLiteral("Fecha y Hora"));
    QCOMPARE(text(5, 1), QString());
    const QStringList ana = {"Error", "2024/04/02  10:11", "ZANA900517AB1", "5", "Ventas", "ANA ZAPATA ÑUÑEZ", "01230", "No registrado"};
    const QStringList carla = {"", "", "000102", "0", "* Sin Nombre *", "CARLA MORA LUNA", "44100", ""};
    for (int c = 1; c <= 8; ++c) {
        QCOMPARE(text(6, c), ana[c - 1]);
        QCOMPARE(text(8, c), carla[c - 1]);
    }
    QCOMPARE(text(7, 1), QStringLiteral("OK"));
    QCOMPARE(gXlSheet->cells(6, 1).interior().colorIndex(), 3);
    QCOMPARE(gXlSheet->cells(7, 1).interior().colorIndex(), 10);
    QVERIFY(gXlSheet->cells(8, 1).interior().colorIndex() != 3 && gXlSheet->cells(8, 1).interior().colorIndex() != 10);
    QCOMPARE(gXlSheet->cells(6, 7).numberFormat(), QStringLiteral("@"));
    gXlApp.reset();
}

void TestValidaRfc::excelListAborted()
{
    RfcFixture f;
    WorkTable table;
    table.Build();
    table.Select(-1, -1, 0);
    const ListResult r = WriteValidaRfcList(table, QStringLiteral("* TODOS *"), QStringLiteral("* TODOS *"),
                                            QStringLiteral("Nombre"), [](int, const QString &) { gAbort = true; });
    QVERIFY(r.aborted);
    QCOMPARE(r.employees, 1);
    QCOMPARE(gXlSheet->computedValue(6, 3).toString(), QStringLiteral("ZANA900517AB1"));
    QVERIFY(gXlSheet->computedValue(7, 1).isEmpty());
    QCOMPARE(gXlSheet->computedValue(8, 2).toString(), QStringLiteral("....Reporte ABORTADO...."));
    gXlApp.reset();
    gAbort = false;
}
#endif

VIRELDO_TEST_MAIN(TestValidaRfc)
#include "tst_validarfc.moc"
