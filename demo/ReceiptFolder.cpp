#include "ReceiptFolder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace demo {

void writeReceiptFile(const QString &dataFolder, const QString &companyGuid, const QString &key,
                      const QString &sortName, const QString &xml)
{
    QChar letter = QLatin1Char('Z');
    for (const QChar c : sortName.toUpper()) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            letter = c;
            break;
        }
    }
    const QString folder = QStringLiteral("%1/Compac/Index/%2/docs/%3").arg(dataFolder, companyGuid, QString(letter));
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create " + folder.toStdString());
    QFile file(folder + QLatin1Char('/') + key + QStringLiteral(".xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

} // namespace demo
