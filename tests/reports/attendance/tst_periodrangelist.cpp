// The period range list under a period cascade, with the policies the windows
// choose: mixing exercises refused, and a day count carried by each range.

#include <QTest>

#include "AttendanceFixture.h"
#include "PeriodCascade.h"
#include "PeriodRangeList.h"
#include "WindowHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Bundles the widgets a PeriodCascade drives under one parent window, so a PeriodRangeList can be
// tested with a type, exercise and period selection of its own.
struct Selector
{
    // Declared first because the widgets below are created with it as parent; destroyed last, it
    // deletes them only after the cascade that refers to them is gone.
    QWidget window;
    QComboBox *tipPer = new QComboBox(&window);
    QComboBox *year = new QComboBox(&window);
    QComboBox *first = new QComboBox(&window);
    QComboBox *last = new QComboBox(&window);
    QListWidget *list = new QListWidget(&window);
    QPushButton *update = new QPushButton(&window);
    QPushButton *remove = new QPushButton(&window);
    QLineEdit *days = new QLineEdit(&window);
    // With typeResetsExercise off, choosing a type keeps the picked exercise, which
    // mixingExercisesRefused relies on when it switches to Semanal while 2024 is picked.
    PeriodCascade cascade{{tipPer, year, first, last, nullptr, nullptr},
                          {.historicoClosedOnly = false, .typeResetsExercise = false}};

    // load must come first so that type index 1 exists when it is selected.
    Selector()
    {
        cascade.load();
        cascade.selectType(1);   // Quincenal
        cascade.setMode(PeriodCascade::Mode::Historico);
    }
    // findText gives -1 for a year not listed, and setCurrentIndex(-1) then clears the combo
    // instead of failing.
    void pickYear(int year)
    {
        this->year->setCurrentIndex(this->year->findText(QString::number(year)));
    }
};

} // namespace

class TestPeriodRangeList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mixingExercisesRefused();
    void dayCountPerRange();
    void itemsKeyedInOrder_data();
    void itemsKeyedInOrder();
    void removalChoosesNothing();
};

void TestPeriodRangeList::mixingExercisesRefused()
{
    AttendanceFixture f;
    f.open();
    Selector s;
    PeriodRangeList ranges(&s.cascade, s.list, s.update, s.remove,
                           {.exercise = PeriodRangeList::ExercisePolicy::RefuseMixing});
    // With the default first and last periods this takes Quincenal's periods 1 to 4 of 2025, and
    // the list's exercise becomes 2025.
    QVERIFY(ranges.addRange());
    QCOMPARE(s.list->item(0)->text(), QStringLiteral("h_Quincenal (1, 2025/01/01  al  4, 2025/02/28)  001_004"));
    // A type's exercise without periods has none to add.
    s.pickYear(2024);
    QCOMPARE(s.cascade.exercise(), 2024);
    QVERIFY(!s.cascade.realPeriods());
    // Refused because Quincenal has no periods in 2024, so there is nothing to add.
    QVERIFY(!ranges.addRange());
    s.cascade.selectType(0);   // Semanal has 2024
    QVERIFY(s.cascade.realPeriods());
    {
        UiHookScope hooks;
        // Periods now exist, but the list still holds a 2025 range, so RefuseMixing answers with
        // one message box naming both exercises.
        QVERIFY(!ranges.addRange());
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Ejercicio Incorrecto"));
        QCOMPARE(hooks.boxes()[0].text, QStringLiteral("NO es Permitido mezclar Ejercicios (2025 y 2024)"));
    }
    QCOMPARE(s.list->count(), 1);
    // The list was not emptied by the new exercise; once it is empty, any exercise goes.
    s.list->setCurrentRow(0);
    ranges.removeSelected();
    // The list is empty after the removal, so 2024 is accepted; typeId 1 is Semanal and 52 is its
    // last period there.
    QVERIFY(ranges.addRange());
    QCOMPARE(ranges.exercise(), 2024);
    QCOMPARE(ranges.ranges().size(), 1);
    QCOMPARE(ranges.ranges()[0].typeId, 1);
    QCOMPARE(ranges.ranges()[0].last, 52);
}

