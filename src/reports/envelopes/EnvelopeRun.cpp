/*
 * Runs the envelope report from start to end. It builds the temporary tables, keeps exactly two
 * sheets (sheet 1 for output, sheet 2 for the template) and reads the issuer's data into the
 * template and the text context. It then passes over #Temp_Emps twice. The first pass collects
 * each receipt's ids and document keys so movements, stored XML and metadata can be read for many
 * receipts at once. The second pass writes each receipt as one or two copies, each split into
 * blocks of conceptRows lines, through WriteBlockOrAsk. Counts, the next consecutive number and
 * the last output position come back in EnvelopeRunResult.
 */
#include "EnvelopeRun.h"

#include "EnvelopeComposition.h"
#include "EnvelopeDefaults.h"
#include "EnvelopeTemplate.h"
#include "EnvelopeTempTables.h"
#include "EnvelopeTexts.h"
#include "EnvelopeWriter.h"
#include "FailureText.h"
#include "Globals.h"
#include "ReceiptMovements.h"
#include "ReceiptXmlSources.h"
#include "SqlText.h"
#include "XlModel.h"

bool WriteBlockOrAsk(const std::function<void()> &write, const std::function<bool(const QString &)> &retry)
{
    for (;;) {
        try {
            write();
            return true;
        } catch (const std::exception &e) {
            // Only std::exception is caught. Each true answer runs the same write again with no
            // limit, so only a success or a false answer ends the loop.
            if (!retry || !retry(RunFailureText(e)))
                return false;
        }
    }
}

