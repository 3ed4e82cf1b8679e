#pragma once

// What the month and bimester windows (variable perceptions, state payroll tax)
// build and read alike: the span's period block, the range list, the benefit type
// and the order options.

#include "ControlBlocks.h"
#include "MonthBlock.h"
#include "PeriodSpanRanges.h"

class QComboBox;
class ReportRun;
class XlRange;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// The period pair of a span, with each period's difference from the span's own.
struct SpanPairBlock
{
    ControlArray<QLabel> lblPer{QStringLiteral("lblPer")};
    ControlArray<QComboBox> cboPer{QStringLiteral("cboPer")};
    ControlArray<QLabel> lblDifPer{QStringLiteral("lblDifPer")};
};

// The benefit type the employees are chosen by.
struct BenefitTypeBlock
{
    QLabel *lblTipPrest = nullptr;
    QComboBox *cboTipPrest = nullptr;
};

// The blocks of a bimester window, and of a month window.
struct SpanWindowBlocks : RunBlock, TypeModeBlock, SpanPairBlock, RangeListBlock, OrderBlock, BenefitTypeBlock
{
};
struct MonthWindowBlocks : SpanWindowBlocks, MonthBlock
{
};

// The period type (captioned typeCaption), with its working period when asked, and
// the exercise, at the top left of the window's frame. These windows have no mode
// frame: fraHisVig and optVigHis stay empty.
void BuildSpanTypeYear(QWidget *frame, const QString &typeCaption, TypeModeBlock &c, bool workingLabel);
// BuildSpanTypeYear with the working period, then the month and the type's period range labels.
void BuildMonthChoice(QWidget *frame, const QString &typeCaption, TypeModeBlock &c, MonthBlock &m);

// The span's grid (headings, periods, dates: info 0 to 6), the period pair with its
// differences and the add and remove buttons, from (left, top) of parent; the list at listRect.
void BuildSpanBlock(QWidget *parent, int left, int top, const QRect &listRect, ControlArray<QLabel> &info,
                    SpanPairBlock &pair, RangeListBlock &list);

// The span choice on the window's controls (working and range labels optional), with
// cmdUpdatePer and cmdDelPer adding and removing ranges and cmdDoReport enabled while
// the list holds one.
PeriodSpanRanges *BuildSpanRanges(QWidget *window, QComboBox *tipPer, QComboBox *year, QLabel *working, QLabel *range,
                                  const ControlArray<QLabel> &info, const SpanPairBlock &pair, const RangeListBlock &list,
                                  PeriodSpanRanges::Options options, QPushButton *cmdDoReport);
// BuildSpanRanges for a month window: a new exercise brings cboMonth back to January
// without its click.
PeriodSpanRanges *BuildMonthSpanRanges(QWidget *window, const TypeModeBlock &c, const MonthBlock &m,
                                       const SpanPairBlock &pair, const RangeListBlock &list,
                                       PeriodSpanRanges::Options options, QPushButton *cmdDoReport);

// "Tipo Prestación" and its list at the top right of the window's frame.
void BuildBenefitTypeChoice(QWidget *frame, BenefitTypeBlock &c);

// The order frame fraOrden across the foot of the window's frame.
void BuildOrderFrame(QWidget *frame, OrderBlock &c);
// The four order options of fraOrden, captions given, in one row.
void BuildOrderOptions(OrderBlock &c, const QStringList &captions);

// cboTipPrest's click: another item than "*  TODOS" moves the benefit-type order
// to fallback; that order can be chosen only with "*  TODOS".
void BenefitTypeChosen(const QComboBox *cboTipPrest, ControlArray<QRadioButton> &optOrden, int fallback);

// The key of the chosen benefit type: the number before its first blank, 0 for "*  TODOS".
int BenefitKey(const QComboBox *cboTipPrest);

// The ranges as the sheet title names them: each item without its number suffix, " ; " between.
QString RangesTitle(const QList<PeriodSpanRanges::Range> &ranges);

// #Temp_Periodos: the ids of the ranges' periods in the exercise.
void CreateRangePeriods(ReportRun &run, const QList<PeriodSpanRanges::Range> &ranges, int exercise);

// The periods of the ranges: "(idtipoperiodo=1 AND ejercicio=2025 AND numeroperiodo>=1 AND numeroperiodo<=9) OR ...".
QString RangesCondition(const QList<PeriodSpanRanges::Range> &ranges, int exercise);

// Rows 1 to 5 printed on every page and the panes frozen at C6; the company's name in
// row 1 and the title in row 2, bold at their sizes and centred across to lastColumn.
void WriteSheetTitles(const QString &title, int lastColumn, int companySize, int titleSize);

// Rows 3 and 4 of the sheet from column A to lastColumn: text, bold, centred, blue
// frame with a double line between the rows, light-yellow fill. Returns the block.
XlRange WriteCaptionBlock(int lastColumn);
