#include "ShellPictures.h"

#include "Twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>

QSize TwipsSize(int width, int height)
{
    return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

QRect TwipsRectPx(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QFont FixedPitchFont(int pointSize)
{
    // The family is looked up once: matching a missing family asks the font
    // database again each time, and every log window opens with this font.
    static const QString family = [] {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        if (QFontInfo(font).fixedPitch())
            return font.family();
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    QFont font(family, pointSize);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

namespace {

// A square transparent picture of size pixels, drawn antialiased by draw.
QPixmap picture(int size, const std::function<void(QPainter &)> &draw)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    p.end();
    return pm;
}

// Gear: settings.
void drawGear(QPainter &p, int s)
{
    const QPointF c(s / 2.0, s / 2.0);
    p.setBrush(QColor(0x60, 0x70, 0x80));
    p.setPen(QPen(QColor(0x30, 0x38, 0x40), 1));
    QPolygonF teeth;
    const int n = 8;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = i * M_PI / n;
        const double r = (i % 2 == 0) ? s * 0.46 : s * 0.34;
        teeth << QPointF(c.x() + r * std::cos(a - M_PI / (2 * n)), c.y() + r * std::sin(a - M_PI / (2 * n)))
              << QPointF(c.x() + r * std::cos(a + M_PI / (2 * n)), c.y() + r * std::sin(a + M_PI / (2 * n)));
    }
    p.drawPolygon(teeth);
    p.setBrush(QColor(0xF0, 0xF0, 0xF0));
    p.drawEllipse(c, s * 0.14, s * 0.14);
}

// Building: company.
void drawBuilding(QPainter &p, int s)
{
    p.setPen(QPen(QColor(0x40, 0x30, 0x20), 1));
    p.setBrush(QColor(0xC8, 0x8C, 0x50));
    p.drawRect(QRectF(s * 0.2, s * 0.15, s * 0.6, s * 0.75));
    p.setBrush(QColor(0xFF, 0xF4, 0xC0));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(s * (0.27 + col * 0.17), s * (0.22 + row * 0.15), s * 0.1, s * 0.09));
}

// Sheet with bars: reports.
void drawReport(QPainter &p, int s)
{
    p.setPen(QPen(QColor(0x20, 0x50, 0x20), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.18, s * 0.1, s * 0.64, s * 0.8));
    p.setBrush(QColor(0x2E, 0x8B, 0x57));
    const double heights[] = {0.25, 0.45, 0.35, 0.6};
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(s * (0.26 + i * 0.13), s * (0.82 - heights[i]), s * 0.09, s * heights[i]));
}

// "i" in a circle: about.
void drawInfo(QPainter &p, int s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x5A, 0xB4));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s * 0.5, s * 0.3), s * 0.07, s * 0.07);
    p.drawRect(QRectF(s * 0.44, s * 0.42, s * 0.12, s * 0.34));
}

// Door with an arrow: exit.
void drawExit(QPainter &p, int s)
{
    p.setPen(QPen(QColor(0x50, 0x20, 0x20), 1));
    p.setBrush(QColor(0xA0, 0x52, 0x2D));
    p.drawRect(QRectF(s * 0.15, s * 0.1, s * 0.45, s * 0.8));
    p.setPen(QPen(QColor(0xC0, 0x10, 0x10), s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.45, s * 0.5), QPointF(s * 0.88, s * 0.5));
    p.drawLine(QPointF(s * 0.88, s * 0.5), QPointF(s * 0.74, s * 0.36));
    p.drawLine(QPointF(s * 0.88, s * 0.5), QPointF(s * 0.74, s * 0.64));
}

} // namespace

QPixmap ToolbarPicture(int image)
{
    const int s = 32;
    return picture(s, [image](QPainter &p) {
        switch (image) {
        case 1: drawGear(p, s); break;
        case 2: drawBuilding(p, s); break;
        case 3: drawReport(p, s); break;
        case 4: drawInfo(p, s); break;
        default: drawExit(p, s); break;
        }
    });
}

QPixmap PickerPicture(int buttonIndex)
{
    // One colour per tab; the picture is a small sheet with the button's number.
    static const QColor tabColours[] = {QColor(0x2E, 0x6D, 0xB4), QColor(0x2E, 0x8B, 0x57),
                                        QColor(0xC0, 0x7A, 0x10), QColor(0x8E, 0x3B, 0x8E),
                                        QColor(0x9A, 0x30, 0x30)};
    const int s = 36;
    const QColor colour = tabColours[qBound(0, buttonIndex / 16, 4)];
    return picture(s, [&](QPainter &p) {
        p.setPen(QPen(colour.darker(150), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.15, s * 0.05, s * 0.7, s * 0.9));
        p.setBrush(colour);
        p.drawRect(QRectF(s * 0.15, s * 0.05, s * 0.7, s * 0.28));
        p.setPen(QPen(colour.lighter(130), 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(s * 0.25, s * (0.48 + i * 0.14)), QPointF(s * 0.75, s * (0.48 + i * 0.14)));
        QFont f = p.font();
        f.setPixelSize(int(s * 0.22));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(s * 0.15, s * 0.05, s * 0.7, s * 0.28), Qt::AlignCenter, QString::number(buttonIndex % 16 + 1));
    });
}

QPixmap SaveValuePicture()
{
    return picture(20, [](QPainter &p) {
        p.setPen(QPen(QColor(0x10, 0x80, 0x10), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8, 15), QPointF(16, 5)}));
    });
}

QPixmap DeleteValuePicture()
{
    return picture(20, [](QPainter &p) {
        p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
    });
}

QPixmap LogoPicture(const QString &letters, const QColor &colour, int size)
{
    return picture(size, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.2, size * 0.2);
        QFont f = p.font();
        f.setPixelSize(int(size * 0.42));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, letters);
    });
}