EnvelopeRunResult WriteEnvelopeWorkbook(XlWorkbook &book, const EnvelopeRunOptions &o, TempTableGuard &guard,
                                        const std::function<bool(int, int)> &step,
                                        const std::function<bool(const QString &)> &retry)
{
    EnvelopeRunResult result;
    // Every early return hands back the caller's consecutive number unchanged.
    result.nextConsecutive = o.consecutive;
    const EnvelopeTables tables = BuildEnvelopeTempTables(o.selection, guard);
    result.movements = tables.movements;
    // With no movement nothing is written and the workbook is left as it was; count stays 0.
    if (tables.movements <= 0)
        return result;
    // An abort answered while the tables were built stops the run before any envelope.
    if (gAbort) {
        result.aborted = true;
        return result;
    }

    // After this call the workbook has exactly two sheets, so worksheet(1) and worksheet(2) below
    // both exist.
    PrepareEnvelopeWorkbook(book);
    XlWorksheet &out = *book.worksheet(1);
    XlWorksheet &format = *book.worksheet(2);

    EnvelopeContext cx;
    QString regimeKey, regimeDescription, postalCode;
    sql::Recordset company = gCnn.OpenRecordset(QStringLiteral(
        "SELECT ISNULL(T1.rfc,'') AS RfcCia,ISNULL(T1.homoclave,'') AS HomCia,T1.fechaconstitucion AS FecConstCia,"
        "ISNULL(T1.CodigoPostal,'') AS CPEmisor,ISNULL(T1.RegimenFiscal,'') AS CveRegFisCia,ISNULL(T2.Descripcion,'') AS DscRegFisCia"
        " FROM dbo.nom10000 AS T1 LEFT OUTER JOIN nomGenerales.dbo.SATCatRegimenFiscal AS T2"
        " ON (T1.RegimenFiscal COLLATE SQL_Latin1_General_CP1_CI_AI=T2.ClaveRegimenFiscal COLLATE SQL_Latin1_General_CP1_CI_AI)"));
    if (!company.Eof()) {
        QDate founded = company.Fields(QStringLiteral("FecConstCia")).toDate();
        // A null or unreadable founding date falls back to gRefDate before the issuer's RFC is
        // composed.
        if (!founded.isValid()) founded = gRefDate;
        cx.issuerRfc = IssuerRfc(company.Fields(QStringLiteral("RfcCia")).text(), founded,
                         company.Fields(QStringLiteral("HomCia")).text());
        regimeKey = company.Fields(QStringLiteral("CveRegFisCia")).text().trimmed();
        regimeDescription = company.Fields(QStringLiteral("DscRegFisCia")).text().trimmed();
        postalCode = company.Fields(QStringLiteral("CPEmisor")).text().trimmed();
    }
    // Stays empty when the company query returns no row, like the regime fields.
    cx.issuerPostalCode = postalCode;
    sql::Recordset receiver = gCnn.OpenRecordset(QStringLiteral(
        "SELECT ISNULL(Descripcion,'') AS DscRegFisRcp FROM nomGenerales.dbo.SATCatRegimenFiscal WHERE (ClaveRegimenFiscal"
        " COLLATE SQL_Latin1_General_CP1_CI_AI='605' COLLATE SQL_Latin1_General_CP1_CI_AI)"));
    // Empty when the catalog has no row for that key; the template then shows only the key.
    const QString receiverDescription = receiver.Eof() ? QString() : receiver.Fields(0).text();

    const SATCatalogList regimes = LoadSATCatalog(SATCatalog::RegimeTypes);
    const SATCatalogList periodicities = LoadSATCatalog(SATCatalog::PaymentPeriodicities);
    const SATCatalogList days = LoadSATCatalog(SATCatalog::WorkingDayTypes);
    // cx keeps pointers to these local lists, so it must not be used after this function returns.
    cx.regimes = &regimes;
    cx.periodicities = &periodicities;
    cx.workingDays = &days;
    cx.periodTypeName = o.periodTypeName;
    cx.extNum5 = o.extNum5;
    cx.extNum5Title = o.extNum5Title;

    const QString key = EnvelopeOrderKey(o.selection.order);
    // With periodsTogether and order 1 the query ends "ORDER BY CodEmp,NumPer", keeping each
    // employee's periods adjacent. Otherwise it is "NumPer,CodEmp", so every receipt of one period
    // comes before the next period.
    sql::Recordset rs = gCnn.OpenRecordset(QStringLiteral("SELECT * FROM #Temp_Emps ORDER BY ") +
                                           (o.periodsTogether ? key + QStringLiteral(",NumPer") : QStringLiteral("NumPer,") + key));
    const int count = rs.RecordCount();
    result.count = count;
    if (count <= 0)
        return result;

    const int n = o.conceptRows;
    EnvelopeTemplateInputs in;
    in.conceptRows = n;
    in.companyName = o.companyName;
    in.issuerRegimeKey = regimeKey;
    in.issuerRegimeDescription = regimeDescription;
    in.issuerRfc = cx.issuerRfc;
    in.issuerPostalCode = postalCode;
    in.receiverRegimeKey = QStringLiteral("605");
    in.receiverRegimeDescription = receiverDescription;
    in.logoPath = o.logoPath;
    in.extNum5 = o.extNum5;
    WriteEnvelopeTemplate(format, in);
    EnvelopeWriter writer(out, format, n);

    const QString root = o.useAltRoot ? o.altRoot.trimmed() : o.defaultRoot.trimmed();
    const bool fromStore = o.hasDocumentStore && !o.useAltRoot;
    FolderListing folders;
    // What each receipt reads, in the order the run reads it, for the reads of many receipts at once.
    std::vector<ReceiptMovementReads::Receipt> receipts;
    QStringList stored, described;   // document keys of the store's contents and of its metadata
    receipts.reserve(size_t(count));
    // First pass. A row counts as stamped only when both UUIDDSL and UUID are non-empty. Every row
    // adds exactly one entry to each list, using an empty key when its document is not wanted
    // there.
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString documentKey = rs.Fields(QStringLiteral("UUIDDSL")).text();
        const bool stamped = !documentKey.isEmpty() && !rs.Fields(QStringLiteral("UUID")).text().isEmpty();
        receipts.push_back({qint32(rs.Fields(QStringLiteral("idempleado")).toInt()), qint32(rs.Fields(QStringLiteral("IdPer")).toInt()),
                            !stamped});
        // Contents are read from the store only when the store exists and no other root was
        // chosen. Metadata is read whenever the store exists, even when the XML comes from a
        // folder.
        stored << (stamped && fromStore ? documentKey : QString());
        described << (stamped && o.hasDocumentStore ? documentKey : QString());
    }
    // Rewinds for the second pass, which reads the rows in the same order.
    rs.MoveFirst();
    ReceiptMovementReads tablesRead(std::move(receipts));
    StoredContents contents(o.companyGuid, stored);
    StoredMetadataRows metadata(o.companyGuid, described);
    qint32 consecutive = o.consecutive;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Called before each receipt with the receipts finished so far. A true answer stops the
        // run before this receipt is written.
        if (step && step(result.receipts, count)) {
            result.aborted = true;
            break;
        }
        const EnvelopeReceiptRow row = ReadEnvelopeReceiptRow(rs);
        const qint32 employeeId = qint32(rs.Fields(QStringLiteral("idempleado")).toInt());
        const qint32 periodId = qint32(rs.Fields(QStringLiteral("IdPer")).toInt());
        const QString documentKey = rs.Fields(QStringLiteral("UUIDDSL")).text();
        const int state = int(rs.Fields(QStringLiteral("EdoDoc")).toInt());
        // With twoCopies the same receipt is written twice. The texts and lines are rebuilt for
        // each copy, and both copies share one consecutive number.
        for (int copy = 0; copy < (o.twoCopies ? 2 : 1); ++copy) {
            ReceiptXmlValues12 v;
            bool xmlRead = false;
            bool netIsTotal = false;   // the net is the CFDI's Total, which counts the lines paid in kind
            ReceiptConceptArrays xmlLines;
            if (!documentKey.isEmpty() && !row.uuid.isEmpty()) {
                // The text as LoadXmlFromADD and LoadXmlFromFolder fetch it, then read once:
                // well-formed, its texts and its concept lines.
                QString xml;
                // From the store, a non-empty text counts as fetched. From a folder,
                // FetchFolderXml's own answer decides.
                const bool fetched = fromStore ? !(xml = contents.content(documentKey)).isEmpty()
                                               : FetchFolderXml(root, o.companyGuid, documentKey, xml, &folders);
                if (fetched && ReadReceiptXml(xml, v, xmlLines)) {
                    // An XML that parses but has no seal text is treated as unread, so the receipt
                    // falls back to the movement tables.
                    xmlRead = !v[kXmlSealIndex].isEmpty();
                    if (o.hasDocumentStore) {
                        ReceiptMetadata m;
                        if (metadata.read(documentKey, m)) {
                            // Period, salary type and net come from the stored metadata. Without
                            // metadata they come from the employee row, and the net takes v[44]'s
                            // text, so netIsTotal is set for recomputing the net.
                            v[12] = QString::number(m.period);
                            v[20] = m.salaryType;
                            v[36] = m.total.toString(2);
                        } else {
                            v[12] = QString::number(row.numPer);
                            v[20] = SalaryTypeWord(row.baseCotIMSS);
                            v[36] = v[44];
                            netIsTotal = true;
                        }
                    } else {
                        // Without a store, only a blank net in the XML makes the net come from the
                        // printed lines.
                        netIsTotal = v[36].trimmed().isEmpty();
                    }
                }
            }
            if (!xmlRead) {
                // Only blank fields are filled, so values taken from a metadata row are not
                // overwritten.
                if (v[12].isEmpty()) v[12] = QString::number(row.numPer);
                if (v[20].isEmpty()) v[20] = SalaryTypeWord(row.baseCotIMSS);
            }
            ComposeEnvelopeTexts(v, xmlRead, row, cx);

            ReceiptConceptArrays concepts;
            Currency net;
            if (xmlRead) {
                concepts = std::move(xmlLines);
                // The XML's lines gain the in-kind lines and installments read from the tables for
                // this employee and period.
                tablesRead.inKindLines(employeeId, periodId, concepts);
                tablesRead.installments(employeeId, periodId, concepts);
                // The Total counts what is paid in kind, which the envelope's totals leave out:
                // its net is then what those totals leave, so that every envelope adds up.
                net = netIsTotal ? PrintedNet(concepts) : ReceiptNetAmount(v);
                ++result.fromXml;
            } else {
                // Without a readable XML, both the lines and the net come from the movement
                // tables.
                tablesRead.movements(employeeId, periodId, concepts, net);
            }
            const int lines = int(std::max(concepts.perceptions.size(), concepts.deductions.size()));
            // The number of blocks is the longer side's line count divided by n, rounded up: 30
            // lines with n 14 give (30+13)/14 = 3 blocks. n must be positive. Zero lines give no
            // block, so nothing is written for this receipt.
            const int k = (lines + n - 1) / n;
            // Pads to at least four digits: 7 becomes "0007", while 12345 stays "12345".
            const QString number = QStringLiteral("%1").arg(consecutive, 4, 10, QLatin1Char('0'));
            for (int i = 1; i <= k && !result.aborted; ++i) {
                // Each block points at v and concepts, which stay alive for every write in this
                // loop.
                EnvelopeBlock b{.block = i, .blocks = k, .texts = &v, .concepts = &concepts, .net = net, .xmlRead = xmlRead,
                                .documentState = state, .twoCopies = o.twoCopies, .oblig108 = tables.oblig108,
                                .employeeId = employeeId, .periodId = periodId, .consecutive = number};
                // A false answer from retry marks the run aborted. The loop condition then stops
                // the remaining blocks and the code below stops the remaining copies and receipts.
                if (WriteBlockOrAsk([&] { writer.write(b); }, retry))
                    ++result.envelopes;
                else
                    result.aborted = true;
            }
            if (result.aborted)
                break;
            // The number advances once per receipt, after its last copy, and only when at least
            // one block was written.
            if (copy + 1 == (o.twoCopies ? 2 : 1) && k > 0)
                ++consecutive;
        }
        if (result.aborted)
            break;
        // Counts only receipts whose copies were all written; a receipt cut short by an abort is
        // left out.
        ++result.receipts;
    }
    // The result is filled even after an abort, so it describes the envelopes written so far.
    result.nextConsecutive = consecutive;
    result.lastRow = writer.outputPosition();
    result.sheets = writer.outputSheets();
    writer.showFirstEnvelopes();
    return result;
}
