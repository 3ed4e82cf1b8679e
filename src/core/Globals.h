#pragma once

// The shared state through which the windows talk to one another.

#include "Connection.h"

#include <QDate>
#include <QString>

#include <array>

// Left, Top, Height, Width in twips of the window that opened a child, at [1]..[4].
using WindowPos = std::array<qint32, 5>;

// Connection and settings
extern sql::Connection gCnn;
extern bool gConnected;
extern QString gSqlInstance;
extern QString gSqlUser;
extern QString gSqlPassword;
extern quint8 gSqlProvider;   // 1 SQLNCLI, 2 SQLNCLI10, 3 SQLNCLI11
extern QString gSqlHost;
extern std::array<QString, 9> gSettingLines;    // [1]..[8]
extern std::array<QString, 4> gSettingLabels;   // [1]..[3]
extern QString gFilePath;

// The program folder: settings, defaults and work files live here.
extern QString gAppPath;

// Company and user
extern QString gCompanyDb;
extern QString gCompanyName;
extern QString gCompanyGuid;
extern bool gHasDocDb;
extern QString gUserName;
extern QString gUserCompanies;
extern sql::Recordset gRsCompanies;
extern QString gSql;

// Run state and dialog hand-over
extern QString gVersionLabel;
extern QString gRepMode;
extern bool gAbort;
extern QDate gRefDate;
extern QString gStrTmp;
extern QString gPickerMask;
extern QString gBitacoTitle;
extern QString gBitacoText;
extern bool gBitacoInfo;
extern QString gTreeTitle;
extern QString gTreePath;
extern QString gHelpTitle;
extern QString gHelpPicture;   // path of the picture to show

extern WindowPos gPosMenu;
extern WindowPos gPosPicker;
extern WindowPos gPosBitaco;
extern WindowPos gPosTree;
extern WindowPos gPosClsfCEN;
extern WindowPos gPosHelp;
extern WindowPos gPosLogin;
extern WindowPos gPosValidaRFC;

// A path in the program folder.
QString AppFile(const QString &name);

// The hourglass for the length of a scope; the default pointer afterwards, also
// when the scope is left by an error.
struct HourglassScope {
    HourglassScope();
    ~HourglassScope();
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;
};
