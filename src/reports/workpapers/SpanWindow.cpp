/*
 * Builds the controls shared by the month and bimester report windows: period type and exercise,
 * the span grid with its period pair and range list, benefit type, and order options. All
 * positions are given in twips through tw. BuildSpanRanges then hands those controls to a
 * PeriodSpanRanges, which is parented to the window, and wires its signals, so the Build* layout
 * calls must run first. The remaining functions turn the chosen ranges into a sheet title and an
 * SQL condition for #Temp_Periodos. They also write the shared title rows and caption block
 * through the global gXlSheet.
 */
#include "SpanWindow.h"

#include "ExcelCellHelpers.h"
#include "Globals.h"
#include "LeadingNumber.h"
#include "ReportRun.h"
#include "XlGlobals.h"
#include "WindowBuilding.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

using namespace windowbuilding;

// lblEjerPerTrabajo is assigned only when workingLabel is set; otherwise the block's member is
// left as it was.
void BuildSpanTypeYear(QWidget *f, const QString &typeCaption, TypeModeBlock &c, bool workingLabel)
{
    c.lblTipPer = label(f, QStringLiteral("lblTipPer"), typeCaption, tw(120, 260, 3200, 250));
    c.cboTipPer = make<QComboBox>(f, QStringLiteral("cboTipPer"), tw(120, 500, 3300, 330));
    SetTag(c.cboTipPer, QStringLiteral("1"));
    if (workingLabel)
        c.lblEjerPerTrabajo = label(f, QStringLiteral("lblEjerPerTrabajo"), QString(), tw(120, 860, 3300, 250));
    c.lblEjer = label(f, QStringLiteral("lblEjer"), QStringLiteral("Ejercicio"), tw(3600, 260, 1200, 250));
    c.cboYear = make<QComboBox>(f, QStringLiteral("cboYear"), tw(3600, 500, 1200, 330));
    SetTag(c.cboYear, QStringLiteral("1"));
}

void BuildMonthChoice(QWidget *f, const QString &typeCaption, TypeModeBlock &c, MonthBlock &m)
{
    BuildSpanTypeYear(f, typeCaption, c, true);
    m.lblMes = label(f, QStringLiteral("lblMes"), QStringLiteral("Mes"), tw(3600, 900, 1200, 250));
    // Wide enough for "*ANUAL*", the whole year's item.
    m.cboMonth = make<QComboBox>(f, QStringLiteral("cboMonth"), tw(3600, 1140, 1300, 330));
    SetTag(m.cboMonth, QStringLiteral("1"));
    // Index 0 is the fixed "Periodos" caption and index 1 the blank label that
    // BuildMonthSpanRanges passes on as the range label, so this order must hold.
    m.lblRangoPer.add(label(f, QString(), QStringLiteral("Periodos"), tw(120, 1200, 1200, 250)));
    m.lblRangoPer.add(label(f, QString(), QString(), tw(1350, 1200, 2100, 250)));
    for (QLabel *l : m.lblRangoPer)
        SetTag(l, QStringLiteral("1"));
}

void BuildSpanBlock(QWidget *parent, int left, int top, const QRect &listRect, ControlArray<QLabel> &info,
                    SpanPairBlock &pair, RangeListBlock &list)
{
    // The box only frames the grid; the labels are created on parent, not inside it, so they keep
    // parent coordinates.
    auto *box = make<QFrame>(parent, QString(), tw(left, top, 3900, 620));
    box->setFrameShape(QFrame::Box);
    const QStringList headings = {QStringLiteral("Per"), QStringLiteral("Día Inicial"), QStringLiteral("Día Final")};
    const int headLeft[3] = {60, 1200, 2550};
    for (int i = 0; i < 3; ++i)
        info.add(label(parent, QString(), headings[i], tw(left + headLeft[i], top + 40, 1250, 250)));
    // Values 3 and 4 both sit under the "Per" heading, and 5 and 6 under the two day headings.
    // BuildSpanRanges reads info[3] to info[6] by position, so info must hold exactly the three
    // headings first and then these four.
    const QRect values[4] = {tw(left + 60, top + 320, 500, 250), tw(left + 600, top + 320, 500, 250),
                             tw(left + 1200, top + 320, 1250, 250), tw(left + 2550, top + 320, 1250, 250)};
    for (const QRect &r : values) {
        QLabel *l = label(parent, QString(), QString(), r);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        info.add(l);
    }
    const QStringList captions = {QStringLiteral("Per Ini"), QStringLiteral("Per Fin")};
    // i = 0 gives the first period at left and i = 1 the last at left + 1150; BuildSpanRanges
    // takes cboPer[0] and cboPer[1] in that order.
    for (int i = 0; i < 2; ++i) {
        QLabel *l = label(parent, QString(), captions[i], tw(left + i * 1150, top + 750, 1050, 250));
        SetTag(l, QStringLiteral("1"));
        pair.lblPer.add(l);
        pair.cboPer.add(make<QComboBox>(parent, QString(), tw(left + i * 1150, top + 1000, 1050, 330)));
        QLabel *d = label(parent, QString(), QString(), tw(left + i * 1150, top + 1360, 1050, 250));
        d->setStyleSheet(QStringLiteral("color: red;"));
        pair.lblDifPer.add(d);
    }
    list.cmdUpdatePer = make<QPushButton>(parent, QStringLiteral("cmdUpdatePer"), tw(left + 2400, top + 1000, 600, 330));
    list.cmdUpdatePer->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowRight));
    list.cmdDelPer = make<QPushButton>(parent, QStringLiteral("cmdDelPer"), tw(left + 3100, top + 1000, 600, 330));
    list.cmdDelPer->setIcon(QApplication::style()->standardIcon(QStyle::SP_TrashIcon));
    // The remove button starts disabled.
    list.cmdDelPer->setEnabled(false);
    // The list is placed at listRect in parent's coordinates, not offset by left and top.
    list.lstPers = make<QListWidget>(parent, QStringLiteral("lstPers"), listRect);
}

