// The formula engine: parsing in A1 and R1C1 form, rendering back, copying and shifting,
// and evaluating against a few cells. Any text gives a formula or an XlException.

#include "FuzzMain.h"

#include "XlFormula.h"
#include "XlNumberFormat.h"

#include <map>

namespace {

// A sheet of a few cells: numbers, texts, a date, a boolean, an error.
class Cells : public XlEvalContext
{
public:
    Cells()
    {
        m_cells[{1, 1}] = XlValue(1.5);
        m_cells[{2, 1}] = XlValue(QStringLiteral("😀x"));
        m_cells[{3, 1}] = XlValue(QStringLiteral("ñandú"));
        m_cells[{1, 2}] = XlValue(QDate(2024, 2, 29));
        m_cells[{2, 2}] = XlValue(true);
        m_cells[{3, 2}] = XlValue::error(XlError::Div0);
        m_cells[{5, 3}] = XlValue(-1e300);
        m_cells[{1048576, 16384}] = XlValue(QStringLiteral("12"));
    }
    XlValue cellValue(const QString &sheet, int row, int col) override
    {
        if (!sheetExists(sheet)) return XlValue::error(XlError::Ref);
        auto it = m_cells.find({row, col});
        return it == m_cells.end() ? XlValue() : it->second;
    }
    void forEachCell(const QString &sheet, const XlArea &area,
                     const std::function<void(int, int, const XlValue &)> &fn) override
    {
        if (!sheetExists(sheet)) return;
        for (const auto &[rc, v] : m_cells)
            if (rc.first >= area.r1 && rc.first <= area.r2 && rc.second >= area.c1 && rc.second <= area.c2)
                fn(rc.first, rc.second, v);
    }
    bool sheetExists(const QString &sheet) override
    {
        return sheet.isEmpty() || sheet.compare(QLatin1String("Hoja2"), Qt::CaseInsensitive) == 0;
    }
    int hostRow() const override { return 4; }
    int hostCol() const override { return 2; }

private:
    std::map<std::pair<int, int>, XlValue> m_cells;
};

void exercise(const XlFormula &f)
{
    Cells cells;
    (void)f.toA1();
    (void)f.toR1C1(4, 2);
    (void)f.referencedSheets();
    (void)f.unknownFunctions();
    try {
        const XlValue v = f.evaluate(cells);
        (void)v.toString();
    } catch (const XlException &) {
    }
    auto copy = f.clone(-3, 2);
    copy->adjustRows(QString(), QString(), 2, 3);
    copy->adjustRows(QString(), QStringLiteral("Hoja2"), 1, -2);
    copy->dropSheet(QStringLiteral("Hoja2"));
    (void)copy->toA1();
}

} // namespace

std::vector<QByteArray> fuzzSeeds()
{
    return {
        "=SUM(A1:B3)+ROUND(A1*1.16,2)-INT(-A1)%",
        "=IF(AND(A1>0,NOT(B2)),CONCATENATE(\"a\",A2,\"\"\"\"),IFERROR(1/0,\"x\"))",
        "=COUNTIF(A1:A3,\"😀*\")+SUMIF(A:A,\">=1\",B:B)+COUNTIF(A1:A3,\"~*?\")",
        "=TEXT(B1,\"dddd d \\\"de\\\" mmmm \\\"de\\\" yyyy\")&TEXT(1234.5,\"#,##0.00;(#,##0.00)\")",
        "=LEFT(A2,2)&RIGHT(A3)&MID(A3,2,3)&REPT(\"-\",3)&UPPER(A3)&LOWER(\"X\")&TRIM(\"  a  b \")",
        "=DATE(2024,13,1)+YEAR(B1)+MONTH(B1)+DAY(B1)+VALUE(\"1,234.5\")+LEN(A2)",
        "=Hoja2!A1+'Hoja 3'!B2+$C$5:$D$6+5:5+B:B",
        "=R[-1]C+R1C1+SUM(R[-3]C[-1]:RC[1])",
        "=MAX(A1:C5)-MIN(A1:C5)+AVERAGE(A1,2,3)+COUNT(A1:C5)+COUNTA(A1:C5)+MOD(-7,3)+ABS(-2)^2",
        "=A1<>B2&A1<=2&A1>=3&\"x\"=\"X\"",
        "=ROUNDUP(A1,1)+ROUNDDOWN(-A1,0)+#N/A+#REF!",
        "=OTHER(1)+NOMBRE",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        exercise(*XlFormula::parseA1(text));
    } catch (const XlException &) {
    }
    try {
        exercise(*XlFormula::parseR1C1(text, 4, 2));
    } catch (const XlException &) {
    }
    // The text as a typed entry, and as a number format for a few values.
    XlValue typed;
    QString hint;
    (void)xlParseTypedEntry(text, typed, hint);
    for (const XlValue &v : {XlValue(-1234.5678), XlValue(0.25), XlValue(45351.75), XlValue(1e20), XlValue(QStringLiteral("t"))})
        (void)xlFormatValue(v, text);
    return 0;
}
