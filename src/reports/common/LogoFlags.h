#pragma once

// The logo of the windows that print one: its path box with the chooser, the preview button and
// the found / missing flags, and the preview laid over the window with its close button. A window
// inherits the block (`w.txtLogoJPG`), builds its row and preview where it draws them and wires
// them once.

#include "Controls.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct LogoBlock
{
    QLabel *lblLogoJPG = nullptr;
    QLineEdit *txtLogoJPG = nullptr;
    QPushButton *cmdFindLogoJPG = nullptr;
    QPushButton *cmdShowLogoJPG = nullptr;
    ControlArray<QLabel> imgLogoJPG{QStringLiteral("imgLogoJPG")};
    QLabel *imgShowLogoJPG = nullptr;
    QPushButton *cmdCloseLogoJPG = nullptr;

    // The green flag (index 0) when the file named by the path box exists, the red one (index 1)
    // when it does not, and the preview button enabled only with a file to show.
    void ShowLogoControls() const;
};

// A pair of flags, index 0 "found" and 1 "missing", both hidden in the same place: check marks
// (✔ green, ✘ red) or coloured lights.
enum class FlagLook { Marks, Lights };
void AddFoundFlags(QWidget *parent, ControlArray<QLabel> &flags, const QRect &place, FlagLook look);
void ShowFoundFlags(const ControlArray<QLabel> &flags, bool found);

// Where the logo row stands in its frame (pixels).
struct LogoRowPlaces
{
    QRect label, path, find, show, flags;
};

// "Logo (jpg)", the read-only path box, "..." and "Ver" and the flags. With marks the path is
// navy and the chooser tells what it chooses; with lights the preview button does.
void BuildLogoRow(QWidget *parent, LogoBlock &c, const LogoRowPlaces &at, FlagLook look);
// The hidden picture and its close button, on the window over its frames.
void BuildLogoPreview(QWidget *window, LogoBlock &c, const QRect &picture, const QRect &close, const QString &closeText);

// "Ver" shows the picture in place of the `covered` widgets (hidden in that order, shown again in
// it); a file that is gone or is no picture is refused with `unreadable` and its path, under the
// title `title` gives. The close button or a click on the picture ends the preview.
struct LogoPreviewWiring
{
    QList<QWidget *> covered;
    QString unreadable;
    std::function<QString()> title;
};
void WireLogoPreview(LogoBlock &c, const LogoPreviewWiring &w);

// "..." chooses a .jpg from the folder of the current one and hands it to `accept`.
void WireJpgLogoChooser(QWidget *window, LogoBlock &c, std::function<void(const QString &)> accept);
// A chosen name ending in .jpg (any case) goes into the path box as it is spelled; another is
// refused in the log window. True when it was taken. The flags follow either way.
bool AcceptJpgLogo(QWidget *window, LogoBlock &c, const QString &chosen);
