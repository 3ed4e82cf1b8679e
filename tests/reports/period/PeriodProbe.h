#pragma once

// Presses "Generar Reporte" of a period report window and catches what it hands
// over: the saved workbook, read back with the Excel layer's reader.

#include "Globals.h"
#include "WindowHarness.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "XlNumberFormat.h"

#include <QTemporaryDir>

#include <memory>

struct PeriodProbe
{
    QTemporaryDir out;
    QStringList handedOver;
    std::unique_ptr<XlApplication> app;
    XlWorksheet *sheet = nullptr;

    PeriodProbe()
    {
        XlHandOver::setProgramFolder(out.path());
        XlHandOver::setOpener([this](const QString &path, XlWorkbook &) { handedOver << path; });
    }
    ~PeriodProbe()
    {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
    }

    bool run(WindowHarness &h)
    {
        handedOver.clear();
        sheet = nullptr;
        app.reset();
        if (!h.click(QStringLiteral("cmdDoReport")))
            return false;
        if (!handedOver.isEmpty()) {
            app = std::make_unique<XlApplication>();
            sheet = app->openWorkbook(handedOver.last())->worksheet(1);
        }
        return true;
    }

    // Dates (by their cell format) as yyyy-MM-dd, anything else as its value.
    QString text(int row, int col) const
    {
        const XlValue v = sheet->computedValue(row, col);
        if (v.isEmpty())
            return QString();
        if (v.isNumber() && xlIsDateFormat(sheet->cells(row, col).numberFormat()))
            return QDate(1899, 12, 30).addDays(qint64(v.number())).toString(QStringLiteral("yyyy-MM-dd"));
        return v.toString();
    }
    QString formula(int row, int col) const
    {
        XlRange r = sheet->cells(row, col);
        return r.hasFormula() ? r.formula() : QString();
    }
    int shade(int row, int col) const { return sheet->cells(row, col).interior().colorIndex(); }
    QString comment(int row, int col) const
    {
        const auto c = sheet->cells(row, col).comment();
        return c ? c->text() : QString();
    }
    int lastRow() const { return sheet->usedArea().r2; }
    int lastColumn() const { return sheet->usedArea().c2; }
    // The cells of a row from column 1 to last, "|"-joined; formulas as "=...>value".
    QString row(int r, int last) const
    {
        QStringList cells;
        for (int c = 1; c <= last; ++c) {
            const QString f = formula(r, c);
            cells << (f.isEmpty() ? text(r, c) : f + QLatin1Char('>') + text(r, c));
        }
        return cells.join(QLatin1Char('|'));
    }
    QStringList titles(int titleRow) const
    {
        QStringList t;
        for (int c = 1; c <= lastColumn(); ++c)
            t << text(titleRow, c);
        while (!t.isEmpty() && t.last().isEmpty())
            t.removeLast();
        return t;
    }
};

inline bool TempTableGone(const QString &table)
{
    try {
        gCnn.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    } catch (const std::exception &) {
        return true;
    }
    return false;
}
