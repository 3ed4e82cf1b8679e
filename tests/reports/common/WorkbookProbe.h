#pragma once

// Presses "Generar Reporte" of a report window and catches what it hands over:
// the saved workbook, read back with the Excel layer's reader.

#include "WindowHarness.h"
#include "XlHandOver.h"
#include "XlModel.h"
#include "XlNumberFormat.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

struct WorkbookProbe
{
    QTemporaryDir out;
    QStringList handedOver;
    std::unique_ptr<XlApplication> app;
    XlWorksheet *sheet = nullptr;

    WorkbookProbe()
    {
        XlHandOver::setProgramFolder(out.path());
        XlHandOver::setOpener([this](const QString &path, XlWorkbook &) { handedOver << path; });
    }
    ~WorkbookProbe()
    {
        XlHandOver::setOpener({});
        XlHandOver::setProgramFolder(QString());
    }
    WorkbookProbe(const WorkbookProbe &) = delete;
    WorkbookProbe &operator=(const WorkbookProbe &) = delete;

    // Presses "Generar Reporte"; false when the click could not be made.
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

    QString text(int row, int col) const
    {
        const XlValue v = sheet->computedValue(row, col);
        return v.isEmpty() ? QString() : v.toString();
    }
    // Dates (by their cell format) as yyyy-MM-dd, anything else as text() gives it.
    QString dateOrText(int row, int col) const
    {
        const XlValue v = sheet->computedValue(row, col);
        if (v.isNumber() && xlIsDateFormat(sheet->cells(row, col).numberFormat()))
            return QDate(1899, 12, 30).addDays(qint64(v.number())).toString(QStringLiteral("yyyy-MM-dd"));
        return text(row, col);
    }
    QString formula(int row, int col) const
    {
        XlRange r = sheet->cells(row, col);
        return r.hasFormula() ? r.formula() : QString();
    }
    QString comment(int row, int col) const
    {
        const auto c = sheet->cells(row, col).comment();
        return c ? c->text() : QString();
    }
    int shade(int row, int col) const { return sheet->cells(row, col).interior().colorIndex(); }
    int lastRow() const { return sheet->usedArea().r2; }
    // True when some row of column col holds text (a banner, a mark).
    bool columnHolds(int col, const QString &text) const
    {
        for (int r = 1; r <= lastRow(); ++r)
            if (this->text(r, col).contains(text))
                return true;
        return false;
    }
    int lastColumn() const { return sheet->usedArea().c2; }

    // Every cell of the used area that holds a value or a formula: "row,col|value|formula|format".
    QStringList cells() const
    {
        QStringList out;
        const XlArea used = sheet->usedArea();
        for (int r = used.r1; used.r1 > 0 && r <= used.r2; ++r)
            for (int c = used.c1; c <= used.c2; ++c) {
                const QString value = text(r, c);
                const QString f = formula(r, c);
                if (!value.isEmpty() || !f.isEmpty())
                    out << QStringLiteral("%1,%2|%3|%4|%5").arg(r).arg(c).arg(value, f, sheet->cells(r, c).numberFormat());
            }
        return out;
    }

    // The texts of a title row, trailing empty cells left out.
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
