#include "WordRun.h"

#include "Globals.h"
#include "ReportRun.h"
#include "core/word/WordGlobals.h"
#include "platform/word/HandOver.h"

namespace {
void release()
{
    gWordDoc.reset();
    gWordApp.reset();
}
} // namespace

void StartWordDocument(ReportRun &run, const WordPage &page)
{
    run.onFailure(release);
    gWordApp = std::make_shared<word::Application>();
    gWordApp->setVisible(true);
    gWordDoc = gWordApp->Documents().Add();
    gWordDoc->Activate();
    gWordDoc->Select();

    gWordApp->Options().Overtype = false;
    word::Selection &sel = gWordApp->Selection();
    sel.Font().setName(QStringLiteral("Courier New"));
    sel.Font().setSize(8);

    word::PageSetup &ps = gWordDoc->PageSetup();
    const auto cm = [](double v) { return gWordGlobal.CentimetersToPoints(v); };
    ps.LineNumberingActive = false;
    ps.setOrientation(word::wdOrientPortrait);
    ps.TopMargin = cm(page.topCm);
    ps.BottomMargin = cm(page.bottomCm);
    ps.LeftMargin = cm(page.leftCm);
    ps.RightMargin = cm(page.rightCm);
    ps.Gutter = cm(0);
    ps.HeaderDistance = cm(1.25);
    ps.FooterDistance = cm(1.25);
    ps.PageWidth = cm(page.widthCm);
    ps.PageHeight = cm(page.heightCm);
    ps.FirstPageTray = 0;
    ps.OtherPagesTray = 0;
    ps.SectionStart = 2;
    ps.OddAndEvenPagesHeaderFooter = false;
    ps.DifferentFirstPageHeaderFooter = false;
    ps.VerticalAlignment = word::wdAlignVerticalTop;
    ps.SuppressEndnotes = false;
    ps.MirrorMargins = false;
    ps.TwoPagesOnOne = false;
    ps.BookFoldPrinting = false;
    ps.BookFoldRevPrinting = false;
    ps.BookFoldPrintingSheets = 1;
    ps.GutterPos = 0;

    word::ParagraphsFormat pf = gWordDoc->Paragraphs().Format();
    pf.setSpaceBefore(0);
    pf.setSpaceBeforeAuto(false);
    pf.setSpaceAfter(0);
    pf.setSpaceAfterAuto(false);
    pf.setLineUnitBefore(0);
    pf.setLineUnitAfter(0);
}

void DeliverWordDocument(ReportRun &run, const QString &title)
{
    run.deliver(
        [title] {
            word::HandOverDocument(*gWordDoc, gAppPath, title);
            release();
        },
        {});
}

