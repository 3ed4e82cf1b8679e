/*
 * Writes each receipt's envelope blocks onto the output sheets. EnvelopeSheetWriter places a copy
 * of the template block at the next free row, puts two blocks on a printed page and starts a
 * further output sheet when the next block would pass the row limit. EnvelopeWriter fills a copied
 * block with the receipt's texts, concept lines and QR code, and builds the totals as formulas. A
 * receipt with more concept lines than a block holds spans several blocks, whose SUM terms are
 * gathered in FormulaTerms and written only on its last block. Those terms may name cells on
 * earlier sheets.
 */
#include "EnvelopeWriter.h"

#include "AmountInWords.h"
#include "EnvelopePages.h"
#include "ExcelCellHelpers.h"
#include "EnvelopeTemplate.h"
#include "ReceiptMovements.h"
#include "ReceiptQr.h"
#include "WorkbookFormats.h"
#include "XlModel.h"

#include <algorithm>

namespace {

QString WriterAddress(int row, int col) { return CellAddress(row, col, false); }

double WriterAmount(Currency c) { return c.toString(4).toDouble(); }

int &sheetRowsSetting()
{
    // One process-wide setting: 0 means no limit of its own, so EnvelopeSheetRows falls back to
    // Xl::MaxRows.
    static int rows = 0;
    return rows;
}

} // namespace

// A setting above Xl::MaxRows is cut to it: 2,000,000 gives Xl::MaxRows.
int EnvelopeSheetRows() { return sheetRowsSetting() > 0 ? std::min(sheetRowsSetting(), Xl::MaxRows) : Xl::MaxRows; }

// A negative setting is stored as 0, which means no limit.
void SetEnvelopeSheetRows(int rows) { sheetRowsSetting() = std::max(rows, 0); }

QString ReceiverRfc(const ReceiptXmlValues12 &texts)
{
    QString rfc = texts[6];
    // The prefix is six characters, "RFC:" and two spaces; a text without it is returned as it is.
    if (rfc.startsWith(QLatin1String("RFC:  ")))
        rfc = rfc.mid(6);
    return rfc;
}

void FormulaTerms::add(const XlWorksheet &sheet, const QString &before, const QString &reference, const QString &after)
{
    m_terms.push_back({&sheet, before, reference, after});
}

QString FormulaTerms::text(const XlWorksheet &on) const
{
    QString t;
    for (const Term &term : m_terms) {
        t += term.before;
        if (term.sheet != &on)
            t += QLatin1Char('\'') + QString(term.sheet->name()).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1String("'!");
        t += term.reference + term.after;
    }
    return t;
}

EnvelopeSheetWriter::EnvelopeSheetWriter(XlWorksheet &output, XlWorksheet &format, int conceptRows)
    : m_format(format), m_n(conceptRows), m_first(output), m_sheet(&output),
      m_block(std::make_unique<EnvelopeBlockCopy>(output, format, EnvelopeBlockRows(conceptRows))),
      m_pages(std::make_unique<XlPageWalker>(output))
{
}

EnvelopeSheetWriter::~EnvelopeSheetWriter() = default;

void EnvelopeSheetWriter::continueOnNewSheet()
{
    // "Sobre Recibo (2)", ... after the last output sheet, set up for print as the first.
    XlWorkbook &book = *m_first.workbook();
    XlWorksheet *next = book.addWorksheet(nullptr, m_sheet);
    next->copyLayout(m_first);
    // The layout is copied from the first sheet, and the name is the first sheet's name with the
    // incremented sheet count in parentheses.
    next->setName(m_first.name() + QStringLiteral(" (%1)").arg(++m_sheets));
    m_sheet = next;
    // The block copier and page walker are bound to one output sheet, so both are made anew for
    // the new one.
    m_block = std::make_unique<EnvelopeBlockCopy>(*next, m_format, EnvelopeBlockRows(m_n));
    m_pages = std::make_unique<XlPageWalker>(*next);
    m_position = 0;
    m_firstOfPage = true;
}

void EnvelopeSheetWriter::showFirstEnvelopes()
{
    m_first.activate();
    m_first.cells(1, 1).select();
}

int EnvelopeSheetWriter::startBlock()
{
    // Example with 14 concept rows (40 rows a block) and a 100-row limit: at position 80, 120 >
    // 100, so the block goes to row 1 of a new sheet.
    if (m_position + EnvelopeBlockRows(m_n) > EnvelopeSheetRows())
        continueOnNewSheet();
    const int first = m_position + 1;
    m_block->copy(first);
    return first;
}

