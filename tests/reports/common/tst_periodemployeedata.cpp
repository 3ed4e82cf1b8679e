// The employees' period data chosen by the period type: current data with zero
// day counts for the type of id 1, the period's own rows of nom10034 otherwise.

#include <QTest>

#include "Connection.h"
#include "Fixture.h"
#include "PeriodEmployeeData.h"

class TestPeriodEmployeeData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bothPeriodTypeBranches();
};

void TestPeriodEmployeeData::bothPeriodTypeBranches()
{
    QTemporaryDir dir;
    demo::Fixture f(dir.path());
    demo::Company co = f.addCompany(QStringLiteral("ctDatos"));
    co.addPeriodType({.id = 1, .nombre = QStringLiteral("Periodo Semanal"), .periodoTrabajo = 3});
    co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15, .periodoTrabajo = 3});
    co.addDepartment({.id = 1, .numero = 10});
    co.addDepartment({.id = 2, .numero = 20, .descripcion = QStringLiteral("Producción")});
    const int a = co.addEmployee({.codigo = QStringLiteral("001"), .idDepartamento = 1, .sueldoDiario = 300});
    const int b = co.addEmployee({.codigo = QStringLiteral("002"), .idDepartamento = 1, .sueldoDiario = 400});
    const int period = co.periodId(2, 2025, 2);
    // 001 had another department and salary in that fortnight; 002 has no row for it.
    co.insert(QStringLiteral("nom10034"), {{"idempleado", a}, {"idtipoperiodo", 2}, {"cidperiodo", period},
                                            {"iddepartamento", 2}, {"sueldodiario", 250}, {"cdiastrabajados", 13},
                                            {"cdiaspropseptimos", 2}, {"cdiasausencia", 1}});
    co.insert(QStringLiteral("nom10034"), {{"idempleado", b}, {"idtipoperiodo", 2}, {"cidperiodo", period + 1},
                                            {"iddepartamento", 2}, {"sueldodiario", 450}});
    f.finish();
    sql::Connection cnn;
    cnn.Open(f.dataSource());
    cnn.SetDefaultDatabase(QStringLiteral("ctDatos"));
    cnn.Execute(QStringLiteral("SELECT idempleado INTO #Temp_Rango FROM dbo.nom10001"));
    const QList<PeriodDataColumn> columns = {
        {QStringLiteral("iddepartamento"), QStringLiteral("IdDepto"), QStringLiteral("0")},
        {QStringLiteral("cdiastrabajados"), QStringLiteral("DiasTrab"), QStringLiteral("0"), true},
        {QStringLiteral("cdiasausencia"), QStringLiteral("Faltas"), QStringLiteral("0"), true},
        {QStringLiteral("sueldodiario"), QStringLiteral("SueldoDia"), QStringLiteral("0")},
    };
    struct Case
    {
        qint32 type, periodId;
        QStringList rows;   // idempleado idperiodo IdDepto DiasTrab Faltas SueldoDia
    };
    const QString ids = QString::number(a) + QLatin1Char(' ');
    const Case cases[] = {
        // Type 1: every employee, the given period id, current department and salary, no days.
        {1, 77, {ids + QStringLiteral("77 1 0 0 300"), QString::number(b) + QStringLiteral(" 77 1 0 0 400")}},
        // Any other type: only the employees with data for that period, as kept for it.
        {2, period, {ids + QString::number(period) + QStringLiteral(" 2 13 1 250")}},
    };
    for (const Case &c : cases) {
        cnn.Execute(PeriodEmployeeDataSelect(c.type, c.periodId, QStringLiteral("#Temp_Rango"), QStringLiteral("#Temp_Datos"), columns));
        sql::Recordset rs = cnn.OpenRecordset(
            QStringLiteral("SELECT idempleado,idperiodo,IdDepto,DiasTrab,Faltas,SueldoDia FROM #Temp_Datos ORDER BY idempleado"));
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << QString::number(rs.Fields(i).toCurrency().toDouble());
            rows << cells.join(QLatin1Char(' '));
        }
        QCOMPARE(rows, c.rows);
        cnn.Execute(QStringLiteral("DROP TABLE #Temp_Datos"));
    }
}

VIRELDO_TEST_MAIN(TestPeriodEmployeeData)
#include "tst_periodemployeedata.moc"
