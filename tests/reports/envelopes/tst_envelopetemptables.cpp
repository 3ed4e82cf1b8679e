// The envelope run's temporary tables on a small company: which receipts, which stamped
// document, which movements, overtime and obligation 108.

#include "EnvelopeFixture.h"
#include "EnvelopeTempTables.h"
#include "ReceiptMovements.h"
#include "TempTables.h"

#include <QTest>

namespace {

qint64 Scalar(const QString &sql) { return gCnn.OpenRecordset(sql).Fields(0).toInt(); }

} // namespace

class TestEnvelopeTempTables : public QObject
{
    Q_OBJECT

    EnvelopeFixture *f = nullptr;
    int e1 = 0, e2 = 0, e3 = 0, p1 = 0, p2 = 0;

    EnvelopeSelection Selection() const
    {
        EnvelopeSelection s;
        s.codeFrom = QStringLiteral("1");
        s.codeTo = QStringLiteral("10");
        s.periodTypeId = 2;
        s.historic = true;
        s.exercise = 2025;
        s.firstPeriod = 1;
        s.lastPeriod = 2;
        s.firstDepartment = 0;
        s.lastDepartment = 99;
        s.hasDocuments = true;
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        f = new EnvelopeFixture;
        e1 = f->e1; e2 = f->e2; e3 = f->e3; p1 = f->p1; p2 = f->p2;
        // Codes compare as numbers: 30 is above the range 1 to 10.
        f->company.exec(QStringLiteral("UPDATE nom10001 SET codigoempleado='30' WHERE idempleado=%1").arg(e3));
        f->open();
    }
    void cleanupTestCase() { delete f; }

    void receiptsAndMovements()
    {
        TempTableGuard guard;
        const EnvelopeTables t = BuildEnvelopeTempTables(Selection(), guard);
        // e1 and e2 for both periods (any status); e3 is outside the code range.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM #Temp_Emps")), 4);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM #Temp_Emps WHERE idempleado=%1").arg(e3)), 0);
        sql::Recordset r = gCnn.OpenRecordset(
            QStringLiteral("SELECT EdoDoc,UUID,UUIDDSL,HorasHE2,MinutosHE2,HorasHE3,NumDepto,DscDepto FROM #Temp_Emps"
                           " WHERE idempleado=%1 AND IdPer=%2").arg(e1).arg(p1));
        QCOMPARE(r.RecordCount(), 1);
        QCOMPARE(r.Fields(QStringLiteral("EdoDoc")).toInt(), 4);
        QCOMPARE(r.Fields(QStringLiteral("UUID")).text(), QStringLiteral("U2"));
        QCOMPARE(r.Fields(QStringLiteral("UUIDDSL")).text(), QStringLiteral("key-U2"));
        // 2.5 and 1.25: whole parts 3, fractional parts 0.75; the 0 is left out.
        QCOMPARE(r.Fields(QStringLiteral("HorasHE2")).toDouble(), 3.0);
        QCOMPARE(r.Fields(QStringLiteral("MinutosHE2")).toDouble(), 0.75);
        QCOMPARE(r.Fields(QStringLiteral("HorasHE3")).toDouble(), 0.0);
        QCOMPARE(r.Fields(QStringLiteral("DscDepto")).text(), QStringLiteral("Ventas"));
        QCOMPARE(Scalar(QStringLiteral("SELECT EdoDoc FROM #Temp_Emps WHERE idempleado=%1 AND IdPer=%2").arg(e1).arg(p2)), 0);
        // Printable, non-zero movements only: e1 p1 sueldo, ISR, net; e1 p2 sueldo; e2 p1 sueldo.
        QCOMPARE(t.movements, 5);
        QVERIFY(t.oblig108);
        QCOMPARE(ReadOblig108(e1, p1), Currency::fromUnits(50));
        QCOMPARE(ReadOblig108(e1, p2), Currency::fromUnits(70));
        QVERIFY(guard.list().startsWith(QStringLiteral("InfoPers\\EmpsRango01\\")));
        QVERIFY(guard.list().endsWith(QStringLiteral("Movs\\Oblig108\\")));
        guard.dropAll();
        QVERIFY(CoreFixture::tableGone(QStringLiteral("#Temp_Emps")));
    }

    void departmentRangeAndOddCodes()
    {
        EnvelopeSelection s = Selection();
        s.departmentRange = true;
        s.firstDepartment = s.lastDepartment = 2;
        {
            TempTableGuard guard;
            QCOMPARE(BuildEnvelopeTempTables(s, guard).movements, 1);
        }
        // A quote in a typed code is a code, not SQL.
        s = Selection();
        s.codeFrom = QStringLiteral("0' OR '1'='1");
        s.codeTo = QStringLiteral("1");
        TempTableGuard guard;
        BuildEnvelopeTempTables(s, guard);
        // Every number is above a code with other characters that starts "0'"; up to
        // 1: e1's two receipts only.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM #Temp_Emps")), 2);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM #Temp_Emps WHERE idempleado=%1").arg(e1)), 2);
    }

    void withoutDocumentsTable()
    {
        EnvelopeSelection s = Selection();
        s.hasDocuments = false;
        TempTableGuard guard;
        BuildEnvelopeTempTables(s, guard);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM #Temp_Emps WHERE EdoDoc=0 AND UUID='' AND FechaEmision IS NULL")), 4);
        QVERIFY(!guard.list().contains(QStringLiteral("MaxIdDoc")));
    }
};

VIRELDO_TEST_MAIN(TestEnvelopeTempTables)
#include "tst_envelopetemptables.moc"