void TestPeriodRangeList::dayCountPerRange()
{
    AttendanceFixture f;
    f.open();
    Selector s;
    PeriodRangeList ranges(&s.cascade, s.list, s.update, s.remove,
                           {.exercise = PeriodRangeList::ExercisePolicy::EmptyOnChange, .dateFormat = QStringLiteral("yyyy-MM-dd"),
                            .days = s.days});
    // The day count is read from the line edit when the range is added and written as three digits
    // after the period numbers: 61 gives 061, and 7.6 is rounded to 8, giving 008.
    s.days->setText(QStringLiteral("61"));
    QVERIFY(ranges.addRange());
    // Vigente mode yields only the current period, 5, which is shown with a single date and is
    // read back with current set.
    s.cascade.setMode(PeriodCascade::Mode::Vigente);
    s.days->setText(QStringLiteral("7.6"));
    QVERIFY(ranges.addRange());
    QCOMPARE(s.list->item(0)->text(), QStringLiteral("h_Quincenal (1, 2025-01-01  al  4, 2025-02-28)  001_004_061"));
    QCOMPARE(s.list->item(1)->text(), QStringLiteral("v_Quincenal (5, 2025-03-01)  005_005_008"));
    const QList<PeriodRangeList::Range> read = ranges.ranges();
    QCOMPARE(read.size(), 2);
    QVERIFY(!read[0].current && read[0].typeId == 2 && read[0].first == 1 && read[0].last == 4 && read[0].days == 61);
    QVERIFY(read[1].current && read[1].typeId == 2 && read[1].first == 5 && read[1].last == 5 && read[1].days == 8);
    // The description is the item text without the key suffix and keeps one trailing space.
    QCOMPARE(read[1].description, QStringLiteral("v_Quincenal (5, 2025-03-01) "));
}

// One item per key, in key order (closed-period ranges before the current ones:
// type + 1000), a range of a listed key replacing its item where it stands.
void TestPeriodRangeList::itemsKeyedInOrder_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("added in order") << QList<int>{1, 2, 1001} << QStringList{"a", "b", "c"} << QList<int>{1, 2, 1001};
    // 1002 is put first but is listed last, because current ranges sort after closed ones.
    QTest::newRow("current first, then closed") << QList<int>{1002, 3, 1} << QStringList{"a", "b", "c"}
                                               << QList<int>{1, 3, 1002};
    // The second 5 replaces "b" where it stands, so three items remain and the middle one reads
    // "d".
    QTest::newRow("same key replaced in place") << QList<int>{1, 5, 9, 5} << QStringList{"a", "b", "c", "d"}
                                               << QList<int>{1, 5, 9};
}

// Every field is derived from the key or the position i, so the test can recompute it: key 1002
// put at i = 0 gives typeId 2, current true, first 1, last 10, days 0 and title "A".
static void putAll(QListWidget &list, const QList<int> &keys, const QStringList &texts)
{
    PeriodRangeItems items(&list);
    for (int i = 0; i < keys.size(); ++i)
        items.put({.key = keys[i], .typeId = keys[i] % 1000, .current = keys[i] >= 1000, .first = i + 1, .last = i + 10,
                   .days = 7 * i, .text = texts[i], .title = texts[i].toUpper()});
}

void TestPeriodRangeList::itemsKeyedInOrder()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, order);
    QListWidget list;
    putAll(list, keys, texts);
    // A new PeriodRangeItems does the reading because the one in putAll is gone, so each entry
    // must come from the list items themselves, with the key held in Qt::UserRole.
    const QList<PeriodRangeItems::Entry> read = PeriodRangeItems(&list).entries();
    QCOMPARE(read.size(), order.size());
    for (int i = 0; i < order.size(); ++i) {
        // The last range put under a key is the one read back, numbers and all.
        const int at = int(keys.lastIndexOf(order[i]));
        QCOMPARE(read[i].key, order[i]);
        QCOMPARE(list.item(i)->data(Qt::UserRole).toInt(), order[i]);
        QCOMPARE(read[i].typeId, order[i] % 1000);
        QCOMPARE(read[i].current, order[i] >= 1000);
        // For key 5 in the replacement row, at is 3, so the expected values are first 4, last 13,
        // days 21 and text "d".
        QCOMPARE(read[i].first, at + 1);
        QCOMPARE(read[i].last, at + 10);
        QCOMPARE(read[i].days, 7 * at);
        QCOMPARE(read[i].text, texts[at]);
        QCOMPARE(list.item(i)->text(), texts[at]);
        QCOMPARE(read[i].title, texts[at].toUpper());
    }
}

void TestPeriodRangeList::removalChoosesNothing()
{
    QListWidget list;
    PeriodRangeItems items(&list);
    for (int key : {1, 2, 3})
        items.put({.key = key, .typeId = key, .first = key, .last = key, .text = QString::number(key)});
    // A null item is refused and leaves all three items in place.
    QVERIFY(!items.remove(nullptr));
    QCOMPARE(list.count(), 3);
    list.setCurrentRow(1);
    // Removing the middle item keeps the other two in their original order.
    QVERIFY(items.remove(list.currentItem()));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0)->text(), QStringLiteral("1"));
    QCOMPARE(list.item(1)->text(), QStringLiteral("3"));
    // Another removal needs a new choice.
    QCOMPARE(list.currentRow(), -1);
    QVERIFY(list.selectedItems().isEmpty());
    // clear removes every item, so isEmpty holds afterwards.
    items.clear();
    QVERIFY(items.isEmpty());
}

VIRELDO_TEST_MAIN(TestPeriodRangeList)
#include "tst_periodrangelist.moc"
