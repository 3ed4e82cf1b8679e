// The printed form of a stamped receipt: QR text as the tax authority defines it, the stamp's
// original string, and the QR picture read back with an independent decoder.

#include "ReceiptQr.h"
#include "XlModel.h"
#include "XlWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// zbarimg's reading of a picture file; empty when it finds no code.
QString Decode(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

const QString kUuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

} // namespace

class TestReceiptQr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QFAIL("zbarimg (zbar-tools) is missing: run scripts/setup");
    }

    void qrText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("expected");
        // CFDI 3.2 annex: ?re= issuer, &rr= receiver, &tt= ten whole digits "." six decimals, &id= UUID.
        QTest::newRow("3.2") << QStringLiteral("3.2") << QStringLiteral("8123.4")
                             << QStringLiteral("?re=EMP010101AB1&rr=PEGJ800101XY2&tt=0000008123.400000&id=") + kUuid;
        QTest::newRow("3.2 zero") << QStringLiteral("3.2") << QStringLiteral("0")
                                  << QStringLiteral("?re=EMP010101AB1&rr=PEGJ800101XY2&tt=0000000000.000000&id=") + kUuid;
        // CFDI 3.3 and 4.0 annex: verification address, id, re, rr, tt without non-significant
        // zeros, fe the last eight characters of the issuer's seal.
        const QString url = QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=") + kUuid +
                            QStringLiteral("&re=EMP010101AB1&rr=PEGJ800101XY2&tt=");
        QTest::newRow("4.0") << QStringLiteral("4.0") << QStringLiteral("8123.40") << url + QStringLiteral("8123.4&fe=12345678");
        QTest::newRow("3.3 whole") << QStringLiteral("3.3") << QStringLiteral("1500.00") << url + QStringLiteral("1500&fe=12345678");
        QTest::newRow("4.0 cents") << QStringLiteral("4.0") << QStringLiteral("0.05") << url + QStringLiteral("0.05&fe=12345678");
    }
    void qrText()
    {
        QFETCH(QString, version);
        QFETCH(QString, total);
        QFETCH(QString, expected);
        QCOMPARE(ReceiptQrText(version, kUuid, QStringLiteral("EMP010101AB1"), QStringLiteral("PEGJ800101XY2"),
                               *Currency::parse(total), QStringLiteral("abcdefgh==12345678")),
                 expected);
    }

    void originalString()
    {
        // Stamp 1.0: ||version|UUID|FechaTimbrado|selloCFD|noCertificadoSAT||
        QCOMPARE(StampOriginalString(QStringLiteral("1.0"), kUuid, QStringLiteral("2016-01-15T10:05:00"), QString(),
                                     QStringLiteral("SELLO"), QStringLiteral("222")),
                 QStringLiteral("||1.0|") + kUuid + QStringLiteral("|2016-01-15T10:05:00|SELLO|222||"));
        // Stamp 1.1: ||version|UUID|FechaTimbrado|RfcProvCertif|[Leyenda|]SelloCFD|NoCertificadoSAT||
        QCOMPARE(StampOriginalString(QStringLiteral("1.1"), kUuid, QStringLiteral("2025-01-15T10:05:00"),
                                     QStringLiteral("SAT970701NN3"), QStringLiteral("SELLO"), QStringLiteral("333")),
                 QStringLiteral("||1.1|") + kUuid + QStringLiteral("|2025-01-15T10:05:00|SAT970701NN3|SELLO|333||"));
        QCOMPARE(StampOriginalString(QStringLiteral("1.1"), kUuid, QStringLiteral("2025-01-15T10:05:00"),
                                     QStringLiteral("SAT970701NN3"), QStringLiteral("SELLO"), QStringLiteral("333"),
                                     QStringLiteral("Aviso legal")),
                 QStringLiteral("||1.1|") + kUuid + QStringLiteral("|2025-01-15T10:05:00|SAT970701NN3|Aviso legal|SELLO|333||"));
        // No stamp: the five fields empty between their separators, no version made up.
        QCOMPARE(StampOriginalString(QString(), QString(), QString(), QString(), QString(), QString()),
                 QStringLiteral("||||||||"));
    }

    void pictureDecodesToItsText()
    {
        QTemporaryDir dir;
        const QString text = ReceiptQrText(QStringLiteral("4.0"), kUuid, QStringLiteral("EMP010101AB1"),
                                           QStringLiteral("PEGJ800101XY2"), *Currency::parse(u"8123.40"),
                                           QStringLiteral("abcdefgh==12345678"));
        const QString older = ReceiptQrText(QStringLiteral("3.2"), kUuid, QStringLiteral("EMP010101AB1"),
                                            QStringLiteral("PEGJ800101XY2"), *Currency::parse(u"99.5"), QString());
        // The same text twice in a row, then another and back: each picture is its own text's.
        for (const QString &t : {text, text, older, text}) {
            const QByteArray png = QrCodePng(t.toUtf8());
            QVERIFY(!png.isEmpty());
            const QString path = dir.filePath(QStringLiteral("qr.png"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(png);
            f.close();
            QCOMPARE(Decode(path), t);
            // A one-bit palette picture (IHDR: bit depth 1, colour type 3) holding the code's pixels.
            QCOMPARE(png.mid(24, 2), QByteArray("\x01\x03", 2));
            const QImage read = QImage::fromData(png, "PNG");
            QCOMPARE(read.convertToFormat(QImage::Format_RGB32), QrCodeImage(t.toUtf8()).convertToFormat(QImage::Format_RGB32));
        }
        QVERIFY(QrCodeImage(QByteArray()).isNull());
        QVERIFY(QrCodePng(QByteArray()).isEmpty());
    }

    void pictureOfASavedWorkbook()
    {
        QTemporaryDir dir;
        const QString text = ReceiptQrText(QStringLiteral("3.2"), kUuid, QStringLiteral("EMP010101AB1"),
                                           QStringLiteral("PEGJ800101XY2"), *Currency::parse(u"99.5"), QString());
        XlApplication app;
        XlWorkbook *wb = app.addWorkbook();
        XlPicture &p = wb->worksheet(1)->addPicture(QrCodePng(text.toUtf8()), QStringLiteral("QR"), 3, 2);
        p.setSize(90, 90);
        const QString book = dir.filePath(QStringLiteral("qr.xlsx"));
        xlWriteWorkbook(*wb, book);
        // The program folder keeps no temporary picture.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("qr.xlsx")});
        const QString image = dir.filePath(QStringLiteral("image.png"));
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                 "n=[x for x in z.namelist() if x.startswith('xl/media/')]\n"
                                 "assert len(n)==1, n\nopen(sys.argv[2],'wb').write(z.read(n[0]))"),
                  book, image});
        QVERIFY(py.waitForFinished(30000));
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        QCOMPARE(Decode(image), text);
    }
};

VIRELDO_TEST_MAIN(TestReceiptQr)
#include "tst_receiptqr.moc"
