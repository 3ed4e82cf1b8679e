#include "MovementCleanup.h"

#include "CheckedAmount.h"
#include "EmployeeCodes.h"
#include "Globals.h"
#include "SqlText.h"
#include "Transaction.h"

#include <QStringList>

namespace movclean {

namespace {

const QString kCleanupCrLf = QStringLiteral("\r\n");
// An empty upper code bound admits every code.
const QString kAllCodes = QString(30, u'z');

// Zero in every amount, the reported ones included: a movement whose reported
// amounts are not zero carries data and is not ours to delete. An amount never
// filled (NULL, as the payroll leaves the reported ones of many closed movements)
// holds nothing and counts as zero.
QString zeroAmounts(const QString &prefix)
{
    QStringList tests;
    for (const char *column : {"importetotal", "valor", "importe1", "importe2", "importe3", "importe4", "importetotalreportado",
                               "importe1reportado", "importe2reportado", "importe3reportado", "importe4reportado"})
        tests << QStringLiteral("ISNULL(") + prefix + QLatin1String(column) + QStringLiteral(",0)=0");
    return tests.join(QStringLiteral(" And "));
}

const QString kInsertColumns = QStringLiteral(
    "INSERT INTO dbo.nom10007 (idperiodo,idempleado,idconcepto,importe1,idmovtopermanente,importetotal,valor,importe2,"
    "importe3,importe4,importetotalreportado,importe1reportado,importe2reportado,importe3reportado,importe4reportado,"
    "timestamp) ");

qint64 one(const QString &select)
{
    sql::Recordset rs = gCnn.OpenRecordset(select);
    return rs.Eof() ? 0 : rs.Fields(0).toInt();
}

void make(TempTableGuard &temps, const QString &shortName, const QString &selectInto)
{
    gCnn.Execute(selectInto);
    temps.add(shortName);
}

// The perceptions the add mode checks for: the one to add, or either of the pair.
QString addedConcepts(const Choice &c)
{
    return c.mixtos ? QStringLiteral("IN (") + sql::number(qint64(c.id042)) + u',' + sql::number(qint64(c.id041)) + u')'
                    : QStringLiteral("=") + sql::number(qint64(c.conceptId));
}

// One row of the pair or of the single perception, written only while the
// employee still lacks the perception(s) in the period. The check reads locked: under
// READ COMMITTED two clerks adding at once would both find the perception missing.
qint64 insertMovement(const Choice &c, qint64 idPeriodo, qint64 idEmpleado, qint32 idConcepto, qint64 cents)
{
    const QString per = sql::number(idPeriodo), emp = sql::number(idEmpleado);
    return gCnn.Execute(kInsertColumns + QStringLiteral("SELECT ") + per + u',' + emp + u','
                        + sql::number(qint64(idConcepto)) + u',' + CentsLiteral(cents)
                        + QStringLiteral(",0,0,0,0,0,0,0,0,0,0,0,CURRENT_TIMESTAMP WHERE NOT EXISTS (SELECT 1 FROM dbo.nom10007")
                        + kLockedRead + QStringLiteral(" WHERE idperiodo=")
                        + per + QStringLiteral(" And idempleado=") + emp + QStringLiteral(" And idconcepto ")
                        + addedConcepts(c) + u')');
}

// The list the additions work on: each period and employee once, whatever the
// number of net-pay movements or per-period rows behind it.
const QString kToAddFrom = QStringLiteral(
    " FROM #Temp_IdsMov WHERE idempleado NOT IN (SELECT idempleado FROM #Temp_MovsPDO)");
const QString kToAdd = QStringLiteral("SELECT DISTINCT idperiodo,idempleado") + kToAddFrom;

} // namespace

Review ReviewMovements(const Choice &c, TempTableGuard &temps)
{
    const int perFin = c.agregar ? c.perIni : c.perFin;
    make(temps, QStringLiteral("Periodos"),
         QStringLiteral("SELECT idperiodo,numeroperiodo into #Temp_Periodos FROM dbo.nom10002 WHERE idtipoperiodo=")
             + sql::number(qint64(c.typeId)) + QStringLiteral(" And ejercicio=") + sql::number(qint64(c.exercise))
             + QStringLiteral(" And numeroperiodo>=") + sql::number(qint64(c.perIni)) + QStringLiteral(" And numeroperiodo<=")
             + sql::number(qint64(perFin)));
    if (c.agregar) {
        make(temps, QStringLiteral("EmpsDepto00"),
             QStringLiteral("SELECT E.idempleado,ISNULL(D.numerodepartamento,0) as NumDepto INTO #Temp_EmpsDepto00"
                            " FROM dbo.nom10034 as E LEFT OUTER JOIN dbo.nom10003 as D ON E.iddepartamento=D.iddepartamento"
                            " WHERE E.cidperiodo IN (SELECT idperiodo FROM #Temp_Periodos)"));
        make(temps, QStringLiteral("EmpsDepto"),
             QStringLiteral("SELECT DISTINCT idempleado INTO #Temp_EmpsDepto FROM #Temp_EmpsDepto00")
                 + (c.departments ? QStringLiteral(" WHERE NumDepto>=") + sql::number(c.depIni)
                                        + QStringLiteral(" And NumDepto<=") + sql::number(c.depFin)
                                  : QString()));
    }
    make(temps, QStringLiteral("EmpsRango00"),
         QStringLiteral("SELECT idempleado INTO #Temp_EmpsRango00 FROM dbo.nom10001 WHERE ")
             + EmployeeCodeBetween(QStringLiteral("codigoempleado"), c.codeFrom, c.codeTo.isEmpty() ? kAllCodes : c.codeTo));
    make(temps, QStringLiteral("EmpsRango"),
         c.agregar ? QStringLiteral("SELECT DISTINCT E.idempleado INTO #Temp_EmpsRango FROM #Temp_EmpsRango00 as E"
                                    " INNER JOIN #Temp_EmpsDepto as D ON E.idempleado=D.idempleado")
                   : QStringLiteral("SELECT * INTO #Temp_EmpsRango FROM #Temp_EmpsRango00"));
    const QChar kind = c.agregar ? QChar(u'N') : c.kind;
    make(temps, QStringLiteral("ConcepsP"),
         QStringLiteral("SELECT idconcepto,numeroconcepto,descripcion as DscConcep INTO #Temp_ConcepsP FROM dbo.nom10004"
                        " WHERE tipoconcepto=")
             + sql::quoteText(QString(kind)));
    QString movs = QStringLiteral("SELECT M.idmovtopdo,M.idperiodo,M.idempleado,C.idconcepto,C.numeroconcepto,C.DscConcep"
                                  " INTO #Temp_IdsMov00 FROM dbo.nom10007 as M INNER JOIN #Temp_ConcepsP as C ON M.idconcepto=C.idconcepto");
    if (!c.agregar)
        movs += QStringLiteral(" WHERE ") + zeroAmounts(QStringLiteral("M."));
    make(temps, QStringLiteral("IdsMov00"), movs);
    make(temps, QStringLiteral("IdsMov01"),
         QStringLiteral("SELECT M.* INTO #Temp_IdsMov01 FROM #Temp_IdsMov00 as M INNER JOIN #Temp_EmpsRango as E"
                        " ON M.idempleado=E.idempleado"));
    make(temps, QStringLiteral("IdsMov"),
         QStringLiteral("SELECT M.idmovtopdo,M.idempleado,P.idperiodo,P.numeroperiodo,M.idconcepto,M.numeroconcepto,M.DscConcep"
                        " INTO #Temp_IdsMov FROM #Temp_IdsMov01 as M INNER JOIN #Temp_Periodos as P ON M.idperiodo=P.idperiodo"));
    make(temps, QStringLiteral("JustIds"), QStringLiteral("SELECT idmovtopdo INTO #Temp_JustIds FROM #Temp_IdsMov"));

    Review r;
    r.count = one(QStringLiteral("SELECT count(*) from #Temp_JustIds"));
    r.text = QStringLiteral("  Registros Encontrados: ") + QString::number(r.count) + kCleanupCrLf + kCleanupCrLf;
    if (r.count <= 0)
        return r;
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral(
        "SELECT COUNT(DISTINCT numeroperiodo) as tpers,COUNT(DISTINCT numeroconcepto) as tcons,"
        "COUNT(DISTINCT idempleado) as temps FROM #Temp_IdsMov"));
    const QString tpers = QString::number(rs.Fields(0).toInt()), tcons = QString::number(rs.Fields(1).toInt()),
                  temps_ = QString::number(rs.Fields(2).toInt());
    const QString ten(10, u' ');
    r.text += ten + QStringLiteral("Periodos  (") + tpers + u')' + kCleanupCrLf;
    if (!c.agregar)
        r.text += ten + QStringLiteral("Conceptos  (") + tcons + u')' + kCleanupCrLf;
    r.text += ten + QStringLiteral(" Empleados  (") + temps_ + u')';
    if (!c.agregar)
        return r;

