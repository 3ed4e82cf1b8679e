#include "XlLegacyReader.h"

#include "OfficeConvert.h"

#include "XlModel.h"
#include "XlTypes.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// FreeXL runs in a child process where the system has fork(): its parser has memory
// faults on damaged files (found by fuzzing), which there end only the child. The child
// sends each cell as a record: type (1 byte), row (4), column (2), length (4), text or
// number bytes. Elsewhere the same records are gathered in memory.
enum class LegacyKind : unsigned char { Number = 1, Text = 2, Date = 3, DateTime = 4, Failure = 9 };

struct Sink
{
    int fd = -1;
    QByteArray *memory = nullptr;
};

bool writeAll(Sink sink, const void *data, size_t size)
{
    if (sink.memory) {
        sink.memory->append(static_cast<const char *>(data), qsizetype(size));
        return true;
    }
#ifdef Q_OS_UNIX
    const int fd = sink.fd;
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
#else
    return false;
#endif
}

bool sendRecord(Sink fd, LegacyKind kind, unsigned int row, unsigned short col, const void *data, unsigned int size)
{
    return writeAll(fd, &kind, 1) && writeAll(fd, &row, 4) && writeAll(fd, &col, 2) && writeAll(fd, &size, 4)
           && writeAll(fd, data, size);
}

// The child's whole work; returns its exit code.
int readInChild(const char *path, Sink fd)
{
    const void *h = nullptr;
    int rc = freexl_open(path, &h);
    unsigned int password = 0;
    if (rc == FREEXL_OK && freexl_get_info(h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED) {
        const char text[] = "protegido con contraseña";
        sendRecord(fd, LegacyKind::Failure, 0, 0, text, sizeof text - 1);
        freexl_close(h);
        return 0;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(h, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(h, &rows, &columns);
    for (unsigned int r = 0; rc == FREEXL_OK && r < rows; ++r)
        for (unsigned short c = 0; rc == FREEXL_OK && c < columns; ++c) {
            FreeXL_CellValue cell;
            rc = freexl_get_cell_value(h, r, c, &cell);
            if (rc != FREEXL_OK)
                break;
            bool sent = true;
            switch (cell.type) {
            case FREEXL_CELL_INT: {
                const double v = cell.value.int_value;
                sent = sendRecord(fd, LegacyKind::Number, r, c, &v, sizeof v);
                break;
            }
            case FREEXL_CELL_DOUBLE:
                sent = sendRecord(fd, LegacyKind::Number, r, c, &cell.value.double_value, sizeof(double));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const LegacyKind kind = cell.type == FREEXL_CELL_DATE       ? LegacyKind::Date
                                        : cell.type == FREEXL_CELL_DATETIME ? LegacyKind::DateTime
                                                                            : LegacyKind::Text;
                const char *text = cell.value.text_value ? cell.value.text_value : "";
                sent = sendRecord(fd, kind, r, c, text, unsigned(std::strlen(text)));
                break;
            }
            default:
                break;
            }
            if (!sent)
                return 3;
        }
    if (h)
        freexl_close(h);
    if (rc != FREEXL_OK) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, "FreeXL %d", rc);
        sendRecord(fd, LegacyKind::Failure, 0, 0, text, unsigned(n));
    }
    return 0;
}

XlValue cellValue(LegacyKind kind, const QByteArray &data)
{
    switch (kind) {
    case LegacyKind::Number: {
        double v = 0;
        std::memcpy(&v, data.constData(), sizeof v);
        return XlValue(v);
    }
    case LegacyKind::Date: {
        const QDate d = QDate::fromString(QString::fromLatin1(data), Qt::ISODate);
        return d.isValid() ? XlValue(d) : XlValue(QString::fromLatin1(data));
    }
    case LegacyKind::DateTime: {
        const QDateTime d = QDateTime::fromString(QString::fromLatin1(data), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? XlValue(d) : XlValue(QString::fromLatin1(data));
    }
    default:
        return XlValue(QString::fromUtf8(data));
    }
}

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw XlException(QStringLiteral("No se pudo leer el Libro de Excel anterior (.xls) ") + path + QStringLiteral(" (")
                      + why + QLatin1Char(')'));
}

} // namespace

bool IsXlsPath(const QString &path) { return files::modernOfficeExtension(path) == QLatin1String("xlsx"); }

void ReadXlsValues(const QString &path, XlWorksheet &sheet)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray stream;
#ifdef Q_OS_UNIX
    int fds[2];
    if (::pipe(fds) != 0)
        fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (child == 0) {
        ::close(fds[0]);
        ::alarm(120);   // a parser caught in a loop ends too
        ::_exit(readInChild(name.constData(), Sink{fds[1], nullptr}));
    }
    ::close(fds[1]);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        stream.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(path, QStringLiteral("archivo dañado"));
#else
    if (readInChild(name.constData(), Sink{-1, &stream}) != 0)
        fail(path, QStringLiteral("archivo dañado"));
#endif

    struct Cell
    {
        int row, col;
        XlValue value;
    };
    QList<Cell> cells;
    qsizetype at = 0;
    while (at < stream.size()) {
        if (stream.size() - at < 11)
            fail(path, QStringLiteral("archivo dañado"));
        const LegacyKind kind = LegacyKind(static_cast<unsigned char>(stream[at]));
        unsigned int row = 0, size = 0;
        unsigned short col = 0;
        std::memcpy(&row, stream.constData() + at + 1, 4);
        std::memcpy(&col, stream.constData() + at + 5, 2);
        std::memcpy(&size, stream.constData() + at + 7, 4);
        at += 11;
        if (stream.size() - at < qsizetype(size) || (kind == LegacyKind::Number && size != sizeof(double)))
            fail(path, QStringLiteral("archivo dañado"));
        const QByteArray data = stream.mid(at, size);
        at += size;
        if (kind == LegacyKind::Failure)
            fail(path, QString::fromUtf8(data));
        cells.append({int(row) + 1, int(col) + 1, cellValue(kind, data)});
    }
    // Only a file read whole reaches the sheet.
    for (const Cell &c : cells)
        sheet.setCellValue(c.row, c.col, c.value);
}
