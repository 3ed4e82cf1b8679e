#include "XlLegacyReader.h"

#include "XlModel.h"
#include "XlTypes.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace {

struct Handle
{
    const void *h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

XlValue cellValue(const FreeXL_CellValue &c)
{
    switch (c.type) {
    case FREEXL_CELL_INT:
        return XlValue(c.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return XlValue(c.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return XlValue(QString::fromUtf8(c.value.text_value));
    case FREEXL_CELL_DATE: {
        const QDate d = QDate::fromString(QString::fromLatin1(c.value.text_value), Qt::ISODate);
        return d.isValid() ? XlValue(d) : XlValue(QString::fromLatin1(c.value.text_value));
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime d =
            QDateTime::fromString(QString::fromLatin1(c.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? XlValue(d) : XlValue(QString::fromLatin1(c.value.text_value));
    }
    case FREEXL_CELL_TIME:
        return XlValue(QString::fromLatin1(c.value.text_value));
    default:
        return XlValue();
    }
}

[[noreturn]] void fail(const QString &path, int code)
{
    throw XlException(QStringLiteral("No se pudo leer el Libro de Excel anterior (.xls) ") + path
                      + QStringLiteral(" (FreeXL %1)").arg(code));
}

} // namespace

bool IsXlsPath(const QString &path) { return path.trimmed().endsWith(QLatin1String(".xls"), Qt::CaseInsensitive); }

void ReadXlsValues(const QString &path, XlWorksheet &sheet)
{
    Handle file;
    const QByteArray name = QFile::encodeName(path);
    if (const int rc = freexl_open(name.constData(), &file.h); rc != FREEXL_OK)
        fail(path, rc);
    unsigned int password = 0;
    if (freexl_get_info(file.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        throw XlException(QStringLiteral("El Libro ") + path + QStringLiteral(" está protegido con contraseña"));
    if (const int rc = freexl_select_active_worksheet(file.h, 0); rc != FREEXL_OK)
        fail(path, rc);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (const int rc = freexl_worksheet_dimensions(file.h, &rows, &columns); rc != FREEXL_OK)
        fail(path, rc);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (const int rc = freexl_get_cell_value(file.h, r, c, &cell); rc != FREEXL_OK)
                fail(path, rc);
            const XlValue v = cellValue(cell);
            if (!v.isEmpty())
                sheet.setCellValue(int(r) + 1, int(c) + 1, v);
        }
}
