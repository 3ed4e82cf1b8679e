#include "ReceiptQr.h"

#include <qrencode.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// "1234.500000" -> "1234.5"; "0.000000" -> "0".
QString WithoutNonSignificantZeros(Currency amount)
{
    QString t = amount.toString(4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.isEmpty() || t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

} // namespace

QString ReceiptQrText(const QString &cfdiVersion, const QString &uuid, const QString &issuerRfc,
                      const QString &receiverRfc, Currency total, const QString &issuerSeal)
{
    if (cfdiVersion.trimmed().startsWith(QLatin1String("3.2")) || cfdiVersion.trimmed().isEmpty()) {
        // Ten whole digits, the point and six decimals.
        const QString t = total.toString(4);
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        const QString whole = dot < 0 ? t : t.left(dot);
        const QString decimals = (dot < 0 ? QString() : t.mid(dot + 1)).leftJustified(6, QLatin1Char('0'));
        return QStringLiteral("?re=") + issuerRfc + QStringLiteral("&rr=") + receiverRfc + QStringLiteral("&tt=") +
               whole.rightJustified(10, QLatin1Char('0')) + QLatin1Char('.') + decimals + QStringLiteral("&id=") + uuid;
    }
    return QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=") + uuid +
           QStringLiteral("&re=") + issuerRfc + QStringLiteral("&rr=") + receiverRfc + QStringLiteral("&tt=") +
           WithoutNonSignificantZeros(total) + QStringLiteral("&fe=") + issuerSeal.right(8);
}

QString StampOriginalString(const QString &stampVersion, const QString &uuid, const QString &stampDate,
                            const QString &rfcProvCertif, const QString &issuerSeal,
                            const QString &satCertificate, const QString &legend)
{
    const QString version = stampVersion.trimmed();
    // No stamp (no version): the separators alone.
    if (version.isEmpty() || version == QLatin1String("1.0"))
        return QStringLiteral("||") + version + QLatin1Char('|') +
               uuid + QLatin1Char('|') + stampDate + QLatin1Char('|') + issuerSeal + QLatin1Char('|') +
               satCertificate + QStringLiteral("||");
    QString s = QStringLiteral("||") + version + QLatin1Char('|') + uuid + QLatin1Char('|') + stampDate +
                QLatin1Char('|') + rfcProvCertif + QLatin1Char('|');
    if (!legend.isEmpty())
        s += legend + QLatin1Char('|');
    return s + issuerSeal + QLatin1Char('|') + satCertificate + QStringLiteral("||");
}

namespace {

using QrPointer = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

QrPointer encodeQr(const QByteArray &text, int moduleSize)
{
    if (text.isEmpty() || moduleSize < 1)
        return QrPointer(nullptr, &QRcode_free);
    return QrPointer(QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), 0, QR_ECLEVEL_M),
                     &QRcode_free);
}

constexpr int kQuietZone = 4;

// The code's pixels, one bit each (1 = white, the first pixel in the high bit), `stride`
// bytes a line: one line per module row, copied to the other lines of the row.
void drawModules(const QRcode &code, int moduleSize, uchar *bits, size_t stride)
{
    const int side = (code.width + 2 * kQuietZone) * moduleSize;
    std::memset(bits, 0xff, stride * size_t(side));
    for (int y = 0; y < code.width; ++y) {
        const int top = (y + kQuietZone) * moduleSize;
        uchar *line = bits + size_t(top) * stride;
        for (int x = 0; x < code.width; ++x) {
            if (!(code.data[y * code.width + x] & 1))
                continue;
            for (int dx = 0; dx < moduleSize; ++dx) {
                const int px = (x + kQuietZone) * moduleSize + dx;
                line[px >> 3] &= uchar(~(0x80 >> (px & 7)));
            }
        }
        for (int dy = 1; dy < moduleSize; ++dy)
            std::memcpy(line + size_t(dy) * stride, line, stride);
    }
}

void putBigEndian(QByteArray &out, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void putChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    putBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    putBigEndian(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(out.size() - start))));
}