PeriodSpanRanges *BuildSpanRanges(QWidget *window, QComboBox *tipPer, QComboBox *year, QLabel *working, QLabel *range,
                                  const ControlArray<QLabel> &info, const SpanPairBlock &pair, const RangeListBlock &list,
                                  PeriodSpanRanges::Options options, QPushButton *cmdDoReport)
{
    auto *spans = new PeriodSpanRanges({.tipPer = tipPer, .year = year, .first = pair.cboPer[0], .last = pair.cboPer[1],
                                        .workingLabel = working, .rangeLabel = range, .spanFirst = info[3],
                                        .spanLast = info[4], .spanStart = info[5], .spanEnd = info[6],
                                        .difFirst = pair.lblDifPer[0], .difLast = pair.lblDifPer[1],
                                        .add = list.cmdUpdatePer, .remove = list.cmdDelPer, .list = list.lstPers},
                                       options, window);
    QListWidget *lstPers = list.lstPers;
    // The button follows the list's row count each time the ranges change. With window as the
    // context object, the connection ends when the window is destroyed.
    QObject::connect(spans, &PeriodSpanRanges::rangesChanged, window,
                     [cmdDoReport, lstPers] { cmdDoReport->setEnabled(lstPers->count() > 0); });
    QObject::connect(list.cmdUpdatePer, &QPushButton::clicked, spans, &PeriodSpanRanges::addRange);
    QObject::connect(list.cmdDelPer, &QPushButton::clicked, spans, &PeriodSpanRanges::removeRange);
    return spans;
}

PeriodSpanRanges *BuildMonthSpanRanges(QWidget *window, const TypeModeBlock &c, const MonthBlock &m,
                                       const SpanPairBlock &pair, const RangeListBlock &list,
                                       PeriodSpanRanges::Options options, QPushButton *cmdDoReport)
{
    // The month window's working label and range label (lblRangoPer[1]) are passed, and its span
    // grid is lblInfoMes.
    PeriodSpanRanges *spans = BuildSpanRanges(window, c.cboTipPer, c.cboYear, c.lblEjerPerTrabajo, m.lblRangoPer[1],
                                              m.lblInfoMes, pair, list, options, cmdDoReport);
    QComboBox *cboMonth = m.cboMonth;
    QObject::connect(spans, &PeriodSpanRanges::exerciseChanged, window, [cboMonth] {
        // The blocker keeps cboMonth's own index-changed signal from firing while it is reset, so
        // the month handler does not run for this change.
        const QSignalBlocker b(cboMonth);
        cboMonth->setCurrentIndex(0);
    });
    return spans;
}

void BuildBenefitTypeChoice(QWidget *frame, BenefitTypeBlock &c)
{
    c.lblTipPrest = label(frame, QStringLiteral("lblTipPrest"), QStringLiteral("Tipo Prestación"), tw(5100, 260, 3000, 250));
    c.cboTipPrest = make<QComboBox>(frame, QStringLiteral("cboTipPrest"), tw(5100, 500, 4950, 330));
}

void BuildOrderFrame(QWidget *frame, OrderBlock &c)
{
    c.fraOrden = make<QGroupBox>(frame, QStringLiteral("fraOrden"), tw(120, 4300, 9930, 800));
    c.fraOrden->setTitle(QStringLiteral("Orden"));
    SetTag(c.fraOrden, QStringLiteral("1"));
}

void BuildOrderOptions(OrderBlock &c, const QStringList &captions)
{
    static const int lefts[4] = {120, 1400, 4000, 6900};
    static const int widths[4] = {1200, 2500, 2800, 2800};
    for (int i = 0; i < 4; ++i) {
        auto *o = make<QRadioButton>(c.fraOrden, QString(), tw(lefts[i], 330, widths[i], 300));
        o->setText(captions[i]);
        c.optOrden.add(o);
    }
}

