#include "Envelope11.h"

#include "EnvelopeTexts.h"
#include "Globals.h"
#include "ReceiptMovements.h"
#include "ReceiptXmlSources.h"
#include "SqlText.h"

#include <stdexcept>

namespace {

QString Slashed(const QDate &d) { return ReceiptDateText(d, QStringLiteral("yyyy/MM/dd")); }

// The value of `name="..."` inside one element's text; empty when missing.
QString AttributeOf(const QString &element, const QString &name)
{
    const QString needle = name + QStringLiteral("=\"");
    const qsizetype p = element.indexOf(needle);
    if (p < 0)
        return QString();
    const qsizetype from = p + needle.size();
    const qsizetype end = element.indexOf(QLatin1Char('"'), from);
    return end < 0 ? QString() : DecodeXmlEntities(element.mid(from, end - from));
}

// One movement row (from column `first` on: tipoconcepto, numeroconcepto, DscConcepto,
// especie, CveAgrSAT, ImpteT, Impte1, Impte2) into the receipt's lines or its net.
void AddMovement11(const sql::Recordset &rs, int first, ReceiptConceptArrays &c, Currency &net)
{
    const QString type = rs.Fields(first).text().trimmed().toUpper();
    const QString key = QStringLiteral("%1").arg(rs.Fields(first + 1).toInt(), 3, 10, QLatin1Char('0'));
    const QString description = rs.Fields(first + 2).text();
    const QString inKind = rs.Fields(first + 3).toBool() ? QStringLiteral("*") : QString();
    const QString satKey = rs.Fields(first + 4).text();
    const Currency total = rs.Fields(first + 5).toCurrency();
    if (type == QLatin1String("N"))
        net = total;
    else if (type == QLatin1String("P"))
        c.perceptions.push_back({key, description, inKind, satKey, rs.Fields(first + 6).toCurrency(), rs.Fields(first + 7).toCurrency(), total});
    else if (type == QLatin1String("D"))
        c.deductions.push_back({key, description, inKind, satKey, total});
}

const QString kMovementColumns11 = QStringLiteral("tipoconcepto,numeroconcepto,DscConcepto,especie,CveAgrSAT,ImpteT,Impte1,Impte2");

void LoadMovements(qint32 employeeId, ReceiptConceptArrays &c, Currency &net)
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT ") + kMovementColumns11 + QStringLiteral(" FROM #Temp_Movs WHERE idempleado=") +
                                           sql::number(qint64(employeeId)) + QStringLiteral(" ORDER BY ") + kReceiptLineOrder);
    for (; !rs.Eof(); rs.MoveNext())
        AddMovement11(rs, 0, c, net);
}

// Receipts a statement: a short IN list, and a few hundred receipts' lines or texts in memory at once.
constexpr qsizetype kReceiptsPerRead11 = 250;

} // namespace

Envelope11Movements::Envelope11Movements(QList<qint32> order) : m_order(std::move(order))
{
    for (qsizetype i = 0; i < m_order.size(); ++i)
        m_position.insert(m_order[i], i);
}

void Envelope11Movements::load(qint32 employeeId, ReceiptConceptArrays &concepts, Currency &net)
{
    auto found = m_loaded.constFind(employeeId);
    if (found == m_loaded.constEnd()) {
        // This employee and the ones the run takes next.
        m_loaded.clear();
        const qsizetype from = m_position.value(employeeId, -1);
        QList<qint32> ids{employeeId};
        for (qsizetype i = from + 1; from >= 0 && i < m_order.size() && ids.size() < kReceiptsPerRead11; ++i)
            ids << m_order[i];
        QString list;
        for (qint32 id : std::as_const(ids)) {
            if (m_loaded.contains(id))
                continue;
            m_loaded.insert(id, Lines());
            list += (list.isEmpty() ? QString() : QStringLiteral(",")) + sql::number(qint64(id));
        }
        // By employee, then by concept number as each receipt's own read orders them.
        sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT idempleado,") + kMovementColumns11 +
                                               QStringLiteral(" FROM #Temp_Movs WHERE idempleado IN (") + list +
                                               QStringLiteral(") ORDER BY idempleado,") + kReceiptLineOrder);
        Lines *lines = nullptr;
        qint64 current = -1;
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint64 id = rs.Fields(0).toInt();
            if (id != current || !lines) {
                current = id;
                lines = &m_loaded[qint32(id)];
            }
            AddMovement11(rs, 1, lines->concepts, lines->net);
        }
        found = m_loaded.constFind(employeeId);
    }
    concepts.perceptions.insert(concepts.perceptions.end(), found->concepts.perceptions.begin(), found->concepts.perceptions.end());
    concepts.deductions.insert(concepts.deductions.end(), found->concepts.deductions.begin(), found->concepts.deductions.end());
    net = found->net;
}

