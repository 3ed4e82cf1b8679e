#pragma once

#include "Twips.h"

#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

// Building a report window from its layout in twips.
namespace windowbuilding {

inline QRect tw(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// A control of the given name (none for elements of a control array) and place.
template<class T>
T *make(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *w = new T(parent);
    if (!name.isEmpty())
        w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

inline QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *l = make<QLabel>(parent, name, geometry);
    l->setText(text);
    return l;
}

} // namespace windowbuilding