    make(temps, QStringLiteral("MovsPDO00"),
         QStringLiteral("SELECT M.idempleado,M.idconcepto INTO #Temp_MovsPDO00 FROM dbo.nom10007 as M INNER JOIN #Temp_Periodos as P"
                        " ON M.idperiodo=P.idperiodo WHERE idconcepto ")
             + addedConcepts(c));
    make(temps, QStringLiteral("MovsPDO01"),
         QStringLiteral("SELECT M.* INTO #Temp_MovsPDO01 FROM #Temp_MovsPDO00 as M INNER JOIN #Temp_EmpsRango as E"
                        " ON M.idempleado=E.idempleado"));
    make(temps, QStringLiteral("MovsPDO"),
         QStringLiteral("SELECT idempleado,count(*) as TotConceps INTO #Temp_MovsPDO FROM #Temp_MovsPDO01 GROUP BY idempleado"));
    const qint64 have = one(QStringLiteral("SELECT COUNT(idempleado) as TRegs FROM #Temp_MovsPDO"));
    // What the addition will really insert: each period and employee once.
    r.count = one(QStringLiteral("SELECT COUNT(*) FROM (") + kToAdd + QStringLiteral(") as A"));
    r.text += QString(5, u' ') + QStringLiteral("YA con Concepto") + (c.mixtos ? QStringLiteral("s") : QString())
              + QStringLiteral("  (") + QString::number(have) + u')' + kCleanupCrLf + kCleanupCrLf + QString(20, u' ')
              + QStringLiteral("Se Agregarán  (") + QString::number(c.mixtos ? 2 * r.count : r.count) + QStringLiteral(")  Regs");
    return r;
}

