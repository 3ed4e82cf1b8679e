#include "DateBox.h"

#include "Controls.h"
#include "SafeApplication.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

DateBox::DateBox(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // The calendar's month and day names as a clerk in Mexico reads them.
    setLocale(MexicanLocale());
    // A half-typed year (2, 20, 202) is no date to act on: the window would
    // move the other end of a range after it.
    setKeyboardTracking(false);
    AcceptTypedSeparators(this);
    // The click lands on the text field inside the box.
    lineEdit()->installEventFilter(this);
}

bool DateBox::wholeTextSelected() const
{
    const QLineEdit *edit = lineEdit();
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // A plain click (the clerk did not drag over a part, nor double-click one) selects
    // the whole date, as a click does in the program's other boxes; also in a box that
    // had the focus already. Queued: the text field ends its own click handling after this.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText())
        QTimer::singleShot(0, this, [this] {
            if (!lineEdit()->hasSelectedText())
                selectAll();
        });
    return QDateEdit::eventFilter(watched, event);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar ch = typed.at(0);
        if (ch.isDigit() && wholeTextSelected()) {
            // A new date from its first part, not the digit dropped into whatever part Qt picks.
            setSelectedSection(sectionAt(0));
        }
    }
    QDateEdit::keyPressEvent(event);
}
