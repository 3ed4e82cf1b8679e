/*
 * Lays out the envelope once on a template sheet and copies it onto the output sheet for each
 * envelope. The envelopecells helpers merge, box, shade and label areas of a sheet.
 * PrepareEnvelopeWorkbook makes the workbook exactly two formatted sheets, and
 * WriteEnvelopeTemplate draws one envelope on the second, its height set by the concept rows.
 * EnvelopeBlockCopy takes a snapshot of the template rows on its first copy. When the sheets
 * allow, it writes rows, merges and pictures straight into the output's row data; otherwise it
 * falls back to a range copy.
 */
#include "EnvelopeTemplate.h"

#include "WorkbookFormats.h"
#include "XlModel.h"

#include <QFileInfo>

namespace envelopecells {

// The range between the two corner cells, both included.
XlRange Area(XlWorksheet &ws, int r1, int c1, int r2, int c2) { return ws.range(ws.cells(r1, c1), ws.cells(r2, c2)); }

// r2 of 0 means the single row. The range is merged only when it spans more than one cell, and any
// text goes in its top-left cell.
void Merged(XlWorksheet &ws, int row, int c1, int c2, int align, const QString &text, int r2)
{
    XlRange r = Area(ws, row, c1, r2 ? r2 : row, c2);
    if (c2 > c1 || (r2 && r2 > row))
        r.merge();
    r.setHorizontalAlignment(align);
    r.setVerticalAlignment(Xl::Center);
    if (!text.isEmpty())
        ws.cells(row, c1).setValue(XlValue(text));
}

// Outer edges are always thin lines. The inside lines are drawn or cleared by the flags, except
// that a single-row range skips the horizontal one and a single-column range skips the vertical
// one.
void Box(XlWorksheet &ws, int r1, int c1, int r2, int c2, bool insideH, bool insideV)
{
    XlRange r = Area(ws, r1, c1, r2, c2);
    for (int edge : {Xl::EdgeLeft, Xl::EdgeTop, Xl::EdgeBottom, Xl::EdgeRight})
        r.borders(edge).setLine(Xl::Continuous, Xl::Thin, 1);
    const std::pair<int, bool> inside[] = {{Xl::InsideHorizontal, insideH}, {Xl::InsideVertical, insideV}};
    for (const auto &[edge, on] : inside) {
        if (r2 == r1 && edge == Xl::InsideHorizontal) continue;
        if (c2 == c1 && edge == Xl::InsideVertical) continue;
        if (on)
            r.borders(edge).setLine(Xl::Continuous, Xl::Thin, 1);
        else
            r.borders(edge).setLineStyle(Xl::None);
    }
}

void Grey(XlWorksheet &ws, int r1, int c1, int r2, int c2)
{
    XlRange r = Area(ws, r1, c1, r2, c2);
    r.interior().setColorIndex(15);
    r.interior().setPattern(Xl::Solid);
}

// A blank path or one that is not a file leaves the sheet without a logo. The picture is anchored
// at A1 and stretched to the size of A1:C3.
void PlaceLogo(XlWorksheet &ws, const QString &path)
{
    const QString logo = path.trimmed();
    if (logo.isEmpty() || !QFileInfo(logo).isFile())
        return;
    try {
        XlPicture &p = ws.addPicture(logo, 1, 1);
        const XlRange a = Area(ws, 1, 1, 3, 3);
        p.setSize(a.width(), a.height());
    } catch (const XlException &) {
        // A file that is no picture: the envelopes go without a logo.
    }
}

// Three rows from first, 18, 18 and 28 points high. Each row has its label merged over columns 1
// to 2 and an empty wrapped value area over columns 3 to lastCol. The first greyCols columns are
// shaded.
void SealRows(XlWorksheet &ws, int first, int lastCol, int greyCols)
{
    Area(ws, first, 1, first + 2, lastCol).setNumberFormat(QStringLiteral("General"));
    Area(ws, first, 1, first + 2, 3).font().setSize(7);
    ws.rows(first).setRowHeight(18);
    ws.rows(first + 1).setRowHeight(18);
    ws.rows(first + 2).setRowHeight(28);
    Grey(ws, first, 1, first + 2, greyCols);
    static const char *const sealLabels[] = {"Sello Digital del CFDI", "Sello del SAT", "Cadena Original"};
    for (int i = 0; i < 3; ++i) {
        const int r = first + i;
        Merged(ws, r, 1, 2, Xl::Left, QString::fromUtf8(sealLabels[i]));
        Area(ws, r, 1, r, 2).setWrapText(true);
        Merged(ws, r, 3, lastCol, Xl::Left);
        Area(ws, r, 3, r, lastCol).setWrapText(true);
    }
    Box(ws, first, 1, first + 2, lastCol, true, true);
}

// Uses twelve rows from first, all 10 points high. Rows first to first+3 hold the certificate
// labels (columns 5 to 8) and bold values. Rows first+4 to first+6 hold the receipt statement. Row
// first+7 holds the signature line and row first+8 its caption, beside the printed-copy note in
// columns 4 to 6.
void CertificateRows(XlWorksheet &ws, int first, int lastCol, int align)
{
    for (int r = first; r <= first + 8; ++r)
        ws.rows(r).setRowHeight(10);
    // Spacer rows of 10 points: two blocks of 14 concept rows and the spacer between them fit
    // one letter page at 84 % (with 12.5 they would overrun it by a row).
    for (int r = first + 9; r <= first + 11; ++r)
        ws.rows(r).setRowHeight(10);
    static const char *const certLabels[] = {"Serie del Certificado del Emisor:", "Folio Fiscal UUID: ",
                                             "Serie del Certificado del SAT:", "Fecha y Hora de Certificación:"};
    for (int i = 0; i < 4; ++i) {
        const int r = first + i;
        Merged(ws, r, 5, 8, Xl::Right, QString::fromUtf8(certLabels[i]));
        Merged(ws, r, 9, lastCol, Xl::Left);
        ws.cells(r, 9).font().setBold(true);
    }
    Box(ws, first, 5, first + 3, lastCol, false, true);
    Merged(ws, first, 1, 4, Xl::Left);

    Merged(ws, first + 4, 5, lastCol, align,
           QStringLiteral("Recibí de la empresa arriba mencionada, la cantidad neta a que este documento se refiere,"
                          " estando conforme con las recepciones y deducciones que en él aparecen especificados"),
           first + 6);
    Area(ws, first + 4, 5, first + 6, lastCol).setWrapText(true);
    XlRange line = Area(ws, first + 7, 7, first + 7, 9);
    line.borders(Xl::EdgeBottom).setLine(Xl::Continuous, Xl::Thin, 1);
    Merged(ws, first + 8, 7, 9, Xl::Center, QStringLiteral("Firma del Empleado"));
    Merged(ws, first + 7, 4, 6, align, QStringLiteral("Este documento es una representación impresa de un CFDI"), first + 8);
    Area(ws, first + 7, 4, first + 8, 6).setWrapText(true);
    ws.cells(first + 7, 4).font().setSize(7);
}

} // namespace envelopecells

