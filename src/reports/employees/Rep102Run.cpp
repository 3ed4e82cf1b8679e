// The run of the human-resources sheet over #Temp_Emps: the employee test,
// group headings and counts, the company total and the additions.

#include "Rep102Sheet.h"

#include "ExcelCellHelpers.h"
#include "Globals.h"
#include "TempTables.h"
#include "XlGlobals.h"

#include <optional>

namespace rep102 {

namespace {

struct Groups
{
    int row = 5;        // last sheet row written
    int firstRow = 6;
    int lastRow = 0;
    QString list1;      // subtotal rows of the open enclosing group, each ended by "/"
    QString list2;
    std::optional<QString> key;        // the one-level orders
    std::optional<qint32> period, depto, shift;
    QString label, labelPeriod, labelDepto, labelShift;

    void heading(const QString &a, const QString &b)
    {
        row += 2;
        if (!a.isEmpty())
            gXlSheet->cells(row, 1).setValue(XlValue(a));
        if (!b.isEmpty())
            gXlSheet->cells(row, 2).setValue(XlValue(b));
        SetFontBold(row, 1, row, 2);
        lastRow = 0;
        firstRow = row + 1;
    }
    void close(const QString &text, QString &list)
    {
        lastRow = row;
        WriteSubtotalRow(row, text, firstRow, lastRow, QString());
        list += QString::number(row) + QLatin1Char('/');
    }
    void total(const QString &text, QString &list, QString *into)
    {
        row += 1;
        WriteSubtotalRow(row, text, 0, 0, list);
        list.clear();
        if (into)
            *into += QString::number(row) + QLatin1Char('/');
    }
    void departmentHeading(qint32 id)
    {
        qint32 number = 0;
        QString description;
        GetDeptoById(id, number, description);
        labelDepto = description;
        heading(QString::number(number), description);
        depto = id;
    }
};

// What a one-level order groups by, as text.
QString oneLevelKey(const Record &r, int order)
{
    switch (order) {
    case OrdDepto:
        return QString::number(r.idDepto);
    case OrdPuesto:
        return QString::number(r.idPue);
    case OrdSexo:
        return r.sexo;
    case OrdRegPat:
        return QString::number(r.idRegPat);
    case OrdTipPrest:
        return QString::number(r.tipPrest);
    default:
        return QString::number(r.valCen);
    }
}

void groupBreaks(Groups &g, const Record &r, const Options &o, const RunData &data)
{
    switch (o.order) {
    case OrdCodigo:
        return;
    case OrdPeriodoDepto:
        if (!g.period || *g.period != r.idTipPer) {
            if (g.depto)
                g.close(g.labelDepto, g.list1);
            if (g.period) {
                g.row += 1;
                WriteSubtotalRow(g.row, g.labelPeriod, 0, 0, g.list1);
                g.list1.clear();
                g.list2 += QString::number(g.row) + QLatin1Char('/');
            }
            g.labelPeriod = LookupPeriodTypeName(data.periodTypes, r.idTipPer);
            g.row += 2;
            if (!g.labelPeriod.isEmpty())
                gXlSheet->cells(g.row, 2).setValue(XlValue(g.labelPeriod));
            SetFontBold(g.row, 1, g.row, 2);
            g.period = r.idTipPer;
            g.depto.reset();
            g.row -= 1; // the department heading goes right below
        }
        if (!g.depto || *g.depto != r.idDepto) {
            if (g.depto)
                g.close(g.labelDepto, g.list1);
            g.departmentHeading(r.idDepto);
        }
        return;
    case OrdDeptoTurno:
        if (!g.shift || *g.shift != r.idTurno || !g.depto || *g.depto != r.idDepto) {
            if (g.shift) {
                g.close(g.labelShift, g.list2);
                g.row += 1;
            }
            if (!g.depto || *g.depto != r.idDepto) {
                if (g.depto) {
                    WriteSubtotalRow(g.row, g.labelDepto, 0, 0, g.list2);
                    g.list2.clear();
                    g.list1 += QString::number(g.row) + QLatin1Char('/');
                }
                g.shift.reset();
                g.departmentHeading(r.idDepto);
            }
            qint32 number = 0;
            LookupShift(data.shifts, r.idTurno, number, g.labelShift);
            g.row += 1;
            gXlSheet->cells(g.row, 1).setValue(XlValue(int(number)));
            gXlSheet->cells(g.row, 2).setValue(XlValue(g.labelShift));
            SetFontBold(g.row, 1, g.row, 2);
            g.shift = r.idTurno;
            g.lastRow = 0;
            g.firstRow = g.row + 1;
        }
        return;
    default:
        break;
    }

    // One level: department, position, gender, registration, benefit table, extra field.
    const QString key = oneLevelKey(r, o.order);
    if (g.key && *g.key == key)
        return;
    if (g.key)
        g.close(g.label, g.list1);
    QString a, b;
    qint32 number = 0;
    switch (o.order) {
    case OrdDepto:
        GetDeptoById(r.idDepto, number, b);
        a = QString::number(number);
        break;
    case OrdPuesto:
        GetPuestoById(r.idPue, number, b);
        a = QString::number(number);
        break;
    case OrdSexo:
        b = r.sexo == QLatin1String("M") ? QStringLiteral("H O M B R E S") : QStringLiteral("M U J E R E S");
        break;
    case OrdRegPat:
        b = r.regImss;
        break;
    case OrdTipPrest:
        b = r.nomTipPrest;
        break;
    default:
        a = QString::number(r.valCen);
        GetCENDescription(o.cenField, r.valCen, b, o.classification);
        break;
    }
    g.label = b;
    g.key = key;
    g.heading(a, b);
}

void closeGroups(Groups &g, const Options &o)
{
    g.lastRow = g.row;
    const QString company = QStringLiteral("Empresa");
    switch (o.order) {
    case OrdCodigo:
        if (g.row >= g.firstRow)
            WriteSubtotalRow(g.row, company, g.firstRow, g.lastRow, QString());
        break;
    case OrdPeriodoDepto:
        g.close(g.labelDepto, g.list1);
        g.total(g.labelPeriod, g.list1, &g.list2);
        g.total(company, g.list2, nullptr);
        break;
    case OrdDeptoTurno:
        g.close(g.labelShift, g.list2);
        g.total(g.labelDepto, g.list2, &g.list1);
        g.total(company, g.list1, nullptr);
        break;
    default:
        g.close(g.label, g.list1);
        g.total(company, g.list1, nullptr);
        break;
    }
    SelectCells(5, 1);
}

} // namespace

RunOutcome RunReport(TempTableGuard &tables, const Options &o, const RunData &data, const RunHooks &hooks)
{
    RunOutcome out;
    const qint64 count = BuildTempTables(tables, o);
    if (count <= 0)
        return out;

    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ") + OrderByKey(o.order));
    if (hooks.setProgressMax)
        hooks.setProgressMax(int(count));
    Groups g;
    int assessmentRow = 1;
    int read = 0;
    RowContext cx;
    cx.datos = o.datos;
    cx.order = o.order;
    cx.today = data.today;
    cx.periodTypes = &data.periodTypes;
    cx.shifts = &data.shifts;
    sql::FieldReader fields(rs);
    QList<Cell> cells;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (gAbort)
            break;
        const Record r = ReadRecord(fields);
        if (EmployeePassesFilter(r.idTipPer, r.edoEmp, o.periodTypeIds, o.statuses, o.ranges, r.alta, r.baja,
                                 r.reingreso, r.nacimiento, o.birthday, o.birthMonth)) {
            if (!out.excel) {
                gXlApp = std::make_unique<XlApplication>();
                gXlApp->setVisible(false);
                gXlBook = gXlApp->addWorkbook();
                gXlSheet = gXlBook->worksheet(1);
                out.excel = true;
                WriteSheetHeader(o, data);
                if (o.quorvex)
                    PrepareAssessmentSheets();
            }
            groupBreaks(g, r, o, data);
            if (o.quorvex)
                WriteAssessmentEmployee(assessmentRow, AssessmentEmployee(r.nomEmp, r.apePatEmp, r.apeMatEmp, r.email,
                                                                          r.sexo, r.numDepto, r.numPue, r.idRegPat));
            g.row += 1;
            cx.row = g.row;
            BuildRow(r, cx, cells);
            WriteRowCells(cells, g.row);
        }
        ++read;
        if (hooks.step)
            hooks.step(read);
    }
    rs.Close();
    out.aborted = gAbort;
    if (out.excel && !out.aborted) {
        closeGroups(g, o);
        if (o.quorvex)
            WriteAssessmentCatalogs();
        if (o.relConcepts) {
            WriteConceptsList(g.row);
            SelectCells(5, 1);
        }
    }
    out.lastRow = g.row;
    return out;
}

} // namespace rep102
