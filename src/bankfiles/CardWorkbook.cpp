#include "CardWorkbook.h"

#include "ExcelCellHelpers.h"
#include "ExcelSheetHelpers.h"
#include "XlGlobals.h"

namespace cardreg {

namespace {

constexpr int kGrey = 15, kRed = 3, kLightGreen = 35, kBlack = 1;
const QString kSheetSuffix = QStringLiteral("  Alta Emps Banorte");

enum Kind { Text, Number, Card, Account };

struct Column
{
    int width;      // column width on the sheet
    Kind kind;
    bool centred;
};
// Columns A to AP, one per field of the detail record.
constexpr Column kColumns[kDetailFields + 1] = {
    {0, Text, false},    {5, Text, true},     {15, Number, true},  {26, Text, false},   {26, Text, false},
    {26, Text, false},   {10, Number, true},  {8, Number, true},   {26, Text, false},   {5, Text, true},
    {30, Text, false},   {6, Text, true},     {6, Number, true},   {6, Text, true},     {6, Text, true},
    {6, Text, true},     {30, Text, false},   {6, Number, true},   {5, Number, true},   {6, Number, true},
    {14, Text, true},    {4, Text, true},     {10, Text, true},    {6, Number, true},   {4, Text, true},
    {4, Text, true},     {6, Number, true},   {6, Number, true},   {6, Number, true},   {16, Text, true},
    {20, Text, true},    {12, Number, true},  {12, Text, true},    {18, Card, true},    {6, Number, true},
    {6, Number, true},   {5, Number, true},   {20, Account, true}, {6, Number, true},   {4, Text, true},
    {18, Number, true},  {18, Number, true},  {15, Text, true}};

QString zeros(int n) { return QString(n, QLatin1Char('0')); }

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString textPiece(const QString &cell, int width)
{
    return QStringLiteral("LEFT(%1&REPT(\" \",%2),%2)").arg(cell).arg(width);
}
QString numberPiece(const QString &cell, int width)
{
    return QStringLiteral("TEXT(%1,\"%2\")").arg(cell, zeros(width));
}

QString piece(int col, int row)
{
    const QString cell = CellAddress(row, col);
    const int width = FieldWidth(col);
    switch (kColumns[col].kind) {
    case Text:
        return textPiece(cell, width);
    case Number:
        return numberPiece(cell, width);
    case Card:
        return QStringLiteral("RIGHT(REPT(\"0\",16)&%1,16)").arg(cell);
    case Account:
        // An empty account stays blanks, as in the file.
        return QStringLiteral("IF(%1=\"\",REPT(\" \",%2),%3)").arg(cell).arg(width).arg(numberPiece(cell, width));
    }
    return QString();
}

void prepareSheet(XlWorksheet *sheet, const QString &name)
{
    gXlSheet = sheet;
    sheet->select();
    XlRange all = sheet->cells();
    all.font().setSize(8);
    all.setRowHeight(14);
    sheet->cells(1, 1).select();
    sheet->setName((name + kSheetSuffix).left(31));
}

void put(XlWorksheet *sheet, int row, int col, const XlValue &v)
{
    if (!v.isEmpty())
        sheet->cells(row, col).setValue(v);
}

} // namespace

QString WorkbookTitle(const QDate &from, const QDate &to, const QString &codeFrom, const QString &codeTo)
{
    const QString open = QString(30, QLatin1Char('z'));
    QString title = QStringLiteral("Altas Empleados (Banorte)  ") + from.toString(QStringLiteral("yyyy/MM/dd"))
                    + QStringLiteral(" a ") + to.toString(QStringLiteral("yyyy/MM/dd"));
    if (!codeFrom.isEmpty() || codeTo != open)
        title += QStringLiteral("   [Emp: ") + codeFrom + QStringLiteral(" - ") + (codeTo == open ? QString() : codeTo)
                 + QLatin1Char(']');
    return title;
}

void WriteSheetHeader(const QString &title)
{
    while (gXlBook->worksheetsCount() >= 3)
        gXlBook->deleteWorksheet(gXlBook->worksheet(gXlBook->worksheetsCount()));
    while (gXlBook->worksheetsCount() < 2)
        gXlBook->addWorksheet(nullptr, gXlBook->worksheet(gXlBook->worksheetsCount()));
    prepareSheet(gXlBook->worksheet(1), QStringLiteral("RESUMEN"));
    prepareSheet(gXlBook->worksheet(2), QStringLiteral("DETALLE"));
    gXlSheet = gXlBook->worksheet(1);
    gXlSheet->select();
    FormatColumn(1, 10, true, QString(), false, true, 0, false, QStringLiteral("Cod Emp"), 3);
    FormatColumn(2, 30, true, QString(), false, false, 0, false, QStringLiteral("Empleado"), 3);
    FormatColumn(3, 60, true, QString(), false, false, 0, false, QStringLiteral("Domicilio"), 3);
    FormatColumn(4, 18, true, QString(), true, false, 0, false, QStringLiteral("No. Tarjeta"), 3);
    int row = 3;
    WriteReportTitles(4, 5, 2, 12, title, 10, QString(), 0, 4, true, row, true, 0);
    SelectCells(1, 1);
}

void WriteRecordLayout()
{
    gXlSheet->select();
    SelectCells(1, 1);
    for (int col = 1; col <= kDetailFields; ++col) {
        const Column &c = kColumns[col];
        const QString caption = FieldName(col) + QLatin1Char(' ') + QString::number(FieldWidth(col));
        if (c.kind == Number || c.kind == Account)
            FormatColumn(col, c.width, false, zeros(FieldWidth(col)), false, c.centred, 0, false, caption, 4);
        else
            FormatColumn(col, c.width, true, QString(), false, c.centred, 0, false, caption, 4);
    }
    for (int k = 1; k <= 3; ++k)
        FormatColumn(kDetailFields + k, 20, false, QString(), false, false, 0, false,
                     QStringLiteral("CADENA") + QString::number(k), 4);
    FormatColumn(kFinalColumn, 20, false, QString(), false, false, 0, false, QStringLiteral("FINAL"), 4);

    int row = 4;
    WriteReportTitles(5, 6, 5, 0, QString(), 0, QString(), 0, kFinalColumn, true, row, false, 0);
    for (int r : {4, 2}) {
        XlRange line = gXlSheet->rows(r);
        line.setWrapText(true);
        line.setHorizontalAlignment(Xl::Center);
        line.setVerticalAlignment(Xl::Center);
        line.entireRow().autoFit();
    }
    SetCellShading(4, 1, kGrey, 5, kFinalColumn);
    SetCellShading(4, kFinalColumn, kRed);
    SetCellShading(5, kFinalColumn, kLightGreen);
    DrawSheetGrid(4, 1, 4, kFinalColumn, true, true, true, true, true, true, kBlack);
    gXlSheet->cells(3, kFinalColumn).setValue(QStringLiteral("Copiar en .txt"));
    SetFontColor(3, kFinalColumn, kRed);
    SetFontBold(3, kFinalColumn);
    gXlSheet->cells(1, 1).clearContents();

    const QStringList captions = {QStringLiteral("Tipo de Reg 1"), QStringLiteral("Clave de Srvicio 2"),
                                  QStringLiteral("Promotor 8"), QStringLiteral("Num. Identificador de Empresa 5"),
                                  QStringLiteral("Nom. Empresa ó Razón Social 40"), QStringLiteral("Consecutivo 2"),
                                  QStringLiteral("Num. de Regs 6"), QStringLiteral("Filler 283")};
    for (int i = 0; i < captions.size(); ++i)
        gXlSheet->cells(2, i + 1).setValue(captions[i]);
    DrawSheetGrid(2, 1, 2, 8, true, true, true, true, true, true, kBlack);
    SetFontBold(2, 1, 2, 8);
    SetCellShading(2, 1, kGrey, 2, 8);

    gXlSheet->cells(2, 31).setValue(
        QStringLiteral("01- Altas\n02- Registro\n06- Reposición tarjeta\n07- Baja empleado"));
    gXlSheet->cells(2, 32).setValue(QStringLiteral("01- Nominativa\n03- Genérica"));
    gXlSheet->cells(2, 33).setValue(QStringLiteral("AQUÍ PONDRÁS TU TARJETA"));
    SetCellShading(2, 31, kLightGreen, 2, 33);
    DrawSheetGrid(2, 31, 2, 33, true, true, true, true, true, true, kBlack);
    SetHorizontalAlign(2, 31, Xl::Left, 2, 32);

    gXlSheet->cells(3, 37).setValue(QStringLiteral("Captura de cuentas"));
    SetCellShading(3, 37, kRed);

    SetNumberFormat(3, 2, QStringLiteral("@"));
    SetNumberFormat(3, 3, QStringLiteral("00000000"));
    SetNumberFormat(3, 4, QStringLiteral("00000"));
    SetNumberFormat(3, 6, QStringLiteral("00"));
    SetNumberFormat(3, 7, QStringLiteral("000000"));
    SelectCells(1, 5);
}

QString PartialFormula(int k, int row)
{
    QStringList pieces;
    for (int col = 14 * (k - 1) + 1; col <= 14 * k; ++col)
        pieces << piece(col, row);
    return QStringLiteral("=CONCATENATE(") + pieces.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The file keeps the case of every value and the cells hold them cleaned as
// the file does, so the rebuilt record is not upper-cased.
QString RecordFormula(int row)
{
    return QStringLiteral("=CONCATENATE(%1,%2,%3)")
        .arg(CellAddress(row, 43), CellAddress(row, 44), CellAddress(row, 45));
}

QString HeaderFormula()
{
    return QStringLiteral("=CONCATENATE(") + textPiece(QStringLiteral("A3"), 1) + QLatin1Char(',')
           + textPiece(QStringLiteral("B3"), 2) + QLatin1Char(',') + numberPiece(QStringLiteral("C3"), 8)
           + QLatin1Char(',') + numberPiece(QStringLiteral("D3"), 5) + QLatin1Char(',')
           + textPiece(QStringLiteral("E3"), 40) + QLatin1Char(',') + numberPiece(QStringLiteral("F3"), 2)
           + QLatin1Char(',') + numberPiece(QStringLiteral("G3"), 6) + QLatin1Char(',')
           + textPiece(QStringLiteral("H3"), 283) + QLatin1Char(')');
}

namespace {
// The defaults as the numbers their cells hold: the same on every row of a run.
struct DefaultNumbers
{
    RegDefaults from;
    double occupation = 0, dwelling = 0, municipality = 0, state = 0, nationality = 0, schooling = 0, salary = 0;
};

const DefaultNumbers &defaultNumbers(const RegDefaults &d)
{
    static DefaultNumbers cache;
    static bool made = false;
    if (!made || cache.from.value != d.value) {
        cache.from = d;
        cache.occupation = NumericValue(d[1]);
        cache.dwelling = NumericValue(d[3]);
        cache.municipality = NumericValue(d[4]);
        cache.state = NumericValue(d[5]);
        cache.nationality = NumericValue(d[6]);
        cache.schooling = NumericValue(d[7]);
        cache.salary = NumericValue(d[9]);
        made = true;
    }
    return cache;
}
} // namespace

namespace {
// The street number is decimal digits: read by hand when it is a plain integer, as
// QString::toDouble reads it.
double digitsValue(const QString &digits)
{
    if (digits.isEmpty() || digits.size() > 15)
        return digits.toDouble();
    qint64 v = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return digits.toDouble();
        v = v * 10 + (c.unicode() - '0');
    }
    return double(v);
}
} // namespace

void WriteDetailRow(XlWorksheet *detail, int row, const DetailRecord &r, const EmployeeRow &e, const RegDefaults &d)
{
    const DefaultNumbers &dn = defaultNumbers(d);
    const QStringList &f = r.fields;
    auto text = [&](int col) { put(detail, row, col, XlValue(rightTrimmed(f[col - 1]))); };
    auto number = [&](int col, double v) { detail->cells(row, col).setValue(XlValue(v)); };
    for (int col : {1, 3, 4, 5, 8, 9, 10, 16, 20, 21, 22, 24, 29, 30, 33, 39})
        text(col);
    number(2, NumericValue(e.code));
    number(6, double(e.department));
    number(7, dn.occupation);
    number(11, digitsValue(r.address.number));
    number(12, dn.dwelling);
    number(17, dn.municipality);
    number(18, dn.state);
    number(19, NumericValue(e.postalCode));
    number(23, dn.nationality);
    number(26, dn.schooling);
    number(27, 0);
    number(28, e.employeeType == QLatin1String("S") ? 3 : 10);
    number(31, 1);
    number(32, 3);
    number(34, 705);
    number(35, 72);
    number(36, 1);
    number(38, 806);
    number(40, dn.salary);
    number(41, 0);
}

void WriteRecordFormulas(XlWorksheet *detail, int firstRow, int lastRow)
{
    if (lastRow < firstRow)
        return;
    // One formula per column over the block: parsed once, its relative
    // references moved row by row as Excel does.
    auto block = [&](int col) {
        return detail->range(CellAddress(firstRow, col) + QLatin1Char(':') + CellAddress(lastRow, col));
    };
    for (int k = 1; k <= 3; ++k)
        block(kDetailFields + k).setFormula(PartialFormula(k, firstRow));
    block(kFinalColumn).setFormula(RecordFormula(firstRow));
}

void WriteSummaryRow(XlWorksheet *summary, int row, const DetailRecord &r, const EmployeeRow &e)
{
    put(summary, row, 1, XlValue(e.code));
    put(summary, row, 2, XlValue(e.firstNames + QLatin1Char(' ') + e.paterno + QLatin1Char(' ') + e.materno));
    put(summary, row, 3,
        XlValue(r.cleanAddress + QStringLiteral(", ") + e.town + QStringLiteral(", ") + e.stateName
                + QStringLiteral(",  CP ") + NumberField(e.postalCode, 5)));
    put(summary, row, 4, XlValue(r.fields[32]));
}

void WriteHeaderRow(XlWorksheet *detail, const QString &companyName, const RegDefaults &d,
                    const QString &consecutive, int records)
{
    detail->cells(3, 1).setValue(QStringLiteral("H"));
    detail->cells(3, 2).setValue(QStringLiteral("NE"));
    detail->cells(3, 3).setValue(NumericValue(d[10]));
    detail->cells(3, 4).setValue(NumericValue(d[11]));
    put(detail, 3, 5, XlValue(rightTrimmed(TextField(companyName, 40))));
    detail->cells(3, 6).setValue(NumericValue(consecutive));
    detail->cells(3, 7).setValue(double(records));
    detail->cells(5, kFinalColumn).setFormula(HeaderFormula());
}

} // namespace cardreg
