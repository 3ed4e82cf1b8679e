#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
constexpr char kTwipsLeft[] = "_twipsLeft";
constexpr char kTwipsTop[] = "_twipsTop";
constexpr char kTwipsPixelPos[] = "_twipsPixelPos";
// Frame corner before a move that the window system has not confirmed yet.
constexpr char kTwipsPendingFrom[] = "_twipsPendingFrom";
// Where PlaceWindowTwips was asked to put the window, before keeping it inside the screen.
constexpr char kTwipsAsked[] = "_twipsAsked";

QScreen *screen()
{
    return QGuiApplication::primaryScreen();
}

// Forgets the pending move once the window system has reported where the
// window went. Q_OBJECT so that findChild tells it from the window's controls.
class MoveWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            watched->setProperty(kTwipsPendingFrom, QVariant());
        return false;
    }
};

void watchMoves(QWidget *window)
{
    if (!window->findChild<MoveWatch *>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new MoveWatch(window));
}

QWindow *handleOf(const QWidget *window)
{
    return window->isWindow() && window->testAttribute(Qt::WA_WState_Created) ? window->windowHandle() : nullptr;
}

// The last frame a window manager put around one of our windows. A window
// whose frame is not there yet will most likely get one of the same size.
QMargins gLastFrame;

// The frame as the window system knows it now. The widget keeps the frame
// size it learnt when last placed, which a hide and show (the window manager
// takes the frame off and puts it back) leaves stale.
QMargins frameMargins(const QWidget *window)
{
    if (QWindow *handle = handleOf(window)) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull())
            gLastFrame = m;
        return m;
    }
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The window system has not told yet how large the frame is: the window was
// just shown and a window manager is still putting its frame around it.
bool frameStillUnknown(const QWidget *window)
{
    return !(window->windowFlags() & Qt::FramelessWindowHint) && frameMargins(window).isNull();
}
} // namespace

int TwipsToPixels(qint64 twips)
{
    return int(std::floor(double(twips) / TwipsPerPixel + 0.5));
}

QRect WindowFrameGeometry(const QWidget *window)
{
    if (!handleOf(window))
        return window->frameGeometry();
    return window->geometry().marginsAdded(frameMargins(window));
}

TwipsRect WindowRectTwips(const QWidget *window)
{
    const QRect frame = WindowFrameGeometry(window);
    TwipsRect r;
    r.left = PixelsToTwips(frame.x());
    r.top = PixelsToTwips(frame.y());
    r.width = PixelsToTwips(frame.width());
    r.height = PixelsToTwips(frame.height());
    // Still where MoveWindowTwips put it, or the move is not confirmed yet:
    // give back the exact twips.
    const QVariant pixelPos = window->property(kTwipsPixelPos);
    const QVariant pendingFrom = window->property(kTwipsPendingFrom);
    if (pixelPos.isValid()
        && (pixelPos.toPoint() == frame.topLeft() || (pendingFrom.isValid() && pendingFrom.toPoint() == frame.topLeft()))) {
        r.left = window->property(kTwipsLeft).toLongLong();
        r.top = window->property(kTwipsTop).toLongLong();
    }
    return r;
}

void MoveWindowTwips(QWidget *window, qint64 left, qint64 top)
{
    const QPoint target(TwipsToPixels(left), TwipsToPixels(top));
    window->setProperty(kTwipsLeft, left);
    window->setProperty(kTwipsTop, top);
    window->setProperty(kTwipsPixelPos, target);
    window->setProperty(kTwipsPendingFrom, QVariant());
    window->setProperty(kTwipsAsked, QVariant());
    QWindow *handle = handleOf(window);
    if (!handle) {
        // Not created yet: Qt takes this as the frame's corner.
        window->move(target);
        return;
    }
    if (window->isVisible() && !frameStillUnknown(window)) {
        // The client area goes where the frame leaves it.
        const QMargins m = frameMargins(window);
        window->setGeometry(QRect(target + QPoint(m.left(), m.top()), window->size()));
        return;
    }
    // Placing the client area here would put the frame that comes later above
    // and left of the wanted corner, and every hand-over would creep upward.
    // Ask for the frame's corner: the window system puts the frame there once
    // it has one.
    const QPoint from = WindowFrameGeometry(window).topLeft();
    if (from != target) {
        watchMoves(window);
        window->setProperty(kTwipsPendingFrom, from);
    }
    window->setAttribute(Qt::WA_Moved);
    handle->setFramePosition(target);
}

TwipsRect AvailableAreaTwips(const QWidget *window, qint64 left, qint64 top)
{
    const TwipsRect r = WindowRectTwips(window);
    const QPoint centre(TwipsToPixels(left + r.width / 2), TwipsToPixels(top + r.height / 2));
    QScreen *s = QGuiApplication::screenAt(centre);
    if (!s)
        s = window->screen();
    if (!s)
        s = screen();
    TwipsRect area;
    if (!s)
        return area;
    const QRect a = s->availableGeometry();
    area.left = PixelsToTwips(a.x());
    area.top = PixelsToTwips(a.y());
    area.width = PixelsToTwips(a.width());
    area.height = PixelsToTwips(a.height());
    return area;
}

void KeepInsideArea(const TwipsRect &area, qint64 width, qint64 height, qint64 &left, qint64 &top)
{
    if (area.width <= 0 || area.height <= 0)
        return;
    // A window larger than the area keeps its top-left corner (its title bar) inside.
    left = std::max(area.left, std::min(left, area.left + area.width - width));
    top = std::max(area.top, std::min(top, area.top + area.height - height));
}

void PlaceWindowTwips(QWidget *window, qint64 left, qint64 top)
{
    TwipsRect r = WindowRectTwips(window);
    // Kept inside with the frame it is about to get, or its bottom and right
    // edges end off the screen by the title bar's height and the borders.
    if (frameStillUnknown(window)) {
        r.width += PixelsToTwips(gLastFrame.left() + gLastFrame.right());
        r.height += PixelsToTwips(gLastFrame.top() + gLastFrame.bottom());
    }
    const QPoint asked{int(left), int(top)};
    KeepInsideArea(AvailableAreaTwips(window, left, top), r.width, r.height, left, top);
    MoveWindowTwips(window, left, top);
    window->setProperty(kTwipsAsked, asked);
}

TwipsRect HandedBackRectTwips(const QWidget *window)
{
    TwipsRect r = WindowRectTwips(window);
    const QVariant asked = window->property(kTwipsAsked);
    if (asked.isValid() && r.left == window->property(kTwipsLeft).toLongLong()
        && r.top == window->property(kTwipsTop).toLongLong()) {
        r.left = asked.toPoint().x();
        r.top = asked.toPoint().y();
    }
    return r;
}

qint64 ScreenHeightTwips()
{
    return screen() ? PixelsToTwips(screen()->geometry().height()) : 0;
}

qint64 ScreenWidthTwips()
{
    return screen() ? PixelsToTwips(screen()->geometry().width()) : 0;
}

#include "Twips.moc"
