// The voucher-card window's defaults file (Defs_205.Key in the program folder): any
// bytes are read as its nine lines and normalised as the window shows them.

#include "FuzzMain.h"

#include "Rep205Load.h"

#include <QDir>
#include <QFile>

// Files the window itself writes, from the first opening's to a full one.
std::vector<QByteArray> fuzzSeeds()
{
    std::vector<QByteArray> out;
    rep205::Defaults full;
    full.concepts = QStringLiteral("0001/0032/9999/");
    full.client = QStringLiteral("00001234");
    full.cardField = 3;
    full.edenRed = true;
    full.branch = QStringLiteral("007");
    full.group = QStringLiteral("00012");
    full.edenClient = QStringLiteral("0003");
    full.dispersalSet = true;
    full.company = QStringLiteral("EMPRESA VALES Ñ SA");
    for (const rep205::Defaults &d : {rep205::Defaults{}, full}) {
        const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("seed.Key"));
        rep205::WriteDefaults(path, d);
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.push_back(f.readAll());
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzWriteFile(QStringLiteral("Defs_205.Key"),
                                       QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const rep205::Defaults d = rep205::ReadDefaults(path);
    (void)rep205::DigitsText(d.client, rep205::kClientDigits);
    (void)rep205::DigitsText(d.branch, 3);
    (void)rep205::DigitsText(d.group, 5);
    (void)rep205::DigitsText(d.edenClient, 4);
    (void)rep205::EdenRedHeaderCells({d.branch, d.group, d.edenClient, d.company, d.dispersalSet ? QDate(2025, 11, 30) : QDate()},
                                     1, 1);
    return 0;
}