qint64 DeleteZeroMovements()
{
    Transaction tx;
    // The zero test again: a movement changed since the review stays.
    const qint64 n = gCnn.Execute(QStringLiteral("DELETE FROM dbo.nom10007 WHERE idmovtopdo IN (SELECT idmovtopdo FROM #Temp_JustIds)"
                                                 " And ")
                                  + zeroAmounts(QString()));
    tx.commit();
    return n;
}

qint64 AddConceptMovements(const Choice &c)
{
    QList<QPair<qint64, qint64>> rows;
    for (sql::Recordset rs = gCnn.OpenRecordset(kToAdd + QStringLiteral(" ORDER BY idperiodo,idempleado")); !rs.Eof(); rs.MoveNext())
        rows.append({rs.Fields(0).toInt(), rs.Fields(1).toInt()});
    Transaction tx;
    qint64 n = 0;
    for (const auto &[per, emp] : rows)
        n += insertMovement(c, per, emp, c.conceptId, 0);
    tx.commit();
    return n;
}

qint64 AddMixedPerceptions(const Choice &c, TempTableGuard &temps)
{
    if (const QString problem = PercentProblem(c.pctText); !problem.isEmpty())
        throw std::invalid_argument(problem.toStdString());
    const qint64 pct = LeadingPercent(c.pctText);
    make(temps, QStringLiteral("ConcepsAgrSAT"),
         QStringLiteral("SELECT idconcepto INTO #Temp_ConcepsAgrSAT FROM dbo.nom10004 WHERE tipoconcepto='P' And LEN(ClaveAgrupadoraSAT)>0"));
    make(temps, QStringLiteral("IdPerIdEmp"),
         QStringLiteral("SELECT DISTINCT idperiodo,idempleado INTO #Temp_IdPerIdEmp") + kToAddFrom);
    make(temps, QStringLiteral("ImptesP00"),
         QStringLiteral("SELECT M.idperiodo,M.idempleado,M.idconcepto,M.importetotal INTO #Temp_ImptesP00 FROM dbo.nom10007 as M"
                        " INNER JOIN #Temp_ConcepsAgrSAT as C ON M.idconcepto=C.idconcepto"
                        " WHERE M.idperiodo IN (SELECT idperiodo FROM #Temp_IdPerIdEmp)"));
    make(temps, QStringLiteral("ImptesP01"),
         QStringLiteral("SELECT M.* INTO #Temp_ImptesP01 FROM #Temp_ImptesP00 as M INNER JOIN #Temp_IdPerIdEmp as PE"
                        " ON M.idperiodo=PE.idperiodo And M.idempleado=PE.idempleado"));
    make(temps, QStringLiteral("ImptesP"),
         QStringLiteral("SELECT idperiodo,idempleado,SUM(importetotal) as ImpTot INTO #Temp_ImptesP FROM #Temp_ImptesP01"
                        " GROUP BY idperiodo,idempleado"));
    struct Row { qint64 per, emp, cents; };
    QList<Row> rows;
    for (sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_ImptesP ORDER BY idperiodo,idempleado"));
         !rs.Eof(); rs.MoveNext())
        rows.append({rs.Fields(0).toInt(), rs.Fields(1).toInt(),
                     MixedAmountCents(rs.Fields(2).toCurrency().tenThousandths(), pct)});
    Transaction tx;
    qint64 n = 0;
    for (const Row &r : rows) {
        // The pair goes in whole: the '041' row is checked against the '042' just written.
        const qint64 first = insertMovement(c, r.per, r.emp, c.id042, r.cents);
        if (first == 0)
            continue;
        n += first;
        Choice only041 = c;
        only041.mixtos = false;
        only041.conceptId = c.id041;
        n += insertMovement(only041, r.per, r.emp, c.id041, -r.cents);
    }
    tx.commit();
    return n;
}

