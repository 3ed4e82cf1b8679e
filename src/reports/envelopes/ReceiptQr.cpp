#include "ReceiptQr.h"

#include <QBuffer>
#include <QPainter>

#include <qrencode.h>

#include <cstring>
#include <memory>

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

QImage QrCodeImage(const QByteArray &text, int moduleSize)
{
    if (text.isEmpty() || moduleSize < 1)
        return QImage();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return QImage();
    const int quiet = 4;
    const int side = (code->width + 2 * quiet) * moduleSize;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);   // index 1 = white
    // One pixel line per module row, copied to the other lines of the row: thousands of codes
    // per run.
    for (int y = 0; y < code->width; ++y) {
        const int top = (y + quiet) * moduleSize;
        uchar *line = image.scanLine(top);
        for (int x = 0; x < code->width; ++x) {
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dx = 0; dx < moduleSize; ++dx) {
                const int px = (x + quiet) * moduleSize + dx;
                line[px >> 3] &= uchar(~(0x80 >> (px & 7)));   // index 0 = black, first pixel in the high bit
            }
        }
        for (int dy = 1; dy < moduleSize; ++dy)
            std::memcpy(image.scanLine(top + dy), line, size_t(image.bytesPerLine()));
    }
    return image;
}

namespace {
QByteArray encodePng(const QByteArray &text, int moduleSize)
{
    const QImage image = QrCodeImage(text, moduleSize);
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Two colours: a one-bit picture is a tenth of the bytes to compress and to store.
    image.save(&buffer, "PNG");
    return png;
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

