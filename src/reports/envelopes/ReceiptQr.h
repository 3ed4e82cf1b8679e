#pragma once

// The printed form of a stamped receipt: its QR code text, the stamp's original string and
// the QR picture.

#include "ReceiptXml.h"

#include <QByteArray>
#include <QImage>

#include <functional>

// The CFDI's version decides the layout: 3.2 receipts print "?re=&rr=&tt=&id=" with a total of
// ten whole digits and six decimals; later ones the verification address with id, re, rr, tt
// (no non-significant zeros) and fe (last eight characters of the issuer's seal).
QString ReceiptQrText(const QString &cfdiVersion, const QString &uuid, const QString &issuerRfc,
                      const QString &receiverRfc, Currency total, const QString &issuerSeal);

// The stamp's original string: version 1.0 "||1.0|UUID|FechaTimbrado|selloCFD|noCertificadoSAT||",
// version 1.1 "||1.1|UUID|FechaTimbrado|RfcProvCertif|Leyenda|SelloCFD|NoCertificadoSAT||", the
// optional Leyenda with its separator only when given. No version (no stamp): "||||||||".
QString StampOriginalString(const QString &stampVersion, const QString &uuid, const QString &stampDate,
                            const QString &rfcProvCertif, const QString &issuerSeal,
                            const QString &satCertificate, const QString &legend = QString());

// The QR code of a text (error correction level M), `moduleSize` pixels a module with the
// four-module quiet zone; a null image when the text cannot be encoded.
QImage QrCodeImage(const QByteArray &text, int moduleSize = 4);
// The same picture as PNG bytes, to be placed in a workbook without a file. The blocks of one
// receipt print the same code: the last text asked for is not encoded again.
QByteArray QrCodePng(const QByteArray &text, int moduleSize = 4);
// Every text QrCodePng encodes is handed to `log` as well (the speed bench encodes the same
// texts for its floor); an empty function stops it.
void SetQrTextLog(std::function<void(const QByteArray &text)> log);
