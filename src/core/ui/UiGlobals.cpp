#include "UiGlobals.h"

#include <QCoreApplication>

WindowPos gPosMenu{};
WindowPos gPosPicker{};
WindowPos gPosBitaco{};
WindowPos gPosTree{};
WindowPos gPosClsfCEN{};
WindowPos gPosHelp{};
WindowPos gPosLogin{};
WindowPos gPosValidaRFC{};

QString gVersionLabel;
QVersionNumber gAppVersion = QVersionNumber::fromString(QStringLiteral(VIRELDO_VERSION));
QString gAppPath;
