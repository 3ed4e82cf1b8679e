#include "Globals.h"

#include "FormBehaviour.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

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

bool FolderTakesFiles(const QString &folder)
{
    // Only a file made (and removed again) tells: permissions, a read-only disk or share and the
    // administrator's rules all refuse it alike.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vireldo-XXXXXX.tmp")));
    return QFileInfo(folder).isDir() && probe.open();
}

QString DefaultOutputFolder()
{
    if (FolderTakesFiles(gAppPath))
        return gAppPath;
    const QString reports = AppFile(QStringLiteral("Reportes"));
    return FolderTakesFiles(reports) ? reports : gAppPath;
}

HourglassScope::HourglassScope()
{
    SetHourglass(true);
}

HourglassScope::~HourglassScope()
{
    SetHourglass(false);
}
