#pragma once

// The parts of a .docx (a zip of XML parts), read and written in memory.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace word {

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

// Zips the entries in the given order; throws word::Error. An entry named in
// fromFiles takes its bytes from that file (name -> path) instead of memory.
QByteArray zipEntries(const ZipEntries &entries, const std::vector<std::pair<QString, QString>> &fromFiles = {});
// Unzips every entry; throws word::Error naming `what` when the bytes are
// not a readable zip.
ZipEntries unzipEntries(const QByteArray &bytes, const QString &what);

// An opened document: every entry as read, and the XML of the parts whose
// text can be replaced (the main document, its headers and footers), parsed.
class DocxPackage
{
public:
    // Throws word::Error when the bytes are no WordprocessingML package.
    static std::unique_ptr<DocxPackage> read(const QByteArray &bytes, const QString &what);
    // The package with the parsed parts written back into it.
    QByteArray save() const;
    // An independent package as this one stands: editing either leaves the other.
    std::unique_ptr<DocxPackage> copy() const;

    pugi::xml_node body() const;
    // w:styles of the styles part, as read (null when there is none).
    pugi::xml_node styles() const;
    // The main document first, then headers and footers.
    std::vector<pugi::xml_document *> stories() const;

private:
    struct Source;
    ZipEntries m_entries;
    // The zip the entries were read from, entry k its k-th file: a part saved as read is
    // copied compressed from it instead of deflated again. Shared by the copies.
    std::shared_ptr<const Source> m_source;
    QString m_mainName;
    std::vector<std::pair<QString, std::unique_ptr<pugi::xml_document>>> m_parts;
    std::unique_ptr<pugi::xml_document> m_styles;
};

} // namespace word