using namespace envelopecells;

void PrepareEnvelopeWorkbook(XlWorkbook &book)
{
    // One width per column A to K; any later column keeps its width.
    PrepareEnvelopeWorkbook(book, {4, 4, 22, 9, 9, 9, 4, 4, 22, 10, 11});
}

void PrepareEnvelopeWorkbook(XlWorkbook &book, const QList<double> &widths)
{
    // Sheets are numbered from 1. Trailing sheets are deleted, or sheets added at the end, until
    // exactly two remain.
    while (book.worksheetsCount() > 2)
        book.deleteWorksheet(book.worksheet(book.worksheetsCount()));
    while (book.worksheetsCount() < 2)
        book.addWorksheet(nullptr, book.worksheet(book.worksheetsCount()));
    for (int i = 1; i <= 2; ++i) {
        XlWorksheet &ws = *book.worksheet(i);
        XlRange all = ws.cells();
        all.font().setName(QStringLiteral("Calibri"));
        all.font().setSize(8);
        all.setRowHeight(12.5);
        all.setVerticalAlignment(Xl::Center);
        XlPageSetup &ps = ws.pageSetup();
        // 0.8 cm: 0.8 / 2.54 inches of 72 points.
        ps.topMargin = ps.bottomMargin = ps.leftMargin = ps.rightMargin = 0.8 / 2.54 * 72;
        ps.zoom = 84;
        ws.setName(i == 1 ? QStringLiteral("Sobre Recibo") : QStringLiteral("Sobre Recibo (Formato)"));
        for (int c = 1; c <= int(widths.size()); ++c) {
            ws.columns(c).setColumnWidth(widths[c - 1]);
            // Text format on each laid-out column keeps codes and numbers as written; the money
            // areas get their own formats later.
            ws.columns(c).setNumberFormat(QStringLiteral("@"));
        }
    }
    book.setActiveSheet(book.worksheet(1));
}

