#include "CheckList.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>

namespace {

constexpr int kFullTextRole = Qt::UserRole + 40;

// Keeps the pressed item's box state from before the view handles the press
// (a press on the box never reaches itemPressed).
class PressedState : public QObject
{
public:
    PressedState(QListWidget *list) : QObject(list), m_list(list), m_viewport(list->viewport())
    {
        m_viewport->installEventFilter(this);
    }
    Qt::CheckState state = Qt::Unchecked;

protected:
    // The viewport is kept from the start: while the list is being destroyed its
    // viewport still sends events, and the list is no longer a list to ask.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched == m_viewport) {
            if (QListWidgetItem *item = m_list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
                state = item->checkState();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget *m_list;
    QObject *m_viewport;
};

} // namespace

void ToggleOnItemClick(QListWidget *list)
{
    auto *pressed = new PressedState(list);
    QObject::connect(list, &QListWidget::itemClicked, pressed, [pressed](QListWidgetItem *item) {
        if (item->checkState() == pressed->state)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void ShowTickedCount(QLabel *label, const QListWidget *list)
{
    int ticked = 0;
    for (int i = 0; i < list->count(); ++i)
        ticked += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
    const QString caption = label->text();
    label->setText(caption.left(caption.indexOf(QLatin1Char('<')) + 1) + QString::number(ticked) + QLatin1Char('>'));
}

void SetFittedItemText(QListWidgetItem *item, const QString &text)
{
    QString shown = text;
    if (QListWidget *list = item->listWidget()) {
        const QStyle *style = list->style();
        const int room = list->width() - 2 * list->frameWidth() - style->pixelMetric(QStyle::PM_ScrollBarExtent)
                         - style->pixelMetric(QStyle::PM_IndicatorWidth) - 16;
        shown = QFontMetrics(list->font()).elidedText(text, Qt::ElideRight, room);
    }
    item->setText(shown);
    item->setData(kFullTextRole, text);
    item->setToolTip(text);
}

QString FullItemText(const QListWidgetItem *item)
{
    const QVariant full = item->data(kFullTextRole);
    return full.isValid() ? full.toString() : item->text();
}
