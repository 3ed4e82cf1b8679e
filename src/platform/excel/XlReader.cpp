#include "XlReader.h"

#include "XlModel.h"

std::unique_ptr<XlWorkbook> xlReadWorkbook(XlApplication *, const QString &path)
{
    throw XlException(QStringLiteral("No se puede abrir \"%1\"").arg(path));
}