// Rows 1 to 3 hold the company header, rows 4 to 7 the employee fields and row 8 the column
// headers. Concept rows run from 9 to 8+n. The totals row T comes from EnvelopeTotalsRow(n),
// followed by the net at T+1, seals from T+3 and the certificate block from T+6.
void WriteEnvelopeTemplate(XlWorksheet &ws, const EnvelopeTemplateInputs &in)
{
    const int n = in.conceptRows;
    const int T = EnvelopeTotalsRow(n);

    PlaceLogo(ws, in.logoPath);

    Merged(ws, 1, 4, 9, Xl::Left, in.companyName.toUpper());
    ws.cells(1, 4).font().setSize(11);
    ws.cells(1, 4).font().setBold(true);
    Merged(ws, 1, 10, 11, Xl::Right);
    ws.cells(1, 10).font().setSize(10);
    ws.cells(1, 10).font().setBold(true);
    // A cancelled receipt's title is longer than J:K: it shrinks rather than losing its mark.
    Area(ws, 1, 10, 1, 11).setShrinkToFit(true);
    Merged(ws, 2, 4, 9, Xl::Left, QStringLiteral("Reg Emisor:  ") + in.issuerRegimeKey + QLatin1Char(' ') + in.issuerRegimeDescription);
    Merged(ws, 2, 10, 11, Xl::Left);
    Merged(ws, 3, 4, 9, Xl::Left, QStringLiteral("Reg Recep:  ") + in.receiverRegimeKey + QLatin1Char(' ') + in.receiverRegimeDescription);
    Merged(ws, 3, 10, 11, Xl::Left, QStringLiteral("RFC:  ") + in.issuerRfc);

    Merged(ws, 4, 1, 2, Xl::Center);
    Merged(ws, 4, 3, 6, Xl::Left);
    ws.cells(4, 3).font().setSize(12);
    Merged(ws, 4, 7, 8, Xl::Left);
    Merged(ws, 4, 9, 9, Xl::Left);
    Merged(ws, 4, 10, 11, Xl::Left);
    Merged(ws, 5, 1, 2, Xl::Left);
    // The extra numeric field splits row 5's C:F into C:D and E:F.
    if (in.extNum5) {
        Merged(ws, 5, 3, 4, Xl::Left);
        Merged(ws, 5, 5, 6, Xl::Left);
    } else {
        Merged(ws, 5, 3, 6, Xl::Left);
    }
    Merged(ws, 5, 7, 8, Xl::Left);
    Merged(ws, 5, 9, 9, Xl::Left);
    Merged(ws, 5, 10, 11, Xl::Left);
    for (int r = 6; r <= 7; ++r) {
        Merged(ws, r, 1, 3, Xl::Left);
        Merged(ws, r, 4, 5, Xl::Left);
        Merged(ws, r, 7, 8, Xl::Left);
        Merged(ws, r, 10, 11, Xl::Center);
    }

    // Eleven headers, one for each column A to K, split on backslashes.
    const QStringList headers = QStringLiteral("AgSAT\\Num\\Percepción\\Gravado\\Exento\\Total\\AgSAT\\Num\\Deducción\\Saldo\\Total")
                                    .split(QLatin1Char('\\'));
    for (int c = 1; c <= 11; ++c)
        ws.cells(8, c).setValue(XlValue(headers[c - 1]));
    Area(ws, 8, 1, 8, 11).font().setBold(true);
    Area(ws, 8, 4, 8, 6).setHorizontalAlignment(Xl::Right);
    Area(ws, 8, 10, 8, 11).setHorizontalAlignment(Xl::Right);
    Area(ws, 9, 4, 8 + n, 5).setNumberFormat(sheetformat::SpacedMoneyBlankZero());
    Area(ws, 9, 4, 8 + n, 6).setHorizontalAlignment(Xl::Right);
    Area(ws, 9, 6, 8 + n, 6).setNumberFormat(sheetformat::SpacedMoney());
    Area(ws, 9, 10, 8 + n, 11).setNumberFormat(sheetformat::SpacedMoney());
    Area(ws, 9, 10, 8 + n, 11).setHorizontalAlignment(Xl::Right);

    Merged(ws, T, 1, 3, Xl::Center, QStringLiteral("Total Percepciones"));
    Area(ws, T, 4, T, 6).setNumberFormat(sheetformat::SpacedMoney());
    Area(ws, T, 4, T, 6).setHorizontalAlignment(Xl::Right);
    Merged(ws, T, 7, 10, Xl::Center, QStringLiteral("Total Deducciones"));
    ws.cells(T, 11).setNumberFormat(sheetformat::SpacedMoney());
    ws.cells(T, 11).setHorizontalAlignment(Xl::Right);
    Merged(ws, T + 1, 1, 3, Xl::Left, QStringLiteral("CP Emisor: ") + in.issuerPostalCode);
    Merged(ws, T + 1, 4, 6, Xl::Center);
    Merged(ws, T + 1, 7, 10, Xl::Center, QStringLiteral("Neto a Pagar"));
    Grey(ws, T + 1, 7, T + 1, 10);
    ws.cells(T + 1, 11).setNumberFormat(sheetformat::SpacedMoney());
    ws.cells(T + 1, 11).setHorizontalAlignment(Xl::Right);
    ws.cells(T + 1, 11).font().setBold(true);

    // Rows T-n to T+1 are 10 points high, tighter than the sheet's 12.5.
    for (int r = T - n; r <= T + 1; ++r)
        ws.rows(r).setRowHeight(10);
    Grey(ws, 4, 1, 8, 11);
    Box(ws, 4, 1, T, 11, true, true);
    Box(ws, 9, 4, T, 6, true, false);
    Box(ws, T + 1, 7, T + 1, 11, false, true);

    Merged(ws, T + 2, 1, 3, Xl::Left);
    Merged(ws, T + 2, 4, 11, Xl::Right);
    // The seals take three rows, so the certificate block starts right after them at T+6.
    SealRows(ws, T + 3, 11, 2);
    CertificateRows(ws, T + 6, 11, Xl::Center);
}

