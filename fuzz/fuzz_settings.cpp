// The settings file (Vireldo.set in the program folder): any bytes are read as its lines
// and turned into the connection string without a crash.

#include "FuzzMain.h"

#include "Database.h"
#include "Globals.h"
#include "Settings.h"

#include <QFile>

void fuzzSetUp()
{
    gAppPath = fuzzFolder();
}

// Files the program itself writes, from empty to odd values.
std::vector<QByteArray> fuzzSeeds()
{
    gAppPath = fuzzFolder();
    std::vector<QByteArray> out;
    const struct { const char *instance, *user, *password; int provider; } cases[] = {
        {"SERVIDOR\\COMPAC", "sa", "secreto", 0}, {"", "", "", 2}, {"HOST\\INST;Trusted=yes", "us=er", "p;w'd\"", 1},
        {"sqlite:demo", "ñandú", "€uro", 2}};
    for (const auto &c : cases) {
        if (!WriteSettingsFile(QString::fromUtf8(c.instance), QString::fromUtf8(c.user), QString::fromUtf8(c.password), c.provider))
            continue;
        QFile f(AppFile(QString::fromLatin1(kSettingsFileName)));
        if (f.open(QIODevice::ReadOnly))
            out.push_back(f.readAll());
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzWriteFile(QString::fromLatin1(kSettingsFileName), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ReadSettingsFile();
    (void)BuildConnectionString(gSqlInstance, gSqlUser, gSqlPassword, gSqlProvider);
    (void)CodeSettingText(gSqlPassword, false);
    return 0;
}
