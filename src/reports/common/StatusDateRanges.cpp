#include "StatusDateRanges.h"

#include "Controls.h"
#include "FormBehaviour.h"
#include "WindowBuilding.h"

#include <QCheckBox>
#include <QListWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace windowbuilding;

StatusDateRanges::StatusDateRanges(const ControlArray<QCheckBox> &ranges, const ControlArray<QPushButton> &dates,
                                   QDateEdit *picker, std::function<void()> moveFocusOn)
    : m_ranges(ranges.begin(), ranges.end()), m_dates(dates.begin(), dates.end()), m_picker(picker),
      m_moveFocusOn(std::move(moveFocusOn))
{
    for (int k = 0; k < m_ranges.size(); ++k)
        connect(m_ranges[k], &QCheckBox::stateChanged, this, [this, k] { RangeClicked(k); });
    for (int i = 0; i < m_dates.size(); ++i)
        connect(m_dates[i], &QPushButton::clicked, this, [this, i] { DateClicked(i); });
    m_picker->installEventFilter(this);
}

void StatusDateRanges::RangeClicked(int index)
{
    const bool on = CheckValue(m_ranges[index]) >= 1;
    if (!on) {
        m_dates[2 * index]->setText(QString());
        m_dates[2 * index + 1]->setText(QString());
    }
    m_dates[2 * index]->setVisible(on);
    m_dates[2 * index + 1]->setVisible(on);
}

void StatusDateRanges::DateClicked(int index)
{
    m_dateEnter = false;
    m_dateDelete = false;
    m_editedDate = index;
    QPushButton *button = m_dates[index];
    button->hide();
    m_picker->setGeometry(button->geometry());
    const QDate caption = QDate::fromString(button->text(), QStringLiteral("yyyy-MM-dd"));
    m_picker->setDate(caption.isValid() ? caption : QDate::currentDate());
    m_picker->show();
    m_picker->setFocus(Qt::OtherFocusReason);
}

void StatusDateRanges::PickerLeft()
{
    if (!m_picker->isVisible())
        return;
    const int index = m_editedDate;
    const QString text = m_dateDelete ? QString() : m_picker->date().toString(QStringLiteral("yyyy-MM-dd"));
    m_picker->hide();
    QPushButton *button = m_dates[index];
    button->setText(text);
    button->show();
    if (!text.isEmpty()) {
        // The texts sort like the dates they hold.
        if (index % 2 == 1) {
            QPushButton *from = m_dates[index - 1];
            if (from->text() > text)
                from->setText(QString());
        } else {
            QPushButton *to = m_dates[index + 1];
            if (!to->text().isEmpty() && to->text() < text)
                to->setText(QString());
        }
    }
    if (m_dateEnter) {
        button->setFocus(Qt::OtherFocusReason);
        SendTabKey();
    }
}

bool StatusDateRanges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picker) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete) {
                m_dateEnter = true;
                m_dateDelete = key == Qt::Key_Delete;
                m_moveFocusOn();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The calendar pop-up takes the focus for a while; that is no leaving.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                PickerLeft();
        }
    }
    return QObject::eventFilter(watched, event);
}

QDateEdit *BuildStatusFrame(QFrame *frame, ControlArray<QLabel> &headingLabels, ControlArray<QCheckBox> &statusBoxes,
                            ControlArray<QCheckBox> &rangeBoxes, ControlArray<QPushButton> &dateButtons)
{
    const char *const headings[4] = {"Estatus", "Rango", "Fecha Inicial", "Fecha Final"};
    const int headingX[4] = {120, 1450, 2200, 3800};
    for (int i = 0; i < 4; ++i)
        headingLabels.add(label(frame, QString(), QString::fromUtf8(headings[i]), tw(headingX[i], 60, 1400, 250)));
    const char *const statuses[3] = {"Activo", "Baja", "Reingreso"};
    for (int k = 0; k < 3; ++k) {
        const int y = 420 + k * 400;
        auto *status = make<QCheckBox>(frame, QString(), tw(120, y, 1300, 300));
        status->setText(QString::fromUtf8(statuses[k]));
        statusBoxes.add(status);
        auto *range = make<QCheckBox>(frame, QString(), tw(1550, y, 300, 300));
        range->setEnabled(false);
        rangeBoxes.add(range);
        for (int j = 0; j < 2; ++j) {
            auto *date = make<QPushButton>(frame, QString(), tw(2200 + j * 1600, y - 20, 1500, 340));
            date->hide();
            dateButtons.add(date);
        }
    }
    auto *picker = make<QDateEdit>(frame, QStringLiteral("dtpFecIniFin"), tw(2200, 400, 1500, 340));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    AcceptTypedSeparators(picker);
    picker->setCalendarPopup(true);
    picker->hide();
    return picker;
}

void StatusBoxClicked(int index, const ControlArray<QCheckBox> &statusBoxes,
                      const ControlArray<QCheckBox> &rangeBoxes)
{
    if (index == 0) {
        SetCheckValue(statusBoxes[2], CheckValue(statusBoxes[0]) == 1 ? 2 : 0);
        statusBoxes[2]->setEnabled(CheckValue(statusBoxes[0]) == 0);
        rangeBoxes[2]->setEnabled(CheckValue(statusBoxes[2]) > 0);
    }
    const int value = CheckValue(statusBoxes[index]);
    // A box the user may tick again takes only checked and unchecked.
    if (value != 2)
        statusBoxes[index]->setTristate(false);
    if (value == 0)
        SetCheckValue(rangeBoxes[index], 0);
    if (value != 2)
        rangeBoxes[index]->setEnabled(value == 1);
}

bool PeriodTypeAndStatusChosen(const QListWidget *periodTypes, const ControlArray<QCheckBox> &statusBoxes)
{
    bool typeChosen = false;
    for (int i = 0; i < periodTypes->count() && !typeChosen; ++i)
        typeChosen = periodTypes->item(i)->checkState() == Qt::Checked;
    bool statusChosen = false;
    for (int k = 0; k < statusBoxes.count() && typeChosen && !statusChosen; ++k)
        statusChosen = CheckValue(statusBoxes[k]) >= 1;
    return typeChosen && statusChosen;
}