EnvelopeBlockCopy::EnvelopeBlockCopy(XlWorksheet &out, XlWorksheet &format, int rows)
    : m_out(out), m_format(format), m_rows(rows)
{
}

// Reports whether every merge on the output sheet ends above row. Only merges added since the last
// call are scanned. A shorter list than before restarts the scan from the beginning. For example,
// with merges ending at rows 20 and 35, row 36 gives true and row 30 gives false.
bool EnvelopeBlockCopy::noMergeFrom(int row)
{
    const std::vector<XlArea> &merges = m_out.merges();
    if (merges.size() < m_mergesSeen) {
        m_mergesSeen = 0;
        m_mergeBottom = 0;
    }
    for (; m_mergesSeen < merges.size(); ++m_mergesSeen)
        m_mergeBottom = std::max(m_mergeBottom, merges[m_mergesSeen].r2);
    return m_mergeBottom < row;
}

void EnvelopeBlockCopy::copy(int row)
{
    // The snapshot is taken once, so template changes after the first copy are not seen. The
    // direct path needs both sheets in one workbook, two different sheets and no formula in the
    // block.
    if (!m_taken) {
        m_taken = true;
        m_plain = m_out.workbook() == m_format.workbook() && &m_out != &m_format;
        const auto &rows = m_format.rowData();
        for (int r = 1; r <= std::min<int>(m_rows, int(rows.size())) && m_plain; ++r) {
            const XlRowData &from = rows[size_t(r - 1)];
            XlRowData to;
            to.height = from.height;
            to.hidden = from.hidden;
            to.hasStyle = from.hasStyle;
            to.style = from.style;
            // Only the cells in use go, as a copied range takes them.
            for (int c = int(from.cells.size()); c >= 1; --c) {
                const XlCell &cell = from.cells[size_t(c - 1)];
                if (!cell.used) continue;
                if (cell.formula()) m_plain = false;
                if (to.cells.empty()) to.cells.resize(size_t(c));
                to.cells[size_t(c - 1)] = cell;
            }
            m_block.push_back(std::move(to));
        }
        // Only merges lying wholly inside the template's first m_rows rows are carried.
        for (const XlArea &m : m_format.merges())
            if (m.r1 >= 1 && m.r2 <= m_rows) m_merges.push_back(m);
    }
    // The direct path also needs the whole block to fit below Xl::MaxRows and no output merge
    // reaching row or below, so appended merges cannot overlap existing ones.
    if (m_plain && row + m_rows - 1 <= Xl::MaxRows && noMergeFrom(row)) {
        // As a copied range of whole rows leaves them: the template's rows in place of what
        // was there, a row's cells past the template's cleared, not dropped.
        auto &rows = m_out.rowData();
        const size_t first = size_t(row - 1), held = rows.size();
        if (held < first + m_block.size())
            rows.resize(first + m_block.size());
        for (size_t k = 0; k < m_block.size(); ++k) {
            XlRowData &to = rows[first + k];
            // Keeps the row's old cell count, so cells past the template's are reset to empty
            // rather than removed.
            const size_t cells = first + k < held ? to.cells.size() : 0;
            to = m_block[k];
            if (cells > to.cells.size())
                to.cells.resize(cells);
        }
        // Rows inside the block's height that the template has no data for, but the output already
        // had, are blanked.
        for (size_t r = first + m_block.size(); r < std::min(held, first + size_t(m_rows)); ++r)
            std::fill(rows[r].cells.begin(), rows[r].cells.end(), XlCell());
        std::vector<XlArea> &merges = m_out.merges();
        for (const XlArea &m : m_merges)
            merges.push_back({m.r1 + row - 1, m.c1, m.r2 + row - 1, m.c2});
        m_out.workbook()->touch();
    } else {
        // The range copy takes all m_rows rows across every column.
        m_out.copyArea(m_format, {1, 1, m_rows, Xl::MaxCols}, row, 1);
    }
    // a copy: adding to the output may move the template's own list when both are one sheet
    for (const XlPicture &p : std::vector<XlPicture>(m_format.pictures())) {
        // Pictures below the template block are left out; the rest keep their offsets and scales.
        if (p.row > m_rows) continue;
        XlPicture &copy = m_out.addPicture(p.data, p.path, p.row + row - 1, p.col);
        copy.xOffset = p.xOffset;
        copy.yOffset = p.yOffset;
        copy.xScale = p.xScale;
        copy.yScale = p.yScale;
    }
}
