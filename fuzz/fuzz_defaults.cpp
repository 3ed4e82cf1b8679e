// The defaults files report windows keep in the program folder and read with readers of
// their own: the receipt list's Defs_201.Key, the envelopes' Defs_206.Key and Defs_209.Key,
// the card registration's Defs_509.Key, the RFC check's Defs_ValidaRFC.key, the salary
// notices' Defaults_Rep304.Key, the login's Defs_000.Key and XmlIndex.Key. The same bytes
// are read as each of them, and what a window writes back from what it read reads the same
// (else the next opening shows other options, or another folder).

#include "FuzzMain.h"

#include "CardRecord.h"
#include "EnvelopeDefaults.h"
#include "FixedWidth.h"
#include "Globals.h"
#include "ReceiptXmlSources.h"
#include "Rep201Layout.h"
#include "SalaryNotices.h"
#include "ValidaRfc.h"
#include "frmIngresoUsuario.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
QByteArray fileBytes(const QString &name)
{
    QFile f(AppFile(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList envelopeValues(const EnvelopeOptions &o)
{
    return {o.logoPath, o.altRoot, flag(o.useAltRoot), flag(o.twoPerEmployee), flag(o.extNum5), o.extNum5Title,
            QString::number(o.conceptsPerEnvelope)};
}

// A file read by its window and written back from what was read; gives the values read.
struct Reader
{
    QString file;
    std::function<QStringList()> readAndWrite;
};

QStringList envelope(const QString &file, int lineCount)
{
    const QString path = AppFile(file);
    EnvelopeOptions o;
    if (!ReadEnvelopeDefaults(path, lineCount, o))
        return {};
    WriteEnvelopeDefaults(path, lineCount, o);
    return envelopeValues(o);
}

const std::vector<Reader> &readers()
{
    static const std::vector<Reader> all = {
        {QStringLiteral("Defs_201.Key"),
         [] {
             const QString path = AppFile(QStringLiteral("Defs_201.Key"));
             const rep201::OptionalFlags flags = rep201::ReadDefaults(path);
             rep201::WriteDefaults(path, flags);
             QStringList out;
             for (bool f : flags)
                 out << flag(f);
             return out;
         }},
        {QStringLiteral("Defs_206.Key"), [] { return envelope(QStringLiteral("Defs_206.Key"), kDefaultsLines11); }},
        {QStringLiteral("Defs_209.Key"), [] { return envelope(QStringLiteral("Defs_209.Key"), kDefaultsLines12); }},
        {QStringLiteral("Defs_509.Key"),
         [] {
             const cardreg::RegDefaults d = cardreg::LoadDefaults();
             cardreg::SaveDefaults(d);   // as a run that found employees writes it
             // The numbers as the registration file writes them: a first opening's "0" is "00".
             QStringList out;
             for (int i = 1; i <= 12; ++i)
                 out << (i == 2 || i == 12 ? d[i] : fixedwidth::NumberField(d[i], cardreg::DefaultWidth(i)));
             return out;
         }},
        {QStringLiteral("Defs_ValidaRFC.key"),
         [] {
             const validarfc::Defaults d = validarfc::LoadDefaults();
             validarfc::SaveDefaults(d);
             return QStringList{d.folder, QString::number(d.department), QString::number(d.order)};
         }},
        {QStringLiteral("Defaults_Rep304.Key"),
         [] {
             const salarymods::Defaults d = salarymods::LoadDefaults();
             salarymods::SaveDefaults(d);
             return QStringList{QString::number(d.format), d.guide, d.folder[1], d.folder[2], d.name[1], d.name[2]};
         }},
        {QStringLiteral("Defs_000.Key"),
         [] {
             const QString code = frmIngresoUsuario::LoadLastUserCode();
             frmIngresoUsuario::SaveLastUserCode(code);
             return QStringList{code};
         }},
    };
    return all;
}
} // namespace

void fuzzSetUp()
{
    gAppPath = fuzzFolder();
}

// What each window writes on a first opening and after options were chosen.
std::vector<QByteArray> fuzzSeeds()
{
    gAppPath = fuzzFolder();
    for (const Reader &r : readers())
        QFile::remove(AppFile(r.file));
    std::vector<QByteArray> out;
    for (const Reader &r : readers()) {
        r.readAndWrite();
        out.push_back(fileBytes(r.file));
    }
    rep201::OptionalFlags flags{};
    for (size_t i = 1; i < flags.size(); i += 2)
        flags[i] = true;
    rep201::WriteDefaults(AppFile(QStringLiteral("Defs_201.Key")), flags);
    EnvelopeOptions o;
    o.logoPath = fuzzFolder() + QStringLiteral("/Logotipo Compañía.png");
    o.altRoot = QStringLiteral("\\\\SERVIDOR\\Compac\\Index");
    o.useAltRoot = o.twoPerEmployee = o.extNum5 = true;
    o.extNum5Title = QStringLiteral("núm. de reloj");
    o.conceptsPerEnvelope = 12;
    WriteEnvelopeDefaults(AppFile(QStringLiteral("Defs_209.Key")), kDefaultsLines12, o);
    cardreg::RegDefaults card = cardreg::ParseDefaultsLine(QString(), fuzzFolder());
    for (int i = 1; i <= 11; ++i)
        card[i] = QString::number(i * 7);
    cardreg::SaveDefaults(card);
    validarfc::SaveDefaults({fuzzFolder() + QStringLiteral("/RFC"), 3, 1});
    salarymods::Defaults notices = salarymods::StartingDefaults(fuzzFolder());
    notices.format = 1;
    notices.guide = QStringLiteral("01234");
    salarymods::SaveDefaults(notices);
    frmIngresoUsuario::SaveLastUserCode(QStringLiteral("nómina"));
    for (const QString &file : {QStringLiteral("Defs_201.Key"), QStringLiteral("Defs_209.Key"), QStringLiteral("Defs_509.Key"),
                                QStringLiteral("Defs_ValidaRFC.key"), QStringLiteral("Defaults_Rep304.Key"),
                                QStringLiteral("Defs_000.Key")})
        out.push_back(fileBytes(file));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const Reader &r : readers()) {
        fuzzWriteFile(r.file, bytes);
        const QStringList read = r.readAndWrite();
        if (r.readAndWrite() != read) {
            std::fprintf(stderr, "%s reads otherwise once its window wrote it\n", qPrintable(r.file));
            std::abort();
        }
    }
    fuzzWriteFile(QStringLiteral("XmlIndex.Key"), bytes);
    (void)DefaultXmlRoot();
    return 0;
}
