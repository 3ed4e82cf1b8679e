#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QSize>

// Sizes and places given in twips, as the windows were laid out.
QSize TwipsSize(int width, int height);
QRect TwipsRectPx(int left, int top, int width, int height);

// Courier New where installed, else the system's fixed-pitch font.
QFont FixedPitchFont(int pointSize);

// The pictures of the shell, drawn rather than shipped: the main window's
// toolbar (1 to 5), the picker's buttons (one per button index, coloured by
// tab), the two picture buttons of the classification dialog, and the logos.
QPixmap ToolbarPicture(int image);
QPixmap PickerPicture(int buttonIndex);
QPixmap SaveValuePicture();
QPixmap DeleteValuePicture();
QPixmap LogoPicture(const QString &letters, const QColor &colour, int size);
