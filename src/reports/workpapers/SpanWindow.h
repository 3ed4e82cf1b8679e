#pragma once

// What the month and bimester windows (variable perceptions, state payroll tax)
// build and read alike: the span's period block, the range list, the benefit type
// and the order options.

#include "Controls.h"
#include "PeriodSpanRanges.h"

class QComboBox;
class XlRange;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

struct SpanBlock
{
    ControlArray<QLabel> *info;       // lblInfoBim / lblInfoMes, 0 to 6
    ControlArray<QLabel> *lblPer;
    ControlArray<QComboBox> *cboPer;
    ControlArray<QLabel> *lblDifPer;
    QPushButton **add;
    QPushButton **remove;
    QListWidget **list;
};

struct MonthChoice
{
    QLabel *&lblTipPer;
    QComboBox *&cboTipPer;
    QLabel *&lblEjerPerTrabajo;
    QLabel *&lblEjer;
    QComboBox *&cboYear;
    QLabel *&lblMes;
    QComboBox *&cboMonth;
    ControlArray<QLabel> &lblRangoPer;
};

// The period type (captioned typeCaption) with its working period, the exercise, the
// month and the type's period range labels, at the top left of the window's frame.
void BuildMonthChoice(QWidget *frame, const QString &typeCaption, const MonthChoice &c);

// The span's grid (headings, periods, dates), the period pair with its differences
// and the add and remove buttons, from (left, top) of parent; the list at listRect.
void BuildSpanBlock(QWidget *parent, int left, int top, const QRect &listRect, const SpanBlock &b);

// The four order options of fraOrden, captions given, in one row.
void BuildOrderOptions(QWidget *fraOrden, ControlArray<QRadioButton> &optOrden, const QStringList &captions);

// cboTipPrest's click: another item than "*  TODOS" moves the benefit-type order
// to fallback; that order can be chosen only with "*  TODOS".
void BenefitTypeChosen(const QComboBox *cboTipPrest, ControlArray<QRadioButton> &optOrden, int fallback);

// The key of the chosen benefit type: the number before its first blank, 0 for "*  TODOS".
int BenefitKey(const QComboBox *cboTipPrest);

// The ranges as the sheet title names them: each item without its number suffix, " ; " between.
QString RangesTitle(const QList<PeriodSpanRanges::Range> &ranges);

// The periods of the ranges: "(idtipoperiodo=1 AND ejercicio=2025 AND numeroperiodo>=1 AND numeroperiodo<=9) OR ...".
QString RangesCondition(const QList<PeriodSpanRanges::Range> &ranges, int exercise);

// Rows 3 and 4 of the sheet from column A to lastColumn: text, bold, centred, blue
// frame with a double line between the rows, light-yellow fill. Returns the block.
XlRange WriteCaptionBlock(int lastColumn);
