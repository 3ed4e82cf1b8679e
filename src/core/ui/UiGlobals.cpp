// Definitions used while the shared module is not built; once it is, it
// defines these and this file is left out (see CMakeLists.txt).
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
