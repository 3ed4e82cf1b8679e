#include "PeriodRangeList.h"

#include "Catalogs.h"
#include "MsgBox.h"
#include "NumberRange.h"
#include "PeriodCascade.h"
#include "TypedComboPair.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

namespace {

QString rangeListThreeDigits(int n) { return QString::number(n + 1000).right(3); }

enum Role { KeyRole = Qt::UserRole, TypeRole, CurrentRole, FirstRole, LastRole, DaysRole, TitleRole };

} // namespace

void PeriodRangeItems::put(const Entry &entry)
{
    int position = 0;
    while (position < m_list->count() && m_list->item(position)->data(KeyRole).toInt() < entry.key)
        ++position;
    QListWidgetItem *item = position < m_list->count() ? m_list->item(position) : nullptr;
    const bool insert = !item || item->data(KeyRole).toInt() != entry.key;
    if (insert)
        item = new QListWidgetItem;
    item->setText(entry.text);
    item->setData(KeyRole, entry.key);
    item->setData(TypeRole, entry.typeId);
    item->setData(CurrentRole, entry.current);
    item->setData(FirstRole, entry.first);
    item->setData(LastRole, entry.last);
    item->setData(DaysRole, entry.days);
    item->setData(TitleRole, entry.title);
    if (insert)
        m_list->insertItem(position, item);
}

bool PeriodRangeItems::remove(QListWidgetItem *item)
{
    if (!item)
        return false;
    delete m_list->takeItem(m_list->row(item));
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    return true;
}

void PeriodRangeItems::clear() { m_list->clear(); }

bool PeriodRangeItems::isEmpty() const { return m_list->count() == 0; }

QList<PeriodRangeItems::Entry> PeriodRangeItems::entries() const
{
    QList<Entry> out;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        out.append({item->data(KeyRole).toInt(), qint32(item->data(TypeRole).toInt()), item->data(CurrentRole).toBool(),
                    item->data(FirstRole).toInt(), item->data(LastRole).toInt(), item->data(DaysRole).toInt(),
                    item->text(), item->data(TitleRole).toString()});
    }
    return out;
}