bool EnvelopeSheetWriter::endBlock(int lastRow)
{
    m_position = lastRow;
    // The flag alternates, so a true result means the block was the first of its page.
    m_firstOfPage = !m_firstOfPage;
    if (m_firstOfPage) {
        // The block was the second of its page: filler rows up to where the next page starts,
        // and a break set by hand there, so that a program that measures rows a little
        // differently still prints two whole envelopes a page. Near the sheet's end the next
        // envelope goes on a further sheet, which starts a page of its own.
        m_position = NextPageRow(*m_pages, m_position + 1) - 1;
        // The break is set only when another block still fits on this sheet; otherwise startBlock
        // moves the next one to a new sheet.
        if (m_position + EnvelopeBlockRows(m_n) <= EnvelopeSheetRows())
            out().hPageBreaks().add(out().rows(m_position + 1));
        return false;
    }
    // Three spacer rows lie between the two blocks of a page.
    m_position += 3;
    return true;
}

void EnvelopeSheetWriter::text(int row, int col, const QString &t)
{
    out().cells(row, col).setValue(XlValue(t));
}

void EnvelopeSheetWriter::writePerception(int row, const PerceptionLine &p, FormulaTerms inKind[3])
{
    text(row, 1, p.satKey);
    text(row, 2, p.key);
    text(row, 3, p.description);
    out().cells(row, 4).setValue(XlValue(WriterAmount(p.taxed)));
    out().cells(row, 5).setValue(XlValue(WriterAmount(p.exempt)));
    out().cells(row, 6).setValue(XlValue(WriterAmount(p.total)));
    // An in-kind line is patterned, and its three amounts are added as "-D20", "-E20", "-F20" (for
    // row 20) to the terms subtracted from the totals.
    if (p.inKind == QLatin1String("*")) {
        out().range(out().cells(row, 4), out().cells(row, 6)).interior().setPattern(18);
        for (int k = 0; k < 3; ++k)
            inKind[k].add(out(), QStringLiteral("-"), WriterAddress(row, 4 + k));
    }
}

void EnvelopeSheetWriter::placeQr(const QString &text, const QString &uuid, int row, int col, int first, int last)
{
    const QByteArray png = QrCodePng(text.toUtf8());
    // A QR that could not be made leaves the block without one.
    if (png.isEmpty())
        return;
    XlPicture &qr = out().addPicture(png, QStringLiteral("QR ") + uuid, row, col);
    const double side = out().range(out().cells(first, col), out().cells(last, col)).height();
    // The picture is square, its side the height of rows first to last of that column.
    qr.setSize(side, side);
}

EnvelopeWriter::EnvelopeWriter(XlWorksheet &output, XlWorksheet &format, int conceptRows)
    : EnvelopeSheetWriter(output, format, conceptRows)
{
}

void EnvelopeWriter::write(const EnvelopeBlock &b)
{
    // A block that fails half-way can be written again from the start: the sums it adds to
    // are put back as they were.
    const RunningSums saved = m_sums;
    try {
        writeBlock(b);
    } catch (...) {
        m_sums = saved;
        throw;
    }
}

