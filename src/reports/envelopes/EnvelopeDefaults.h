#pragma once

// The envelope windows' remembered options and the tax authority's catalogues they print.

#include <QString>
#include <QStringList>

#include <optional>

// One catalogue of nomGenerales held in memory: element 0 the fixed-width codes each followed
// by "/", element i the description of the i-th code.
class SATCatalogList
{
public:
    explicit SATCatalogList(int width = 3) : m_width(width) {}
    int width() const { return m_width; }
    // The fixed-width code of a key: upper case, trimmed, zero-padded, its last `width` characters.
    QString code(const QString &key) const;
    void add(const QString &key, const QString &description);
    // The description of a key; none when the key is not in the catalogue.
    std::optional<QString> describe(const QString &key) const;
    const QStringList &elements() const { return m_elements; }

private:
    int m_width;
    QStringList m_elements{QString()};
};

// A key read from a receipt followed by a blank and its description; the key alone, as read,
// when there is no list or the key is not in it. trimmedKey: the key is trimmed before the
// description (the 1.1 envelope), else kept as read (the 1.2 one).
QString KeyWithDescription(const QString &key, const SATCatalogList *list, bool trimmedKey);

enum class SATCatalog { RegimeTypes, PaymentForms, PaymentPeriodicities, WorkingDayTypes };

// Reads one catalogue from nomGenerales through gCnn.
SATCatalogList LoadSATCatalog(SATCatalog which);

struct EnvelopeOptions
{
    QString logoPath;          // kept as typed: paths keep their case
    QString altRoot;
    bool useAltRoot = false;
    bool twoPerEmployee = false;
    // The 1.2 window only.
    bool extNum5 = false;
    QString extNum5Title;
    int conceptsPerEnvelope = 14;
};

// "Defs_206.Key" keeps 4 lines, "Defs_209.Key" 7.
inline constexpr int kDefaultsLines11 = 4;
inline constexpr int kDefaultsLines12 = 7;

// Reads the file (created with empty lines when missing); lines that cannot be used keep the
// values of `options`. False with `error` when the file can be neither read nor created.
bool ReadEnvelopeDefaults(const QString &path, int lineCount, EnvelopeOptions &options, QString *error = nullptr);
bool WriteEnvelopeDefaults(const QString &path, int lineCount, const EnvelopeOptions &options, QString *error = nullptr);
