#include "TaxConcepts.h"

#include "Database.h"
#include "Globals.h"
#include "ReportRun.h"
#include "Schema.h"

bool IsTaxSatKey(const QString &keyType, const QString &key)
{
    const QString k = key.trimmed();
    if (k.isEmpty())
        return true;
    const QString type = keyType.trimmed().toUpper();
    if (type == QLatin1String("OP"))
        return k == QLatin1String("001") || k == QLatin1String("004") || k == QLatin1String("005") || k == QLatin1String("007");
    return k == QLatin1String("002") || k == QLatin1String("101");
}

QStringList NonTaxDeductionsInRange(int first, int last)
{
    QStringList out;
    if (!ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("ClaveAgrupadoraSAT"))
        || !ColumnExists(QStringLiteral("dbo"), QStringLiteral("nom10004"), QStringLiteral("TipoClaveSAT")))
        return out;
    sql::Recordset rs = gCnn.OpenRecordset(
        QStringLiteral("SELECT numeroconcepto,ISNULL(descripcion,'') AS DscCon,ISNULL(TipoClaveSAT,'') AS TipCve,"
                       "ISNULL(ClaveAgrupadoraSAT,'') AS CveAgr FROM dbo.nom10004 WHERE tipoconcepto='D' AND numeroconcepto>=")
        + QString::number(first) + QStringLiteral(" AND numeroconcepto<=") + QString::number(last)
        + QStringLiteral(" ORDER BY numeroconcepto"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString type = rs.Fields(2).text().trimmed();
        const QString key = rs.Fields(3).text().trimmed();
        if (IsTaxSatKey(type, key))
            continue;
        out << QStringLiteral("D%1 ").arg(rs.Fields(0).toInt(), 3, 10, QLatin1Char('0')) + rs.Fields(1).text().trimmed()
                   + QStringLiteral(" (SAT ") + (type.isEmpty() ? QStringLiteral("D") : type) + QLatin1Char('-') + key
                   + QLatin1Char(')');
    }
    rs.Close();
    return out;
}

QString NonTaxDeductionsNote(int first, int last)
{
    const QStringList found = NonTaxDeductionsInRange(first, last);
    if (found.isEmpty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    return crlf + QStringLiteral("Deducciones %1 a %2 sumadas como ISR Retenido cuya clave SAT no es de ISR:").arg(first).arg(last)
           + crlf + crlf + found.join(crlf) + crlf + crlf
           + QStringLiteral("Revise el catálogo de conceptos: sus importes están en \"ISPT Ret\".") + crlf;
}

QString NonTaxDeductionsTitle() { return QStringLiteral("Revisar Catálogo de Conceptos"); }

bool RunNamingNonTaxDeductions(QWidget *window, ReportRun &run, int first, int last,
                               const std::function<void(ReportRun &)> &body)
{
    QString note;
    const bool ran = run.execute([&](ReportRun &r) {
        note = NonTaxDeductionsNote(first, last);
        body(r);
    });
    if (ran && !note.isEmpty()) {
        gBitacoInfo = true;
        ShowRunMessage(window, note, NonTaxDeductionsTitle());
    }
    return ran;
}
