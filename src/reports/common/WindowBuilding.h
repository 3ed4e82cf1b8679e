#pragma once

#include "Controls.h"
#include "Twips.h"

#include <QLabel>
#include <QPushButton>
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

// The control given back tagged "1": one of those a run disables.
template<class T>
T *tagged(T *control)
{
    SetTag(control, QStringLiteral("1"));
    return control;
}

// A "..." button that opens a chooser (a folder, a file), named and placed.
inline QPushButton *browseButton(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *b = make<QPushButton>(parent, name, geometry);
    b->setText(QStringLiteral("..."));
    return b;
}

} // namespace windowbuilding
