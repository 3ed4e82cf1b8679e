// Time of the IMSS salary-modification files on the big demo company (5,000
// employees): every salary change of the León registration in 2024-2025, from
// "Generar Reporte" to the saved IDSE file, then to the saved SUA file. Then
// the floor: the same SQL run alone and the same lines written to a file.
//
//   bench_rep304_notices [folder]    (a demo already generated there is reused)

#include "BigDemo.h"
#include "Globals.h"
#include "SalaryNotices.h"
#include "TextFile.h"
#include "UiTestHooks.h"
#include "frmRep_304.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Both bounds are pasted verbatim into the SQL as quoted literals and compared with >= and <=, so
// a change dated on either bound is included.
const char *const kFrom = "'20240101'";
const char *const kTo = "'20251231'";

// The statements of the run, written out again here.
QStringList statements()
{
    QStringList s;
    // Each row gives the letter of basecotizacionimss (also the suffix of its temporary tables),
    // the tiposueldo value it writes, and the date and salary columns of dbo.nom10001 to read; the
    // "F" row writes 'I', so #Temp_EmpsF holds rows typed I.
    const struct
    {
        const char *base, *kind, *date, *salary;
    } kinds[3] = {{"M", "M", "cfechasueldomixto", "csueldomixto"},
                  {"V", "V", "fechasueldovariable", "sueldovariable"},
                  {"F", "I", "fechasueldointegrado", "sueldointegrado"}};
    // The arguments fill %1 to %6 by number, not by where they appear: for the "M" row, %3 becomes
    // cfechasueldomixto and the WHERE reads basecotizacionimss='M' And
    // cfechasueldomixto>='20240101'.
    for (const auto &k : kinds)
        s << QStringLiteral("SELECT idempleado,%3 as fecha,%4 as sueldo,'%2' as tiposueldo into #Temp_Emps%1 FROM "
                            "dbo.nom10001 WHERE basecotizacionimss='%1' And %3>=%5 And %3<=%6 And %4<>0")
                 .arg(QLatin1String(k.base), QLatin1String(k.kind), QLatin1String(k.date), QLatin1String(k.salary),
                      QLatin1String(kFrom), QLatin1String(kTo));
    // Needs the three #Temp_Emps tables from the loop above; NOT EXISTS drops a history row whose
    // employee and date already came from the employee record, so that change is counted once.
    for (const auto &k : kinds)
        s << QStringLiteral("SELECT idempleado,fecha,sueldo,tiposueldo into #Temp_ModSalHis%1 FROM dbo.nom10019 as MS "
                            "WHERE fecha>=%3 And fecha<=%4 And sueldo<>0 And tiposueldo='%2' And NOT EXISTS (SELECT "
                            "idempleado FROM #Temp_Emps%1 as T WHERE MS.idempleado=T.idempleado And MS.fecha=T.fecha)")
                 .arg(QLatin1String(k.base), QLatin1String(k.kind), QLatin1String(kFrom), QLatin1String(kTo));
    // SELECT * relies on every part having the same four columns in the same order: idempleado,
    // fecha, sueldo, tiposueldo.
    s << QStringLiteral("SELECT * INTO #Temp_ModSal FROM #Temp_EmpsM UNION ALL SELECT * FROM #Temp_ModSalHisM UNION ALL "
                        "SELECT * FROM #Temp_EmpsV UNION ALL SELECT * FROM #Temp_ModSalHisV UNION ALL SELECT * FROM "
                        "#Temp_EmpsF UNION ALL SELECT * FROM #Temp_ModSalHisF");
    // Seven statements, to be run in this order.
    return s;
}

