#pragma once

// The ranges a window's number boxes mean, and how a value outside one is refused.

#include <QString>

class QWidget;

// The most days a period range may project: those of a leap year.
inline constexpr int kMaxRangeDays = 366;

// A number box holding a value its meaning does not allow: "name  value  fuera de
// Rango: (range)" under title, and the box gets the focus back to be corrected.
void RefuseOutOfRange(QWidget *box, const QString &name, const QString &value, const QString &range,
                      const QString &title);
