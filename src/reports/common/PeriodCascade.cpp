/*
 * Drives the period choice from the period type, the mode and the year down to the first and last
 * period combos. load fills the type and year combos. A type change reads that type's working
 * period and exercise, updates the label, can move the year back, and refills the lists. Year
 * changes and setMode also end in fillPeriods. fillPeriods fills through fillVigente or
 * fillNumbers, then sets the selection with signals blocked, enables the combos and emits
 * periodsChanged. m_exercise, m_typeExercise and m_working are shared by all of these steps.
 */
#include "PeriodCascade.h"

#include "Globals.h"
#include "TypedComboPair.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

PeriodCascade::PeriodCascade(const Controls &controls, Options options, QObject *parent)
    : QObject(parent), m_c(controls), m_options(options)
{
    // The pair check covers the first and last combos; m_c.last may be null when there is one
    // period.
    m_check = new TypedComboPair(m_c.first, m_c.last,
                                 {QStringLiteral("Periodo  "), m_options.invalidMiddle, QStringLiteral("Periodo Incorrecto")},
                                 this);
    connect(m_c.tipPer, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
    connect(m_c.year, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
}

void PeriodCascade::load()
{
    int lastIndex = 0;
    FillTipPerCombo(m_c.tipPer, m_types, lastIndex, m_options.withoutExtraordinary, m_options.onlyExtraordinary);
    m_exercise = m_typeExercise = GetCurrentEjercicio();
    int position = 0;
    FillYearCombo(m_c.year, m_exercise, position, 6, 3);
    IndexTipPerYears(m_types, m_typeYears, m_c.year);
    // The signal is blocked so that setting the year does not run yearChanged. `position` counts
    // from 1, hence the -1.
    const QSignalBlocker blocker(m_c.year);
    m_c.year->setCurrentIndex(position - 1);
}

void PeriodCascade::selectDefaultType()
{
    // With 1 type it picks index 0, with 3 types index 1; an empty combo is left alone.
    const int n = m_c.tipPer->count();
    if (n > 0)
        m_c.tipPer->setCurrentIndex(n > 1 ? 1 : n - 1);
}

void PeriodCascade::selectType(int index)
{
    // Out-of-range indices are ignored.
    if (index >= 0 && index < m_c.tipPer->count())
        m_c.tipPer->setCurrentIndex(index);
}

bool PeriodCascade::hasType() const
{
    // Grid rows count from 1, so combo index 0 is row 1, and no selection (-1) gives row 0, which
    // counts as no type.
    const int row = m_c.tipPer->currentIndex() + 1;
    return row >= 1 && row <= m_types.lastEntry();
}

qint32 PeriodCascade::periodTypeId() const
{
    return hasType() ? m_types(1, m_c.tipPer->currentIndex() + 1).toInt() : 0;
}

QString PeriodCascade::periodTypeName() const
{
    return hasType() ? m_types(2, m_c.tipPer->currentIndex() + 1) : QString();
}

int PeriodCascade::firstPeriod() const { return m_c.first->currentText().trimmed().toInt(); }
int PeriodCascade::lastPeriod() const { return (m_c.last ? m_c.last : m_c.first)->currentText().trimmed().toInt(); }

void PeriodCascade::typeChanged()
{
    if (!hasType())
        return;
    const int row = m_c.tipPer->currentIndex() + 1;
    // Column 3 of the type grid is the working period, and m_typeYears holds the exercise on the
    // same row.
    m_working = m_types(3, row).toInt();
    m_typeExercise = m_typeYears(1, row);
    // For example, working period 5 in 2025 gives "Vigente:   Per_5    Ejer_2025"; the exercise is
    // zero-padded to four digits.
    if (m_c.workingLabel)
        m_c.workingLabel->setText((m_options.narrowWorkingLabel ? QStringLiteral("Vigente:  Per_") : QStringLiteral("Vigente:   Per_"))
                                  + m_types(3, row)
                                  + (m_options.narrowWorkingLabel ? QStringLiteral("  Ejer_") : QStringLiteral("    Ejer_"))
                                  + QStringLiteral("%1").arg(m_typeExercise, 4, 10, QLatin1Char('0')));
    if (m_options.typeResetsExercise)
        selectYear(m_typeExercise);
    fillPeriods();
}

void PeriodCascade::yearChanged()
{
    const int year = m_c.year->currentText().toInt();
    // selectYear stores m_exercise before moving the combo, so its moves fail this test and cause
    // no second refill or signal.
    if (year != m_exercise) {
        m_exercise = year;
        Q_EMIT exercisePicked(year);
        fillPeriods();
    }
}

// The exercise is stored before the combo moves, so the combo's own click finds nothing changed.
void PeriodCascade::selectYear(int exercise)
{
    m_exercise = exercise;
    // A year not listed leaves the combo where it is, but m_exercise has still changed.
    const int at = m_c.year->findText(QStringLiteral("%1").arg(exercise, 4, 10, QLatin1Char('0')));
    if (at >= 0)
        m_c.year->setCurrentIndex(at);
}

void PeriodCascade::setMode(Mode mode)
{
    m_mode = mode;
    // Only Histórico lets the user pick the year.
    m_c.year->setEnabled(mode == Mode::Historico);
    // Every change of mode starts on the type's own exercise.
    selectYear(m_typeExercise);
    fillPeriods();
}

void PeriodCascade::fillPeriods()
{
    // With no type the lists are left as they are, but listeners still hear periodsChanged.
    if (!hasType()) {
        m_real = false;
        Q_EMIT periodsChanged();
        return;
    }
    const qint32 typeId = periodTypeId();
    int lastPosition = 0;
    bool periodZero = false;
    // Vigente and Futuro always use the type's own exercise; Histórico keeps the year the user
    // chose.
    if (m_mode == Mode::Vigente) {
        selectYear(m_typeExercise);
        periodZero = fillVigente(typeId);
    } else {
        if (m_mode == Mode::Futuro)
            selectYear(m_typeExercise);
        periodZero = fillNumbers(typeId, m_mode == Mode::Futuro, lastPosition);
    }
    const int n = m_c.first->itemText(0).toInt();
    // For example, a list starting at 1 is real; a "0" placeholder from an empty query is not,
    // because its periodZero is false.
    m_real = n >= 1 || (n == 0 && periodZero);
    // One period: the first combo takes the selection the last would have.
    QComboBox *last = m_c.last ? m_c.last : m_c.first;
    {
        const QSignalBlocker b0(m_c.first), b1(last);
        int firstIndex = 0, lastIndex = last->count() - 1;
        // lastPosition is the count before the working period was added, so lastPosition-1 is the
        // last closed period. For example, with periods 1..8 and working period 5, lastPosition is
        // 4 and lastIndex 3, which is period 4. With historicoClosedOnly the loop stops before
        // setting it, so the closed list is selected whole.
        if (lastPosition > 0 && m_options.opening != Opening::WholeList) {
            lastIndex = lastPosition - 1;
            if (m_options.opening == Opening::LastClosed)
                firstIndex = lastIndex;
        }
        m_c.first->setCurrentIndex(firstIndex);
        last->setCurrentIndex(lastIndex);
    }
    // Vigente lists stay locked, and so do placeholder lists.
    const bool editable = m_mode != Mode::Vigente && m_real;
    m_c.first->setEnabled(editable);
    last->setEnabled(editable);
    // The range runs from the first item of the first combo to the last item of the last combo.
    if (m_c.rangeLabel)
        m_c.rangeLabel->setText(QLatin1Char('(') + m_c.first->itemText(0) + QStringLiteral(" - ")
                                + last->itemText(last->count() - 1) + QLatin1Char(')'));
    Q_EMIT periodsChanged();
}

bool PeriodCascade::fillNumbers(qint32 typeId, bool future, int &lastPosition)
{
    HourglassScope busy;
    const QSignalBlocker b0(m_c.first), b1(m_c.last);
    m_c.first->clear();
    if (m_c.last)
        m_c.last->clear();
    // A NULL period number reads as 0, and the periods are sorted ascending.
    QString sql = QStringLiteral("SELECT ISNULL(numeroperiodo,0) AS NumPer FROM dbo.nom10002 WHERE (idtipoperiodo=")
                  + QString::number(typeId) + QStringLiteral(") AND (ejercicio=") + QString::number(m_exercise)
                  + QLatin1Char(')');
    if (future)
        sql += QStringLiteral(" AND (numeroperiodo>") + QString::number(m_working) + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY NumPer");
    sql::Recordset rs = gCnn.OpenRecordset(sql);
    bool periodZero = false;
    const bool ownExercise = m_exercise == m_typeExercise;
    // Only the first row can set periodZero, because a period 0 sorts first.
    for (bool firstRow = true; !rs.Eof(); rs.MoveNext(), firstRow = false) {
        const qint64 number = rs.Fields(0).toInt();
        if (firstRow)
            periodZero = number == 0;
        // The working period is marked only in the type's own exercise and never in Futuro.
        if (number == m_working && ownExercise && !future) {
            if (m_options.historicoClosedOnly)
                break;
            lastPosition = m_c.first->count();
        }
        m_c.first->addItem(QString::number(number));
        if (m_c.last)
            m_c.last->addItem(QString::number(number));
    }
    rs.Close();
    // No rows gives a placeholder "0" that does not count as period zero.
    if (m_c.first->count() == 0) {
        m_c.first->addItem(QStringLiteral("0"));
        if (m_c.last)
            m_c.last->addItem(QStringLiteral("0"));
        periodZero = false;
    }
    return periodZero;
}

bool PeriodCascade::fillVigente(qint32 typeId)
{
    HourglassScope busy;
    const QSignalBlocker b0(m_c.first), b1(m_c.last);
    m_c.first->clear();
    if (m_c.last)
        m_c.last->clear();
    // Vigente lists only the working period, or "0" when there is none.
    const QString text = m_working > 0 ? QString::number(m_working) : QStringLiteral("0");
    m_c.first->addItem(text);
    if (m_c.last)
        m_c.last->addItem(text);
    if (m_working > 0)
        return false;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM dbo.nom10002 WHERE (idtipoperiodo=") + QString::number(typeId)
        + QStringLiteral(") AND (ejercicio=") + QString::number(m_exercise) + QStringLiteral(") AND (numeroperiodo=0)"));
    // Period 0 exists only when exactly one matching row is counted.
    const bool exists = !rs.Eof() && rs.Fields(0).toInt() == 1;
    rs.Close();
    return exists;
}
