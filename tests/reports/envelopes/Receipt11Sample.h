#pragma once

// A CFDI 3.2 with the payroll complement 1.1 and the stamp 1.0, as the payroll system writes
// it: its own attributes Period, SalaryType and TotalPayroll in the complement.
inline const char *const kReceiptXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina="http://www.sat.gob.mx/nomina" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="3.2" fecha="2025-01-16T09:00:00" sello="SELLOEMISOR" noCertificado="00001000000301234567" subTotal="1500.00" descuento="100.00" total="1334.50" metodoDePago="03" LugarExpedicion="Torreón, Coahuila">
  <cfdi:Emisor rfc="AAA010101AAA" nombre="EMPRESA"><cfdi:RegimenFiscal Regimen="Régimen General"/></cfdi:Emisor>
  <cfdi:Receptor rfc="BEBJ850101XY1" nombre="JUAN P&amp;REZ &quot;EL CHATO&quot;"/>
  <cfdi:Complemento>
    <nomina:Nomina Version="1.1" RegistroPatronal="Y5412345109" NumEmpleado="003" CURP="BEBJ850101HJCRRN09" TipoRegimen="2" NumSeguridadSocial="12345678901" FechaInicialPago="2025-01-01" FechaFinalPago="2025-01-15" NumDiasPagados="15" Departamento="Ventas &amp; Cobranza" Puesto="Vendedor" PeriodicidadPago="Quincenal" SalarioDiarioIntegrado="313.59" TipoJornada="Diurna" FechaInicioRelLaboral="2020-01-06" Period="1" SalaryType="Fijo" TotalPayroll="9999.99">
      <nomina:Percepciones TotalGravado="1450.00" TotalExento="50.00">
        <nomina:Percepcion TipoPercepcion="001" Clave="001" Concepto="Sueldo" ImporteGravado="1400.00" ImporteExento="0.00"/>
        <nomina:Percepcion TipoPercepcion="019" Clave="005" Concepto="Horas extra" ImporteGravado="50.00" ImporteExento="50.00"/>
      </nomina:Percepciones>
      <nomina:Deducciones TotalGravado="100.00" TotalExento="65.50">
        <nomina:Deduccion TipoDeduccion="002" Clave="052" Concepto="ISR" ImporteGravado="0.00" ImporteExento="65.50"/>
        <nomina:Deduccion TipoDeduccion="001" Clave="045" Concepto="IMSS" ImporteGravado="100.00" ImporteExento="0.00"/>
        <nomina:Deduccion TipoDeduccion="004" Clave="060" Concepto="Otro" ImporteGravado="0.00" ImporteExento="0.00"/>
      </nomina:Deducciones>
    </nomina:Nomina>
    <tfd:TimbreFiscalDigital version="1.0" UUID="6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8" FechaTimbrado="2025-01-16T09:05:00" selloCFD="SELLOCFD==" noCertificadoSAT="00001000000203285333" selloSAT="SELLOSAT=="/>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";
