#include "Globals.h"

#include "FormBehaviour.h"
#include "WholeFile.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>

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

QString FolderWriteProblem(const QString &folder)
{
    // A file made and removed again: only that says whether the folder takes one (permissions,
    // a read-only disk or share, the system administrator's rules).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vireldo-XXXXXX.tmp")));
    errno = 0;
    if (probe.open())
        return QString();
    // In the clerk's language, as the saves say it; the system's own text is English.
    return files::writeFailureReason(folder, errno);
}

QString DefaultOutputFolder()
{
    if (FolderWriteProblem(gAppPath).isEmpty())
        return gAppPath;
    const QString reports = AppFile(QStringLiteral("Reportes"));
    return FolderWriteProblem(reports).isEmpty() ? reports : gAppPath;
}

HourglassScope::HourglassScope()
{
    SetHourglass(true);
}

HourglassScope::~HourglassScope()
{
    SetHourglass(false);
}
