#pragma once

// The stamped receipts as the payroll system also keeps them on its server:
// <data folder>/Compac/Index/<company GUID>/docs/<letter>/<document key>.xml.

#include <QString>

namespace demo {

// Writes one receipt file; the letter folder is the first letter A-Z of `sortName` ("Z" when
// it has none).
void writeReceiptFile(const QString &dataFolder, const QString &companyGuid, const QString &key,
                      const QString &sortName, const QString &xml);

} // namespace demo
