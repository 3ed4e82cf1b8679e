// The settlement letter of one employee who has left: the movements of the
// chosen period on the sheet "Carta Finiquito", with the net in figures and
// words, the waiver paragraph and the signature block.

#include "frmRep_504.h"

#include "AmountInWords.h"
#include "CellValues.h"
#include "DateText.h"
#include "DocumentTexts.h"
#include "EmployeeCodes.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FieldDate.h"
#include "Globals.h"
#include "ReportRun.h"
#include "SqlText.h"
#include "RunOutcome.h"
#include "WordRun.h"
#include "WorkbookRun.h"
#include "XlGlobals.h"

#include <QLineEdit>

#include <vector>

namespace {

// Columns 1 to 7 make up the letter's width, and every merge that spans the whole letter ends
// here.
constexpr int kLastColumn = 7;

// Filled from the first row of nom10000 by ReadCompany.
struct Company
{
    QString direccion, localidad, codigopostal, registroimss, rfc, homoclave;
    QDate constitucion;
};

struct Item
{
    qint64 number = 0;
    QString description;
    Currency amount;
};

QString Underscores(int n) { return QString(n, QLatin1Char('_')); }
// A grouped amount that begins with a minus sign gets the sign placed before the dollar sign, so
// it reads "-$" and then the digits.
QString Money(Currency amount)
{
    const QString g = GroupedAmount(amount);
    return g.startsWith(QLatin1Char('-')) ? QStringLiteral("-$") + g.mid(1) : QLatin1Char('$') + g;
}
// Gives the six-digit date part used in both RFC lines, from the constitution date and from the
// birth date.
QString Yymmdd(const QDate &d) { return d.toString(u"yyMMdd"); }

// Only the first row is read. An empty table leaves empty texts and gRefDate as the constitution
// date. The postal code is the only text not trimmed.
Company ReadCompany()
{
    Company c;
    c.constitucion = gRefDate;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT direccion,localidad,codigopostal,registroimss,rfc,homoclave,fechaconstitucion FROM dbo.nom10000"));
    if (!rs.Eof()) {
        c.direccion = rs.Fields(0).text().trimmed();
        c.localidad = rs.Fields(1).text().trimmed();
        c.codigopostal = rs.Fields(2).text();
        c.registroimss = rs.Fields(3).text().trimmed();
        c.rfc = rs.Fields(4).text().trimmed();
        c.homoclave = rs.Fields(5).text().trimmed();
        c.constitucion = DateOrRef(rs.Fields(6));
    }
    return c;
}

void PrepareFiniquitoSheet()
{
    UseFirstSheetOnly(8, 12.75);
    gXlSheet->cells().setVerticalAlignment(Xl::Center);
    SelectCells(1, 1);
    gXlSheet->setName(QStringLiteral("Carta Finiquito"));
    // The widths are indexed by column minus 1, one for each of the kLastColumn columns.
    const double widths[kLastColumn] = {9.43, 23.14, 10.71, 6.43, 18.86, 10.71, 10.71};
    for (int col = 1; col <= kLastColumn; ++col)
        FormatColumn(col, widths[col - 1], true, QString(), false, false, 0, false, QString(), 1);
    gXlSheet->pageSetup().zoom = 86;
    SelectCells(1, 1);
}

// The header takes rows 1 to 5: the company name across all seven columns, then address, locality
// and postal code, registration and RFC in columns 1 to 5. That is why the caller starts counting
// from row 5.
void WriteCompanyHeader(const Company &c)
{
    PutCell(1, 1, gCompanyName.toUpper());
    MergeCellsAligned(1, 1, kLastColumn, 2);
    SetFontSize(1, 1, 10);
    SetFontBold(1, 1);
    for (int row = 2; row <= 5; ++row)
        MergeCellsAligned(row, 1, 5, 1);
    // Sets font size 6 on rows 2 to 5 of column 1.
    SetFontSize(2, 1, 6, 5, 1);
    SetFontBold(2, 1, 5, 1);
    PutCell(2, 1, c.direccion);
    PutCell(3, 1, c.localidad + QStringLiteral(" CP ") + c.codigopostal);
    PutCell(4, 1, QStringLiteral("RP: ") + c.registroimss);
    PutCell(5, 1, QStringLiteral("RFC: ") + c.rfc + QLatin1Char('-') + Yymmdd(c.constitucion) + QLatin1Char('-') + c.homoclave);
}

void DrawGrid(int r1, int c1, int r2, int c2) { DrawSheetGrid(r1, c1, r2, c2, true, true, true, true, true, true, 1); }

} // namespace

