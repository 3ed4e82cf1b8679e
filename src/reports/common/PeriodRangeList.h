#pragma once

// The list of period ranges of the windows that report over several ranges:
// cmdUpdatePer adds the range chosen in the period cascade to lstPers, cmdDelPer
// removes the selected one. One item per period type and table ("Vigente" or
// closed periods): adding the same again replaces its text in place, and the
// closed-period ranges stand before the current-period ones.
//
// An item reads "h_NAME (1, 2023/01/01  al  24, 2023/12/31)  001_024"; its data
// keeps the type id (plus 1000 for a current-period range) and the numbers.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

class PeriodCascade;
class QAbstractButton;
class QLineEdit;
class QListWidget;

class QListWidgetItem;

// The ranges of a range list, kept in its items: one item per key (its Qt::UserRole
// data), in key order, a range of a listed key replacing that item in place. The
// numbers and the title stay in the item's data; the owner words the text and
// decides what may be added.
class PeriodRangeItems
{
public:
    struct Entry
    {
        int key = 0;
        qint32 typeId = 0;
        bool current = false;
        int first = 0;
        int last = 0;
        int days = 0;
        QString text;    // the item
        QString title;   // what a sheet prints
    };

    explicit PeriodRangeItems(QListWidget *list) : m_list(list) {}

    void put(const Entry &entry);
    // Deletes the item and chooses none after it (another removal needs a new
    // choice); false without an item.
    bool remove(QListWidgetItem *item);
    void clear();
    QList<Entry> entries() const;
    bool isEmpty() const;

private:
    QListWidget *m_list;
};

class PeriodRangeList : public QObject
{
    Q_OBJECT
public:
    enum class ExercisePolicy {
        // A new exercise empties the list; the chosen period type stays.
        EmptyOnChange,
        // A range of another exercise than the listed ones is refused.
        RefuseMixing,
    };

    struct Options
    {
        ExercisePolicy exercise = ExercisePolicy::EmptyOnChange;
        // The type's name cut to its first three letters, without "PERIODO".
        bool shortName = false;
        // A one-period range shows the period's end date instead of its start.
        bool onePeriodShowsEnd = false;
        QString dateFormat = QStringLiteral("yyyy/MM/dd");
        // "h_" or "v_" before the type's name; without it the item data alone tells.
        bool tablePrefix = true;
        // "1, d1 al 4, d2" and, for one period, "3, d1__d2" (its start and end).
        bool joinedDates = false;
        // When given, each range carries this box's day count: "_061" after the code.
        QLineEdit *days = nullptr;
        // The refusal of another exercise, before "(2024 y 2025)".
        QString mixingText = QStringLiteral("NO es Permitido mezclar Ejercicios (");
    };

    struct Range
    {
        bool current = false;   // "v_": the type's working period
        qint32 typeId = 0;
        int first = 0;
        int last = 0;
        int days = 0;
        QString description;    // the text without its code
        QString title;          // the description without "h_"/"v_": what a sheet prints
    };

    PeriodRangeList(PeriodCascade *cascade, QListWidget *list, QAbstractButton *update, QAbstractButton *remove,
                    Options options, QObject *parent = nullptr);

    // cmdUpdatePer: false when refused (message shown) or no period is chosen.
    bool addRange();
    // cmdUpdatePer is enabled while the lists hold real periods and no refused
    // number stands typed in them; run after every refill of the period lists
    // (and by the list itself whenever their text changes).
    void enableUpdate();
    // cmdDelPer: the selected range, if any.
    void removeSelected();
    void clear();

    QList<Range> ranges() const;
    bool isEmpty() const;
    // The exercise of every listed range (0 while the list has never held one).
    int exercise() const { return m_exercise; }

    // The item text of a range (dates as the window shows them).
    QString itemText(bool current, const QString &typeName, int first, int last, QDate firstDate, QDate lastDate,
                     int days) const;

Q_SIGNALS:
    // After every change of the list's items (the window sets its run button).
    void changed();

private:
    void enableRemove();
    int codeLength() const { return m_options.days ? 11 : 7; }

    PeriodCascade *m_cascade;
    QListWidget *m_list;
    PeriodRangeItems m_items;
    QAbstractButton *m_update;
    QAbstractButton *m_remove;
    Options m_options;
    int m_exercise = 0;
};