PeriodRangeList::PeriodRangeList(PeriodCascade *cascade, QListWidget *list, QAbstractButton *update,
                                 QAbstractButton *remove, Options options, QObject *parent)
    : QObject(parent), m_cascade(cascade), m_list(list), m_items(list), m_update(update), m_remove(remove),
      m_options(std::move(options))
{
    m_remove->setEnabled(false);
    connect(m_update, &QAbstractButton::clicked, this, [this] { addRange(); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { removeSelected(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { enableRemove(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { enableRemove(); });
    connect(m_cascade->check(), &TypedComboPair::textChanged, this, [this] { enableUpdate(); });
    if (m_options.exercise == ExercisePolicy::EmptyOnChange) {
        // The chosen period type stays: its periods of the new exercise are listed.
        connect(m_cascade, &PeriodCascade::exercisePicked, this, [this] { clear(); });
        // "Vigente" moves to the type's own exercise without a pick: the list
        // still never holds ranges of two exercises.
        connect(m_cascade, &PeriodCascade::periodsChanged, this, [this] {
            if (!isEmpty() && m_cascade->exercise() != m_exercise)
                clear();
        });
    }
}

QString PeriodRangeList::itemText(bool current, const QString &typeName, int first, int last, QDate firstDate,
                                  QDate lastDate, int days) const
{
    QString name = typeName.trimmed();
    if (m_options.shortName) {
        const int at = name.toUpper().indexOf(QStringLiteral("PERIODO"));
        if (at >= 0)
            name = (name.left(at) + name.mid(at + 7)).trimmed();
        name = name.left(3);
    }
    QString text = (m_options.tablePrefix ? (current ? QStringLiteral("v_") : QStringLiteral("h_")) : QString()) + name
                   + QStringLiteral(" (") + QString::number(first) + QStringLiteral(", ");
    if (m_options.joinedDates)
        text += firstDate.toString(m_options.dateFormat)
                + (first != last ? QStringLiteral(" al ") + QString::number(last) + QStringLiteral(", ")
                                 : QStringLiteral("__"))
                + lastDate.toString(m_options.dateFormat);
    else if (first < last)
        text += firstDate.toString(m_options.dateFormat) + QStringLiteral("  al  ") + QString::number(last)
                + QStringLiteral(", ") + lastDate.toString(m_options.dateFormat);
    else
        text += (m_options.onePeriodShowsEnd ? lastDate : firstDate).toString(m_options.dateFormat);
    text += QStringLiteral(")  ");
    if (m_options.days)
        text += QStringLiteral("%1_%2_%3").arg(first, 3, 10, QLatin1Char('0')).arg(last, 3, 10, QLatin1Char('0'))
                    .arg(days, 3, 10, QLatin1Char('0'));
    else
        text += rangeListThreeDigits(first) + QLatin1Char('_') + rangeListThreeDigits(last);
    return text;
}

void PeriodRangeList::enableUpdate()
{
    m_update->setEnabled(m_cascade->realPeriods() && m_cascade->check()->holdsListed());
}

bool PeriodRangeList::addRange()
{
    // A refused typed number is not a period: it never becomes a range.
    if (!m_cascade->hasType() || !m_cascade->realPeriods() || !m_cascade->check()->holdsListed())
        return false;
    const int exercise = m_cascade->exercise();
    if (m_options.exercise == ExercisePolicy::RefuseMixing && !isEmpty() && exercise != m_exercise) {
        MsgBox(m_options.mixingText + QStringLiteral("%1").arg(m_exercise, 4, 10, QLatin1Char('0'))
                   + QStringLiteral(" y ") + QStringLiteral("%1").arg(exercise, 4, 10, QLatin1Char('0')) + QLatin1Char(')'),
               vbOKOnly | vbExclamation, QStringLiteral("Ejercicio Incorrecto"));
        return false;
    }
    const bool current = m_cascade->mode() == PeriodCascade::Mode::Vigente;
    const qint32 typeId = m_cascade->periodTypeId();
    const int first = m_cascade->firstPeriod();
    const int last = m_cascade->lastPeriod();
    int days = 0;
    if (m_options.days) {
        days = qRound(m_options.days->text().trimmed().toDouble());
        // The days still to come in the exercise: no more than a year has.
        if (days < 0 || days > kMaxRangeDays) {
            RefuseOutOfRange(m_options.days, QStringLiteral("Días"), m_options.days->text().trimmed(),
                             QStringLiteral("0 - %1").arg(kMaxRangeDays), QStringLiteral("Días Incorrectos"));
            return false;
        }
    }
    QDate firstDate, lastDate;
    GetPeriodDates(typeId, first, last, firstDate, lastDate, exercise);
    const QString text = itemText(current, m_cascade->periodTypeName(), first, last, firstDate, lastDate, days);
    const QString description = text.left(text.size() - codeLength() - 1);
    m_items.put({current ? typeId + 1000 : typeId, typeId, current, first, last, days, text,
                 m_options.tablePrefix ? description.mid(2) : description});
    m_exercise = exercise;
    Q_EMIT changed();
    enableRemove();
    return true;
}

void PeriodRangeList::removeSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (m_items.remove(item && item->isSelected() ? item : nullptr))
        Q_EMIT changed();
    enableRemove();
}

void PeriodRangeList::clear()
{
    const bool had = !isEmpty();
    m_items.clear();
    if (had)
        Q_EMIT changed();
    enableRemove();
}

bool PeriodRangeList::isEmpty() const { return m_items.isEmpty(); }

void PeriodRangeList::enableRemove()
{
    QListWidgetItem *item = m_list->currentItem();
    m_remove->setEnabled(item && item->isSelected());
}

QList<PeriodRangeList::Range> PeriodRangeList::ranges() const
{
    QList<Range> out;
    for (const PeriodRangeItems::Entry &e : m_items.entries())
        out.append({e.current, e.typeId, e.first, e.last, e.days, e.text.left(e.text.size() - codeLength() - 1), e.title});
    return out;
}
