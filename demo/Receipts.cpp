#include "Receipts.h"

#include <QXmlStreamWriter>

namespace demo {

namespace {

QString amount(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = cents < 0 ? -cents : cents;
    return sign + QStringLiteral("%1.%2").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

qint64 sum(const QList<ReceiptLine> &lines, bool withExempt)
{
    qint64 s = 0;
    for (const ReceiptLine &l : lines)
        s += l.gravado + (withExempt ? l.exento : 0);
    return s;
}

// Seniority in whole weeks, as the complement writes it ("P123W").
QString seniority(const QDate &from, const QDate &to)
{
    return QStringLiteral("P%1W").arg(qMax<qint64>(0, from.daysTo(to) + 1) / 7);
}

QString fakeSeal(const QString &seed)
{
    // A base64-looking seal; the demo receipts are not meant to verify.
    const QByteArray bytes = QByteArray(seed.toUtf8()).repeated(12).left(256);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

QString receiptXml(const Receipt &r)
{
    const qint64 totalPerc = sum(r.percepciones, true);
    const qint64 totalGrav = sum(r.percepciones, false);
    const qint64 totalDed = sum(r.deducciones, false);
    const qint64 totalOtros = sum(r.otrosPagos, false);
    qint64 isr = 0;
    for (const ReceiptLine &d : r.deducciones)
        if (d.tipo == QLatin1String("002"))
            isr += d.gravado;
    const qint64 subtotal = totalPerc + totalOtros;

    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(false);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("cfdi:Comprobante"));
    w.writeAttribute(QStringLiteral("xmlns:cfdi"), QStringLiteral("http://www.sat.gob.mx/cfd/4"));
    w.writeAttribute(QStringLiteral("xmlns:nomina12"), QStringLiteral("http://www.sat.gob.mx/nomina12"));
    w.writeAttribute(QStringLiteral("xmlns:tfd"), QStringLiteral("http://www.sat.gob.mx/TimbreFiscalDigital"));
    w.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    w.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                     QStringLiteral("http://www.sat.gob.mx/cfd/4 http://www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd "
                                    "http://www.sat.gob.mx/nomina12 http://www.sat.gob.mx/sitio_internet/cfd/nomina/nomina12.xsd"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("4.0"));
    w.writeAttribute(QStringLiteral("Serie"), r.serie);
    w.writeAttribute(QStringLiteral("Folio"), r.folio);
    w.writeAttribute(QStringLiteral("Fecha"), r.fechaTimbrado.addSecs(-120).toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("Sello"), fakeSeal(r.uuid));
    w.writeAttribute(QStringLiteral("NoCertificado"), QStringLiteral("00001000000509876543"));
    w.writeAttribute(QStringLiteral("Certificado"), fakeSeal(r.emisorRfc));
    w.writeAttribute(QStringLiteral("SubTotal"), amount(subtotal));
    w.writeAttribute(QStringLiteral("Descuento"), amount(totalDed));
    w.writeAttribute(QStringLiteral("Moneda"), QStringLiteral("MXN"));
    w.writeAttribute(QStringLiteral("Total"), amount(subtotal - totalDed));
    w.writeAttribute(QStringLiteral("TipoDeComprobante"), QStringLiteral("N"));
    w.writeAttribute(QStringLiteral("Exportacion"), QStringLiteral("01"));
    w.writeAttribute(QStringLiteral("MetodoPago"), QStringLiteral("PUE"));
    w.writeAttribute(QStringLiteral("LugarExpedicion"), r.emisorCp);

    w.writeEmptyElement(QStringLiteral("cfdi:Emisor"));
    w.writeAttribute(QStringLiteral("Rfc"), r.emisorRfc);
    w.writeAttribute(QStringLiteral("Nombre"), r.emisorNombre);
    w.writeAttribute(QStringLiteral("RegimenFiscal"), r.emisorRegimen);

    w.writeEmptyElement(QStringLiteral("cfdi:Receptor"));
    w.writeAttribute(QStringLiteral("Rfc"), r.rfc);
    w.writeAttribute(QStringLiteral("Nombre"), r.nombre);
    w.writeAttribute(QStringLiteral("DomicilioFiscalReceptor"), r.cp);
    w.writeAttribute(QStringLiteral("RegimenFiscalReceptor"), QStringLiteral("605"));
    w.writeAttribute(QStringLiteral("UsoCFDI"), QStringLiteral("CN01"));

    w.writeStartElement(QStringLiteral("cfdi:Conceptos"));
    w.writeEmptyElement(QStringLiteral("cfdi:Concepto"));
    w.writeAttribute(QStringLiteral("ClaveProdServ"), QStringLiteral("84111505"));
    w.writeAttribute(QStringLiteral("Cantidad"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("ClaveUnidad"), QStringLiteral("ACT"));
    w.writeAttribute(QStringLiteral("Descripcion"), QStringLiteral("Pago de nómina"));
    w.writeAttribute(QStringLiteral("ValorUnitario"), amount(subtotal));
    w.writeAttribute(QStringLiteral("Importe"), amount(subtotal));
    w.writeAttribute(QStringLiteral("Descuento"), amount(totalDed));
    w.writeAttribute(QStringLiteral("ObjetoImp"), QStringLiteral("01"));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("cfdi:Complemento"));
    w.writeStartElement(QStringLiteral("nomina12:Nomina"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.2"));
    w.writeAttribute(QStringLiteral("TipoNomina"), r.tipoNomina);
    w.writeAttribute(QStringLiteral("FechaPago"), r.fechaPago.toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("FechaInicialPago"), r.fechaInicial.toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("FechaFinalPago"), r.fechaFinal.toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("NumDiasPagados"), QString::number(r.diasPagados, 'f', 3));
    w.writeAttribute(QStringLiteral("TotalPercepciones"), amount(totalPerc));
    if (totalDed)
        w.writeAttribute(QStringLiteral("TotalDeducciones"), amount(totalDed));
    if (!r.otrosPagos.isEmpty())
        w.writeAttribute(QStringLiteral("TotalOtrosPagos"), amount(totalOtros));

    w.writeEmptyElement(QStringLiteral("nomina12:Emisor"));
    w.writeAttribute(QStringLiteral("RegistroPatronal"), r.registroPatronal);

    w.writeEmptyElement(QStringLiteral("nomina12:Receptor"));
    w.writeAttribute(QStringLiteral("Curp"), r.curp);
    w.writeAttribute(QStringLiteral("NumSeguridadSocial"), r.nss);
    w.writeAttribute(QStringLiteral("FechaInicioRelLaboral"), r.fechaInicioRelLaboral.toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("Antigüedad"), seniority(r.fechaInicioRelLaboral, r.fechaFinal));
    w.writeAttribute(QStringLiteral("TipoContrato"), r.tipoContrato);
    w.writeAttribute(QStringLiteral("Sindicalizado"), QStringLiteral("No"));
    w.writeAttribute(QStringLiteral("TipoJornada"), r.tipoJornada);
    w.writeAttribute(QStringLiteral("TipoRegimen"), r.tipoRegimen);
    w.writeAttribute(QStringLiteral("NumEmpleado"), r.numEmpleado);
    w.writeAttribute(QStringLiteral("Departamento"), r.departamento);
    w.writeAttribute(QStringLiteral("Puesto"), r.puesto);
    w.writeAttribute(QStringLiteral("RiesgoPuesto"), r.riesgoPuesto);
    w.writeAttribute(QStringLiteral("PeriodicidadPago"), r.periodicidad);
    if (!r.banco.isEmpty())
        w.writeAttribute(QStringLiteral("Banco"), r.banco);
    if (!r.cuentaBancaria.isEmpty())
        w.writeAttribute(QStringLiteral("CuentaBancaria"), r.cuentaBancaria);
    w.writeAttribute(QStringLiteral("SalarioBaseCotApor"), amount(r.sbc));
    w.writeAttribute(QStringLiteral("SalarioDiarioIntegrado"), amount(r.sdi));
    w.writeAttribute(QStringLiteral("ClaveEntFed"), r.claveEntFed);

    w.writeStartElement(QStringLiteral("nomina12:Percepciones"));
    w.writeAttribute(QStringLiteral("TotalSueldos"), amount(totalPerc));
    w.writeAttribute(QStringLiteral("TotalGravado"), amount(totalGrav));
    w.writeAttribute(QStringLiteral("TotalExento"), amount(totalPerc - totalGrav));
    for (const ReceiptLine &p : r.percepciones) {
        w.writeEmptyElement(QStringLiteral("nomina12:Percepcion"));
        w.writeAttribute(QStringLiteral("TipoPercepcion"), p.tipo);
        w.writeAttribute(QStringLiteral("Clave"), p.clave);
        w.writeAttribute(QStringLiteral("Concepto"), p.concepto);
        w.writeAttribute(QStringLiteral("ImporteGravado"), amount(p.gravado));
        w.writeAttribute(QStringLiteral("ImporteExento"), amount(p.exento));
    }
    w.writeEndElement();

    if (!r.deducciones.isEmpty()) {
        w.writeStartElement(QStringLiteral("nomina12:Deducciones"));
        if (totalDed - isr)
            w.writeAttribute(QStringLiteral("TotalOtrasDeducciones"), amount(totalDed - isr));
        if (isr)
            w.writeAttribute(QStringLiteral("TotalImpuestosRetenidos"), amount(isr));
        for (const ReceiptLine &d : r.deducciones) {
            w.writeEmptyElement(QStringLiteral("nomina12:Deduccion"));
            w.writeAttribute(QStringLiteral("TipoDeduccion"), d.tipo);
            w.writeAttribute(QStringLiteral("Clave"), d.clave);
            w.writeAttribute(QStringLiteral("Concepto"), d.concepto);
            w.writeAttribute(QStringLiteral("Importe"), amount(d.gravado));
        }
        w.writeEndElement();
    }

    if (!r.otrosPagos.isEmpty()) {
        w.writeStartElement(QStringLiteral("nomina12:OtrosPagos"));
        for (const ReceiptLine &o : r.otrosPagos) {
            w.writeStartElement(QStringLiteral("nomina12:OtroPago"));
            w.writeAttribute(QStringLiteral("TipoOtroPago"), o.tipo);
            w.writeAttribute(QStringLiteral("Clave"), o.clave);
            w.writeAttribute(QStringLiteral("Concepto"), o.concepto);
            w.writeAttribute(QStringLiteral("Importe"), amount(o.gravado));
            if (o.tipo == QLatin1String("002")) {
                w.writeEmptyElement(QStringLiteral("nomina12:SubsidioAlEmpleo"));
                w.writeAttribute(QStringLiteral("SubsidioCausado"), amount(o.exento));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // nomina12:Nomina

    w.writeEmptyElement(QStringLiteral("tfd:TimbreFiscalDigital"));
    w.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                     QStringLiteral("http://www.sat.gob.mx/TimbreFiscalDigital "
                                    "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.1"));
    w.writeAttribute(QStringLiteral("UUID"), r.uuid);
    w.writeAttribute(QStringLiteral("FechaTimbrado"), r.fechaTimbrado.toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("RfcProvCertif"), QStringLiteral("SAT970701NN3"));
    w.writeAttribute(QStringLiteral("SelloCFD"), fakeSeal(r.uuid).left(120));
    w.writeAttribute(QStringLiteral("NoCertificadoSAT"), QStringLiteral("00001000000505211329"));
    w.writeAttribute(QStringLiteral("SelloSAT"), fakeSeal(r.uuid + r.rfc).left(120));
    w.writeEndElement(); // cfdi:Complemento
    w.writeEndElement(); // cfdi:Comprobante
    w.writeEndDocument();
    return xml;
}

} // namespace demo
