#include "EnvelopeComposition.h"

#include "Connection.h"
#include "EnvelopeTexts.h"

#include <algorithm>

namespace {

QString Ymd(const QDate &d) { return ReceiptDateText(d, QStringLiteral("yyyy-MM-dd")); }

Currency SalaryOfType(const EnvelopeReceiptRow &row)
{
    switch (SalaryTypePosition(row.baseCotIMSS)) {
    case 1: return row.sueldoF;
    case 2: return row.sueldoV;
    case 3: return row.sueldoM;
    default: return Currency();
    }
}

} // namespace

QString IssuerRfc(const QString &rfc, const QDate &founded, const QString &homoclave)
{
    const QString letters = rfc.trimmed();
    qsizetype n = 0;
    while (n < letters.size() && !letters[n].isDigit())
        ++n;
    const QString date = letters.mid(n, 6);
    const bool dated = date.size() == 6 && std::all_of(date.cbegin(), date.cend(), [](QChar c) { return c.isDigit(); });
    if (!dated)
        return letters + founded.toString(QStringLiteral("yyMMdd")) + homoclave;
    return letters.size() > n + 6 ? letters : letters + homoclave;
}

EnvelopeReceiptRow ReadEnvelopeReceiptRow(const sql::Recordset &rs)
{
    auto t = [&](const char *name) { return rs.Fields(QLatin1String(name)).text(); };
    auto d = [&](const char *name) { return rs.Fields(QLatin1String(name)).toDouble(); };
    auto c = [&](const char *name) { return rs.Fields(QLatin1String(name)).toCurrency(); };
    auto day = [&](const char *name) { return rs.Fields(QLatin1String(name)).toDate(); };
    EnvelopeReceiptRow r;
    r.regPat = t("RegPat"); r.codEmp = t("CodEmp"); r.nomLarg = t("NomLarg"); r.rfc = t("rfc");
    r.homoclave = t("homoclave"); r.numSegSoc = t("NumSegSoc"); r.regEmp = t("RegEmp"); r.dscRegEmp = t("DscRegEmp");
    r.curpi = t("curpi"); r.curpf = t("curpf"); r.formPag = t("FormPag"); r.dscFormPag = t("DscFormPag");
    r.dscDepto = t("DscDepto"); r.dscPuesto = t("DscPuesto"); r.baseCotIMSS = t("BaseCotIMSS"); r.dscTurno = t("DscTurno");
    r.edoEmp = t("EdoEmp"); r.uuid = t("UUID"); r.cpEmp = t("CPEmp");
    r.fecNac = day("FecNac"); r.fecInPer = day("FecInPer"); r.fecFiPer = day("FecFiPer"); r.fecA = day("FecA"); r.fecR = day("FecR");
    r.fechaEmision = rs.Fields(QStringLiteral("FechaEmision")).toDateTime();
    r.numPer = rs.Fields(QStringLiteral("NumPer")).toInt();
    r.diasPagPer = d("DiasPagPer"); r.diasSeptPer = d("DiasSeptPer"); r.diasTrab = d("DiasTrab"); r.diasSept = d("DiasSept");
    r.faltas = d("Faltas"); r.horasDia = d("HorasDia"); r.horasHE2 = d("HorasHE2"); r.minutosHE2 = d("MinutosHE2");
    r.horasHE3 = d("HorasHE3"); r.minutosHE3 = d("MinutosHE3"); r.extNum5 = d("ExtNum5");
    r.sueldoDia = c("SueldoDia"); r.sueldoF = c("SueldoF"); r.sueldoV = c("SueldoV"); r.sueldoM = c("SueldoM");
    r.sueldoBL = c("SueldoBL");
    return r;
}

