#include "RangeListBlock.h"

#include "Controls.h"
#include "PeriodCascade.h"
#include "WindowBuilding.h"

#include <QListWidget>
#include <QPushButton>

using namespace windowbuilding;

void BuildRangeListButtons(QWidget *parent, int left, int top, RangeListBlock &c, int buttonWidth, int removeLeft)
{
    c.cmdUpdatePer = make<QPushButton>(parent, QStringLiteral("cmdUpdatePer"), tw(left, top, buttonWidth, 360));
    c.cmdUpdatePer->setText(QStringLiteral("Agregar Rango"));
    c.cmdDelPer = make<QPushButton>(parent, QStringLiteral("cmdDelPer"), tw(removeLeft, top, buttonWidth, 360));
    c.cmdDelPer->setText(QStringLiteral("Quitar Rango"));
    // Nothing to remove while a run reads the list.
    SetTag(c.cmdDelPer, QStringLiteral("1"));
}

void BuildRangeListBlock(QWidget *parent, int left, int top, const QRect &list, RangeListBlock &c, int buttonWidth,
                         int removeLeft)
{
    BuildRangeListButtons(parent, left, top, c, buttonWidth, removeLeft);
    c.lstPers = make<QListWidget>(parent, QStringLiteral("lstPers"), tw(list.x(), list.y(), list.width(), list.height()));
}

PeriodRangeList *WireRangeList(QObject *window, PeriodCascade *cascade, RangeListBlock &c,
                               const PeriodRangeList::Options &options, std::function<void()> onChanged)
{
    QPushButton *add = c.cmdUpdatePer;
    QObject::connect(cascade, &PeriodCascade::periodsChanged, window,
                     [add, cascade] { add->setEnabled(cascade->realPeriods()); });
    auto *ranges = new PeriodRangeList(cascade, c.lstPers, c.cmdUpdatePer, c.cmdDelPer, options, window);
    QObject::connect(ranges, &PeriodRangeList::changed, window, std::move(onChanged));
    return ranges;
}
