#pragma once

#include <QRect>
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
// The outer rectangle in pixels with the frame the window system reports now.
QRect WindowFrameGeometry(const QWidget *window);
// Puts the window's outer corner (frame included) at left, top: the same kind
// of rectangle WindowRectTwips reads, also while a window manager is still
// framing a window that has just been shown.
void MoveWindowTwips(QWidget *window, qint64 left, qint64 top);
// The available area (without panels and docks) of the screen on which a
// window put at left, top would lie.
TwipsRect AvailableAreaTwips(const QWidget *window, qint64 left, qint64 top);
// Moves left, top so that a width x height rectangle lies inside the area; a
// rectangle larger than the area keeps its top-left corner inside.
void KeepInsideArea(const TwipsRect &area, qint64 width, qint64 height, qint64 &left, qint64 &top);
// MoveWindowTwips, kept inside the available area of its screen.
void PlaceWindowTwips(QWidget *window, qint64 left, qint64 top);
// WindowRectTwips, except that a window still where PlaceWindowTwips put it gives
// the corner it was asked for: a window only pushed inside the screen hands its
// opener's position back unchanged, so a tall window does not move the opener up
// for the rest of the session. A window the user moved gives where it is.
TwipsRect HandedBackRectTwips(const QWidget *window);
qint64 ScreenHeightTwips();
qint64 ScreenWidthTwips();
