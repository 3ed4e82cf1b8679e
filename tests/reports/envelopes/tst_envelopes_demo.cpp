// The demo company's stamped receipts through both XML sources: the document store and the
// server's folder tree give the same receipt, read as nom10043 describes it, and its QR code
// decodes to the receipt's own data.

#include "DemoCompany.h"
#include "ReceiptQr.h"
#include "ReceiptXml.h"
#include "ReceiptXmlSources.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestEnvelopesDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeAndFolderAgree()
    {
        QTemporaryDir dir;
        OpenDemoCompany(dir.path());
        gSqlInstance = QStringLiteral("sqlite:") + dir.path();
        const QString guid = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(GUIDDSL,'') FROM dbo.nom10000")).Fields(0).text();
        QVERIFY(IsDocumentGuid(guid));
        QVERIFY(CompanyXmlFolderExists(DefaultXmlRoot(), guid));

        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
            "SELECT UUID,GUIDDocumentoDSL,Estado FROM dbo.nom10043 WHERE LEN(UUID)>0 ORDER BY IdDocumento"));
        QVERIFY(rs.RecordCount() > 10);
        int read = 0;
        bool cancelledSeen = false;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString uuid = rs.Fields(0).text(), key = rs.Fields(1).text();
            QString stored, filed;
            QVERIFY2(LoadXmlFromADD(guid, key, stored), qPrintable(key));
            ReceiptXmlValues12 v;
            QVERIFY(ParseReceiptXml(stored, v));
            QCOMPARE(v[29], uuid);
            QVERIFY(!v[kXmlSealIndex].isEmpty());
            cancelledSeen = cancelledSeen || rs.Fields(2).toInt() == 4;
            if (rs.Fields(2).toInt() != 4) {
                // Every stamped receipt also lies in the folder tree.
                QVERIFY2(LoadXmlFromFolder(DefaultXmlRoot(), guid, key, filed), qPrintable(key));
                QCOMPARE(filed, stored);
            }
            ReceiptMetadata m;
            QVERIFY(ReadADDMetadata(guid, key, m));
            QVERIFY(m.period > 0);
            ++read;
            if (read == 1) {
                // The QR of a real receipt, decoded by zbarimg.
                const QString text = ReceiptQrText(v[34], v[29], v[3], v[6], LeadingAmount(v[44]), v[27]);
                QVERIFY(text.contains(QStringLiteral("&fe=") + v[27].right(8)));
                const QString png = dir.filePath(QStringLiteral("qr.png"));
                QFile f(png);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QrCodePng(text.toUtf8()));
                f.close();
                QProcess z;
                z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
                QVERIFY(z.waitForFinished(30000));
                QCOMPARE(QString::fromUtf8(z.readAllStandardOutput()).trimmed(), text);
            }
        }
        QVERIFY(cancelledSeen);
        gCnn.Close();
    }
};

VIRELDO_TEST_MAIN(TestEnvelopesDemo)
#include "tst_envelopes_demo.moc"
