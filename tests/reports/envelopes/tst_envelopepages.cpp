// Two envelopes to a printed page: where the filler rows below the second one end.

#include "EnvelopePages.h"
#include "XlModel.h"
#include "XlPageModel.h"

#include <QTest>

class TestEnvelopePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillerEndsWhereThePageEnds()
    {
        XlApplication app;
        XlWorksheet *ws = app.addWorkbook()->worksheet(1);
        // The envelope sheet: letter paper, 0.8 cm margins (22.68 points), printed at 84 %,
        // rows of 12.5 points.
        XlPageSetup &ps = ws->pageSetup();
        ps.paperSize = Xl::PaperLetter;
        ps.topMargin = ps.bottomMargin = ps.leftMargin = ps.rightMargin = 22.68;
        ps.zoom = 84;
        ws->cells().setRowHeight(12.5);
        for (int r = 1; r <= 20; ++r)
            ws->rows(r).setRowHeight(25);
        // A page holds (792 - 2 x 22.68) / 0.84 = 888.86 sheet points: rows 1-20 take 500,
        // 31 rows of 12.5 (387.5) fit after them, so page 2 starts at row 52; a page of plain
        // rows holds 71 of them, so page 3 starts at row 123.
        XlPageWalker walker(*ws);
        QCOMPARE(NextPageRow(walker, 45), 52);
        QCOMPARE(NextPageRow(walker, 52), 52);
        QCOMPARE(NextPageRow(walker, 60), 123);
        // A page never holds more rows than the limit: the search ends there.
        QCOMPARE(NextPageRow(walker, 124, 10), 134);
    }
};

VIRELDO_TEST_MAIN(TestEnvelopePages)
#include "tst_envelopepages.moc"
