#include "SeniorityReport.h"

#include "EmployeeSheetStart.h"
#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "Globals.h"
#include "PeriodTypes.h"
#include "SqlText.h"
#include "TempTables.h"
#include "XlGlobals.h"


namespace seniority {

namespace {

const QString kTwoDecimals = QStringLiteral("#,##0.00_);[RED](#,##0.00);\\ ");
const QString kFourDecimals = QStringLiteral("#,##0.0000_);[RED](#,##0.0000);\\ ");
const QString kNoDecimals = QStringLiteral("#,##0_);[RED](#,##0);\\ ");
const QString kSheetTitle = QStringLiteral("Aniversario Empleados");

// "#,##0.00"
QString grouped(Currency value)
{
    QString t = value.rounded(2).toString(2);
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    for (qsizetype i = t.indexOf(QLatin1Char('.')) - 3; i > 0; i -= 3)
        t.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + t : t;
}

double asDouble(Currency value) { return value.toDouble(); }

struct Column {
    const char *heading;   // nullptr: built from the rule label
    double width;
    int format;            // 0 text, 2 two decimals, 4 four decimals, 9 no decimals
    bool centred;
};

const Column kSeniorityColumns[27] = {
    {"Cod", 6, 0, false},           {"Empleado", 28, 0, false},        {"Edo", 3, 0, true},
    {"Fecha Edo", 11, 0, true},     {"Afil IMSS", 12, 0, false},       {"Tip Per", 6, 0, true},
    {"Base Cot", 6, 0, true},       {"Zona", 4, 0, true},              {"Sueldo Diario", 10, 2, false},
    {"SDI Fijo Nóminas", 10, 2, false}, {"Sueldo Vble", 10, 2, false}, {"SDI Mixto Nóminas", 10, 2, false},
    {"Tipo Prestación", 11, 0, false}, {"Antigüedad", 10, 0, true},   {nullptr, 7, 4, false},
    {"SDI Fijo Calc", 10, 2, false}, {"SDI Mixto Calc", 10, 2, false}, {"Diferencia", 10, 2, false},
    {nullptr, 6, 9, false},         {nullptr, 6, 2, false},            {nullptr, 6, 9, false},
    {nullptr, 8, 2, false},         {"Ley 1970 DV Anter", 8, 2, false}, {"Ley 2023 DV Anter", 8, 2, false},
    {"DV Gozadas", 8, 2, false},    {"DV Sin Goz Ant", 8, 2, false},   {"DV Sin Goz Tot", 8, 2, false},
};

QString ruleLabel(int cutOffYear) { return cutOffYear >= 2023 ? QStringLiteral("Ley 2023") : QStringLiteral("Ley 1970"); }

QString columnHeading(int col, const QString &rule)
{
    switch (col) {
    case 15: return rule + QStringLiteral(" Factor Integ");
    case 19: return rule + QStringLiteral(" Días Vac");
    case 20: return rule + QStringLiteral(" %PV");
    case 21: return rule + QStringLiteral(" Días Agui");
    case 22: return rule + QStringLiteral(" DV Vig Prop");
    default: return QString::fromUtf8(kSeniorityColumns[col - 1].heading);
    }
}

void writeSheetHeader(const AnniversaryRequest &request, Currency uma, const MinWageByZone &wages)
{
    StartSingleSheet(kSheetTitle, 8, 12);

    QString zones;
    for (int z = 1; z <= 3; ++z)
        zones += QStringLiteral("  ") + QLatin1Char(char('A' + z - 1)) + QLatin1Char(' ') + grouped(wages[z][1])
                 + QStringLiteral(" | ") + grouped(wages[z][2]);
    const QStringList captions = AnniversaryOrderCaptions();
    QString title = kSheetTitle + QLatin1Char(' ');
    if (request.allMode)
        title += QStringLiteral("*Todos* (") + request.cutOff.toString(QStringLiteral("yyyy-MM-dd"));
    else
        title += QLatin1Char('(') + request.monthText + QStringLiteral(", ") + request.yearText;
    title += QStringLiteral(") Tope IMSS 25 UMA ($") + grouped(uma * 25) + QLatin1Char(')') + zones
             + QStringLiteral("  [Ord: ") + captions.value(request.order - 1) + QStringLiteral("] Pers:(")
             + request.tickedTypeNames + QStringLiteral(") Prest_(") + request.benefitText + QLatin1Char(')')
             + QStringLiteral(" Depto_(") + request.departmentText + QLatin1Char(')');

    const QString rule = ruleLabel(request.cutOff.year());
    for (int col = 1; col <= 27; ++col) {
        const Column &c = kSeniorityColumns[col - 1];
        const QString format = c.format == 2 ? kTwoDecimals : c.format == 4 ? kFourDecimals
                                                            : c.format == 9 ? kNoDecimals
                                                                            : QString();
        FormatColumn(col, c.width, c.format == 0, format, false, c.centred, 0, false, columnHeading(col, rule), 3);
    }
    int row = 3;
    WriteReportTitles(4, 5, 3, 12, title, 10, QString(), 0, 27, true, row, true, 0);
    gXlSheet->range(QStringLiteral("A1")).select();
}

void setValue(int row, int col, const XlValue &value) { gXlSheet->cells(row, col).setValue(value); }
void setFormula(int row, int col, const QString &formula) { gXlSheet->cells(row, col).setFormula(formula); }
// The same text on every row: read once for the run, not once per employee.
void setRowFormula(int row, int col, const QString &r1c1) { gXlSheet->cells(row, col).setFormulaR1C1(r1c1); }

struct RowContext {
    const AnniversaryRequest &request;
    const AnniversaryData &data;
    const MinWageByZone &wages;
    Currency uma;
};

void writeEmployeeRow(int r, const sql::Recordset &rs, QDate hire, QDate reentry, const RowContext &ctx)
{
    const QString status = rs.Fields(QStringLiteral("EdoEmp")).text().toUpper().trimmed();
    const QDate start = status == QLatin1String("R") ? reentry : hire;
    const QString zonSal = rs.Fields(QStringLiteral("ZonSal")).text();
    const QString zone = zonSal.isEmpty() ? QStringLiteral(" ") : zonSal.left(1).toUpper();
    const int zoneNumber = int(QStringLiteral("ABC").indexOf(zone)) + 1;
    const qint32 tipPrest = qint32(rs.Fields(QStringLiteral("TipPrest")).toInt());
    const bool trusted = rs.Fields(QStringLiteral("TipEmp")).text().toUpper().trimmed() == QLatin1String("C");
    const QString nomTipPrest = rs.Fields(QStringLiteral("NomTipPrest")).text().trimmed();
    const auto R = QString::number(r);
    auto at = [&R](char column) { return QLatin1Char(column) + R; };

    setValue(r, 1, rs.Fields(QStringLiteral("CodEmp")).text());
    setValue(r, 2, rs.Fields(QStringLiteral("NomLargEmp")).text());
    setValue(r, 3, status);
    setValue(r, 4, start.toString(Qt::ISODate));
    const QString nss = rs.Fields(QStringLiteral("NumSegSoc")).text();
    if (!nss.isEmpty())
        setValue(r, 5, nss.left(nss.size() - 1) + QLatin1Char('-') + nss.right(1));
    setValue(r, 6, ctx.data.periodTypeNames.value(qint32(rs.Fields(QStringLiteral("IdTipPer")).toInt())).left(3));
    setValue(r, 7, rs.Fields(QStringLiteral("BaseCotIMSS")).text());
    setValue(r, 8, zone);
    const Currency sdia = rs.Fields(QStringLiteral("SDia")).toCurrency().rounded(2);
    const Currency sdi = rs.Fields(QStringLiteral("SDI")).toCurrency().rounded(2);
    setValue(r, 9, asDouble(sdia));
    setValue(r, 10, asDouble(sdi));
    setValue(r, 11, asDouble(rs.Fields(QStringLiteral("SVble")).toCurrency().rounded(2)));
    if (zoneNumber >= 1 && zoneNumber <= 3) {
        if (sdia < ctx.wages[zoneNumber][1])
            SetCellShading(r, 9, 45);
        if (sdi < ctx.wages[zoneNumber][2])
            SetCellShading(r, 10, 45);
    }
    setRowFormula(r, 12, QStringLiteral("=RC[-2]+RC[-1]"));   // =J+K
    setValue(r, 13, !nomTipPrest.isEmpty() ? nomTipPrest : trusted ? QStringLiteral("Conf") : QStringLiteral("Sind"));

    int years = 0, days = 0;
    bool leap = false;
    setValue(r, 14, CalcAnniversary(start, ctx.request.cutOff, years, days, leap));

    BenefitValues values;
    PriorVacationTerms terms;
    const BenefitTables &t = ctx.data.tables;
    bool even = true;
    QString prior1970, prior2023, comment1970, comment2023;
    if (tipPrest > 0) {
        LookupBenefitRow(tipPrest, years, values, RuleSetFor(ctx.request.cutOff.year(), t.set1970, t.set2023));
        BuildPriorVacationTerms(tipPrest, start, years, terms, t.set1970, t.set2023);
        prior1970 = terms[3];
        prior2023 = terms[4];
        comment1970 = terms[5];
        comment2023 = terms[6];
    } else {
        LookupDefaultBenefits(years, values, terms, t.defaults);
        even = trusted;
        // The default table knows no rules: its years are split by the day each ended,
        // so that the two columns do not both count the same years.
        const QPair<QString, QString> split = SplitDefaultPriorTerms(start, years, trusted, t.defaults);
        prior1970 = split.first;
        prior2023 = split.second;
    }
    const Currency dv = values[even ? 2 : 3];
    const Currency pv = values[even ? 4 : 5];
    const Currency ag = values[even ? 6 : 7];
    const Currency factor = IntegrationFactor(dv, pv, ag);
    const QString cap = ShortText(SdiCap(ctx.uma));

    setValue(r, 15, asDouble(factor));
    // =IF(cap<(I*O),cap,I*O), =P+K, =Q-L
    setRowFormula(r, 16, QStringLiteral("=IF(") + cap + QStringLiteral("<(RC[-7]*RC[-1]),") + cap + QStringLiteral(",RC[-7]*RC[-1])"));
    setRowFormula(r, 17, QStringLiteral("=RC[-1]+RC[-6]"));
    setRowFormula(r, 18, QStringLiteral("=RC[-1]-RC[-6]"));
    setValue(r, 19, asDouble(dv));
    setValue(r, 20, asDouble(pv));
    setValue(r, 21, asDouble(ag));
    setFormula(r, 22, QStringLiteral("=(") + at('S') + QLatin1Char('/') + (leap ? QStringLiteral("366") : QStringLiteral("365"))
                          + QStringLiteral(")*") + QString::number(days));
    const QString f1970 = prior1970.mid(1);
    const QString f2023 = prior2023.mid(1);
    setFormula(r, 23, QLatin1Char('=') + (f1970.isEmpty() ? QStringLiteral("0") : f1970));
    setFormula(r, 24, QLatin1Char('=') + (f2023.isEmpty() ? QStringLiteral("0") : f2023));
    if (!comment1970.trimmed().isEmpty())
        SetCellComment(r, 23, comment1970);
    if (!comment2023.trimmed().isEmpty())
        SetCellComment(r, 24, comment2023);
    setValue(r, 25, asDouble(rs.Fields(QStringLiteral("TotDVG")).toCurrency()));
    setRowFormula(r, 26, QStringLiteral("=RC[-3]+RC[-2]-RC[-1]"));   // =W+X-Y
    setRowFormula(r, 27, QStringLiteral("=RC[-5]+RC[-1]"));          // =V+Z
}

QString nothingFoundText()
{
    return QStringLiteral("\r\n NO Hay Información:\r\n\r\n") + QString(10, QLatin1Char(' '))
           + QStringLiteral("En Criterio Seleccionado");
}

} // namespace

QStringList AnniversaryOrderCaptions()
{
    return {QStringLiteral("Código"),          QStringLiteral("Depto - Cod"),          QStringLiteral("Puesto - Cod"),
            QStringLiteral("Periodo - Depto - Cod"), QStringLiteral("Depto - Turno - Cod"), QStringLiteral("Homb/Mujer - Cod"),
            QStringLiteral("Reg Patronal - Cod"), QStringLiteral("Tipo Prestación - Cod")};
}

QDate AnniversaryCutOff(bool allMode, QDate picked, int monthIndex, int year)
{
    if (allMode)
        return picked;
    return QDate(year, monthIndex + 1, 1).addMonths(1).addDays(-1);
}

void LoadAnniversaryData(AnniversaryData &data)
{
    LoadAllBenefitTables(data.tables);
    data.uma = UMATable{};
    data.hasUmaTable = LoadUMATable(data.uma);
    data.periodTypeNames.clear();
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT idtipoperiodo,ISNULL(nombretipoperiodo,'?\?\?') AS NomTipPer FROM dbo.nom10023 ORDER BY idtipoperiodo"));
    for (; !rs.Eof(); rs.MoveNext())
        data.periodTypeNames.insert(qint32(rs.Fields(0).toInt()), CleanPeriodTypeName(rs.Fields(1).text()));
    data.shifts.clear();
    rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT idturno,ISNULL(numeroturno,0) AS NumTur,ISNULL(descripcion,'? ? ?') AS DscTur FROM dbo.nom10032"));
    for (; !rs.Eof(); rs.MoveNext())
        data.shifts.insert(qint32(rs.Fields(0).toInt()), {qint32(rs.Fields(1).toInt()), rs.Fields(2).text().trimmed()});
}

QPair<QString, QString> SplitDefaultPriorTerms(QDate start, int years, bool trusted, const DefaultBenefits &table)
{
    QPair<QString, QString> chains;
    const Currency wanted = Currency::fromUnits(years);
    for (std::size_t r = 1; r < table.size(); ++r) {
        const DefaultBenefitRow &row = table[r];
        if (!(row[1] < wanted))
            break;
        const int k = int(row[1].rounded(0).tenThousandths() / 10000);
        const QDate yearEnd = start.addYears(k).addDays(-1);
        QString &chain = yearEnd.year() < 2023 ? chains.first : chains.second;
        chain += QLatin1Char('+') + ShortText(row[trusted ? 2 : 3]);
    }
    return chains;
}

void WriteSubtotalRow(int &row, const QString &caption, int firstRow, int lastRow, const QString &rowList)
{
    ++row;
    SelectCells(row, 1);
    gXlSheet->cells(row, 2).setValue(caption);
    QString formula = QStringLiteral("=");
    if (firstRow != 0 && lastRow != 0)
        formula = QStringLiteral("=COUNTA(") + CellAddress(firstRow, 1) + QLatin1Char(':') + CellAddress(lastRow, 1)
                  + QLatin1Char(')');
    for (const QString &r : rowList.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        formula += QLatin1Char('+') + CellAddress(r.toInt(), 1);
    XlRange cell = gXlSheet->cells(row, 1);
    cell.setNumberFormat(QStringLiteral("General"));
    cell.setFormula(formula);
    cell.font().setBold(true);
    gXlSheet->cells(row, 2).font().setBold(true);
}

AnniversaryResult RunAnniversaryReport(const AnniversaryRequest &request, const AnniversaryData &data,
                                       const std::function<void(int, int)> &progress)
{
    AnniversaryResult result;
    gAbort = false;
    if (!data.hasUmaTable) {
        result.outcome = AnniversaryOutcome::NoUmaTable;
        result.title = QStringLiteral("Reporte NO Generado");
        result.message = QStringLiteral("\r\n La empresa no tiene la tabla numérica 'UMA':\r\n\r\n")
                         + QString(10, QLatin1Char(' '))
                         + QStringLiteral("sin ella no se puede calcular el tope de 25 UMA del SDI");
        return result;
    }

    const QDate cutOff = request.cutOff;
    const int cutOffYear = cutOff.year();
    MinWageByZone wages;
    if (!LoadMinimumWages(cutOffYear, wages)) {
        // Without it the heading would read "A 0.00 | 0.00" and no salary would be marked below it.
        result.outcome = AnniversaryOutcome::NoMinimumWage;
        result.title = QStringLiteral("Reporte NO Generado");
        result.message = QStringLiteral("\r\n Falta el salario mínimo de %1 en la tabla 'SalariosMinimos' de la empresa:\r\n\r\n")
                             .arg(cutOffYear)
                         + QString(10, QLatin1Char(' '))
                         + QStringLiteral("sin él no se marcan los sueldos debajo del mínimo");
        return result;
    }
    const Currency uma = ValueForDate(cutOff, data.uma);

    TempTableGuard temps;
    DropTempTables(QStringLiteral("Temp_VacGoz"), QString(), false, false);
    gCnn.Execute(QStringLiteral("SELECT idempleado,SUM(diasvacaciones) AS TotDVG INTO #Temp_VacGoz FROM dbo.nom10014"
                                " WHERE (fechafin<=") + sql::dateLiteral(cutOff) + QStringLiteral(") GROUP BY idempleado"));
    temps.add(QStringLiteral("VacGoz"));
    QStringList where;
    if (request.benefitTypeId > 0)
        where << QStringLiteral("(T1.tipoprestacion=") + sql::number(qint64(request.benefitTypeId)) + QLatin1Char(')');
    if (request.departmentId > 0)
        where << QStringLiteral("(T1.iddepartamento=") + sql::number(qint64(request.departmentId)) + QLatin1Char(')');
    DropTempTables(QStringLiteral("Temp_Emps"), QString(), false, false);
    gCnn.Execute(
        QStringLiteral(
            "SELECT ISNULL(T1.iddepartamento,0) AS IdDepto,ISNULL(T1.idpuesto,0) AS IdPue,ISNULL(T1.idtipoperiodo,0) AS IdTipPer,"
            "ISNULL(T1.idturno,0) AS IdTurno,ISNULL(T1.codigoempleado,'') AS CodEmp,ISNULL(T1.nombrelargo,'') AS NomLargEmp,"
            "ISNULL(RTRIM(T1.zonasalario),'') AS ZonSal,"
            "ISNULL(RTRIM(T1.estadoempleado),'') AS EdoEmp,T1.fechaalta AS FecA,T1.fechareingreso AS FecR,"
            "ISNULL(T1.numerosegurosocial,'') AS NumSegSoc,"
            "ISNULL(RTRIM(T1.basecotizacionimss),'') AS BaseCotIMSS,ISNULL(T1.sueldodiario,0) AS SDia,"
            "ISNULL(T1.sueldointegrado,0) AS SDI,ISNULL(T1.sueldovariable,0) AS SVble,"
            "ISNULL(RTRIM(T1.tipoempleado),'') AS TipEmp,ISNULL(RTRIM(T1.sexo),'') AS Sexo,ISNULL(T1.TipoPrestacion,0) AS TipPrest,"
            "ISNULL(T1.cidregistropatronal,0) AS IdRegPat,"
            "ISNULL(T2.TotDVG,0) AS TotDVG,ISNULL(T3.Nombre,'') AS NomTipPrest,ISNULL(T4.cregistroimss,'') AS RegIMSS,"
            "ISNULL(T5.numerodepartamento,0) AS NumDepto,"
            "ISNULL(T5.descripcion,'') AS DscDepto,ISNULL(T6.numeropuesto,0) AS NumPue,ISNULL(T6.descripcion,'') AS DscPue"
            " INTO #Temp_Emps FROM dbo.nom10001 AS T1"
            " LEFT OUTER JOIN #Temp_VacGoz AS T2 ON (T1.idempleado=T2.idempleado)"
            " LEFT OUTER JOIN dbo.nom10050 AS T3 ON (T1.tipoprestacion=T3.IDTabla)"
            " LEFT OUTER JOIN dbo.nom10035 AS T4 ON (T1.cidregistropatronal=T4.cidregistropatronal)"
            " LEFT OUTER JOIN dbo.nom10003 AS T5 ON (T1.iddepartamento=T5.iddepartamento)"
            " LEFT OUTER JOIN dbo.nom10006 AS T6 ON (T1.idpuesto=T6.idpuesto)")
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))));
    temps.add(QStringLiteral("Emps"));

    const int candidates = int(CountTableRows(QStringLiteral("#Temp_Emps")));
    // The groups break on the id: departments (positions, registrations) sharing a number
    // or text are sorted apart, so each group stays whole.
    static const char *const kOrderBy[] = {"CodEmp", "NumDepto,IdDepto,CodEmp", "NumPue,IdPue,CodEmp", "IdTipPer,NumDepto,IdDepto,CodEmp",
                                           "NumDepto,IdDepto,IdTurno,CodEmp", "Sexo,CodEmp", "RegIMSS,IdRegPat,CodEmp",
                                           "TipPrest,CodEmp"};
    const int order = std::clamp(request.order, 1, 8);
    bool started = false;
    int row = 4, firstData = 5, lastData = 0, counter = 0;
    QString list1, list2;
    qint64 prevTipPer = -1, prevDepto = -1, prevShift = -1, prevPue = -1, prevRegPat = -1, prevTipPrest = -1;
    QString prevSexo = QStringLiteral("*");
    QString groupCaption, typeCaption, shiftCaption;
    bool deptOpen = false, typeOpen = false, shiftOpen = false, groupOpen = false;
    const RowContext ctx{request, data, wages, uma};

    if (candidates > 0) {
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ")
                                               + QLatin1String(kOrderBy[order - 1]));
        for (; !rs.Eof(); rs.MoveNext()) {
            if (gAbort) {
                result.aborted = true;
                break;
            }
            const qint64 idTipPer = rs.Fields(QStringLiteral("IdTipPer")).toInt();
            const QDate hire = rs.Fields(QStringLiteral("FecA")).isNull() ? gRefDate : rs.Fields(QStringLiteral("FecA")).toDate();
            const QDate reentry = rs.Fields(QStringLiteral("FecR")).isNull() ? gRefDate : rs.Fields(QStringLiteral("FecR")).toDate();
            const QString status = rs.Fields(QStringLiteral("EdoEmp")).text().toUpper().trimmed();
            if (EmployeePassesFilter(qint32(idTipPer), status, request.tickedTypeIds, hire, reentry, cutOff, request.allMode)) {
                if (!started) {
                    gXlApp = std::make_unique<XlApplication>();
                    gXlApp->setVisible(false);
                    gXlBook = gXlApp->addWorkbook();
                    gXlSheet = gXlBook->worksheet(1);
                    writeSheetHeader(request, uma, wages);
                    started = true;
                }
                const qint64 tipPrest = rs.Fields(QStringLiteral("TipPrest")).toInt();
                const QString nomTipPrest = rs.Fields(QStringLiteral("NomTipPrest")).text().trimmed();
                const qint64 idRegPat = rs.Fields(QStringLiteral("IdRegPat")).toInt();
                const QString regImss = rs.Fields(QStringLiteral("RegIMSS")).text().trimmed();
                const qint64 idDepto = rs.Fields(QStringLiteral("IdDepto")).toInt();
                const qint64 idPue = rs.Fields(QStringLiteral("IdPue")).toInt();
                const qint64 idTurno = rs.Fields(QStringLiteral("IdTurno")).toInt();
                const QString sexo = rs.Fields(QStringLiteral("Sexo")).text();

                bool shiftHeading = false;
                bool newHeading = false;
                QString headKey, headCaption;
                auto closeGroup = [&](QString &list) {
                    lastData = row;
                    WriteSubtotalRow(row, groupCaption, firstData, lastData, QString());
                    list += QString::number(row) + QLatin1Char('/');
                };
                if (order == 4 && idTipPer != prevTipPer) {
                    if (deptOpen) {
                        closeGroup(list1);
                        deptOpen = false;
                    }
                    if (typeOpen) {
                        ++row;
                        WriteSubtotalRow(row, typeCaption, 0, 0, list1);
                        list1.clear();
                        list2 += QString::number(row) + QLatin1Char('/');
                    }
                    typeCaption = data.periodTypeNames.value(qint32(idTipPer));
                    row += 2;
                    gXlSheet->cells(row, 2).setValue(typeCaption);
                    SetFontBold(row, 1, row, 2);
                    --row;
                    typeOpen = true;
                    prevTipPer = idTipPer;
                    prevDepto = -1;
                }
                if (order == 5 && (idTurno != prevShift || idDepto != prevDepto)) {
                    if (shiftOpen) {
                        lastData = row;
                        WriteSubtotalRow(row, shiftCaption, firstData, lastData, QString());
                        list2 += QString::number(row) + QLatin1Char('/');
                        ++row;
                        shiftOpen = false;
                    }
                    shiftHeading = true;
                }
                switch (order) {
                case 2:
                case 4:
                case 5:
                    if (idDepto != prevDepto) {
                        if (deptOpen) {
                            lastData = row;
                            if (order == 5) {
                                WriteSubtotalRow(row, groupCaption, 0, 0, list2);
                                list2.clear();
                            } else {
                                WriteSubtotalRow(row, groupCaption, firstData, lastData, QString());
                            }
                            list1 += QString::number(row) + QLatin1Char('/');
                        }
                        newHeading = true;
                        headKey = QString::number(rs.Fields(QStringLiteral("NumDepto")).toInt());
                        headCaption = rs.Fields(QStringLiteral("DscDepto")).text().trimmed();
                        prevDepto = idDepto;
                        prevShift = -1;
                        deptOpen = true;
                        shiftHeading = order == 5;
                    }
                    break;
                case 3:
                case 6:
                case 7:
                case 8: {
                    bool changed = false;
                    if (order == 3) {
                        changed = idPue != prevPue;
                        prevPue = idPue;
                        headCaption = rs.Fields(QStringLiteral("DscPue")).text().trimmed();
                        headKey = QString::number(rs.Fields(QStringLiteral("NumPue")).toInt());
                    } else if (order == 6) {
                        changed = sexo != prevSexo;
                        prevSexo = sexo;
                        headCaption = sexo == QLatin1String("M") ? QStringLiteral("H O M B R E S") : QStringLiteral("M U J E R E S");
                    } else if (order == 7) {
                        changed = idRegPat != prevRegPat;
                        prevRegPat = idRegPat;
                        headCaption = regImss;
                    } else {
                        changed = tipPrest != prevTipPrest;
                        prevTipPrest = tipPrest;
                        headCaption = nomTipPrest;
                    }
                    if (changed) {
                        if (groupOpen)
                            closeGroup(list1);
                        newHeading = true;
                        groupOpen = true;
                    }
                    break;
                }
                default:
                    break;
                }
                if (newHeading) {
                    row += 2;
                    gXlSheet->cells(row, 1).setValue(headKey);
                    gXlSheet->cells(row, 2).setValue(headCaption);
                    SetFontBold(row, 1, row, 2);
                    groupCaption = headCaption;
                    lastData = 0;
                    firstData = row + 1;
                }
                if (shiftHeading) {
                    const QPair<qint32, QString> shift = data.shifts.value(qint32(idTurno), {0, QStringLiteral("? ? ?")});
                    ++row;
                    gXlSheet->cells(row, 1).setValue(shift.first);
                    gXlSheet->cells(row, 2).setValue(shift.second);
                    SetFontBold(row, 1, row, 2);
                    shiftCaption = shift.second;
                    shiftOpen = true;
                    prevShift = idTurno;
                    lastData = 0;
                    firstData = row + 1;
                }

                ++row;
                SelectCells(row, 1);
                writeEmployeeRow(row, rs, hire, reentry, ctx);
                ++result.employees;
            }
            ++counter;
            if (progress)
                progress(counter, candidates);
        }
    }

    if (started && !result.aborted) {
        switch (order) {
        case 1:
            if (row >= firstData)
                WriteSubtotalRow(row, QStringLiteral("Empresa"), firstData, row, QString());
            break;
        case 2:
        case 4:
            lastData = row;
            WriteSubtotalRow(row, groupCaption, firstData, lastData, QString());
            list1 += QString::number(row) + QLatin1Char('/');
            ++row;
            if (order == 4) {
                WriteSubtotalRow(row, typeCaption, 0, 0, list1);
                list2 += QString::number(row) + QLatin1Char('/');
                ++row;
            } else {
                list2 = list1;
            }
            WriteSubtotalRow(row, QStringLiteral("Empresa"), 0, 0, list2);
            break;
        case 5:
            if (shiftOpen) {
                lastData = row;
                WriteSubtotalRow(row, shiftCaption, firstData, lastData, QString());
                list2 += QString::number(row) + QLatin1Char('/');
                ++row;
            }
            if (deptOpen)
                WriteSubtotalRow(row, groupCaption, 0, 0, list2);
            list1 += QString::number(row) + QLatin1Char('/');
            ++row;
            WriteSubtotalRow(row, QStringLiteral("Empresa"), 0, 0, list1);
            break;
        default:
            if (groupOpen) {
                lastData = row;
                WriteSubtotalRow(row, groupCaption, firstData, lastData, QString());
            }
            list1 += QString::number(row) + QLatin1Char('/');
            ++row;
            WriteSubtotalRow(row, QStringLiteral("Empresa"), 0, 0, list1);
            break;
        }
        SelectCells(row, 1);
    }

    temps.dropAll();
    result.lastRow = row;
    if (started) {
        gXlApp->setVisible(true);
        gXlSheet->select();
        if (result.aborted)
            WriteAbortedBanner(row + 2, 2, 0, 0, QStringLiteral("Reporte ABORTADO"));
        result.outcome = AnniversaryOutcome::Written;
    } else {
        result.outcome = AnniversaryOutcome::NothingFound;
        result.title = QStringLiteral("Reporte NO Generado");
        result.message = nothingFoundText();
    }
    return result;
}

} // namespace seniority
