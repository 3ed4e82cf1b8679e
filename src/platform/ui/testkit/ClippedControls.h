#pragma once

#include <QStringList>

class QComboBox;
class QRect;
class QWidget;

// What of a window's contents the user cannot see whole, one line each:
// a control reaching past its container, a frame across its outer frame's
// caption, a caption longer than its label or button, a combo box item wider
// than the closed box shows, a control whose drawn part comes within 4 px of
// its frame's border, a list that needs a horizontal scroll bar, a grid column
// narrower than what it shows. Only controls currently shown are looked at
// (show a tab's page to look at it). Empty when everything shows.
QStringList ClippedControls(const QWidget *window);

// The width a closed combo box shows of its chosen item's text: its text field between the
// frame and the arrow, less the 2 px a side the field keeps (the line edit of an editable
// box, the label's inset of one that is not).
int ComboTextRoom(const QComboBox *combo);

// The part of a control's rectangle it draws on, in its parent: the box and caption of a
// check or option button, a label's caption where its alignment puts it, the whole rectangle
// of anything else.
QRect DrawnRect(const QWidget *control);

// Fails the test with the list of what is cut.
#define QVERIFY_NOTHING_CLIPPED(window)                                                                            \
    do {                                                                                                           \
        const QStringList clipped_ = ClippedControls(window);                                                     \
        QVERIFY2(clipped_.isEmpty(), qPrintable(clipped_.join(QLatin1Char('\n'))));                              \
    } while (false)

// The foot of a report window out of line with the others', one line each: the company
// frame ("fraCompany") keeps the window's margin (its own left one) at its right end too,
// before the window's edge or before what stands beside it, and "Salir" ends that margin
// within the frame. Empty for a window without that frame.
QStringList FootOutOfLine(const QWidget *window);

#define QVERIFY_FOOT_IN_LINE(window)                                                                               \
    do {                                                                                                           \
        const QStringList misplaced_ = FootOutOfLine(window);                                                     \
        QVERIFY2(misplaced_.isEmpty(), qPrintable(misplaced_.join(QLatin1Char('\n'))));                          \
    } while (false)
