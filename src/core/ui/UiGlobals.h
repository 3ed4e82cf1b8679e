#pragma once

#include <QString>
#include <QVersionNumber>

#include <array>

// Module variables the window services need. They are part of the shared
// state (the shared module declares them too) and are defined here, so that
// the window services build without the database layer.

// Left, Top, Height and Width in twips of the window that opens a child of
// one kind, in elements 1 to 4; element 0 is not used.
using WindowPos = std::array<qint32, 5>;

extern WindowPos gPosMenu;      // main window -> settings, company chooser, picker, about box
extern WindowPos gPosPicker;    // picker -> every report window
extern WindowPos gPosBitaco;    // any window -> log window
extern WindowPos gPosTree;      // report window, RFC validation -> folder chooser
extern WindowPos gPosClsfCEN;   // report window -> classification dialog
extern WindowPos gPosHelp;      // vacation loader -> help picture
extern WindowPos gPosLogin;     // company chooser -> login window
extern WindowPos gPosValidaRFC; // human-resources sheet -> RFC validation window

extern QString gVersionLabel;       // version text shown in captions ("5.2")
extern QVersionNumber gAppVersion;  // the program's major.minor.revision
extern QString gAppPath;            // the program folder: settings, defaults, animations
