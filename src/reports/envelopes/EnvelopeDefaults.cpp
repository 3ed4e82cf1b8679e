#include "EnvelopeDefaults.h"

#include "Globals.h"
#include "TextFile.h"

#include <QFileInfo>

QString SATCatalogList::code(const QString &key) const
{
    return (QString(m_width, QLatin1Char('0')) + key.toUpper().trimmed()).right(m_width);
}

void SATCatalogList::add(const QString &key, const QString &description)
{
    m_elements[0] += code(key) + QLatin1Char('/');
    m_elements.append(description.trimmed());
}

std::optional<QString> SATCatalogList::describe(const QString &key) const
{
    // Codes are fixed-width, so a hit off a code boundary would be a wrong description.
    const QString wanted = code(key) + QLatin1Char('/');
    const QString &all = m_elements[0];
    for (qsizetype p = all.indexOf(wanted); p >= 0; p = all.indexOf(wanted, p + 1)) {
        if (p % (m_width + 1) == 0)
            return m_elements[p / (m_width + 1) + 1];
    }
    return std::nullopt;
}

QString KeyWithDescription(const QString &key, const SATCatalogList *list, bool trimmedKey)
{
    const std::optional<QString> d = list ? list->describe(key) : std::nullopt;
    return d ? (trimmedKey ? key.trimmed() : key) + QLatin1Char(' ') + *d : key;
}

SATCatalogList LoadSATCatalog(SATCatalog which)
{
    struct Query { const char *table, *key; int width; };
    static constexpr Query kQueries[] = {
        {"SATCatTipoRegimen", "ClaveTipoRegimen", 3},
        {"SATCatFormasPago", "ClaveFormaPago", 3},
        {"SATCatPeriodicidadPago", "ClavePeriodicidadPago", 2},
        {"SATCatTipoJornada", "ClaveTipoJornada", 2},
    };
    const Query &q = kQueries[int(which)];
    SATCatalogList list(q.width);
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT ISNULL(%1,'') AS Cve,ISNULL(Descripcion,'') AS Dsc FROM nomGenerales.dbo.%2 ORDER BY %1")
            .arg(QLatin1String(q.key), QLatin1String(q.table)));
    for (; !rs.Eof(); rs.MoveNext())
        list.add(rs.Fields(0).text(), rs.Fields(1).text());
    return list;
}

namespace {

bool Ticked(const QString &line) { return line.startsWith(QLatin1Char('1')); }

} // namespace

bool ReadEnvelopeDefaults(const QString &path, int lineCount, EnvelopeOptions &options, QString *error)
{
    if (!QFileInfo::exists(path))
        return files::writeLines(path, QStringList(lineCount, QString()), files::Encoding::Cp1252, false, error);
    const files::ReadResult file = files::readLines(path, files::Encoding::Cp1252, lineCount, 64 * 1024);
    if (!file.ok) {
        if (error) *error = file.error;
        return false;
    }
    for (int n = 1; n <= file.lines.size(); ++n) {
        const QString line = file.lines[n - 1].trimmed();
        switch (n) {
        case 1: options.logoPath = line; break;
        case 2: options.altRoot = line; break;
        case 3: options.useAltRoot = Ticked(line); break;
        case 4: options.twoPerEmployee = Ticked(line); break;
        case 5: options.extNum5 = Ticked(line); break;
        case 6: options.extNum5Title = line.toLower(); break;
        case 7: {
            bool ok = false;
            const int v = line.toInt(&ok);
            if (line.size() == 2 && ok && v >= 10 && v <= 14)
                options.conceptsPerEnvelope = v;
            break;
        }
        default: break;
        }
    }
    return true;
}

bool WriteEnvelopeDefaults(const QString &path, int lineCount, const EnvelopeOptions &options, QString *error)
{
    QStringList lines{options.logoPath.trimmed(), options.altRoot.trimmed(),
                      options.useAltRoot ? QStringLiteral("1") : QStringLiteral("0"),
                      options.twoPerEmployee ? QStringLiteral("1") : QStringLiteral("0")};
    if (lineCount >= kDefaultsLines12) {
        lines << (options.extNum5 ? QStringLiteral("1") : QStringLiteral("0")) << options.extNum5Title
              << QString::number(options.conceptsPerEnvelope);
    }
    return files::writeLines(path, lines, files::Encoding::Cp1252, false, error);
}
