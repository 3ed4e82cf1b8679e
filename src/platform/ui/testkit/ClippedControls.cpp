#include "ClippedControls.h"

#include "Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextDocument>

namespace {

QString nameOf(const QWidget *w)
{
    QString key = ControlKey(w);
    if (key.isEmpty()) {
        const auto *label = qobject_cast<const QLabel *>(w);
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        key = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                              label ? label->text() : button ? button->text() : QString());
    }
    return key;
}

// Parts of composite widgets (a combo's line, a scroll area's bars and
// viewport, a tab widget's bar) are laid out by the widget itself.
bool isOwnPart(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QStackedWidget *>(w->parentWidget());
}

int textWidth(const QWidget *w, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

} // namespace

QRect DrawnRect(const QWidget *w)
{
    const QRect r = w->geometry();
    const auto *label = qobject_cast<const QLabel *>(w);
    const bool check = qobject_cast<const QCheckBox *>(w), option = qobject_cast<const QRadioButton *>(w);
    if (check || option) {
        // The box, then the caption from where the style starts the contents.
        const auto *button = static_cast<const QAbstractButton *>(w);
        QStyleOptionButton look;
        look.initFrom(button);
        look.text = button->text();
        const QRect contents = button->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                               &look, button);
        const int width = button->text().isEmpty() ? contents.left() : contents.left() + textWidth(button, button->text()) + 2;
        return QRect(r.x(), r.y(), qMin(r.width(), width), r.height());
    }
    if (!label || label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
        return r;
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const int width = qMin(r.width(), label->sizeHint().width());
    if (align & Qt::AlignRight)
        return QRect(r.right() + 1 - width, r.y(), width, r.height());
    if (align & Qt::AlignHCenter)
        return QRect(r.x() + (r.width() - width) / 2, r.y(), width, r.height());
    return QRect(r.x(), r.y(), width, r.height());
}

namespace {

// Room a control keeps from the border of the frame it lies in.
constexpr int kFrameMargin = 4;

} // namespace

int ComboTextRoom(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 4;
}

QStringList ClippedControls(const QWidget *window)
{
    QStringList found;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window) || w->isWindow() || isOwnPart(w))
            continue;
        const QWidget *parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            found << QStringLiteral("%1 reaches past %2 (%3,%4 %5x%6 in %7x%8)")
                         .arg(nameOf(w), nameOf(parent))
                         .arg(w->x())
                         .arg(w->y())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(parent->width())
                         .arg(parent->height());
        // A control inside a drawn frame keeps clear of its border: what it draws (a caption
        // and its box, not the empty rest of its rectangle) stays 60 twips (4 px) inside.
        if (const auto *box = qobject_cast<const QGroupBox *>(parent); box && !box->isFlat()) {
            const QRect r = DrawnRect(w);
            const int least = qMin(qMin(r.left(), box->width() - 1 - r.right()), box->height() - 1 - r.bottom());
            if (least < kFrameMargin)
                found << QStringLiteral("%1 touches the border of %2 (%3 px from it, %4,%5 %6x%7 in %8x%9)")
                             .arg(nameOf(w), nameOf(box))
                             .arg(least)
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(box->width())
                             .arg(box->height());
        }
        // A frame inside a captioned frame starts below the caption, or its border cuts across it.
        const auto *outer = qobject_cast<const QGroupBox *>(parent);
        if (qobject_cast<QGroupBox *>(w) && outer && !outer->title().trimmed().isEmpty() && w->y() < outer->fontMetrics().height())
            found << QStringLiteral("%1 crosses the caption of %2 (top %3, caption %4 px high)")
                         .arg(nameOf(w), nameOf(outer))
                         .arg(w->y())
                         .arg(outer->fontMetrics().height());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            if (textWidth(label, label->text()) > room)
                found << QStringLiteral("%1 cut: needs %2 px, has %3").arg(nameOf(label)).arg(textWidth(label, label->text())).arg(room);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty() || !(qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w)
                                              || qobject_cast<QRadioButton *>(w)))
                continue;
            // A check or option button needs its box beside the caption.
            const int box = qobject_cast<QPushButton *>(w) ? 4 : 20;
            const int needs = textWidth(button, button->text()) + box;
            if (needs > button->width())
                found << QStringLiteral("%1 cut: needs %2 px, has %3").arg(nameOf(button)).arg(needs).arg(button->width());
        } else if (auto *table = qobject_cast<QTableView *>(w)) {
            for (int c = 0; c < table->model()->columnCount(); ++c) {
                if (table->isColumnHidden(c))
                    continue;
                const int needs = qMax(static_cast<QAbstractItemView *>(table)->sizeHintForColumn(c), table->horizontalHeader()->sectionSizeHint(c));
                if (needs > table->columnWidth(c))
                    found << QStringLiteral("%1 column %2 cut: needs %3 px, has %4")
                                 .arg(nameOf(table))
                                 .arg(c)
                                 .arg(needs)
                                 .arg(table->columnWidth(c));
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The clerk may choose any item: the widest one shows whole in the closed box.
            int widest = -1;
            for (int i = 0; i < combo->count(); ++i)
                if (widest < 0 || textWidth(combo, combo->itemText(i)) > textWidth(combo, combo->itemText(widest)))
                    widest = i;
            if (widest >= 0 && textWidth(combo, combo->itemText(widest)) > ComboTextRoom(combo))
                found << QStringLiteral("%1 cuts \"%2\": needs %3 px, has %4")
                             .arg(nameOf(combo), combo->itemText(widest))
                             .arg(textWidth(combo, combo->itemText(widest)))
                             .arg(ComboTextRoom(combo));
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            if (list->horizontalScrollBar()->maximum() > 0)
                found << QStringLiteral("%1 needs a horizontal scroll bar").arg(nameOf(list));
        }
    }
    return found;
}

QStringList FootOutOfLine(const QWidget *window)
{
    QStringList found;
    const auto *company = window->findChild<QGroupBox *>(QStringLiteral("fraCompany"), Qt::FindDirectChildrenOnly);
    if (!company || !company->isVisibleTo(window))
        return found;
    const QRect frame = company->geometry();
    const int margin = frame.left();
    // The frame's end: the window's edge, or the nearest control beside it in its rows.
    int end = window->width();
    for (const QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != company && w->isVisibleTo(window) && !w->isWindow() && w->x() > frame.left()
            && w->y() <= frame.bottom() && w->geometry().bottom() >= frame.top())
            end = qMin(end, w->x());
    if (qAbs(end - margin - (frame.right() + 1)) > 1)
        found << QStringLiteral("fraCompany ends at %1 px, %2 px before %3 (its left margin is %4)")
                     .arg(frame.right() + 1)
                     .arg(end - frame.right() - 1)
                     .arg(end == window->width() ? QStringLiteral("the window's edge") : QStringLiteral("what stands beside it"))
                     .arg(margin);
    for (const QPushButton *exit : window->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (exit->isVisibleTo(window) && exit->text() == QStringLiteral("Salir")
            && qAbs(frame.right() - margin - exit->geometry().right()) > 1)
            found << QStringLiteral("%1 \"Salir\" ends at %2 px, the company frame at %3 (margin %4)")
                         .arg(nameOf(exit))
                         .arg(exit->geometry().right() + 1)
                         .arg(frame.right() + 1)
                         .arg(margin);
    return found;
}
