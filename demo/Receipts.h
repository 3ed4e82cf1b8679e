#pragma once

// Stamped payroll receipts (CFDI 4.0 with the payroll complement 1.2) for the
// demo's document store.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace demo {

struct ReceiptLine
{
    QString tipo;     // SAT key of the perception, deduction or other payment
    QString clave;    // the payroll's concept number, four digits
    QString concepto; // description
    qint64 gravado = 0; // cents; for deductions and other payments the amount
    qint64 exento = 0;  // cents
};

struct Receipt
{
    QString uuid;
    QDateTime fechaTimbrado;
    QString serie = QStringLiteral("NOM");
    QString folio;
    // Issuer
    QString emisorRfc, emisorNombre, emisorRegimen, emisorCp, registroPatronal;
    // Receiver
    QString rfc, nombre, curp, nss, cp, numEmpleado, departamento, puesto, banco, cuentaBancaria;
    QDate fechaInicioRelLaboral;
    QString tipoContrato = QStringLiteral("01"), tipoJornada = QStringLiteral("01"), tipoRegimen = QStringLiteral("02");
    QString periodicidad = QStringLiteral("02"), claveEntFed = QStringLiteral("GUA"), riesgoPuesto = QStringLiteral("2");
    qint64 sbc = 0, sdi = 0; // cents
    // Period
    QString tipoNomina = QStringLiteral("O");
    QDate fechaPago, fechaInicial, fechaFinal;
    double diasPagados = 0;
    QList<ReceiptLine> percepciones, deducciones, otrosPagos;
};

// The receipt as the document store keeps it.
QString receiptXml(const Receipt &r);

} // namespace demo
