#include "Envelope11.h"

#include "AmountInWords.h"
#include "EnvelopePages.h"
#include "EnvelopeTemplate.h"
#include "ExcelCellHelpers.h"
#include "ReceiptQr.h"
#include "WorkbookFormats.h"
#include "XlModel.h"


using namespace envelopecells;

namespace {

constexpr int kTitleRow = 8;

QString Address11(int row, int col) { return CellAddress(row, col, false); }
double Amount11(Currency c) { return c.toString(4).toDouble(); }

void Formatted(XlRange r, const QString &format, bool bold = false)
{
    r.setNumberFormat(format);
    r.setHorizontalAlignment(Xl::Center);
    if (bold)
        r.font().setBold(true);
}

} // namespace

void PrepareEnvelope11Workbook(XlWorkbook &book)
{
    PrepareEnvelopeWorkbook(book, {4, 4, 23, 9, 9, 9, 4, 4, 23, 20});
}

void WriteEnvelope11Template(XlWorksheet &ws, const Envelope11TemplateInputs &in)
{
    const int n = in.conceptRows;
    const int R = kTitleRow, T = R + n + 1, N = T + 1, W = T + 2;

    PlaceLogo(ws, in.logoPath);

    Merged(ws, 1, 9, 10, Xl::Right);
    ws.cells(1, 9).font().setBold(true);
    ws.cells(1, 9).font().setSize(10);
    Merged(ws, 2, 4, 9, Xl::Left, in.companyName.toUpper());
    ws.cells(2, 4).font().setBold(true);
    ws.cells(2, 4).font().setSize(11);
    Merged(ws, 2, 10, 10, Xl::Right);
    Merged(ws, 3, 4, 9, Xl::Left, QStringLiteral("Reg Fis: ") + in.issuerRegime);
    Merged(ws, 3, 10, 10, Xl::Right, in.issuerRfc);
    for (int r = 4; r <= 5; ++r) {
        Merged(ws, r, 1, 2, Xl::Center);
        Merged(ws, r, 3, 6, Xl::Left);
        Merged(ws, r, 7, 8, Xl::Left);
        Merged(ws, r, 9, 9, Xl::Right);
        Merged(ws, r, 10, 10, Xl::Right);
    }
    ws.cells(4, 3).font().setSize(12);
    for (int r = 6; r <= 7; ++r) {
        Merged(ws, r, 1, 3, Xl::Left);
        Merged(ws, r, 4, 5, Xl::Left);
        Merged(ws, r, 7, 8, Xl::Left);
        Merged(ws, r, 10, 10, Xl::Right);
    }

    QString titles = QStringLiteral("AgSAT\\Num\\Percepción\\Gravado\\Exento\\Total\\AgSAT\\Num\\Deducción\\Total\\");
    for (int col = 1; !titles.isEmpty(); ++col) {
        const qsizetype cut = titles.indexOf(QLatin1Char('\\'));
        ws.cells(R, col).setValue(XlValue(titles.left(cut)));
        titles = titles.mid(cut + 1);
    }
    Area(ws, R, 1, R, 10).font().setBold(true);
    Area(ws, R, 4, R, 6).setHorizontalAlignment(Xl::Center);
    ws.cells(R, 10).setHorizontalAlignment(Xl::Center);

    Formatted(Area(ws, R + 1, 4, R + n, 5), sheetformat::SpacedMoneyBlankZero());
    Formatted(Area(ws, R + 1, 6, R + n, 6), sheetformat::SpacedMoney());
    Formatted(Area(ws, R + 1, 10, R + n, 10), sheetformat::SpacedMoney());

    Merged(ws, T, 1, 3, Xl::Center, QStringLiteral("Total Percepciones"));
    Merged(ws, T, 7, 9, Xl::Center, QStringLiteral("Total Deducciones"));
    Formatted(Area(ws, T, 4, T, 6), sheetformat::SpacedMoney());
    Formatted(ws.cells(T, 10), sheetformat::SpacedMoney());
    Merged(ws, N, 7, 9, Xl::Center, QStringLiteral("Neto a Pagar"));
    Grey(ws, N, 7, N, 9);
    Formatted(ws.cells(N, 10), sheetformat::SpacedMoney(), true);

    for (int r = R + 1; r <= N; ++r)
        ws.rows(r).setRowHeight(10);
    Grey(ws, 4, 1, R, 10);
    Box(ws, 4, 1, T, 10, true, true);
    Box(ws, R + 1, 4, T, 6, true, false);
    Box(ws, N, 7, N, 10, false, true);
    Merged(ws, N, 1, 6, Xl::Left, QStringLiteral("Lugar de Expedición: ") + in.placeOfIssue);

    Merged(ws, W, 1, 3, Xl::Left);
    Merged(ws, W, 4, 10, Xl::Right);

    SealRows(ws, W + 1, 10, 1);
    CertificateRows(ws, W + 4, 10, Xl::Right);
}

