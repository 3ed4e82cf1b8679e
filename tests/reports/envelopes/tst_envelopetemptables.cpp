// The envelope run's temporary tables on a small company: which receipts, which stamped
// document, which movements, overtime and obligation 108.

#include "CoreFixture.h"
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

    CoreFixture *f = nullptr;
    int e1 = 0, e2 = 0, e3 = 0, p1 = 0, p2 = 0;

    EnvelopeSelection Selection() const
    {
        EnvelopeSelection s;
        s.codeFrom = QStringLiteral("1");
        s.codeTo = QStringLiteral("2");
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
        f = new CoreFixture;
        demo::Company &co = f->company;
        co.addPeriodType({.id = 2, .nombre = QStringLiteral("Periodo Quincenal"), .dias = 15});
        p1 = co.periodId(2, 2025, 1);
        p2 = co.periodId(2, 2025, 2);
        co.addDepartment({.id = 1, .numero = 1, .descripcion = QStringLiteral("Ventas")});
        co.addDepartment({.id = 2, .numero = 2, .descripcion = QStringLiteral("Planta")});
        // Codes compare as text: "10" lies between "1" and "2", "3" does not.
        e1 = co.addEmployee({.codigo = QStringLiteral("1"), .idTipoPeriodo = 2, .idDepartamento = 1});
        e2 = co.addEmployee({.codigo = QStringLiteral("10"), .status = 'B', .idTipoPeriodo = 2, .idDepartamento = 2});
        e3 = co.addEmployee({.codigo = QStringLiteral("3"), .idTipoPeriodo = 2, .idDepartamento = 1});
        for (int e : {e1, e2, e3})
            for (int p : {p1, p2})
                co.insert(QStringLiteral("nom10034"), {{"idempleado", e}, {"idtipoperiodo", 2}, {"cidperiodo", p},
                                                       {"iddepartamento", e == e2 ? 2 : 1}, {"sueldodiario", 300}});
        const int sueldo = co.addConcept({.tipo = 'P', .numero = 1, .descripcion = QStringLiteral("Sueldo")});
        const int hidden = co.addConcept({.tipo = 'P', .numero = 2, .descripcion = QStringLiteral("Oculto"), .imprimir = false});
        const int isr = co.addConcept({.tipo = 'D', .numero = 52, .descripcion = QStringLiteral("ISR")});
        const int neto = co.addConcept({.tipo = 'N', .numero = 1, .descripcion = QStringLiteral("Neto")});
        const int oblig = co.addConcept({.tipo = 'O', .numero = 108, .descripcion = QStringLiteral("Obligación 108")});
        auto mov = [&](int e, int p, int c, double total) {
            co.addMovement({.idEmpleado = e, .idPeriodo = p, .idConcepto = c, .importeTotal = total, .importe1 = total,
                            .where = demo::Where::Historic});
        };
        mov(e1, p1, sueldo, 100);
        mov(e1, p1, isr, 10);
        mov(e1, p1, neto, 90);
        mov(e1, p1, hidden, 5);
        mov(e1, p1, oblig, 50);
        mov(e1, p2, sueldo, 200);
        mov(e1, p2, isr, 0);
        mov(e1, p2, oblig, 70);
        mov(e2, p1, sueldo, 300);
        mov(e3, p1, sueldo, 400);
        // Stamped documents of e1 in period 1: the latest with a UUID wins; one without is never chosen.
        auto doc = [&](int e, int p, int estado, const char *uuid) {
            co.insert(QStringLiteral("nom10043"), {{"IdEmpleado", e}, {"IdPeriodo", p}, {"TipoDocumento", 0}, {"Estado", estado},
                                                   {"UUID", QString::fromLatin1(uuid)},
                                                   {"GUIDDocumentoDSL", QStringLiteral("key-") + QString::fromLatin1(uuid)},
                                                   {"FechaEmision", QDateTime(QDate(2025, 1, 16), QTime(9, 0))}});
        };
        doc(e1, p1, 3, "U1");
        doc(e1, p1, 4, "U2");
        doc(e1, p1, 1, "");
        const int he2 = co.addIncidenceType({.mnemonico = QStringLiteral("HE2"), .tipo = 'H', .descripcion = QStringLiteral("Horas extra dobles")});
        co.addIncidenceType({.mnemonico = QStringLiteral("HE3"), .tipo = 'H', .descripcion = QStringLiteral("Horas extra triples")});
        for (double v : {2.5, 1.25, 0.0})
            co.addIncidence({.idEmpleado = e1, .idPeriodo = p1, .idTipoIncidencia = he2, .fecha = QDate(2025, 1, 3), .valor = v,
                             .where = demo::Where::Historic});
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
        s.firstDepartment = s.lastDepartment = 2;
        {
            TempTableGuard guard;
            QCOMPARE(BuildEnvelopeTempTables(s, guard).movements, 1);
        }
        // A quote in a typed code is a code, not SQL.
        s = Selection();
        s.codeFrom = QStringLiteral("0' OR '1'='1");
        s.codeTo = QStringLiteral("1'");
        TempTableGuard guard;
        BuildEnvelopeTempTables(s, guard);
        // As text, "1" lies between them and "10" after "1'": e1's two receipts only.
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
