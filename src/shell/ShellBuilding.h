#pragma once

// Building the shell's windows: a control made with its constructor's arguments,
// named and placed (a place in pixels, usually TwipsRectPx of its twips).

#include <QRect>
#include <QString>

#include <utility>

template<class T, class... Args>
T *ShellControl(const QString &name, const QRect &geometry, Args &&...args)
{
    auto *w = new T(std::forward<Args>(args)...);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}
