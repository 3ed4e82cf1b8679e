#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {
constexpr char kTwipsLeft[] = "_twipsLeft";
constexpr char kTwipsTop[] = "_twipsTop";
constexpr char kTwipsPixelPos[] = "_twipsPixelPos";

QScreen *screen()
{
    return QGuiApplication::primaryScreen();
}
} // namespace

int TwipsToPixels(qint64 twips)
{
    return int(std::floor(double(twips) / TwipsPerPixel + 0.5));
}

TwipsRect WindowRectTwips(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    TwipsRect r;
    r.left = PixelsToTwips(frame.x());
    r.top = PixelsToTwips(frame.y());
    r.width = PixelsToTwips(frame.width());
    r.height = PixelsToTwips(frame.height());
    // Still where MoveWindowTwips put it: give back the exact twips.
    const QVariant pixelPos = window->property(kTwipsPixelPos);
    if (pixelPos.isValid() && pixelPos.toPoint() == frame.topLeft()) {
        r.left = window->property(kTwipsLeft).toLongLong();
        r.top = window->property(kTwipsTop).toLongLong();
    }
    return r;
}

void MoveWindowTwips(QWidget *window, qint64 left, qint64 top)
{
    window->move(TwipsToPixels(left), TwipsToPixels(top));
    window->setProperty(kTwipsLeft, left);
    window->setProperty(kTwipsTop, top);
    window->setProperty(kTwipsPixelPos, window->frameGeometry().topLeft());
}

qint64 ScreenHeightTwips()
{
    return screen() ? PixelsToTwips(screen()->geometry().height()) : 0;
}

qint64 ScreenWidthTwips()
{
    return screen() ? PixelsToTwips(screen()->geometry().width()) : 0;
}
