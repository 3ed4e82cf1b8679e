#pragma once

#include "XlTypes.h"

#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace files {
class HeldFile;
}
struct zip;

// A saved package read from one held file and written whole into another, with some of its parts
// replaced: what libxlsxwriter cannot write as the program needs it is set right here. Parts left
// alone are copied as they are compressed.
class XlPackage
{
public:
    // `path` names the workbook in messages. Throws XlException when the package cannot be read.
    XlPackage(const files::HeldFile &from, const files::HeldFile &into, const QString &path);
    ~XlPackage();
    XlPackage(const XlPackage &) = delete;
    XlPackage &operator=(const XlPackage &) = delete;

    bool read(const std::string &name, std::string &out);
    void replace(const std::string &name, std::string data);
    // Writes the package into `into`; throws when that fails or `cancel` became true meanwhile
    // (`into` is then unfinished).
    void commit(const std::atomic<bool> *cancel);
    // "No se pudo guardar …": the package is not as libxlsxwriter writes it.
    XlException error(const QString &what) const;

private:
    class FilePair;
    QString m_path;
    std::unique_ptr<FilePair> m_files;   // read by the archive's source until the archive is closed or discarded
    zip *m_zip = nullptr;
    std::vector<std::unique_ptr<std::string>> m_kept;   // what the sources read at close time
};
