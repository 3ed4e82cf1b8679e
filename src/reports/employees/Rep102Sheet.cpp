#include "Rep102Sheet.h"

#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "FormBehaviour.h"
#include "XlGlobals.h"

namespace rep102 {

namespace {

void writeSheetText102(int row, int col, const QString &text)
{
    if (!text.isEmpty())
        gXlSheet->cells(row, col).setValue(XlValue(text));
}

void selectSheet(int index)
{
    gXlSheet = gXlBook->worksheet(index);
    gXlSheet->select();
}

} // namespace

QString NothingFoundText()
{
    return QStringLiteral("\r\n NO Hay Empleados:\r\n\r\n") + QString(10, QLatin1Char(' '))
           + QStringLiteral("En Criterio Seleccionado");
}

void WriteSheetHeader(const Options &o, const RunData &data)
{
    const int wanted = o.quorvex ? 6 : 1;
    while (gXlBook->worksheetsCount() > wanted) {
        XlWorksheet *last = gXlBook->worksheet(gXlBook->worksheetsCount());
        last->select();
        last->remove();
    }
    while (gXlBook->worksheetsCount() < wanted)
        gXlBook->addWorksheet(gXlBook->activeSheet());
    selectSheet(1);
    gXlSheet->cells().select();
    gXlApp->selection().font().setSize(10);
    gXlApp->selection().setRowHeight(12.75);
    gXlSheet->cells(1, 1).select();
    gXlSheet->setName(SheetName(o.datos));

    const QList<Column> columns = SheetColumns(o.datos, o.order, data.textNames, data.numNames);
    int column = 0;
    for (const Column &c : columns)
        FormatColumn(++column, c.width, c.text, c.numberFormat, false, c.centred, 0, false, c.title, 4);
    int row = 3;
    WriteReportTitles(4, 5, 3, 12, SheetTitle(o), 10, SheetSubtitle(o), 10, column, true, row, true, 0);
    gXlSheet->cells(1, 1).select();
}

void WriteRowCells(const QList<Cell> &cells, int row)
{
    SelectCells(row, 1);
    for (const Cell &c : cells) {
        if (c.value.isValid()) {
            XlRange cell = gXlSheet->cells(row, c.column);
            if (c.formula)
                cell.setFormula(c.value.toString());
            else if (c.value.typeId() == QMetaType::QString)
                writeSheetText102(row, c.column, c.value.toString());
            else
                cell.setValue(XlValue::fromVariant(c.value));
        }
        if (c.shade)
            SetCellShading(row, c.column, c.shade);
    }
}

void WriteSubtotalRow(int &row, const QString &label, int firstRow, int lastRow, const QString &rowList)
{
    row += 1;
    writeSheetText102(row, 2, label);
    XlRange a = gXlSheet->cells(row, 1);
    a.setNumberFormat(QStringLiteral("General"));
    a.setFormula(SubtotalFormula(firstRow, lastRow, rowList));
    SetFontBold(row, 1, row, 2);
}

void PrepareAssessmentSheets()
{
    for (int k = 2; k <= 6; ++k) {
        const SheetSpec &spec = AssessmentSheets().at(k - 2);
        selectSheet(k);
        gXlSheet->setName(spec.name);
        const QStringList items = spec.columnSpec.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (int c = 1; c <= items.size(); ++c)
            FormatColumn(c, items[c - 1].left(2).toInt(), true, QString(), false, false, 0, false, items[c - 1].mid(2), 1);
        gXlSheet->pageSetup().printTitleRows = QStringLiteral("$1:$1");
        gXlSheet->pageSetup().printTitleColumns.clear();
        gXlSheet->range(QStringLiteral("A2")).select();
        gXlApp->activeWindow().setFreezePanes(true);
        FormatTitleRow(1, int(items.size()), true, true);
        SetCellShading(1, 1, 23, 1, int(items.size()));
        SetFontColor(1, 1, 2, 1, int(items.size()));
        gXlSheet->range(QStringLiteral("A2")).select();
    }
    selectSheet(1);
}

void WriteAssessmentEmployee(int &row, const QStringList &cells)
{
    gXlSheet = gXlBook->worksheet(2);
    row += 1;
    for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
            gXlSheet->cells(row, c + 1).setValue(XlValue(cells[c]));
    gXlSheet = gXlBook->worksheet(1);
}

void WriteAssessmentCatalogs()
{
    for (int k = 3; k <= 6; ++k) {
        const QList<QStringList> rows = AssessmentCatalog(k);
        gXlSheet = gXlBook->worksheet(k);
        int row = 1;
        for (const QStringList &cells : rows) {
            ++row;
            for (int c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty())
                    gXlSheet->cells(row, c + 1).setValue(XlValue(cells[c]));
            DoEvents();
        }
    }
    selectSheet(1);
}

void WriteConceptsList(int &row)
{
    const QList<QStringList> rows = ConceptRows();
    if (rows.isEmpty())
        return;
    row += 2;
    for (const QStringList &cells : rows) {
        row += 1;
        for (int c = 0; c < 3; ++c)
            if (!cells[c].isEmpty())
                gXlSheet->cells(row, 8 + c).setValue(XlValue(cells[c]));
        DoEvents();
    }
}

} // namespace rep102
