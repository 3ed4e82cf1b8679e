#include "ExcelSheetHelpers.h"

#include "ExcelCellHelpers.h"
#include "XlGlobals.h"

namespace {

constexpr int kColorBlue = 5;
constexpr int kColorLightYellow = 36;

void requireExcel()
{
    if (!gXlApp || !gXlSheet) throw XlException(QStringLiteral("Excel no está abierto"));
}

void line(XlRange &sel, int edge, int style, int weight, int color)
{
    sel.borders(edge).setLine(style, weight, color);
}

} // namespace

void SetRowHeight(int firstRow, float height, int lastRow)
{
    requireExcel();
    gXlSheet->rows(QStringLiteral("%1:%2").arg(firstRow).arg(lastRow == 0 ? firstRow : lastRow)).select();
    gXlApp->selection().setRowHeight(height);
}

void FormatColumn(int col, double width, bool text, const QString &format, bool right, bool center, int fontSize,
                  bool bold, const QString &title, int titleRow)
{
    requireExcel();
    QString letters = CellAddress(1, col);
    letters.chop(1);
    gXlSheet->columns(letters + QLatin1Char(':') + letters).select();
    XlRange sel = gXlApp->selection();
    sel.setColumnWidth(width);
    if (text) sel.setNumberFormat(QStringLiteral("@"));
    if (!format.isEmpty()) sel.setNumberFormat(format);
    if (right) sel.setHorizontalAlignment(Xl::Right);
    if (center) sel.setHorizontalAlignment(Xl::Center);
    if (fontSize != 0) sel.font().setSize(fontSize);
    if (bold) sel.font().setBold(true);
    if (!title.isEmpty()) gXlSheet->cells(titleRow, col).setValue(title);
}

void WriteReportTitles(int titleRows, int freezeRow, int freezeCol, int firstSize, const QString &title,
                       int secondSize, const QString &subtitle, int thirdSize, int lastCol, bool innerBorders,
                       int &row, bool wrap, int gap)
{
    requireExcel();
    gXlSheet->pageSetup().printTitleRows = QStringLiteral("$1:$") + QString::number(titleRows);
    gXlSheet->pageSetup().printTitleColumns.clear();
    gXlSheet->cells(freezeRow, freezeCol).select();
    gXlApp->activeWindow().setFreezePanes(true);
    gXlSheet->rows(QStringLiteral("1:2")).entireRow().autoFit();

    // Centred across every column, a wide sheet's title prints on a middle page; the page
    // header names the company and the report on every printed page ("&" is a header code).
    // A header holds at most 255 characters.
    const auto headerText = [](const QString &text, int most) {
        QString shown = text.simplified().left(most);
        return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    // A line each, without an empty one: the header reads whole in any program.
    const QString company = headerText(gCompanyName, 80), report = headerText(title, 80);
    gXlSheet->pageSetup().leftHeader = company.isEmpty() || report.isEmpty() ? company + report : company + QLatin1Char('\n') + report;

    gXlSheet->cells(1, 1).setValue(gCompanyName);
    SetFontSize(1, 1, firstSize, 0, 0);
    SetFontBold(1, 1, 0, 0);
    CenterAcrossCells(1, 1, lastCol);

    gXlSheet->cells(2, 1).setValue(title);
    SetFontSize(2, 1, secondSize, 0, 0);
    SetFontBold(2, 1, 0, 0);
    CenterAcrossCells(2, 1, lastCol);

    if (thirdSize > 0) {
        gXlSheet->cells(row, 1).setValue(subtitle);
        SetFontSize(row, 1, thirdSize, 0, 0);
        SetFontBold(row, 1, 0, 0);
        CenterAcrossCells(row, 1, lastCol);
        row += 1;
    }
    row += gap;
    FormatTitleRow(row, lastCol, innerBorders, wrap, 1);
}

void FormatTitleRow(int row, int lastCol, bool innerBorders, bool wrap, int firstCol)
{
    requireExcel();
    gXlSheet->range(CellAddress(row, firstCol) + QLatin1Char(':') + CellAddress(row, lastCol)).select();
    XlRange sel = gXlApp->selection();
    sel.setNumberFormat(QStringLiteral("@"));
    sel.font().setBold(true);
    sel.setHorizontalAlignment(Xl::Center);
    line(sel, Xl::EdgeLeft, Xl::Continuous, Xl::Thin, kColorBlue);
    line(sel, Xl::EdgeTop, Xl::Continuous, Xl::Thin, kColorBlue);
    line(sel, Xl::EdgeBottom, Xl::Double, Xl::Thick, kColorBlue);
    line(sel, Xl::EdgeRight, Xl::Continuous, Xl::Thin, kColorBlue);
    sel.interior().setColorIndex(kColorLightYellow);
    sel.interior().setPattern(Xl::Solid);
    if (innerBorders) line(sel, Xl::InsideVertical, Xl::Continuous, Xl::Thin, kColorBlue);
    else sel.borders(Xl::InsideVertical).setLineStyle(Xl::None);
    if (wrap) {
        gXlSheet->rows(row).entireRow().autoFit();
        gXlSheet->rows(row).select();
        gXlApp->selection().setWrapText(true);
    }
}

void DrawSheetGrid(int startRow, int startCol, int endRow, int endCol, bool left, bool top, bool right, bool bottom,
                   bool insideHorizontal, bool insideVertical, int colorIndex)
{
    SelectCells(startRow, startCol, endRow, endCol);
    XlRange sel = gXlApp->selection();
    const std::pair<int, bool> edges[] = {{Xl::EdgeLeft, left},           {Xl::EdgeTop, top},
                                          {Xl::EdgeRight, right},         {Xl::EdgeBottom, bottom},
                                          {Xl::InsideHorizontal, insideHorizontal}, {Xl::InsideVertical, insideVertical}};
    for (const auto &[edge, on] : edges) {
        if (on) line(sel, edge, Xl::Continuous, Xl::Thin, colorIndex);
        else sel.borders(edge).setLineStyle(Xl::None);
    }
}

void UseFirstSheetOnly(double fontSize, double rowHeight)
{
    if (!gXlApp || !gXlBook) throw XlException(QStringLiteral("Excel no está abierto"));
    while (gXlBook->worksheetsCount() > 1) {
        XlWorksheet *sheet = gXlBook->worksheet(gXlBook->worksheetsCount());
        sheet->select();
        sheet->remove();
    }
    gXlSheet = gXlBook->worksheet(1);
    gXlSheet->select();
    gXlSheet->cells().select();
    gXlApp->selection().font().setSize(fontSize);
    gXlApp->selection().setRowHeight(rowHeight);
    gXlSheet->cells(1, 1).select();
}