qint64 LeadingPercent(const QString &text)
{
    const QString t = text.trimmed();
    qint64 whole = 0, frac = 0;
    int fracDigits = 0, i = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch == u'.' && !point) {
            point = true;
        } else if (ch.isDigit()) {
            if (!point) {
                if (whole > 100000000000LL)
                    break;
                whole = whole * 10 + ch.digitValue();
            } else if (fracDigits < 4) {
                frac = frac * 10 + ch.digitValue();
                ++fracDigits;
            }
        } else {
            break;
        }
    }
    for (; fracDigits < 4; ++fracDigits)
        frac *= 10;
    return whole * 10000 + frac;
}

QString PercentProblem(const QString &text)
{
    if (LeadingPercent(text) > 100 * 10000)
        return QStringLiteral("\"% Ingr Prop\" debe ser un porcentaje entre 0 y 100 (no \"") + text.trimmed().left(40)
               + QStringLiteral("\").");
    return QString();
}

bool WholeNumberText(const QString &text)
{
    bool point = false, digit = false;
    for (QChar ch : text.trimmed()) {
        if (ch == u'.' && !point)
            point = true;
        else if (ch >= u'0' && ch <= u'9')
            digit = true;
        else
            return false;
    }
    return digit;
}

QString FormatPercent(const QString &text)
{
    // "###0.00": the hundredths rounded half away from zero, as the format does.
    const qint64 v = (LeadingPercent(text) + 50) / 100;
    return QString::number(v / 100) + u'.' + QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

namespace {
qint64 divRoundHalfEven(qint64 num, qint64 den)
{
    const bool neg = num < 0;
    const qint64 a = neg ? -num : num;
    qint64 q = a / den;
    const qint64 rem = a % den;
    if (rem * 2 > den || (rem * 2 == den && (q % 2) == 1))
        ++q;
    return neg ? -q : q;
}
} // namespace

qint64 MixedAmountCents(qint64 total4, qint64 pct4)
{
    // total x pct to four decimals (1e-8 -> 1e-4), then / 100 to the cent.
    const qint64 product4 = divRoundHalfEven(checkedMul(total4, pct4), 10000);
    return divRoundHalfEven(product4, 10000);
}

QString CentsLiteral(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    QString s = QString::number(a / 100);
    if (a % 100 != 0) {
        QString f = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
        if (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return cents < 0 ? u'-' + s : s;
}

QString DeletedMark() { return kCleanupCrLf + QStringLiteral("   *** E L I M I N A D O S ***") + kCleanupCrLf; }
QString AddedMark() { return kCleanupCrLf + QString(20, u' ') + QStringLiteral("   *** A G R E G A D O S ***") + kCleanupCrLf; }

} // namespace movclean
