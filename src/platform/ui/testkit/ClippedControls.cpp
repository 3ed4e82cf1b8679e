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
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            if (list->horizontalScrollBar()->maximum() > 0)
                found << QStringLiteral("%1 needs a horizontal scroll bar").arg(nameOf(list));
        }
    }
    return found;
}
