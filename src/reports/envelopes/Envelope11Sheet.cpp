#include "Envelope11.h"

#include "AmountInWords.h"
#include "EnvelopePages.h"
#include "EnvelopeTemplate.h"
#include "ExcelCellHelpers.h"
#include "ReceiptQr.h"
#include "XlModel.h"

#include <QFileInfo>

using namespace envelopecells;

namespace {

const QString kAmountBlankZero = QStringLiteral("#,##0.00_ ;[RED](#,##0.00);\\ ");
const QString kAmount = QStringLiteral("#,##0.00_ ;[RED](#,##0.00);#,##0.00_ ");
constexpr int kTitleRow = 8;

QString Address(int row, int col) { return CellAddress(row, col, false); }
double Amount(Currency c) { return c.toString(4).toDouble(); }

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

    const QString logo = in.logoPath.trimmed();
    if (!logo.isEmpty() && QFileInfo(logo).isFile()) {
        try {
            XlPicture &p = ws.addPicture(logo, 1, 1);
            const XlRange a = Area(ws, 1, 1, 3, 3);
            p.setSize(a.width(), a.height());
        } catch (const XlException &) {
            // A file that is no picture: the envelopes go without a logo.
        }
    }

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

    Formatted(Area(ws, R + 1, 4, R + n, 5), kAmountBlankZero);
    Formatted(Area(ws, R + 1, 6, R + n, 6), kAmount);
    Formatted(Area(ws, R + 1, 10, R + n, 10), kAmount);

    Merged(ws, T, 1, 3, Xl::Center, QStringLiteral("Total Percepciones"));
    Merged(ws, T, 7, 9, Xl::Center, QStringLiteral("Total Deducciones"));
    Formatted(Area(ws, T, 4, T, 6), kAmount);
    Formatted(ws.cells(T, 10), kAmount);
    Merged(ws, N, 7, 9, Xl::Center, QStringLiteral("Neto a Pagar"));
    Grey(ws, N, 7, N, 9);
    Formatted(ws.cells(N, 10), kAmount, true);

    for (int r = R + 1; r <= N; ++r)
        ws.rows(r).setRowHeight(10);
    Grey(ws, 4, 1, R, 10);
    Box(ws, 4, 1, T, 10, true, true);
    Box(ws, R + 1, 4, T, 6, true, false);
    Box(ws, N, 7, N, 10, false, true);
    Merged(ws, N, 1, 6, Xl::Left, QStringLiteral("Lugar de Expedición: ") + in.placeOfIssue);

    Merged(ws, W, 1, 3, Xl::Left);
    Merged(ws, W, 4, 10, Xl::Right);

    Area(ws, W + 1, 1, W + 3, 10).setNumberFormat(QStringLiteral("General"));
    Area(ws, W + 1, 1, W + 3, 3).font().setSize(7);
    ws.rows(W + 1).setRowHeight(18);
    ws.rows(W + 2).setRowHeight(18);
    ws.rows(W + 3).setRowHeight(28);
    Grey(ws, W + 1, 1, W + 3, 1);
    static const char *const sealLabels[] = {"Sello Digital del CFDI", "Sello del SAT", "Cadena Original"};
    for (int k = 1; k <= 3; ++k) {
        Merged(ws, W + k, 1, 2, Xl::Left, QString::fromUtf8(sealLabels[k - 1]));
        Area(ws, W + k, 1, W + k, 2).setWrapText(true);
        Merged(ws, W + k, 3, 10, Xl::Left);
        Area(ws, W + k, 3, W + k, 10).setWrapText(true);
    }
    Box(ws, W + 1, 1, W + 3, 10, true, true);

    for (int r = W + 4; r <= W + 12; ++r)
        ws.rows(r).setRowHeight(10);
    // The three rows after the block: at 10 points two envelopes of 14 concept rows and the
    // rows between them fit one letter page at 84 % (at 12.5 they overrun it by a row).
    for (int r = W + 13; r <= W + 15; ++r)
        ws.rows(r).setRowHeight(10);
    static const char *const certLabels[] = {"Serie del Certificado del Emisor:", "Folio Fiscal UUID: ",
                                             "Serie del Certificado del SAT:", "Fecha y Hora de Certificación:"};
    for (int k = 0; k < 4; ++k) {
        Merged(ws, W + 4 + k, 5, 8, Xl::Right, QString::fromUtf8(certLabels[k]));
        Merged(ws, W + 4 + k, 9, 10, Xl::Left);
        ws.cells(W + 4 + k, 9).font().setBold(true);
    }
    Box(ws, W + 4, 5, W + 7, 10, false, true);
    Merged(ws, W + 4, 1, 4, Xl::Left);

    Merged(ws, W + 8, 5, 10, Xl::Right,
           QStringLiteral("Recibí de la empresa arriba mencionada, la cantidad neta a que este documento se refiere,"
                          " estando conforme con las recepciones y deducciones que en él aparecen especificados"),
           W + 10);
    Area(ws, W + 8, 5, W + 10, 10).setWrapText(true);
    XlRange line = Area(ws, W + 11, 7, W + 11, 9);
    line.borders(Xl::EdgeBottom).setLineStyle(Xl::Continuous);
    line.borders(Xl::EdgeBottom).setWeight(Xl::Thin);
    line.borders(Xl::EdgeBottom).setColorIndex(1);
    Merged(ws, W + 11, 4, 6, Xl::Right, QStringLiteral("Este documento es una representación impresa de un CFDI"), W + 12);
    Area(ws, W + 11, 4, W + 12, 6).setWrapText(true);
    ws.cells(W + 11, 4).font().setSize(7);
    Merged(ws, W + 12, 7, 9, Xl::Center, QStringLiteral("Firma del Empleado"));
}

