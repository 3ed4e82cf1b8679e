#include "ReceiptMovements.h"

#include "Globals.h"
#include "SqlText.h"

#include <QMap>
#include <QSet>

namespace {

QString ConceptKey(qint64 number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

QString ReceiptFilter(qint32 employeeId, qint32 periodId)
{
    return QStringLiteral(" WHERE (idempleado=%1) AND (idperiodo=%2)").arg(employeeId).arg(periodId);
}

QString PlainAmount(Currency amount)
{
    QString t = amount.toString(4);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t == QLatin1String("-0") || t.isEmpty() ? QStringLiteral("0") : t;
}

bool IsInstallment(const sql::Recordset &rs, bool trimDescription)
{
    QString description = rs.Fields(QStringLiteral("DscMP")).text();
    if (trimDescription)
        description = description.trimmed();
    return rs.Fields(QStringLiteral("TipoMP")).text().toUpper() == QLatin1String("I") &&
           rs.Fields(QStringLiteral("TotNumPagsMP")).toDouble() < 9999 &&
           rs.Fields(QStringLiteral("ImpteTotMP")).toCurrency() < Currency::fromUnits(9999999) &&
           !description.startsWith(QLatin1Char('_'));
}

QString MarkerOf(const sql::Recordset &rs)
{
    return InstallmentMarker(rs.Fields(QStringLiteral("NumPagoMP")).toInt(), rs.Fields(QStringLiteral("TotNumPagsMP")).toInt(),
                             rs.Fields(QStringLiteral("ImpteTotMP")).toCurrency() -
                                 rs.Fields(QStringLiteral("ImpteAcuMP")).toCurrency());
}

} // namespace

QString InstallmentMarker(qint64 applied, qint64 agreed, Currency balance)
{
    return QStringLiteral("|%1/%2|").arg(applied).arg(agreed) + PlainAmount(balance);
}

void LoadReceiptMovements(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts, Currency &net)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT tipoconcepto,numeroconcepto,DscConcepto,especie,CveAgrSAT,ImpteT,Impte1,Impte2,TipoMP,"
                       "TotNumPagsMP,NumPagoMP,ImpteTotMP,ImpteAcuMP,DscMP FROM #Temp_Movs") +
        ReceiptFilter(employeeId, periodId) + QStringLiteral(" ORDER BY numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString type = rs.Fields(QStringLiteral("tipoconcepto")).text().trimmed().toUpper();
        const QString key = ConceptKey(rs.Fields(QStringLiteral("numeroconcepto")).toInt());
        const QString description = rs.Fields(QStringLiteral("DscConcepto")).text();
        const QString inKind = rs.Fields(QStringLiteral("especie")).toBool() ? QStringLiteral("*") : QString();
        const QString satKey = rs.Fields(QStringLiteral("CveAgrSAT")).text();
        if (type == QLatin1String("N")) {
            net = rs.Fields(QStringLiteral("ImpteT")).toCurrency();
        } else if (type == QLatin1String("P")) {
            concepts.perceptions.push_back({key, description, inKind, satKey, rs.Fields(QStringLiteral("Impte1")).toCurrency(),
                                            rs.Fields(QStringLiteral("Impte2")).toCurrency(),
                                            rs.Fields(QStringLiteral("ImpteT")).toCurrency()});
        } else if (type == QLatin1String("D")) {
            DeductionLine line{key, description, inKind, satKey, rs.Fields(QStringLiteral("ImpteT")).toCurrency()};
            if (IsInstallment(rs, true))
                line.description += MarkerOf(rs);
            concepts.deductions.push_back(line);
        }
    }
}

void LoadInKindLines(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT tipoconcepto,numeroconcepto,DscConcepto,ImpteT,CveAgrSAT FROM #Temp_Movs") +
        ReceiptFilter(employeeId, periodId) +
        QStringLiteral(" AND (tipoconcepto IN ('P','D')) AND (especie=1) ORDER BY numeroconcepto"));
    QSet<qint64> perceptions, deductions;
    std::vector<DeductionLine> withoutKey;
    for (; !rs.Eof(); rs.MoveNext()) {
        const bool deduction = rs.Fields(0).text().trimmed().toUpper() == QLatin1String("D");
        const qint64 number = rs.Fields(1).toInt();
        (deduction ? deductions : perceptions).insert(number);
        if (deduction && rs.Fields(4).text().trimmed().isEmpty())
            withoutKey.push_back({ConceptKey(number), rs.Fields(2).text(), QStringLiteral("*"), QString(), rs.Fields(3).toCurrency()});
    }
    const auto number = [](const QString &key) { return LeadingAmount(key).toString(0).toLongLong(); };
    for (PerceptionLine &line : concepts.perceptions)
        if (perceptions.contains(number(line.key)))
            line.inKind = QStringLiteral("*");
    for (DeductionLine &line : concepts.deductions)
        if (deductions.contains(number(line.key)))
            line.inKind = QStringLiteral("*");
    concepts.deductions.insert(concepts.deductions.end(), withoutKey.begin(), withoutKey.end());
}

void LoadInstallments(qint32 employeeId, qint32 periodId, ReceiptConceptArrays &concepts)
{
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numeroconcepto,TotNumPagsMP,NumPagoMP,ImpteTotMP,ImpteAcuMP,TipoMP,DscMP,IdMovPerm FROM #Temp_Movs") +
        ReceiptFilter(employeeId, periodId) +
        QStringLiteral(" AND (tipoconcepto='D') AND (UPPER(TipoMP)='I') AND (TotNumPagsMP<9999) AND (ImpteTotMP<9999999)"
                       " AND (LEFT(DscMP,1)<>'_') ORDER BY numeroconcepto,IdMovPerm"));
    QMap<qint64, QString> markers;   // the first movement of a concept number gives its marker
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 number = rs.Fields(0).toInt();
        if (!markers.contains(number))
            markers.insert(number, MarkerOf(rs));
    }
    for (DeductionLine &line : concepts.deductions) {
        const qint64 number = LeadingAmount(line.key).toString(0).toLongLong();
        if (markers.contains(number))
            line.description += markers.value(number);
    }
}

Currency ReadOblig108(qint32 employeeId, qint32 periodId)
{
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT ISNULL(SUM(ImpteT),0) FROM #Temp_Oblig108") +
                                           ReceiptFilter(employeeId, periodId));
    return rs.Eof() ? Currency() : rs.Fields(0).toCurrency();
}