void ComposeEnvelopeTexts(ReceiptXmlValues12 &v, bool xmlRead, const EnvelopeReceiptRow &row, const EnvelopeContext &cx)
{
    v[37] = PlainNumber(row.diasTrab + row.diasSept);
    v[38] = PlainNumber(row.faltas);
    v[21] = PlainNumber(row.horasDia);
    v[15] = OvertimeHoursText(row.horasHE2, row.minutosHE2);
    v[22] = OvertimeHoursText(row.horasHE3, row.minutosHE3);
    v[10] = (row.formPag + QLatin1Char(' ') + row.dscFormPag).trimmed();

    if (xmlRead) {
        v[8] = KeyWithDescription(v[8], cx.regimes, false);
        if (const auto d = cx.periodicities ? cx.periodicities->describe(v[13]) : std::nullopt)
            v[13] = *d;
        v[23] = KeyWithDescription(v[23], cx.workingDays, false);
        if (v[45].trimmed().isEmpty())
            v[45] = row.cpEmp;
        v[46] = UseOfReceiptText(v[46]);
    } else {
        v[1] = row.regPat;
        v[3] = cx.issuerRfc;
        v[4] = row.codEmp;
        v[5] = row.nomLarg;
        v[6] = row.rfc.trimmed() + ReceiptDateText(row.fecNac, QStringLiteral("yyMMdd")) + row.homoclave;
        v[7] = row.numSegSoc;
        v[8] = (row.regEmp + QLatin1Char(' ') + row.dscRegEmp).trimmed();
        v[9] = row.curpi.trimmed() + ReceiptDateText(row.fecNac, QStringLiteral("yyMMdd")) + row.curpf;
        v[11] = row.dscDepto;
        v[13] = cx.periodTypeName;
        v[14] = PlainNumber(row.diasPagPer + row.diasSeptPer);
        v[16] = row.dscPuesto.toUpper();
        v[17] = Ymd(row.fecInPer);
        v[18] = Ymd(row.fecFiPer);
        v[19] = SalaryOfType(row).toString(4);
        v[23] = row.dscTurno;
        v[24] = Ymd(row.edoEmp == QLatin1String("R") ? row.fecR : row.fecA);
        v[25] = cx.issuerPostalCode;
        v[26] = row.fechaEmision.isValid() && row.fechaEmision.date() != QDate(1899, 12, 30)
                    ? row.fechaEmision.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    : QStringLiteral(" ? ? ?");
        v[29] = row.uuid;
        v[39] = row.sueldoBL.toString(4);
        v[40].clear();
        v[42].clear();
        v[45] = row.cpEmp;
        v[46] = QStringLiteral("CN01 Nómina");
    }

    // Labels, once every value is final.
    const Currency integrated = LeadingAmount(v[39]);
    v[1] = QStringLiteral("Reg Pat:  ") + FormatAtMask(v[1], QStringLiteral("@@@-@@@@@-@@-@"));
    v[6] = QStringLiteral("RFC:  ") + v[6];
    v[7] = QStringLiteral("Afil IMSS:  ") + FormatAtMask(v[7], QStringLiteral("@@-@@-@@-@@@@-@"));
    v[8] = QStringLiteral("Reg: ") + v[8];
    v[9] = QStringLiteral("CURP:  ") + v[9];
    v[10] = (QStringLiteral("FPE: ") + v[10]).left(27);
    v[11] = QStringLiteral("Depto: ") + v[11];
    v[12] = QStringLiteral("Periodo: #") + v[12];
    v[14] = QStringLiteral("Días:  ") + v[14];
    v[15] = QStringLiteral("HE2:  ") + v[15];
    v[16] = QStringLiteral("Pue: ") + v[16];
    v[19] = QStringLiteral("SD: ") + AmountText(row.sueldoDia) + QStringLiteral("    SDI: ") +
            AmountText(integrated == Currency() ? row.sueldoDia : integrated) + QStringLiteral("    SBCA: ") +
            AmountText(LeadingAmount(v[19]));
    v[20] = QStringLiteral("Tipo Salario: ") + v[20];
    v[21] = QStringLiteral("Hrs x Día: ") + v[21];
    v[22] = QStringLiteral("HE3:  ") + v[22];
    v[23] = QStringLiteral("Jornada: ") + v[23];
    v[24] = QStringLiteral("Fec Ult Ing: ") + v[24];
    v[25] = QStringLiteral("CP Emisor: ") + v[25] + QString(20, QLatin1Char(' ')) + QStringLiteral("CP Recep: ") + v[45];
    v[26] = QStringLiteral("Fecha y Hora Emisión: ") + v[26];
    v[37] = QStringLiteral("DT: ") + v[37];
    v[38] = QStringLiteral("Fal: ") + v[38];
    const QString method = v[40].isEmpty() ? v[42] : v[40];
    v[40] = method.isEmpty() ? QString() : QStringLiteral("MP: ") + method;
    v[41] = cx.extNum5 ? cx.extNum5Title + QStringLiteral(": ") + AmountText(row.extNum5) : QString();
    v[46] = QStringLiteral("Uso CFDI: ") + v[46];
}

Currency ReceiptNetAmount(const ReceiptXmlValues12 &v)
{
    return v[36].trimmed().isEmpty() ? LeadingAmount(v[44]) : LeadingAmount(v[36]);
}