bool Envelope11Documents::text(const QString &key, QString &xml)
{
    xml = m_contents.content(key).trimmed();
    return !xml.isEmpty();
}

void LoadXmlConcepts11(const QString &text, ReceiptConceptArrays &concepts)
{
    for (const QString &kind : {QStringLiteral("Percepcion"), QStringLiteral("Deduccion")}) {
        const QString tag = QStringLiteral("<nomina:") + kind + QLatin1Char(' ');
        const bool perception = kind == QLatin1String("Percepcion");
        qsizetype from = 0;
        for (;;) {
            const qsizetype p1 = text.indexOf(tag, from);
            if (p1 < 0)
                break;
            const qsizetype p2 = text.indexOf(QStringLiteral("/>"), p1);
            if (p2 <= p1)
                break;
            const QString element = text.mid(p1, p2 - p1);
            from = p2 + 2;
            const QString satKey = AttributeOf(element, QStringLiteral("Tipo") + kind);
            const QString key = AttributeOf(element, QStringLiteral("Clave"));
            const QString description = AttributeOf(element, QStringLiteral("Concepto"));
            const Currency taxed = LeadingAmount(AttributeOf(element, QStringLiteral("ImporteGravado")));
            const Currency exempt = LeadingAmount(AttributeOf(element, QStringLiteral("ImporteExento")));
            // Both parts make the amount of a deduction too: the stamped receipt's deductions
            // total is their sum.
            const Currency total = taxed + exempt;
            if (total == Currency())
                continue;
            if (perception)
                concepts.perceptions.push_back({key, description, QString(), satKey, taxed, exempt, total});
            else
                concepts.deductions.push_back({key, description, QString(), satKey, total});
        }
    }
}

QString StampOriginalString10(const ReceiptXmlValues11 &v)
{
    return QStringLiteral("||") + v[32] + QLatin1Char('|') + v[29] + QLatin1Char('|') + v[31] + QLatin1Char('|') + v[27] +
           QLatin1Char('|') + v[30] + QStringLiteral("||");
}

QString ReceiptLayoutNot11(const QString &xml)
{
    // The payroll complement 1.2 (namespace of the tax authority's published schema) came with
    // CFDI 3.3 and is the only one CFDI 4.0 takes; the 1.1 layout reads neither.
    if (!xml.contains(QLatin1String("http://www.sat.gob.mx/nomina12")))
        return QString();
    const bool cfdi40 = xml.contains(QLatin1String("http://www.sat.gob.mx/cfd/4\""));
    return (cfdi40 ? QStringLiteral("CFDI 4.0") : QStringLiteral("CFDI 3.3")) + QStringLiteral(" con Complemento de Nómina 1.2");
}