// The floor of the IDSE file: SQL, lines and file with nothing between them.
double floorSeconds(const QString &folder, int &rows)
{
    // The time includes the SQL, building the lines, writing the file and dropping the tables.
    QElapsedTimer clock;
    clock.start();
    for (const QString &s : statements())
        gCnn.Execute(s);
    // The ORDER BY breaks ties down to the salary, so the lines come in a fixed order; only
    // registration id 1 and employees hired before the range start are read.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT E.idempleado,E.codigoempleado,E.nombrelargo,E.numerosegurosocial,E.basecotizacionimss,T.sueldo,"
        "T.fecha,T.tiposueldo,E.apellidopaterno,E.apellidomaterno,E.nombre,ISNULL(E.tipocontrato,'') AS TipCont "
        "FROM dbo.nom10001 as E INNER JOIN #Temp_ModSal as T ON E.idempleado=T.idempleado WHERE "
        "E.cidregistropatronal=1 And E.fechaalta<'20240101' ORDER BY E.codigoempleado,E.idempleado,T.fecha,T.tiposueldo,T.sueldo"));
    // The same cap is handed to CappedSalary for every line.
    const Currency uma = Currency::fromUnits(113);
    QStringList lines;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString base = rs.Fields(QStringLiteral("basecotizacionimss")).text();
        const QString type = rs.Fields(QStringLiteral("tiposueldo")).text();
        // A row whose base or type is not exactly one character, or whose pair IsNotice rejects,
        // writes no line.
        if (base.size() != 1 || type.size() != 1 || !salarymods::IsNotice(base[0], type[0]))
            continue;
        salarymods::Notice n;
        // The registration the window is set to, so the lines match the report's.
        n.registration = QStringLiteral("E6212345104");
        n.nss = rs.Fields(QStringLiteral("numerosegurosocial")).text();
        n.code = rs.Fields(QStringLiteral("codigoempleado")).text();
        n.paterno = rs.Fields(QStringLiteral("apellidopaterno")).text();
        n.materno = rs.Fields(QStringLiteral("apellidomaterno")).text();
        n.nombre = rs.Fields(QStringLiteral("nombre")).text();
        n.tipCont = rs.Fields(QStringLiteral("TipCont")).text();
        n.salaryType = type[0];
        n.date = rs.Fields(QStringLiteral("fecha")).toDate();
        n.salary = salarymods::CappedSalary(rs.Fields(QStringLiteral("sueldo")).toCurrency(), uma);
        // The guide number, as the window is given "00417".
        lines << salarymods::IdseLine(n, 417).text;
    }
    // Counts written lines, so skipped rows are not counted.
    rows = int(lines.size());
    files::writeLines(QDir(folder).filePath(QStringLiteral("floor.txt")), lines);
    // A SELECT INTO fails when its table already exists, so the next call needs these gone.
    for (const char *t : {"EmpsM", "EmpsV", "EmpsF", "ModSalHisM", "ModSalHisV", "ModSalHisF", "ModSal"})
        gCnn.Execute(QStringLiteral("DROP TABLE #Temp_") + QLatin1String(t));
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    // Only the demo may live in the given folder; the program's own folder stays temporary.
    gAppPath = tmp.path();
    OpenBigDemo(folder);
    UiTestHooks::enable();   // the closing message waits for nobody

    QTemporaryDir out;
    frmRep_304 w;
    ActivateWindow(w);
    w.cboRegPat->setCurrentIndex(w.cboRegPat->findText(QStringLiteral("E6212345104")));
    w.txtNumGuia->setText(QStringLiteral("00417"));
    w.optTipSal[1]->setChecked(true);
    w.dtpFecha[1]->setDate(QDate(2025, 12, 31));
    w.dtpFecha[0]->setDate(QDate(2024, 1, 1));
    // Best of three runs of each, as the machine may be shared.
    for (int format : {0, 1}) {
        // Option 0 writes the IDSE file and option 1 the SUA file.
        w.optFormato[format]->setChecked(true);
        w.lblPathValor->setText(out.path());
        // Read after the format and path are set, so the name is the one the window shows for this
        // format.
        const QString file = QDir(out.path()).filePath(w.lblFileNameTxt->text());
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            // Removed first, so the check below proves this run wrote the file.
            QFile::remove(file);
            QElapsedTimer clock;
            clock.start();
            w.cmdDoReport_Click();
            best = std::min(best, clock.elapsed() / 1000.0);
            if (!QFileInfo::exists(file)) {
                std::fprintf(stderr, "no file was produced: %s\n", qPrintable(gBitacoText));
                return 1;
            }
        }
        // Lines are estimated as fixed-length: a 170,000-byte IDSE file counts as 1,000 lines, and
        // a 51,000-byte SUA file as 1,000 too.
        std::printf("%s run: %.3f s, %lld lines\n", format == 0 ? "IDSE" : "SUA", best,
                    QFileInfo(file).size() / (format == 0 ? 170 : 51));
    }
    int rows = 0;
    double floor = 1e9;
    // rows keeps the count from the last of the three runs.
    for (int run = 0; run < 3; ++run)
        floor = std::min(floor, floorSeconds(out.path(), rows));
    std::printf("IDSE floor (SQL + lines + file): %.3f s for %d lines\n", floor, rows);
    return 0;
}
