// The voucher receipts: one page of 21.7 x 9.3 cm per movement of the voucher
// concept in the extraordinary period, the receipt's data twice on each line.

#include "frmRep_505.h"

#include "DocumentTexts.h"
#include "Globals.h"
#include "PeriodCascade.h"
#include "PeriodRangeList.h"
#include "PeriodRow.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "RunOutcome.h"
#include "SqlText.h"
#include "WordRun.h"
#include "core/word/WordGlobals.h"
#include "core/word/WordTyping.h"

#include <QComboBox>
#include <QHash>
#include <QRadioButton>

namespace {

constexpr int kLeftCopy = 18;    // characters before the left copy (column 19)
constexpr int kRightCopy = 88;   // characters before the right copy (column 89)
constexpr int kLineWidth = 120;

QString Padded(const QString &text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }
QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The rest of a text that the narrow right copy could not hold, on a line of its own.
QString OverflowLine(const QString &text) { return (Blanks(kRightCopy) + text.mid(32)).left(kLineWidth); }

} // namespace

QString frmRep_505::RangeText(int first, const QDate &start, int last, const QDate &end)
{
    return QString::number(first) + QLatin1Char('_') + start.toString(u"dd/MM/yyyy") + QStringLiteral(" al ")
           + QString::number(last) + QLatin1Char('_') + end.toString(u"dd/MM/yyyy");
}

QList<frmRep_505::ReceiptLine> frmRep_505::ReceiptLines(const QString &rangeText, const QString &employeeText,
                                                        const QString &code, const QString &amountText,
                                                        const QString &conceptText)
{
    QList<ReceiptLine> out;
    const QString lead = Blanks(kLeftCopy);
    const auto both = [](int length) {
        return length > 0 ? QList<QPair<int, int>>{{kLeftCopy, length}, {kRightCopy, length}} : QList<QPair<int, int>>{};
    };
    out.append({lead + Padded(rangeText, 35) + Blanks(35) + Padded(rangeText, 32), 7, {}});
    out.append({lead + Padded(employeeText, 52) + Blanks(18) + Padded(employeeText, 32), 2, both(int(code.size()))});
    const bool employeeOverflow = employeeText.size() > 32;
    if (employeeOverflow)
        out.append({OverflowLine(employeeText), 0, {}});
    // The amount line stays the 13th paragraph of the receipt either way.
    const qint16 gap = employeeOverflow ? 0 : 1;
    out.append({lead + Padded(amountText, 70) + amountText, gap, both(int(amountText.size()))});
    out.append({lead + Padded(conceptText, 52) + Blanks(18) + Padded(conceptText, 32), gap, {}});
    if (conceptText.size() > 32)
        out.append({OverflowLine(conceptText), 0, {}});
    return out;
}

void frmRep_505::runReport(ReportRun &run)
{
    const QString from = m_codeRange->fromValue();
    const QString to = m_codeRange->toValue();
    const int exercise = m_cascade->exercise();

    // One range text per listed period type.
    QHash<qint32, QString> rangeTexts;
    QStringList typeIds;
    for (const PeriodRangeList::Range &r : m_ranges->ranges()) {
        QDate start = gRefDate, end = gRefDate;
        GetPeriodDates(r.typeId, r.first, r.last, start, end, exercise);
        if (!rangeTexts.contains(r.typeId))
            rangeTexts.insert(r.typeId, RangeText(r.first, start, r.last, end));
        typeIds << sql::number(qint64(r.typeId));
    }
    const qint64 conceptId = cboConcepto->currentData().toLongLong();
    const QString conceptText = QStringLiteral("Por Concepto \"") + cboConcepto->currentText().mid(5) + QLatin1Char('"');
    static const QStringList orders = {QStringLiteral("codigoempleado"), QStringLiteral("idtipoperiodo,codigoempleado"),
                                       QStringLiteral("nombrelargo,codigoempleado"),
                                       QStringLiteral("idtipoperiodo,nombrelargo,codigoempleado")};
    QString order = orders[0];
    for (int i = 0; i < optOrden.count(); ++i)
        if (optOrden[i]->isChecked())
            order = orders[i];

    const qint64 periodId =
        ReadPeriodRow(m_extCascade->periodTypeId(), m_extCascade->exercise(), m_extCascade->firstPeriod()).id;
    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idtipoperiodo,idempleado,codigoempleado,nombrelargo INTO #Temp_EmpsRango"
                                       " FROM dbo.nom10001 WHERE idtipoperiodo IN (")
                            + typeIds.join(QLatin1Char(',')) + QLatin1Char(')')
                            + CodeRangeCondition(QStringLiteral("codigoempleado"), from, to));
    const QString movements = optVigHis[0]->isChecked() ? QStringLiteral("dbo.nom10008") : QStringLiteral("dbo.nom10007");
    run.createTempTable(QStringLiteral("MovsEmps"),
                        QStringLiteral("SELECT E.idtipoperiodo,E.codigoempleado,E.nombrelargo,M.importetotal INTO #Temp_MovsEmps"
                                       " FROM #Temp_EmpsRango as E INNER JOIN ")
                            + movements + QStringLiteral(" as M ON E.idempleado=M.idempleado WHERE M.idperiodo=")
                            + sql::number(periodId) + QStringLiteral(" And M.idconcepto=") + sql::number(conceptId));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_MovsEmps ORDER BY ") + order);
    if (rs.Eof()) {
        run.nothingProduced(NothingFoundText());
        return;
    }

    StartWordDocument(run, {.widthCm = 21.7, .heightCm = 9.3, .topCm = 1, .bottomCm = 1, .leftCm = 0.5,
                            .rightCm = 0.5});
    run.setProgressMax(rs.RecordCount());
    sql::FieldReader f(rs);
    int typed = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (typed > 0)
            gWordApp->Selection().InsertBreak(word::wdPageBreak);
        const QString code = f("codigoempleado").text();
        const QString employeeText = code + QStringLiteral("  ") + f("nombrelargo").text().trimmed();
        const QString amountText = QStringLiteral("$ ") + GroupedAmount(f("importetotal").toCurrency());
        const QString rangeText = rangeTexts.value(qint32(f("idtipoperiodo").toInt()));
        for (const ReceiptLine &line : ReceiptLines(rangeText, employeeText, code, amountText, conceptText)) {
            WordTypeLine(line.text, line.blankLines, false);
            for (const auto &[skip, count] : line.emphasis)
                WordEmphasizeSpan(skip, count);
        }
        if (run.step(++typed))
            break;
    }
    rs.Close();
    DeliverWordDocument(run, QStringLiteral("Recibo de Vales"));
}