Envelope11Receipt BuildEnvelope11Receipt(const sql::Recordset &rs, const Envelope11Context &cx)
{
    auto t = [&](const char *name) { return rs.Fields(QLatin1String(name)).text(); };
    auto d = [&](const char *name) { return rs.Fields(QLatin1String(name)).toDouble(); };
    auto c = [&](const char *name) { return rs.Fields(QLatin1String(name)).toCurrency(); };
    auto day = [&](const char *name) { return rs.Fields(QLatin1String(name)).toDate(); };

    Envelope11Receipt r;
    ReceiptXmlValues11 &v = r.texts;
    r.documentState = int(rs.Fields(QStringLiteral("EdoDoc")).toInt());
    const QString uuid = t("UUID").trimmed(), key = t("UUIDDSL").trimmed();
    const QString baseCot = t("BaseCotIMSS").toUpper();
    const int salaryType = SalaryTypePosition(baseCot);
    const Currency integrated = salaryType == 1 ? c("SueldoF") : salaryType == 2 ? c("SueldoV") : salaryType == 3 ? c("SueldoM") : Currency();

    QString xml;
    if (!key.isEmpty() && !uuid.isEmpty()) {
        const bool found = !cx.useAltRoot && cx.hasDocumentStore
                               ? (cx.documents ? cx.documents->text(key, xml) : LoadXmlTextFromADD(cx.companyGuid, key, xml))
                               : LoadXmlTextFromFolder(cx.root, cx.companyGuid, key, xml, cx.folders);
        if (found) {
            // Printed here it would come out half empty and with a wrong net, yet called a CFDI.
            if (const QString layout = ReceiptLayoutNot11(xml); !layout.isEmpty())
                throw std::runtime_error(QStringLiteral("El recibo del empleado %1 (UUID %2) es un %3: este sobre (1.1) no lo "
                                                        "puede imprimir.\r\n Imprímalo en la ventana \"Sobre Recibo XML 1.2\".")
                                             .arg(t("CodEmp").trimmed(), uuid, layout)
                                             .toStdString());
            ParseReceiptXml(xml, v);
            r.xmlRead = !v[kXmlSealIndex].isEmpty();
            if (cx.hasDocumentStore) {
                v[12] = QString::number(cx.periodNumber);
                v[20] = SalaryTypeWord(baseCot);
            }
            // The complement has no net of its own: the CFDI's total is the amount paid.
            v[36] = v[37];
        }
    }
    const QString cfdiTotal = v[37];
    const double daysWorked = d("DiasTrab") + d("DiasSept");
    v[37] = PlainNumber(daysWorked);
    v[38] = PlainNumber(d("Faltas"));
    v[21] = PlainNumber(d("HorasDia"));
    v[15] = OvertimeHoursText(d("HorasHE2"), d("MinutosHE2"));
    v[22] = OvertimeHoursText(d("HorasHE3"), d("MinutosHE3"));

    if (!r.xmlRead) {
        const QDate born = day("FecNac");
        v[1] = t("RegPat");
        v[3] = cx.issuerRfc;
        v[4] = t("CodEmp");
        v[5] = t("NomLarg");
        v[6] = t("rfc").trimmed() + ReceiptDateText(born, QStringLiteral("yyMMdd")) + t("homoclave");
        v[7] = t("NumSegSoc");
        v[8] = (t("RegEmp").trimmed() + QLatin1Char(' ') + t("DscRegEmp").trimmed()).trimmed();
        v[9] = t("curpi").trimmed() + ReceiptDateText(born, QStringLiteral("yyMMdd")) + t("curpf");
        v[10] = (t("FormPag").trimmed() + QLatin1Char(' ') + t("DscFormPag").trimmed()).trimmed();
        v[11] = t("DscDepto");
        v[12] = QString::number(cx.periodNumber);
        v[13] = cx.periodTypeName;
        v[14] = PlainNumber(cx.daysPaid + cx.sevenths);
        v[16] = t("DscPuesto").toUpper();
        v[17] = Slashed(cx.periodStart);
        v[18] = Slashed(cx.periodEnd);
        v[19] = Slashed(t("EdoEmp") == QLatin1String("R") ? day("FecR") : day("FecA"));
        v[20] = SalaryTypeWord(baseCot);
        v[23] = t("DscTurno").trimmed();
        v[24] = integrated.toString(4);
        const QDateTime issued = rs.Fields(QStringLiteral("FechaEmision")).toDateTime();
        v[26] = issued.isValid() && issued.date() != gRefDate ? issued.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                              : QStringLiteral(" ? ? ?");
        v[29] = uuid;
    } else {
        v[8] = KeyWithDescription(v[8], cx.regimes, true);
        v[10] = KeyWithDescription(v[10], cx.paymentForms, true);
    }

    v[1] = QStringLiteral("Reg Pat: ") + FormatAtMask(v[1], QStringLiteral("@@@-@@@@@-@@-@"));
    v[3] = QStringLiteral("RFC: ") + v[3];
    v[6] = QStringLiteral("RFC: ") + v[6];
    v[7] = QStringLiteral("Afil IMSS: ") + FormatAtMask(v[7], QStringLiteral("@@-@@-@@-@@@@-@"));
    v[8] = QStringLiteral("Reg Fis: ") + v[8];
    v[9] = QStringLiteral("CURP: ") + v[9];
    v[10] = (QStringLiteral("MP: ") + v[10]).left(27);
    v[11] = QStringLiteral("Depto: ") + v[11];
    v[12] = QStringLiteral("Periodo: #") + v[12];
    v[14] = QStringLiteral("Días: ") + v[14];
    v[15] = QStringLiteral("HE2: ") + v[15];
    v[16] = QStringLiteral("Puesto: ") + v[16];
    v[19] = QStringLiteral("Fec Ult Ing: ") + v[19];
    v[20] = QStringLiteral("Tipo Salario: ") + v[20];
    v[21] = QStringLiteral("Hrs x Día: ") + v[21];
    v[22] = QStringLiteral("HE3: ") + v[22];
    v[23] = QStringLiteral("Jornada: ") + v[23];
    v[24] = QStringLiteral("SD: ") + AmountText(c("SueldoDia")) + QString(5, QLatin1Char(' ')) + QStringLiteral("SDI: ") +
            AmountText(LeadingAmount(v[24]));
    v[26] = QStringLiteral("Fecha y Hora Emisión: ") + v[26];
    v[37] = QStringLiteral("DT: ") + v[37];
    v[38] = QStringLiteral("Fal: ") + v[38];

    if (r.xmlRead) {
        LoadXmlConcepts11(xml, r.concepts);
        r.net = LeadingAmount(cfdiTotal);
    } else {
        const qint32 employeeId = qint32(rs.Fields(QStringLiteral("idempleado")).toInt());
        if (cx.movements)
            cx.movements->load(employeeId, r.concepts, r.net);
        else
            LoadMovements(employeeId, r.concepts, r.net);
    }
    return r;
}
