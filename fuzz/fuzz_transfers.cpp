// The bank transfer window's defaults file (Defaults_Transfers.Key in the program folder):
// any bytes are read as the eight banks' lines and the last bank, and the file the opening
// writes back is read the same at the next opening.

#include "FuzzMain.h"

#include "Globals.h"
#include "TransferFiles.h"

#include <QFile>

#include <cstdlib>

namespace {
const QString kCompany = QStringLiteral("Industrias Demostración del Bajío, S.A. de C.V.");

QByteArray fileBytes()
{
    QFile f(transfers::DefaultsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void fuzzSetUp()
{
    gAppPath = fuzzFolder();
}

// The file of a first opening, and after runs of every bank with their own values.
std::vector<QByteArray> fuzzSeeds()
{
    using namespace transfers;
    gAppPath = fuzzFolder();
    QFile::remove(DefaultsPath());
    TransferDefaults d = LoadDefaults(kCompany);
    std::vector<QByteArray> out{fileBytes()};
    d.lastFileNumber = QStringLiteral("7");
    d.issuer = QStringLiteral("123");
    d.bajioAccount = QStringLiteral("12345678901234567890");
    d.bajioGroup = QStringLiteral("123");
    d.bajioLetter = QStringLiteral("D");
    d.banamex = {QString(), QStringLiteral("000123456789"), QStringLiteral("1234567"), QStringLiteral("NÓMINA QUINCENAL"),
                 QStringLiteral("0123"), QStringLiteral("002"), QStringLiteral("EMPRESA")};
    d.santander = {QString(), QStringLiteral("65501234567"), QStringLiteral("PAGOS")};
    d.jpm = {QString(), QStringLiteral("000111222333"), QStringLiteral("CLI01"), QStringLiteral("jpmspei"), QStringLiteral("1.0")};
    d.folder[3] = fuzzFolder() + QStringLiteral("/Bancos Ñ");
    for (int bank = Banorte; bank <= JPMorgan; ++bank)
        SaveDefaults(d, bank);
    out.push_back(fileBytes());
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace transfers;
    fuzzWriteFile(QStringLiteral("Defaults_Transfers.Key"), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const TransferDefaults first = LoadDefaults(kCompany);
    const QByteArray written = fileBytes();
    // The next opening reads what this one wrote and writes it again unchanged.
    const TransferDefaults next = LoadDefaults(kCompany);
    if (fileBytes() != written || next.folder != first.folder || next.lastBank != first.lastBank)
        std::abort();
    (void)NextFileNumber(first.lastFileNumber);
    SaveDefaults(first, first.lastBank);
    return 0;
}
