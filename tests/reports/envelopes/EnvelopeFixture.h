#pragma once

// A small company for the envelope tests: a fortnightly type (id 2) with periods 1 and 2 of
// 2025; employees "1" (dept 1), "10" (dept 2, status B) and "3" (dept 1), all with their
// per-period data; concepts Sueldo (P1), Oculto (P2, not printed), ISR (D52), Neto (N1) and
// obligation 108; e1's stamped documents U1 and U2 (latest, cancelled) and one without UUID
// in period 1; HE2 incidences 2.5, 1.25 and 0 for e1 in period 1.

#include "CoreFixture.h"

struct EnvelopeFixture : CoreFixture
{
    int e1 = 0, e2 = 0, e3 = 0, p1 = 0, p2 = 0;

    EnvelopeFixture()
    {
        CoreFixture *f = this;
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
    }

    // count more perception lines for "1" in period 1: concepts P10 "Extra 1", P11 "Extra 2",
    // ..., of 1, 2, ...; enough of them take the receipt past one block of concept rows.
    void addExtraPerceptions(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int extra = company.addConcept({.tipo = 'P', .numero = 10 + i, .descripcion = QStringLiteral("Extra %1").arg(i + 1)});
            company.addMovement({.idEmpleado = e1, .idPeriodo = p1, .idConcepto = extra, .importeTotal = 1.0 + i,
                                 .importe1 = 1.0 + i, .where = demo::Where::Historic});
        }
    }

    // count employees more, codes "Z100001" on, with no data of any period and no receipt: they
    // pass the code range, so the run's first tables take seconds to build, and print nothing.
    void addEmployeesWithoutReceipts(int count)
    {
        company.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1)"
                                    " INSERT INTO nom10001 (idempleado,codigoempleado,estadoempleado,idtipoperiodo,iddepartamento)"
                                    " SELECT 100000+i,'Z'||(100000+i),'A',2,1 FROM n")
                         .arg(count));
    }
};