// A one-bit palette PNG (index 0 black, 1 white) at 96 dpi, written directly: thousands of
// codes per run, and a general image writer costs several times the compression itself.
QByteArray writeMonoPng(const uchar *bits, int side, size_t stride)
{
    // Each line starts with its filter byte (0, none).
    const size_t lineBytes = stride + 1;
    std::vector<uchar> raw(lineBytes * size_t(side));
    for (int y = 0; y < side; ++y) {
        raw[size_t(y) * lineBytes] = 0;
        std::memcpy(raw.data() + size_t(y) * lineBytes + 1, bits + size_t(y) * stride, stride);
    }
    // The smallest window that holds the whole picture, as the common PNG library chooses it:
    // less memory to set up for each code, and the same compressed bytes.
    int windowBits = 15;
    if (raw.size() <= 16384) {
        for (size_t half = size_t(1) << 14; raw.size() + 262 <= half; half >>= 1)
            --windowBits;
        if (windowBits == 8)
            windowBits = 9;   // zlib does not take a window of 256 bytes
    }
    // One compressor kept for the codes of a run: setting one up costs more than the
    // compression of a code, and a reset one writes the same bytes as a new one.
    struct Compressor
    {
        z_stream z{};
        int windowBits = 0;
        ~Compressor() { if (windowBits) deflateEnd(&z); }
    };
    thread_local Compressor c;
    if (c.windowBits != windowBits) {
        if (c.windowBits) deflateEnd(&c.z);
        c.z = z_stream{};
        c.windowBits = 0;
        if (deflateInit2(&c.z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return QByteArray();
        c.windowBits = windowBits;
    } else if (deflateReset(&c.z) != Z_OK) {
        return QByteArray();
    }
    z_stream &z = c.z;
    QByteArray idat(qsizetype(deflateBound(&z, uLong(raw.size()))), Qt::Uninitialized);
    z.next_in = raw.data();
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef *>(idat.data());
    z.avail_out = uInt(idat.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return QByteArray();
    idat.truncate(qsizetype(z.total_out));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBigEndian(header, quint32(side));
    putBigEndian(header, quint32(side));
    header.append("\x01\x03\x00\x00\x00", 5);   // bit depth 1, palette, deflate, no filter set, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "PLTE", QByteArray("\x00\x00\x00\xff\xff\xff", 6));
    QByteArray density;
    putBigEndian(density, 3780);   // pixels a metre: 96 dpi
    putBigEndian(density, 3780);
    density.append('\x01');
    putChunk(png, "pHYs", density);
    putChunk(png, "IDAT", idat);
    putChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

QImage QrCodeImage(const QByteArray &text, int moduleSize)
{
    const QrPointer code = encodeQr(text, moduleSize);
    if (!code)
        return QImage();
    const int side = (code->width + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);   // index 1 = white, the padding of each line too
    const size_t stride = size_t((side + 7) / 8);
    std::vector<uchar> bits(stride * size_t(side));
    drawModules(*code, moduleSize, bits.data(), stride);
    for (int y = 0; y < side; ++y)
        std::memcpy(image.scanLine(y), bits.data() + size_t(y) * stride, stride);
    return image;
}

namespace {
QByteArray encodePng(const QByteArray &text, int moduleSize)
{
    const QrPointer code = encodeQr(text, moduleSize);
    if (!code)
        return QByteArray();
    const int side = (code->width + 2 * kQuietZone) * moduleSize;
    const size_t stride = size_t((side + 7) / 8);
    std::vector<uchar> bits(stride * size_t(side));
    drawModules(*code, moduleSize, bits.data(), stride);
    return writeMonoPng(bits.data(), side, stride);
}

std::function<void(const QByteArray &)> &qrTextLog()
{
    static std::function<void(const QByteArray &)> log;
    return log;
}
} // namespace

void SetQrTextLog(std::function<void(const QByteArray &text)> log)
{
    qrTextLog() = std::move(log);
}

QByteArray QrCodePng(const QByteArray &text, int moduleSize)
{
    static QByteArray lastText, lastPng;
    static int lastModule = 0;
    if (!text.isEmpty() && text == lastText && moduleSize == lastModule)
        return lastPng;
    if (qrTextLog())
        qrTextLog()(text);
    const QByteArray png = encodePng(text, moduleSize);
    lastText = text;
    lastModule = moduleSize;
    lastPng = png;
    return png;
}

