#pragma once

#include <QtGlobal>

class QWidget;

// Window positions are kept in twips. Qt's device-independent pixel is 1/96
// inch on every screen, so one pixel is always 15 twips.
inline constexpr int TwipsPerPixel = 15;

inline qint64 PixelsToTwips(int pixels) { return qint64(pixels) * TwipsPerPixel; }
// Nearest pixel; a half goes up.
int TwipsToPixels(qint64 twips);

struct TwipsRect
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
};

// Outer rectangle of a window (frame included) in twips. A window placed with
// MoveWindowTwips and not moved since reports the exact twips it was given,
// not the pixel they were rounded to, so positions handed from window to
// window do not drift.
TwipsRect WindowRectTwips(const QWidget *window);
void MoveWindowTwips(QWidget *window, qint64 left, qint64 top);
qint64 ScreenHeightTwips();
qint64 ScreenWidthTwips();
