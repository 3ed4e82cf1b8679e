// Time of the payroll-card registration on the big demo company (5,000
// employees), every active and re-hired employee selected: from "Generar
// Archivo" to the saved file and workbook. Then its floor: the same SQL run
// alone, the same lines written to a file and the same cells and formulas
// written straight through libxlsxwriter.
//
//   bench_rep509_registration [folder]    (a demo already generated there is reused)

#include "CardRecord.h"
#include "CardWorkbook.h"
#include "BigDemo.h"
#include "Globals.h"
#include "TextFile.h"
#include "UiTestHooks.h"
#include "XlHandOver.h"
#include "frmRep_509.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

const QString kSelect = QStringLiteral(
    "SELECT E.codigoempleado,E.nombre,E.apellidopaterno,E.apellidomaterno,E.direccion,E.poblacion,"
    "ISNULL(E.estado,'') AS Estado,CAST(ISNULL(E.codigopostal,'') AS VARCHAR) AS CodPos,E.cuentapagoelectronico,"
    "E.telefono,E.sexo,E.fechanacimiento,E.estadocivil,E.tipoempleado,E.curpi,E.curpf,E.rfc,E.homoclave,"
    "D.numerodepartamento INTO #Temp_AltaEmps01 FROM dbo.nom10001 AS E LEFT OUTER JOIN dbo.nom10003 AS D "
    "ON E.iddepartamento=D.iddepartamento WHERE (E.codigoempleado>='' AND E.codigoempleado<='zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz') "
    "AND ((estadoempleado='A' AND fechaalta>='19000101' AND fechaalta<='21001231') OR "
    "(estadoempleado='R' AND fechareingreso>='19000101' AND fechareingreso<='21001231'))");
const QString kJoin = QStringLiteral(
    "SELECT E.*,ISNULL(EF.Descripcion,'') AS DscEstado INTO #Temp_AltaEmps FROM #Temp_AltaEmps01 AS E LEFT OUTER JOIN "
    "nomGenerales.dbo.SATCatEntidadFederativa AS EF ON E.Estado COLLATE SQL_Latin1_General_CP1_CI_AI="
    "EF.ClaveEstado COLLATE SQL_Latin1_General_CP1_CI_AI");

// The floor: SQL, records, file and workbook with nothing between them.
double floorSeconds(const QString &folder, int &rows)
{
    QElapsedTimer clock;
    clock.start();
    gCnn.Execute(kSelect);
    gCnn.Execute(kJoin);
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_AltaEmps ORDER BY codigoempleado"));
    cardreg::RegDefaults d = cardreg::ParseDefaultsLine(QString(), folder);
    QStringList lines{cardreg::HeaderLine(gCompanyName, d, QStringLiteral("01"), rs.RecordCount())};
    const QByteArray path = QDir(folder).filePath(QStringLiteral("floor.xlsx")).toUtf8();
    lxw_workbook *wb = workbook_new(path.constData());
    lxw_worksheet *summary = workbook_add_worksheet(wb, "RESUMEN  Alta Emps Banorte");
    lxw_worksheet *detail = workbook_add_worksheet(wb, "DETALLE  Alta Emps Banorte");
    int row = 5;
    for (; !rs.Eof(); rs.MoveNext(), ++row) {
        const cardreg::EmployeeRow e = cardreg::ReadEmployeeRow(rs);
        const cardreg::DetailRecord r = cardreg::BuildDetail(e, d);
        const QString line = r.line();
        lines << line;
        for (int c = 0; c < cardreg::kDetailFields; ++c)
            worksheet_write_string(detail, row, c, r.fields[c].toUtf8().constData(), nullptr);
        for (int k = 1; k <= 3; ++k)
            worksheet_write_formula_str(detail, row, 41 + k, cardreg::PartialFormula(k, row + 1).toUtf8().constData(),
                                        nullptr, line.mid(0, 10).toUtf8().constData());
        worksheet_write_formula_str(detail, row, 45, cardreg::RecordFormula(row + 1).toUtf8().constData(), nullptr,
                                    line.toUtf8().constData());
        worksheet_write_string(summary, row - 1, 0, e.code.toUtf8().constData(), nullptr);
        worksheet_write_string(summary, row - 1, 1, (e.firstNames + ' ' + e.paterno).toUtf8().constData(), nullptr);
        worksheet_write_string(summary, row - 1, 2, r.cleanAddress.toUtf8().constData(), nullptr);
        worksheet_write_string(summary, row - 1, 3, r.fields[32].toUtf8().constData(), nullptr);
    }
    rows = row - 5;
    files::writeLines(QDir(folder).filePath(QStringLiteral("floor.ALT")), lines);
    workbook_close(wb);
    gCnn.Execute(QStringLiteral("DROP TABLE #Temp_AltaEmps"));
    gCnn.Execute(QStringLiteral("DROP TABLE #Temp_AltaEmps01"));
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    gAppPath = tmp.path();
    OpenBigDemo(folder);
    QElapsedTimer clock;

    UiTestHooks::enable();   // the closing message waits for nobody
    QString saved;
    XlHandOver::setProgramFolder(tmp.path());
    XlHandOver::setOpener([&saved](const QString &path, XlWorkbook &) { saved = path; });

    QTemporaryDir out;
    frmRep_509 w;
    ActivateWindow(w);
    w.dtpFecha[0]->setDate(QDate(1900, 1, 1));
    w.lblPathValor->setText(out.path());

    clock.start();
    w.cmdDoReport_Click();
    const double seconds = clock.elapsed() / 1000.0;
    const QString file = QDir(out.path()).filePath(w.lblFileNameValor->text());
    if (saved.isEmpty() || !QFileInfo::exists(file)) {
        std::fprintf(stderr, "no file or workbook was produced: %s\n", qPrintable(gBitacoText));
        return 1;
    }
    const qint64 lines = QFileInfo(file).size() / 349;
    std::printf("registration run: %.2f s, %lld records, workbook %lld bytes\n", seconds, lines - 1,
                QFileInfo(saved).size());
    int rows = 0;
    const double floor = floorSeconds(out.path(), rows);
    std::printf("floor (SQL + records + file + libxlsxwriter): %.2f s for %d rows; ratio %.2f\n", floor, rows,
                seconds / floor);
    return 0;
}