Envelope11Writer::Envelope11Writer(XlWorksheet &output, XlWorksheet &format, int conceptRows)
    : m_out(output), m_format(format), m_n(conceptRows), m_block(output, format, EnvelopeBlockRows(conceptRows)), m_pages(output)
{
}

void Envelope11Writer::write(int block, int blocks, const Envelope11Receipt &r, const QString &consecutive)
{
    const ReceiptXmlValues11 &v = r.texts;
    const int n = m_n;
    const int R = kTitleRow, T = R + n + 1, N = T + 1, W = T + 2;
    // Worked on copies: a block that fails half-way can be written again from the start.
    QString sums[4], inKind[4];
    if (block > 1) {
        for (int k = 0; k < 4; ++k) {
            sums[k] = m_sums[k];
            inKind[k] = m_inKind[k];
        }
    }

    const int B = m_position + 1;
    m_block.copy(B);
    auto cell = [&](int blockRow, int col) { return m_out.cells(B + blockRow - 1, col); };
    auto text = [&](int blockRow, int col, const QString &t) { cell(blockRow, col).setValue(XlValue(t)); };

    text(1, 9, (r.documentState == 4 ? QStringLiteral("**CANCELADO**   ") : QString()) +
                   (r.xmlRead ? QStringLiteral("CFDI de Nómina") : QStringLiteral("Recibo")) + QLatin1Char(' ') + consecutive +
                   QStringLiteral(" (%1/%2)").arg(block).arg(blocks));
    if (!r.xmlRead || r.documentState == 4) {
        XlRange title = m_out.range(cell(1, 9), cell(1, 10));
        title.interior().setColorIndex(r.documentState == 4 ? 17 : 3);
        title.interior().setPattern(Xl::Solid);
    }
    text(2, 10, v[1]);
    text(4, 1, v[4]);
    text(4, 3, v[5]);
    text(4, 9, v[6]);
    text(4, 10, v[7]);
    text(4, 7, v[37]);
    text(5, 3, v[8]);
    text(5, 7, v[38]);
    text(5, 9, v[9]);
    text(5, 10, v[10]);
    int index = 11;
    for (int row = 6; row <= 7; ++row) {
        for (int col : {1, 4, 6, 7, 9, 10}) {
            if (index == 12 || index == 17) {
                text(row, col, v[index] + (index == 12 ? QStringLiteral(" ") : QStringLiteral(" - ")) + v[index + 1]);
                index += 2;
            } else {
                text(row, col, v[index++]);
            }
        }
    }

    const auto &P = r.concepts.perceptions;
    const auto &D = r.concepts.deductions;
    for (int j = 1; j <= n; ++j) {
        const size_t line = size_t((block - 1) * n + j);
        const int row = R + j;
        if (line <= P.size()) {
            const PerceptionLine &p = P[line - 1];
            text(row, 1, p.satKey);
            text(row, 2, p.key);
            text(row, 3, p.description);
            cell(row, 4).setValue(XlValue(Amount(p.taxed)));
            cell(row, 5).setValue(XlValue(Amount(p.exempt)));
            cell(row, 6).setValue(XlValue(Amount(p.total)));
            if (p.inKind == QLatin1String("*")) {
                m_out.range(cell(row, 4), cell(row, 6)).interior().setPattern(18);
                for (int k = 0; k < 3; ++k)
                    inKind[k] += QLatin1Char('-') + Address(B + row - 1, 4 + k);
            }
        }
        if (line <= D.size()) {
            const DeductionLine &d = D[line - 1];
            text(row, 7, d.satKey);
            text(row, 8, d.key);
            text(row, 9, d.description);
            cell(row, 10).setValue(XlValue(Amount(d.amount)));
            if (d.inKind == QLatin1String("*")) {
                cell(row, 10).interior().setPattern(18);
                inKind[3] += QLatin1Char('-') + Address(B + row - 1, 10);
            }
        }
    }

    static const int totalColumns[4] = {4, 5, 6, 10};
    for (int k = 0; k < 4; ++k) {
        const int col = totalColumns[k];
        sums[k] += (sums[k].isEmpty() ? QString() : QStringLiteral("+")) +
                   QStringLiteral("SUM(%1:%2)").arg(Address(B + R, col), Address(B + R + n - 1, col));
    }
    if (block == blocks) {
        for (int k = 0; k < 4; ++k)
            cell(T, totalColumns[k]).setFormula(QLatin1Char('=') + sums[k] + inKind[k]);
        cell(N, 10).setValue(XlValue(Amount(r.net)));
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
        const QByteArray png = QrCodePng(ReceiptQrText(QStringLiteral("3.2"), v[29], v[3].mid(5), v[6].mid(5), r.net, QString()).toUtf8());
        if (!png.isEmpty()) {
            XlPicture &qr = m_out.addPicture(png, QStringLiteral("QR ") + v[29], B + W + 4, 3);
            const double side = m_out.range(cell(W + 5, 3), cell(W + 11, 3)).height();
            qr.setSize(side, side);
        }
    }

    for (int k = 0; k < 4; ++k) {
        m_sums[k] = sums[k];
        m_inKind[k] = inKind[k];
    }
    m_position = B + W + 11;   // the block's last drawn row
    m_firstOfPage = !m_firstOfPage;
    if (m_firstOfPage) {
        // Second of its page: the next envelope starts the next page. The break is also set by
        // hand there, so that a program that measures rows a little differently still pages
        // two envelopes a sheet.
        m_position = NextPageRow(m_pages, m_position + 1) - 1;
        m_out.hPageBreaks().add(m_out.rows(m_position + 1));
    } else
        m_position += 3;
}
