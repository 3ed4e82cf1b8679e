// The period range list under a period cascade, with the policies the windows
// choose: mixing exercises refused, and a day count carried by each range.

#include <QtTest>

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

struct Selector
{
    QWidget window;
    QComboBox *tipPer = new QComboBox(&window);
    QComboBox *year = new QComboBox(&window);
    QComboBox *first = new QComboBox(&window);
    QComboBox *last = new QComboBox(&window);
    QListWidget *list = new QListWidget(&window);
    QPushButton *update = new QPushButton(&window);
    QPushButton *remove = new QPushButton(&window);
    QLineEdit *days = new QLineEdit(&window);
    PeriodCascade cascade{{tipPer, year, first, last, nullptr, nullptr},
                          {.historicoClosedOnly = false, .typeResetsExercise = false}};

    Selector()
    {
        cascade.load();
        cascade.selectType(1);   // Quincenal
        cascade.setMode(PeriodCascade::Mode::Historico);
    }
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
};

void TestPeriodRangeList::mixingExercisesRefused()
{
    AttendanceFixture f;
    f.open();
    Selector s;
    PeriodRangeList ranges(&s.cascade, s.list, s.update, s.remove,
                           {.exercise = PeriodRangeList::ExercisePolicy::RefuseMixing});
    QVERIFY(ranges.addRange());
    QCOMPARE(s.list->item(0)->text(), QStringLiteral("h_Quincenal (1, 2025/01/01  al  4, 2025/02/28)  001_004"));
    // A type's exercise without periods has none to add.
    s.pickYear(2024);
    QCOMPARE(s.cascade.exercise(), 2024);
    QVERIFY(!s.cascade.realPeriods());
    QVERIFY(!ranges.addRange());
    s.cascade.selectType(0);   // Semanal has 2024
    QVERIFY(s.cascade.realPeriods());
    {
        UiHookScope hooks;
        QVERIFY(!ranges.addRange());
        QCOMPARE(hooks.boxes().size(), 1);
        QCOMPARE(hooks.boxes()[0].title, QStringLiteral("Ejercicio Incorrecto"));
        QCOMPARE(hooks.boxes()[0].text, QStringLiteral("NO es Permitido mezclar Ejercicios (2025 y 2024)"));
    }
    QCOMPARE(s.list->count(), 1);
    // The list was not emptied by the new exercise; once it is empty, any exercise goes.
    s.list->setCurrentRow(0);
    ranges.removeSelected();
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
    s.days->setText(QStringLiteral("61"));
    QVERIFY(ranges.addRange());
    s.cascade.setMode(PeriodCascade::Mode::Vigente);
    s.days->setText(QStringLiteral("7.6"));
    QVERIFY(ranges.addRange());
    QCOMPARE(s.list->item(0)->text(), QStringLiteral("h_Quincenal (1, 2025-01-01  al  4, 2025-02-28)  001_004_061"));
    QCOMPARE(s.list->item(1)->text(), QStringLiteral("v_Quincenal (5, 2025-03-01)  005_005_008"));
    const QList<PeriodRangeList::Range> read = ranges.ranges();
    QCOMPARE(read.size(), 2);
    QVERIFY(!read[0].current && read[0].typeId == 2 && read[0].first == 1 && read[0].last == 4 && read[0].days == 61);
    QVERIFY(read[1].current && read[1].typeId == 2 && read[1].first == 5 && read[1].last == 5 && read[1].days == 8);
    QCOMPARE(read[1].description, QStringLiteral("v_Quincenal (5, 2025-03-01) "));
}

VIRELDO_TEST_MAIN(TestPeriodRangeList)
#include "tst_periodrangelist.moc"
