#pragma once

#include <QStringList>

class QWidget;

// What of a window's contents the user cannot see whole, one line each:
// a control reaching past its container, a frame across its outer frame's
// caption, a caption longer than its label or
// button, a list that needs a horizontal scroll bar, a grid column narrower
// than what it shows. Only controls currently shown are looked at (show a
// tab's page to look at it). Empty when everything shows.
QStringList ClippedControls(const QWidget *window);

// Fails the test with the list of what is cut.
#define QVERIFY_NOTHING_CLIPPED(window)                                                                            \
    do {                                                                                                           \
        const QStringList clipped_ = ClippedControls(window);                                                     \
        QVERIFY2(clipped_.isEmpty(), qPrintable(clipped_.join(QLatin1Char('\n'))));                              \
    } while (false)
