#include "Envelope11.h"

#include "EnvelopeComposition.h"
#include "EnvelopeTemplate.h"
#include "EnvelopeTempTables.h"
#include "Globals.h"
#include "XlModel.h"

namespace {

constexpr int kConceptRows = 14;

} // namespace

Envelope11RunResult WriteEnvelope11Workbook(XlWorkbook &book, const Envelope11RunOptions &o, TempTableGuard &guard,
                                            const std::function<bool(int, int)> &step,
                                            const std::function<bool(const QString &)> &retry)
{
    Envelope11RunResult result;
    result.nextConsecutive = o.consecutive;
    const Envelope11Tables tables = BuildEnvelope11TempTables(o.selection, guard);
    result.movements = tables.movements;
    if (tables.movements <= 0)
        return result;
    // An abort answered while the tables were built stops the run before any envelope.
    if (gAbort) {
        result.aborted = true;
        return result;
    }

    PrepareEnvelope11Workbook(book);
    XlWorksheet &out = *book.worksheet(1);
    XlWorksheet &format = *book.worksheet(2);

    QString issuerRfc, place, regime;
    sql::Recordset company = gCnn.OpenRecordset(QStringLiteral(
        "SELECT ISNULL(E.rfc,'') AS RfcCia,ISNULL(E.homoclave,'') AS HomCia,E.fechaconstitucion AS FecConstCia,ISNULL(E.localidad,'') AS LocalCia,"
        "ISNULL(RF.Descripcion,'') AS DscRegFisCia FROM dbo.nom10000 AS E LEFT OUTER JOIN nomGenerales.dbo.SATCatRegimenFiscal AS RF"
        " ON E.RegimenFiscal COLLATE SQL_Latin1_General_CP1_CI_AI=RF.ClaveRegimenFiscal COLLATE SQL_Latin1_General_CP1_CI_AI"));
    if (!company.Eof()) {
        QDate founded = company.Fields(QStringLiteral("FecConstCia")).toDate();
        if (!founded.isValid()) founded = gRefDate;
        issuerRfc = IssuerRfc(company.Fields(QStringLiteral("RfcCia")).text(), founded,
                         company.Fields(QStringLiteral("HomCia")).text());
        place = company.Fields(QStringLiteral("LocalCia")).text().trimmed();
        regime = company.Fields(QStringLiteral("DscRegFisCia")).text().trimmed();
    }

    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ") + EnvelopeOrderKey(o.selection.order));
    const int count = rs.RecordCount();
    result.count = count;
    if (count <= 0)
        return result;

    const SATCatalogList regimes = LoadSATCatalog(SATCatalog::RegimeTypes);
    const SATCatalogList forms = LoadSATCatalog(SATCatalog::PaymentForms);
    Envelope11Context cx;
    cx.issuerRfc = issuerRfc;
    cx.periodTypeName = o.periodTypeName;
    cx.periodNumber = o.selection.period;
    cx.periodStart = o.periodStart;
    cx.periodEnd = o.periodEnd;
    cx.daysPaid = tables.daysPaid;
    cx.sevenths = tables.sevenths;
    cx.regimes = &regimes;
    cx.paymentForms = &forms;
    cx.hasDocumentStore = o.hasDocumentStore;
    cx.useAltRoot = o.useAltRoot;
    cx.root = (o.useAltRoot ? o.altRoot : o.defaultRoot).trimmed();
    cx.companyGuid = o.companyGuid;
    FolderListing folders;
    cx.folders = &folders;
    // What each receipt reads, in the order the run reads it, for the reads of many receipts at once.
    QList<qint32> order;
    QStringList keys;
    order.reserve(count);
    keys.reserve(count);
    for (; !rs.Eof(); rs.MoveNext()) {
        order << qint32(rs.Fields(QStringLiteral("idempleado")).toInt());
        const bool stamped = !rs.Fields(QStringLiteral("UUID")).text().trimmed().isEmpty();
        keys << (stamped ? rs.Fields(QStringLiteral("UUIDDSL")).text().trimmed() : QString());
    }
    rs.MoveFirst();
    Envelope11Movements movements(std::move(order));
    cx.movements = &movements;
    Envelope11Documents documents(o.companyGuid, std::move(keys));
    if (o.hasDocumentStore && !o.useAltRoot)
        cx.documents = &documents;

    WriteEnvelope11Template(format, {.conceptRows = kConceptRows, .companyName = o.companyName, .issuerRegime = regime,
                                     .issuerRfc = issuerRfc, .placeOfIssue = place, .logoPath = o.logoPath});
    Envelope11Writer writer(out, format, kConceptRows);

    qint32 consecutive = o.consecutive;
    const int copies = o.twoCopies ? 2 : 1;
    for (; !rs.Eof() && !result.aborted; rs.MoveNext()) {
        int k = 0;
        for (int copy = 0; copy < copies && !result.aborted; ++copy) {
            if (step && step(result.receipts, count)) {
                result.aborted = true;
                break;
            }
            const Envelope11Receipt r = BuildEnvelope11Receipt(rs, cx);
            if (r.xmlRead && copy == 0)
                ++result.fromXml;
            const int lines = int(std::max(r.concepts.perceptions.size(), r.concepts.deductions.size()));
            k = (lines + kConceptRows - 1) / kConceptRows;
            const QString number = QStringLiteral("%1").arg(consecutive, 5, 10, QLatin1Char('0'));
            for (int b = 1; b <= k && !result.aborted; ++b) {
                if (WriteBlockOrAsk([&] { writer.write(b, k, r, number); }, retry))
                    ++result.envelopes;
                else
                    result.aborted = true;
            }
        }
        if (result.aborted)
            break;
        if (k > 0)
            ++consecutive;
        ++result.receipts;
    }
    result.nextConsecutive = consecutive;
    result.lastRow = writer.outputPosition();
    result.sheets = writer.outputSheets();
    writer.showFirstEnvelopes();
    return result;
}
