#include "Globals.h"

#include "FormBehaviour.h"

#include <QDir>

sql::Connection gCnn;
bool gConnected = false;
QString gSqlInstance;
QString gSqlUser;
QString gSqlPassword;
quint8 gSqlProvider = 2;
QString gSqlHost;
std::array<QString, 9> gSettingLines;
std::array<QString, 4> gSettingLabels;
QString gFilePath;

QString gCompanyDb;
QString gCompanyName;
QString gCompanyGuid;
bool gHasDocDb = false;
QString gUserName;
QString gUserCompanies;
sql::Recordset gRsCompanies;
QString gSql;

QString gRepMode;
bool gAbort = false;
QDate gRefDate(1899, 12, 30);
QString gStrTmp;
QString gPickerMask;
QString gBitacoTitle;
QString gBitacoText;
bool gBitacoInfo = false;
QString gTreeTitle;
QString gTreePath;
QString gHelpTitle;
QString gHelpPicture;


QString AppFile(const QString &name)
{
    return QDir(gAppPath).filePath(name);
}

HourglassScope::HourglassScope()
{
    SetHourglass(true);
}

HourglassScope::~HourglassScope()
{
    SetHourglass(false);
}