void EnvelopeWriter::writeBlock(const EnvelopeBlock &b)
{
    const ReceiptXmlValues12 &v = *b.texts;
    const ReceiptConceptArrays &c = *b.concepts;
    const int n = m_n;
    if (b.block == 1) {
        // The first block of a receipt starts its sums afresh; later blocks add to them.
        m_sums = {};
    }

    // The template block, its pictures (the logo) with it.
    const int B = startBlock();
    auto cell = [&](int blockRow, int col) { return out().cells(B + blockRow - 1, col); };
    auto text = [&](int blockRow, int col, const QString &t) { EnvelopeSheetWriter::text(B + blockRow - 1, col, t); };
    const int T = EnvelopeTotalsRow(n);

    // Example: a read XML, consecutive "00001", first of two blocks, gives "CFDI   00001 (1/2)".
    text(1, 10, (b.documentState == 4 ? QStringLiteral("**CANCELADO**   ") : QString()) +
                    (b.xmlRead ? QStringLiteral("CFDI") : QStringLiteral("Recibo")) + QStringLiteral("   ") + b.consecutive +
                    QStringLiteral(" (%1/%2)").arg(b.block).arg(b.blocks));
    if (!b.xmlRead || b.documentState == 4) {
        // The whole merged company band: a merged area shows the format of its first cell only.
        XlRange band = out().range(cell(1, 4), cell(1, 9));
        // Colour index 17 marks a cancelled receipt and 3 one without its XML.
        band.interior().setColorIndex(b.documentState == 4 ? 17 : 3);
        band.interior().setPattern(Xl::Solid);
    }
    writeEmployeeTexts(B, v);
    text(5, 1, v[40]);
    if (!v[41].isEmpty())
        text(5, 5, v[41]);

    const int P = int(c.perceptions.size()), D = int(c.deductions.size());
    for (int j = 1; j <= n; ++j) {
        const int L = j + (b.block - 1) * n;   // 1-based line
        const int r = 8 + j;
        if (L <= P)
            writePerception(B + r - 1, c.perceptions[size_t(L - 1)], m_sums.perceptionInKind);
        if (L <= D) {
            const DeductionLine &d = c.deductions[size_t(L - 1)];
            text(r, 7, d.satKey);
            text(r, 8, d.key);
            QString description = d.description;
            const qsizetype bar = description.indexOf(QLatin1Char('|'));
            // "A|B|C" becomes the description "A  [B]" with the amount at the start of "C" in
            // column 10; with a single bar only "A" is kept.
            if (bar >= 0) {
                const QString rest = description.mid(bar + 1);
                description = description.left(bar);
                const qsizetype second = rest.indexOf(QLatin1Char('|'));
                if (second >= 0) {
                    description += QStringLiteral("  [") + rest.left(second) + QLatin1Char(']');
                    cell(r, 10).setValue(XlValue(WriterAmount(LeadingAmount(rest.mid(second + 1)))));
                }
            }
            text(r, 9, description);
            cell(r, 11).setValue(XlValue(WriterAmount(d.amount)));
            if (d.inKind == QLatin1String("*")) {
                cell(r, 11).interior().setPattern(18);
                m_sums.deductionInKind.add(out(), QStringLiteral("-"), WriterAddress(B + r - 1, 11));
            }
        }
    }

    const int first = B + 8, last = B + 7 + n;
    auto sum = [&](FormulaTerms &terms, int col) {
        // After two blocks starting at rows 1 and 41 with 14 rows, the D terms read
        // "SUM(D9:D22)+SUM(D49:D62)".
        terms.add(out(), terms.isEmpty() ? QStringLiteral("SUM(") : QStringLiteral("+SUM("),
                  WriterAddress(first, col) + QLatin1Char(':') + WriterAddress(last, col), QStringLiteral(")"));
    };
    for (int k = 0; k < 3; ++k)
        sum(m_sums.perception[k], 4 + k);
    sum(m_sums.deduction, 11);
    // Only the last block gets the total formulas, each the block sums followed by the subtracted
    // in-kind cells, and the net in figures and in words.
    if (b.block == b.blocks) {
        for (int k = 0; k < 3; ++k)
            cell(T, 4 + k).setFormula(QLatin1Char('=') + m_sums.perception[k].text(out()) + m_sums.perceptionInKind[k].text(out()));
        cell(T, 11).setFormula(QLatin1Char('=') + m_sums.deduction.text(out()) + m_sums.deductionInKind.text(out()));
        cell(T + 1, 11).setValue(XlValue(WriterAmount(b.net)));
        cell(T + 1, 11).font().setBold(true);
        text(T + 2, 4, AmountInWords(b.net));
    } else {
        // Earlier blocks show, for example, "...en (2/2)" in General format, centred, where the
        // totals would be.
        const QString forward = QStringLiteral("...en (%1/%1)").arg(b.blocks);
        for (const auto &[r, col] : {std::pair{T, 6}, std::pair{T, 11}, std::pair{T + 1, 11}}) {
            cell(r, col).setNumberFormat(QStringLiteral("General"));
            cell(r, col).setHorizontalAlignment(Xl::Center);
            text(r, col, forward);
        }
    }

    text(T + 1, 1, v[25]);
    text(T + 1, 4, v[46]);
    text(T + 2, 1, v[26]);
    text(T + 3, 3, v[27]);
    text(T + 4, 3, v[28]);
    text(T + 5, 3, StampOriginalString(v[32], v[29], v[31], v[47], v[27], v[30], v[48]));
    text(T + 6, 1, QStringLiteral("Versión del Comprobante: ") + v[34] + QStringLiteral("    Versión del Complemento: ") + v[35]);
    if (!v[29].isEmpty()) {
        // Receipts of CFDI 3.3 and later are verified against their own total.
        const bool older = v[34].trimmed().isEmpty() || v[34].trimmed().startsWith(QLatin1String("3.2"));
        const Currency total = !older && !v[44].trimmed().isEmpty() ? LeadingAmount(v[44]) : b.net;
        // The QR goes in column C at the block's row T + 6 and is sized over rows T + 6 to T + 12,
        // seven rows.
        placeQr(ReceiptQrText(v[34], v[29], v[3], ReceiverRfc(v), total, v[27]), v[29], B + T + 6, 3, B + T + 6, B + T + 12);
    }
    text(T + 6, 9, v[33]);
    text(T + 7, 9, v[29]);
    text(T + 8, 9, v[30]);
    text(T + 9, 9, v[31]);
    if (!b.xmlRead)
        cell(T + 13, 4).setValue(XlValue());

    // The block's last drawn row.
    if (endBlock(B + T + 13) && b.twoCopies && b.oblig108) {
        const Currency x = ReadOblig108(b.employeeId, b.periodId);
        if (x > Currency()) {
            cell(T + 16, 4).setNumberFormat(sheetformat::SpacedMoneyBlankZero());
            cell(T + 16, 4).setValue(XlValue(WriterAmount(x)));
        }
    }
}