// The order of steps matters. The employee, the period's movements and their concepts go into temp
// tables, and the movements are counted. The workbook is opened only when that count is positive,
// and then one letter block is written for each employee row.
void frmRep_504::runSeverance(ReportRun &run)
{
    const Period p = chosenPeriod();
    // The code is normalised the same way the field is on focus loss, so it matches what the user
    // sees.
    const QString code = txtCodEmp->text().trimmed().toUpper();
    const QString typeId = sql::number(qint64(p.typeId));

    // The employee with the position's number and name in one statement; the movements of
    // the period joined to their concepts (perceptions and deductions without species).
    run.createTempTable(QStringLiteral("Emps"),
                        QStringLiteral("SELECT E.idempleado,E.idpuesto,E.codigoempleado,E.nombrelargo,E.estadoempleado,E.fechaalta,"
                                       "E.fechabaja,E.fechareingreso,E.fechanacimiento,E.numerosegurosocial,E.rfc,E.homoclave,"
                                       "E.sueldodiario,E.sueldointegrado,P.numeropuesto as NumPuesto,P.descripcion as DscPuesto"
                                       " INTO #Temp_Emps FROM dbo.nom10001 as E LEFT OUTER JOIN dbo.nom10006 as P ON E.idpuesto=P.idpuesto"
                                       " WHERE ")
                            + EmployeeCodeBetween(QStringLiteral("E.codigoempleado"), code, code)
                            + QStringLiteral(" And E.idtipoperiodo=") + typeId + QStringLiteral(" And E.estadoempleado='B'"));
    const qint64 periodId = p.id;
    // The historic option reads nom10007 and the other option reads nom10008. Movements with a
    // zero total are dropped here.
    run.createTempTable(QStringLiteral("Movs0"),
                        QStringLiteral("SELECT M.idempleado,M.idmovtopdo as IdMov,M.idconcepto as idcm,M.importetotal INTO #Temp_Movs0 FROM ")
                            + (p.historic ? QStringLiteral("dbo.nom10007") : QStringLiteral("dbo.nom10008"))
                            + QStringLiteral(" as M INNER JOIN #Temp_Emps as E ON M.idempleado=E.idempleado"
                                             " WHERE M.importetotal<>0 And M.idperiodo=")
                            + sql::number(periodId));
    // Only concepts of type P or D with especie 0 are kept, so other movements never reach the
    // letter or the count.
    run.createTempTable(QStringLiteral("Movs"),
                        QStringLiteral("SELECT M.*,C.idconcepto as idcc,C.numeroconcepto,C.tipoconcepto,C.descripcion as DscConcepto"
                                       " INTO #Temp_Movs FROM #Temp_Movs0 as M INNER JOIN dbo.nom10004 as C ON M.idcm=C.idconcepto"
                                       " WHERE (C.tipoconcepto='P' And C.especie=0) Or (C.tipoconcepto='D' And C.especie=0)"));
    // The count sets the progress maximum and decides whether anything is produced at all.
    int count = 0;
    {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT count(*) from #Temp_Movs"));
        count = rs.Eof() ? 0 : int(rs.Fields(0).toInt());
    }
    if (count <= 0) {
        run.nothingProduced(NothingFoundText());
        return;
    }

    StartWorkbook(run);
    PrepareFiniquitoSheet();
    const Company company = ReadCompany();
    WriteCompanyHeader(company);
    const QString companyUpper = gCompanyName.toUpper();
    run.setProgressMax(count);
    int movements = 0;
    // Row 5 is the last header row, so the first employee block starts at row 7.
    int current = 5;

    sql::Recordset emps = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY codigoempleado"));
    sql::FieldReader e(emps);
    for (; !emps.Eof() && !ReportRun::abortRequested(); emps.MoveNext()) {
        const qint64 id = e("idempleado").toInt();
        const QString empCode = e("codigoempleado").text();
        const QString name = e("nombrelargo").text().trimmed();
        const QString position = e("DscPuesto").text().trimmed();
        const QString rfc = e("rfc").text().trimmed(), homoclave = e("homoclave").text().trimmed();
        const QString nss = e("numerosegurosocial").text().trimmed();
        const QDate birth = DateOrRef(e("fechanacimiento")), hire = DateOrRef(e("fechaalta")),
                    leave = DateOrRef(e("fechabaja")), reentry = DateOrRef(e("fechareingreso"));
        const Currency daily = e("sueldodiario").toCurrency().rounded(2);
        const Currency integrated = e("sueldointegrado").toCurrency().rounded(2);
        // A re-hired employee's letter counts from the re-entry.
        const QDate hired = reentry > hire && reentry != leave ? reentry : hire;

        // One blank row is left above each block. Rows r to r+2 form the shaded and gridded
        // employee box, and row r+3 carries the hire and leave dates.
        const int r = current + 2;
        SetRowHeight(r, 29.25f);
        SetCellShading(r, 1, 15, r + 2, kLastColumn);
        DrawGrid(r, 1, r + 2, kLastColumn);
        PutCell(r, 1, QStringLiteral("No. Emp. ") + empCode);
        PutCell(r, 2, name);
        PutCell(r, 5, QStringLiteral("Puesto vigente: ") + position);
        SetFontSize(r, 1, 8, r, 5);
        SetFontSize(r, 2, 14);
        MergeCellsAligned(r, 2, 4, 1);
        MergeCellsAligned(r, 5, kLastColumn, 1);
        // The text format "@" keeps the employee-number cell as text.
        SetNumberFormat(r, 1, QStringLiteral("@"), 0, 0, true);
        MergeCellsAligned(r + 1, 1, 4, 1);
        MergeCellsAligned(r + 1, 5, 6, 1);
        PutCell(r + 1, 1, QStringLiteral("RFC: ") + rfc + QLatin1Char('-') + Yymmdd(birth) + QLatin1Char('-') + homoclave);
        PutCell(r + 1, 5, QStringLiteral("Afiliación IMSS: ") + FormatPlaceholders(nss, QStringLiteral("@@-@@-@@-@@@@-@")));
        MergeCellsAligned(r + 2, 2, 3, 1);
        MergeCellsAligned(r + 2, 5, 6, 1);
        // Columns 4 and 7 of the third row hold the two daily salaries as currency.
        for (int col : {4, 7}) {
            SetNumberFormat(r + 2, col, QStringLiteral("$ #,##0.00"));
            SetHorizontalAlign(r + 2, col, Xl::Right);
        }
        PutCell(r + 2, 2, QStringLiteral("Sueldo Diario Vigente:"));
        gXlSheet->cells(r + 2, 4).setValue(XlValue(daily.toDouble()));
        PutCell(r + 2, 5, QStringLiteral("Salario Diario Integrado:"));
        gXlSheet->cells(r + 2, 7).setValue(XlValue(integrated.toDouble()));
        DrawGrid(r, 5, r, kLastColumn);
        DrawGrid(r + 1, 1, r + 1, 4);
        DrawGrid(r + 1, 5, r + 1, kLastColumn);
        PutCell(r + 3, 1, QStringLiteral("Fecha de Ingreso: ") + hired.toString(u"dd-MM-yyyy") + QStringLiteral("   Fecha de Baja: ")
                              + leave.toString(u"dd-MM-yyyy"));
        MergeCellsAligned(r + 3, 1, 4, 1);
        SetFontSize(r + 3, 1, 9);
        SetFontBold(r + 3, 1);

        // Perceptions and deductions numbered apart, paired by their number in the table; two
        // movements of one concept (two loans) in the order of their ids.
        std::vector<Item> sides[2];
        // The net is the sum of perceptions minus the sum of deductions. For example, perceptions
        // of 1000.00 and 250.00 with a deduction of 150.00 give 1100.00.
        Currency net;
        // Within each type the rows are ordered by concept number and movement id. The P rows go
        // to sides[0] and the D rows to sides[1], each list kept in that order.
        sql::Recordset movs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Movs WHERE idempleado=") + sql::number(id)
                                                 + QStringLiteral(" ORDER BY tipoconcepto,numeroconcepto,IdMov"));
        sql::FieldReader m(movs);
        for (; !movs.Eof(); movs.MoveNext()) {
            // The count runs on across employees and is checked before it is incremented, which
            // matches the progress maximum of all movements. A true result stops this employee's
            // movements only.
            if (run.step(movements))
                break;
            const bool perception = m("tipoconcepto").text() == QLatin1String("P");
            const Item item{m("numeroconcepto").toInt(), m("DscConcepto").text().trimmed(),
                            m("importetotal").toCurrency().rounded(2)};
            sides[perception ? 0 : 1].push_back(item);
            net += perception ? item.amount : -item.amount;
            ++movements;
        }
        // An employee without movements still gets a table row to total.
        const int n = qMax<int>(1, int(qMax(sides[0].size(), sides[1].size())));

        // The row offsets are derived from r. With r = 7 and n = 3: R = 12, T = 16, the items on
        // 17 to 19, S = 21, N = 22, P = 24, G = 37 and D = 45. The next employee then starts at
        // row 47.
        const int R = r + 5, T = R + 4, S = T + n + 2, N = S + 1, P = N + 2, G = P + 13, D = G + 8;
        SetFontSize(R, 1, 9);
        SetFontBold(R, 1);
        // The receipt sentence wraps over four merged rows, R to R+3.
        MergeWrapCells(R, 1, R + 3, kLastColumn, 1);
        PutCell(R, 1, QStringLiteral("RECIBI DE ") + companyUpper + QStringLiteral(" LA CANTIDAD DE ") + Money(net)
                          + QStringLiteral(" (") + AmountInWords(net) + QStringLiteral(") IMPORTE DE")
                          + QStringLiteral(" LOS SIGUIENTES CONCEPTOS POR EL FINIQUITO DE MI RELACION CON DICHA EMPRESA:"));

        SetFontBold(T, 1, T, kLastColumn);
        SetHorizontalAlign(T, 1, Xl::Center, T, kLastColumn);
        SetCellShading(T, 1, 15, T, 6);
        // The grid covers the titles, the n item rows, one blank row, the totals row and the net
        // row. With n = 3 that is rows 16 to 22.
        DrawGrid(T, 1, T + n + 3, 6);
        SetFontSize(T, 1, 9, T + n + 3, kLastColumn);
        SetNumberFormat(T + 1, 3, QStringLiteral("#,##0.00"), T + n + 3, 3);
        SetNumberFormat(T + 1, 6, QStringLiteral("#,##0.00"), T + n + 3, 6);
        SetHorizontalAlign(T, 1, Xl::Left, T + n, 1);
        SetHorizontalAlign(T, 4, Xl::Left, T + n, 4);
        // The trailing backslash yields a seventh, empty entry, and only the first six are
        // written.
        const QStringList titles = QStringLiteral("Número\\Percepción\\Importe\\Número\\Deducción\\Importe\\").split(u'\\');
        for (int col = 1; col <= 6; ++col)
            PutCell(T, col, titles[col - 1]);
        // Row i pairs the i-th perception with the i-th deduction. An entry past the end of its
        // side, or with a zero rounded amount, is left out, and a row with neither side written
        // gets no lines.
        for (int i = 1; i <= n; ++i) {
            // The row's lines once, whichever sides it shows: drawing them again changes nothing.
            bool lined = false;
            for (int side = 0; side < 2; ++side) {
                if (i > int(sides[side].size()) || sides[side][i - 1].amount == Currency())
                    continue;
                const Item &item = sides[side][i - 1];
                // Perceptions go in columns 1 to 3 and deductions in columns 4 to 6.
                const int col = 1 + 3 * side;
                PutCell(T + i, col, QLatin1Char(' ') + QString::number(item.number));
                PutCell(T + i, col + 1, item.description);
                gXlSheet->cells(T + i, col + 2).setValue(XlValue(item.amount.toDouble()));
                if (!lined) {
                    DrawGrid(T + i, 1, T + i, 6);
                    lined = true;
                }
            }
        }
        PutCell(S, 1, QStringLiteral("Total Percepciones"));
        // The totals are sheet formulas over rows T+1 to T+n. With T = 16 and n = 3, each sums
        // rows 17 to 19 of its column.
        gXlSheet->cells(S, 3).setFormula(QStringLiteral("=SUM(") + CellAddress(T + 1, 3) + QLatin1Char(':')
                                         + CellAddress(T + n, 3) + QLatin1Char(')'));
        PutCell(S, 4, QStringLiteral("Total Deducciones"));
        gXlSheet->cells(S, 6).setFormula(QStringLiteral("=SUM(") + CellAddress(T + 1, 6) + QLatin1Char(':')
                                         + CellAddress(T + n, 6) + QLatin1Char(')'));
        MergeCellsAligned(S, 1, 2, 2);
        MergeCellsAligned(S, 4, 5, 2);
        DrawGrid(S, 1, S, 6);
        MergeCellsAligned(N, 1, 2, 2);
        SetCellShading(N, 1, 15, N, 2);
        PutCell(N, 1, QStringLiteral("Neto a Pagar"));
        // The sheet's net is the difference of the two total cells. The net in the receipt
        // sentence is computed in code from the same rounded amounts.
        gXlSheet->cells(N, 3).setFormula(QLatin1Char('=') + CellAddress(S, 3) + QLatin1Char('-') + CellAddress(S, 6));

        // The waiver, with the two dates and the salary in bold.
        QString text = QStringLiteral("Así mismo manifiesto que ingresé a esta empresa, con fecha del ");
        // Each span records the 1-based position of the first character of a bold part and its
        // length. For example, after 63 characters of text, the next part starts at 64.
        QList<QPair<int, int>> spans;
        const auto bold = [&](const QString &part) {
            spans.append({int(text.size()) + 1, int(part.size())});
            text += part;
        };
        bold(FormatDateText(hired, true, false, false));
        text += QStringLiteral(" y  con fecha de baja del ");
        bold(FormatDateText(leave, true, false, false));
        text += QStringLiteral(" con un salario de ");
        bold(Money(daily) + QStringLiteral(" pesos diarios"));
        text += QStringLiteral("; con la cantidad mencionada en el presente recibo ratifico que ") + companyUpper
                + QStringLiteral(" ha cubierto todos los sueldos, salarios y prestaciones derivadas de mi contrato individual de trabajo que tenía celebrado con dicha empresa,"
                                 " y por así convenir a mis intereses, doy por terminado en forma voluntaria dicho contrato de trabajo, por lo que acepto que no se me adeuda cantidad alguna por conceptos de"
                                 " sueldos, salarios, vacaciones, prima vacacional, aguinaldo, tiempo extra, séptimos días, prima dominical, reparto de utilidades, prima de antigüedad, días festivos ni"
                                 " ningún otro concepto derivado de mi contrato individual de trabajo, en virtud de que todos los sueldos, salarios y prestaciones han sido cubiertos de conformidad,"
                                 " así mismo manifiesto que durante la prestación de servicios no sufrí ningún accidente de trabajo, no contraje enfermedad profesional alguna, por lo que doy por"
                                 " satisfecho mi terminación en forma voluntaria de mi contrato de trabajo.");
        SetNumberFormat(P, 1, QStringLiteral("General"), P + 12, kLastColumn);
        SetFontSize(P, 1, 10);
        MergeWrapCells(P, 1, P + 12, kLastColumn, 1);
        PutCell(P, 1, text);
        // The bold is applied after PutCell, because it marks characters of the text already in
        // the cell.
        for (const auto &[start, length] : spans)
            gXlSheet->cells(P, 1).characters(start, length).setBold(true);

        // Rows G to G+4 hold the signature lines: name and RFC, signature and fingerprint, and the
        // cheque line.
        SetFontSize(G, 1, 10, G + 4, kLastColumn);
        SetFontBold(G, 1, G + 4, kLastColumn);
        MergeCellsAligned(G, 1, 3, 1);
        MergeCellsAligned(G, 5, kLastColumn, 1);
        PutCell(G, 1, QStringLiteral("Nombre:") + Underscores(40));
        PutCell(G, 5, QStringLiteral("RFC:") + Underscores(30));
        MergeCellsAligned(G + 2, 1, 3, 1);
        MergeCellsAligned(G + 2, 5, kLastColumn, 1);
        PutCell(G + 2, 1, QStringLiteral("Firma de Conformidad:") + Underscores(25));
        PutCell(G + 2, 5, QStringLiteral("Huella:") + Underscores(25));
        MergeCellsAligned(G + 4, 1, kLastColumn, 2);
        PutCell(G + 4, 1, QStringLiteral("Recibí dicha cantidad con Cheque No.") + Underscores(20));
        SetFontSize(D, 1, 10);
        // The place line uses the company locality and today's date.
        PutCell(D, 1, company.localidad + QStringLiteral(", a ") + FormatDateText(QDate::currentDate(), true, false, false));
        // The next employee's block begins two rows below this line.
        current = D;
    }
    // The letter keeps what was written, with no mark.
    DeliverWorkbook(run, QStringLiteral("Carta Finiquito"), false, current);
}
