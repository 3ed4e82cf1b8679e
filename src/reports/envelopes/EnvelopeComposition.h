#pragma once

// Turning a receipt's XML texts and its payroll row into the labelled texts of its envelope.

#include "EnvelopeDefaults.h"
#include "ReceiptXml.h"

#include <QDate>
#include <QDateTime>

namespace sql { class Recordset; }

// The columns of the run's receipt row that the envelope prints.
struct EnvelopeReceiptRow
{
    QString regPat, codEmp, nomLarg, rfc, homoclave, numSegSoc, regEmp, dscRegEmp, curpi, curpf, formPag, dscFormPag;
    QString dscDepto, dscPuesto, baseCotIMSS, dscTurno, edoEmp, uuid, cpEmp;
    QDate fecNac, fecInPer, fecFiPer, fecA, fecR;
    QDateTime fechaEmision;
    qint64 numPer = 0;
    double diasPagPer = 0, diasSeptPer = 0, diasTrab = 0, diasSept = 0, faltas = 0, horasDia = 0;
    double horasHE2 = 0, minutosHE2 = 0, horasHE3 = 0, minutosHE3 = 0, extNum5 = 0;
    Currency sueldoDia, sueldoF, sueldoV, sueldoM, sueldoBL;
};

// The issuer's RFC from the company's columns: the letters, the foundation date as yymmdd and
// the homoclave. When the letters column already holds the date (12 characters make a
// company's RFC, 13 a person's) nothing is added twice.
QString IssuerRfc(const QString &rfc, const QDate &founded, const QString &homoclave);

// Reads the current row of the receipts query.
EnvelopeReceiptRow ReadEnvelopeReceiptRow(const sql::Recordset &rs);

struct EnvelopeContext
{
    QString issuerRfc, issuerPostalCode, periodTypeName;
    const SATCatalogList *regimes = nullptr, *periodicities = nullptr, *workingDays = nullptr;
    bool extNum5 = false;
    QString extNum5Title;
};

// Completes (XML read) or fills (not read) the texts and labels them. Indexes 12, 20 and 36
// are the run's: they are only labelled here.
void ComposeEnvelopeTexts(ReceiptXmlValues12 &v, bool xmlRead, const EnvelopeReceiptRow &row, const EnvelopeContext &context);

// The receipt's net: the payroll total (index 36), or the receipt's own total when the
// receipt carries no payroll total.
Currency ReceiptNetAmount(const ReceiptXmlValues12 &v);
