#pragma once

// The period choice of the monthly and bimonthly windows: a month (or an IMSS
// bimester) of one exercise turned into a first and a last payroll period of a
// period type, from the period table's flags (or, when the exercise has none, its
// month column), and the list of chosen ranges, one per period type.
//
// Built on PeriodCascade (period types, exercises, the typed period pair). The
// exercise is the one chosen in cboYear, never the type's own.

#include "PeriodRangeList.h"

#include <QList>
#include <QObject>
#include <QString>

class PeriodCascade;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class PeriodSpanRanges : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Month, Bimester };

    struct Controls
    {
        QComboBox *tipPer = nullptr;        // cboTipPer
        QComboBox *year = nullptr;          // cboYear
        QComboBox *first = nullptr;         // cboPer(0)
        QComboBox *last = nullptr;          // cboPer(1)
        QLabel *workingLabel = nullptr;     // lblEjerPerTrabajo (optional)
        QLabel *rangeLabel = nullptr;       // lblRangoPer(1) (optional)
        QLabel *spanFirst = nullptr;        // lblInfo..(3): the span's first period
        QLabel *spanLast = nullptr;         // lblInfo..(4): its last period
        QLabel *spanStart = nullptr;        // lblInfo..(5): start date of the first
        QLabel *spanEnd = nullptr;          // lblInfo..(6): end date of the last
        QLabel *difFirst = nullptr;         // lblDifPer(0)
        QLabel *difLast = nullptr;          // lblDifPer(1)
        QPushButton *add = nullptr;         // cmdUpdatePer
        QPushButton *remove = nullptr;      // cmdDelPer
        QListWidget *list = nullptr;        // lstPers
    };

    struct Options
    {
        Kind kind = Kind::Month;
        // A new exercise starts on the first period type (else the default one).
        bool exerciseSelectsFirstType = true;
        // A new span brings the period type back to the default one.
        bool spanSelectsDefaultType = false;
        // One span more than the exercise has ("*ANUAL*"): its first span's first
        // period to its last span's last period.
        bool wholeExercise = false;
    };

    // One range of lstPers. The numbers are kept in the item, not read back from its text.
    struct Range
    {
        qint32 typeId = 0;
        int first = 0;
        int last = 0;
        QString text;   // the list item
        QString title;  // the item without its number suffix, as the sheet titles show it
    };

    struct SpanPeriods
    {
        int first = 0;   // period numbers, 0 when not found
        int last = 0;
    };

    PeriodSpanRanges(const Controls &controls, Options options, QObject *parent = nullptr);

    // First activation: period types, the exercises around the company's current one,
    // the default type, the first span and an empty list.
    void load();

    int spans() const { return m_options.kind == Kind::Month ? 12 : 6; }
    // The chosen month or bimester (1-based); a change empties the list.
    void setSpan(int span);
    int span() const { return m_span; }
    int exercise() const { return m_exercise; }
    SpanPeriods spanPeriods(int span) const;

    // cmdUpdatePer: adds the chosen range, or replaces the one of the same type.
    void addRange();
    // cmdDelPer: removes the selected range.
    void removeRange();
    QList<Range> ranges() const;

    PeriodCascade *cascade() const { return m_cascade; }

    // "+2", "-1" or a blank: the "+###;-###;\ " format.
    static QString signedDifference(int difference);
    // The list item's text: "Semanal (5, 2024/01/29  al  13, 2024/03/31)  005_013".
    static Range rangeItem(qint32 typeId, const QString &typeName, int first, int last, const QDate &start,
                           const QDate &end);

Q_SIGNALS:
    // The exercise changed; the window brings its span choice back to the first.
    void exerciseChanged();
    // An item was added or removed, or the list emptied.
    void rangesChanged();

private:
    void show();
    void loadSpans(qint32 typeId);
    void showDifference();
    void yearChanged();
    void clearList();
    void selectType(bool first);

    Controls m_c;
    Options m_options;
    PeriodCascade *m_cascade = nullptr;
    PeriodRangeItems m_items;
    QList<SpanPeriods> m_spanTable;   // index 0 is span 1
    int m_exercise = 0;
    int m_span = -99;
    int m_quiet = 0;
};