void BenefitTypeChosen(const QComboBox *cboTipPrest, ControlArray<QRadioButton> &optOrden, int fallback)
{
    // Item 0 counts as "all". Example: with item 2 chosen while optOrden[3] is checked,
    // optOrden[fallback] is checked first, which unchecks 3 in the exclusive group, and only then
    // is 3 disabled.
    const bool all = cboTipPrest->currentIndex() == 0;
    if (!all && optOrden[3]->isChecked())
        optOrden[fallback]->setChecked(true);
    optOrden[3]->setEnabled(all);
}

int BenefitKey(const QComboBox *cboTipPrest)
{
    // Example: "12 VACACIONES" gives "12" before the blank and so 12. QString::toInt returns 0 for
    // text that is not a whole number.
    return LeadingNumberText(cboTipPrest->currentText().section(QLatin1Char(' '), 0, 0), false).toInt();
}

// An empty list gives an empty title.
QString RangesTitle(const QList<PeriodSpanRanges::Range> &ranges)
{
    QStringList parts;
    for (const PeriodSpanRanges::Range &r : ranges)
        parts << r.title;
    return parts.join(QStringLiteral(" ; "));
}

// Example: ranges (type 1, periods 1 to 4) and (type 2, periods 1 to 2) in 2024 give two
// parenthesised clauses joined by " OR "; each range keeps its own type but all share the
// exercise.
QString RangesCondition(const QList<PeriodSpanRanges::Range> &ranges, int exercise)
{
    QStringList clauses;
    for (const PeriodSpanRanges::Range &r : ranges)
        clauses << QStringLiteral("(idtipoperiodo=%1 AND ejercicio=%2 AND numeroperiodo>=%3 AND numeroperiodo<=%4)")
                       .arg(r.typeId)
                       .arg(exercise)
                       .arg(r.first)
                       .arg(r.last);
    return clauses.join(QStringLiteral(" OR "));
}

void WriteSheetTitles(const QString &title, int lastColumn, int companySize, int titleSize)
{
    gXlSheet->pageSetup().printTitleRows = QStringLiteral("$1:$5");
    gXlSheet->pageSetup().printTitleColumns.clear();
    // The freeze takes effect at the selected cell, so C6 must be selected before setFreezePanes.
    // This keeps rows 1 to 5 and columns A and B in view.
    gXlSheet->cells(6, 3).select();
    gXlApp->activeWindow().setFreezePanes(true);
    const QString texts[2] = {gCompanyName, title};
    const int sizes[2] = {companySize, titleSize};
    // Row 1 takes texts[0] and sizes[0], the company name at companySize; row 2 takes the title at
    // titleSize.
    for (int row = 1; row <= 2; ++row) {
        gXlSheet->cells(row, 1).setValue(XlValue(texts[row - 1]));
        SetFontSize(row, 1, sizes[row - 1]);
        SetFontBold(row, 1);
        CenterAcrossCells(row, 1, lastColumn);
    }
}

void CreateRangePeriods(ReportRun &run, const QList<PeriodSpanRanges::Range> &ranges, int exercise)
{
    // The query selects the period ids from dbo.nom10002 into #Temp_Periodos under the OR of the
    // range clauses, filtered by the same exercise.
    run.createTempTable(QStringLiteral("Periodos"), QStringLiteral("SELECT idperiodo INTO #Temp_Periodos FROM dbo.nom10002 WHERE ")
                                                        + RangesCondition(ranges, exercise));
}

namespace {
void blueBorder(const XlRange &block, int edge, int style, int weight)
{
    // Every edge drawn through this helper gets colour index 5; only style and weight vary.
    block.borders(edge).setLine(style, weight, 5);
}
} // namespace

XlRange WriteCaptionBlock(int lastColumn)
{
    XlRange block = gXlSheet->range(CellAddress(3, 1) + QLatin1Char(':') + CellAddress(4, lastColumn));
    // The "@" number format makes the caption cells text, so Excel keeps what is written as typed.
    block.setNumberFormat(QStringLiteral("@"));
    block.font().setBold(true);
    block.setHorizontalAlignment(Xl::Center);
    // The outer left, top and right edges and the lines between columns are thin; the bottom is
    // thick, and the line between rows 3 and 4 is a thick double.
    for (int edge : {Xl::EdgeLeft, Xl::EdgeTop, Xl::EdgeRight, Xl::InsideVertical})
        blueBorder(block, edge, Xl::Continuous, Xl::Thin);
    blueBorder(block, Xl::EdgeBottom, Xl::Continuous, Xl::Thick);
    blueBorder(block, Xl::InsideHorizontal, Xl::Double, Xl::Thick);
    block.interior().setColorIndex(36);
    block.interior().setPattern(Xl::Solid);
    return block;
}