Envelope11Writer::Envelope11Writer(XlWorksheet &output, XlWorksheet &format, int conceptRows)
    : EnvelopeSheetWriter(output, format, conceptRows)
{
}

void Envelope11Writer::write(int block, int blocks, const Envelope11Receipt &r, const QString &consecutive)
{
    const ReceiptXmlValues11 &v = r.texts;
    const int n = m_n;
    const int R = kTitleRow, T = R + n + 1, N = T + 1, W = T + 2;
    // Worked on copies: a block that fails half-way can be written again from the start.
    FormulaTerms sums[4], inKind[4];
    if (block > 1) {
        for (int k = 0; k < 4; ++k) {
            sums[k] = m_sums[k];
            inKind[k] = m_inKind[k];
        }
    }

    const int B = startBlock();
    auto cell = [&](int blockRow, int col) { return out().cells(B + blockRow - 1, col); };
    auto text = [&](int blockRow, int col, const QString &t) { EnvelopeSheetWriter::text(B + blockRow - 1, col, t); };

    text(1, 9, (r.documentState == 4 ? QStringLiteral("**CANCELADO**   ") : QString()) +
                   (r.xmlRead ? QStringLiteral("CFDI de Nómina") : QStringLiteral("Recibo")) + QLatin1Char(' ') + consecutive +
                   QStringLiteral(" (%1/%2)").arg(block).arg(blocks));
    if (!r.xmlRead || r.documentState == 4) {
        XlRange title = out().range(cell(1, 9), cell(1, 10));
        title.interior().setColorIndex(r.documentState == 4 ? 17 : 3);
        title.interior().setPattern(Xl::Solid);
    }
    writeEmployeeTexts(B, v);

    const auto &P = r.concepts.perceptions;
    const auto &D = r.concepts.deductions;
    for (int j = 1; j <= n; ++j) {
        const size_t line = size_t((block - 1) * n + j);
        const int row = R + j;
        if (line <= P.size())
            writePerception(B + row - 1, P[line - 1], inKind);
        if (line <= D.size()) {
            const DeductionLine &d = D[line - 1];
            text(row, 7, d.satKey);
            text(row, 8, d.key);
            text(row, 9, d.description);
            cell(row, 10).setValue(XlValue(Amount11(d.amount)));
            if (d.inKind == QLatin1String("*")) {
                cell(row, 10).interior().setPattern(18);
                inKind[3].add(out(), QStringLiteral("-"), Address11(B + row - 1, 10));
            }
        }
    }

    static const int totalColumns[4] = {4, 5, 6, 10};
    for (int k = 0; k < 4; ++k) {
        const int col = totalColumns[k];
        sums[k].add(out(), sums[k].isEmpty() ? QStringLiteral("SUM(") : QStringLiteral("+SUM("),
                    Address11(B + R, col) + QLatin1Char(':') + Address11(B + R + n - 1, col), QStringLiteral(")"));
    }
    if (block == blocks) {
        for (int k = 0; k < 4; ++k)
            cell(T, totalColumns[k]).setFormula(QLatin1Char('=') + sums[k].text(out()) + inKind[k].text(out()));
        cell(N, 10).setValue(XlValue(Amount11(r.net)));
        cell(N, 10).font().setBold(true);
        text(W, 4, AmountInWords(r.net));
    } else {
        const QString forward = QStringLiteral("...en (%1/%1)").arg(blocks);
        for (const auto &[row, col] : {std::pair{T, 6}, std::pair{T, 10}, std::pair{N, 10}}) {
            cell(row, col).setNumberFormat(QStringLiteral("General"));
            cell(row, col).setHorizontalAlignment(Xl::Right);
            text(row, col, forward);
        }
    }

    text(W, 1, v[26]);
    text(W + 1, 3, v[27]);
    text(W + 2, 3, v[28]);
    text(W + 3, 3, StampOriginalString10(v));
    text(W + 4, 1, QStringLiteral("Versión del Comprobante: ") + v[34] + QStringLiteral("    Versión del Complemento: ") + v[35]);
    text(W + 4, 9, v[33]);
    text(W + 5, 9, v[29]);
    text(W + 6, 9, v[30]);
    text(W + 7, 9, v[31]);
    if (!r.xmlRead)
        cell(W + 11, 4).setValue(XlValue());
    if (!v[29].isEmpty()) {
        // The layout of a CFDI 3.2 whatever the receipt's source; the labels "RFC: " left out.
        placeQr(ReceiptQrText(QStringLiteral("3.2"), v[29], v[3].mid(5), v[6].mid(5), r.net, QString()), v[29], B + W + 4, 3,
                B + W + 4, B + W + 10);
    }

    for (int k = 0; k < 4; ++k) {
        m_sums[k] = sums[k];
        m_inKind[k] = inKind[k];
    }
    endBlock(B + W + 11);   // the block's last drawn row
}
