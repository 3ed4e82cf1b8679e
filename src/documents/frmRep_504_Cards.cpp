// The time-clock cards: one page of 12.6 x 21.7 cm per employee of the period
// type and code range who is employed at the end of the chosen period.

#include "frmRep_504.h"

#include "EmployeeCodes.h"
#include "FieldDate.h"
#include "Globals.h"
#include "RangeEditor.h"
#include "ReportRun.h"
#include "SqlText.h"
#include "RunOutcome.h"
#include "WordRun.h"
#include "core/word/WordGlobals.h"
#include "core/word/WordTyping.h"

#include <QComboBox>

namespace {

// Who is employed at the period end: a leaver until the day before the
// leave date, a re-entered employee from the re-entry date, anyone else from
// the hire date.
bool GetsCard(const QString &status, const QDate &hire, const QDate &leave, const QDate &reentry, const QDate &end)
{
    // Example: a status "B" row whose leave date equals the period end gets no card, because the
    // test is strictly greater. The status was upper-cased by the caller.
    if (status == QLatin1String("B"))
        return leave > end;
    // A re-entry date still equal to gRefDate counts as no re-entry, so no card is typed.
    if (status == QLatin1String("R"))
        return reentry != gRefDate && reentry <= end;
    return hire != gRefDate && hire <= end;
}

QString CardDate(const QDate &d) { return d.toString(u"dd/MM/yyyy"); }

} // namespace

void frmRep_504::runCards(ReportRun &run)
{
    // The steps run in a fixed order. The employees go into a temp table, then departments and
    // positions are added to it, then the rows are read by code; a Word document is opened only
    // when at least one row exists.
    const Period p = chosenPeriod();
    const QString from = m_codeRange->fromValue();
    QString to = m_codeRange->toValue();
    // An empty upper bound becomes 30 'z' characters, so the range stays open at the top.
    if (to.isEmpty())
        to = QString(30, QLatin1Char('z'));

    run.createTempTable(QStringLiteral("EmpsRango"),
                        QStringLiteral("SELECT idempleado,iddepartamento,idpuesto,codigoempleado,nombrelargo,estadoempleado,"
                                       "fechaalta,fechabaja,fechareingreso INTO #Temp_EmpsRango FROM dbo.nom10001"
                                       " WHERE ")
                            + EmployeeCodeBetween(QStringLiteral("codigoempleado"), from, to)
                            + QStringLiteral(" And idtipoperiodo=") + sql::number(qint64(p.typeId)));
    // Both joins are left outer joins, so an employee without a department or a position keeps its
    // row with those columns empty.
    run.createTempTable(QStringLiteral("EmpsDepto"),
                        QStringLiteral("SELECT E.*,D.numerodepartamento as NumDepto,D.descripcion as DscDepto INTO #Temp_EmpsDepto"
                                       " FROM #Temp_EmpsRango as E LEFT OUTER JOIN dbo.nom10003 as D"
                                       " ON E.iddepartamento=D.iddepartamento"));
    run.createTempTable(QStringLiteral("Emps"),
                        QStringLiteral("SELECT E.*,P.numeropuesto as NumPuesto,P.descripcion as DscPuesto INTO #Temp_Emps"
                                       " FROM #Temp_EmpsDepto as E LEFT OUTER JOIN dbo.nom10006 as P ON E.idpuesto=P.idpuesto"));
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY codigoempleado"));
    if (rs.Eof()) {
        run.nothingProduced(NothingFoundText());
        return;
    }

    // The page size and margins of every card are set once, when the document starts.
    StartWordDocument(run, {.widthCm = 12.6, .heightCm = 21.7, .topCm = 0.5, .bottomCm = 0.5, .leftCm = 0.5,
                            .rightCm = 0.5});
    const QString periodLine = QStringLiteral("    ") + p.typeName.left(3) + QLatin1Char(' ') + QString::number(p.number)
                               + QStringLiteral(" (") + CardDate(p.start) + QStringLiteral(" - ") + CardDate(p.end)
                               + QLatin1Char(')');
    const QString blanks4(4, QLatin1Char(' '));
    run.setProgressMax(rs.RecordCount());
    bool firstCard = true;
    int processed = 0;
    sql::FieldReader f(rs);
    // Every card after the first starts with a page break, so the document never opens or ends on
    // a blank page.
    const auto typeCard = [&] {
        if (!firstCard)
            gWordApp->Selection().InsertBreak(word::wdPageBreak);
        firstCard = false;
        const QString code = f("codigoempleado").text();
        WordTypeLine(QStringLiteral("  ") + code, 5, false);
        // The span has the length of the code and starts at 2, where the code follows the two
        // leading spaces typed on the line above.
        WordEmphasizeSpan(2, int(code.size()));
        WordTypeLine(blanks4 + f("nombrelargo").text(), 0, false);
        WordTypeLine(periodLine, 0, false);
        WordTypeLine(blanks4 + QString::number(f("NumDepto").toInt()) + QLatin1Char(' ') + f("DscDepto").text(), 0, false);
        WordTypeLine(blanks4 + f("DscPuesto").text(), 0, false);
    };
    // The loop stops on an abort request, or when run.step returns true for the running count.
    for (; !rs.Eof() && !ReportRun::abortRequested(); rs.MoveNext()) {
        const QString status = f("estadoempleado").text().toUpper();
        if (GetsCard(status, DateOrRef(f("fechaalta")), DateOrRef(f("fechabaja")), DateOrRef(f("fechareingreso")), p.end))
            typeCard();
        // Every row counts for the progress, with or without a card.
        if (run.step(++processed))
            break;
    }
    // The document is delivered even if the loop stopped early, with the cards typed so far.
    DeliverWordDocument(run, QStringLiteral("Tarjetas Reloj Checador"));
}
