#pragma once

// What the period windows' tests share: typing into an editable combo and leaving it.

#include "WindowHarness.h"

#include <QApplication>
#include <QComboBox>

// Types text into the combo of window w and leaves it with Tab (its check runs).
inline void typeInto(WindowHarness &h, QWidget *w, QComboBox *combo, const QString &text)
{
    QApplication::setActiveWindow(w);
    combo->setFocus();
    WindowHarness::pump();
    combo->setEditText(text);
    h.key(Qt::Key_Tab);
    WindowHarness::pump();
}
