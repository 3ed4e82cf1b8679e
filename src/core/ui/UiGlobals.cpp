// Defined with the window services, which need them without the database;
// the shared module declares the same variables.
#include "UiGlobals.h"

WindowPos gPosMenu{};
WindowPos gPosPicker{};
WindowPos gPosBitaco{};
WindowPos gPosTree{};
WindowPos gPosClsfCEN{};
WindowPos gPosHelp{};
WindowPos gPosLogin{};
WindowPos gPosValidaRFC{};

QString gVersionLabel;
QString gAppPath;
