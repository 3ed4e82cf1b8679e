#pragma once

// The envelope workbook: the output sheet "Sobre Recibo" and the format sheet
// "Sobre Recibo (Formato)" holding one drawn envelope, copied for every receipt.

#include "XlModel.h"

#include <QList>
#include <QString>

#include <vector>

class XlRange;
class XlWorkbook;
class XlWorksheet;

// Rows of one envelope block for n concept rows: drawn rows, spacer rows included.
inline int EnvelopeTotalsRow(int n) { return n + 9; }
inline int EnvelopeBlockRows(int n) { return n + 26; }

// Exactly two sheets, named and formatted alike.
void PrepareEnvelopeWorkbook(XlWorkbook &book);
// The same with the widths of columns A, B, ... (each column text-formatted).
void PrepareEnvelopeWorkbook(XlWorkbook &book, const QList<double> &widths);

// Drawing helpers of the envelope blocks. Merged: merged (when wider or taller than one cell),
// aligned, centred vertically, `text` written into its first cell. Box: thin black outline, the
// inside lines drawn or removed. Grey: solid grey 15.
namespace envelopecells {
XlRange Area(XlWorksheet &ws, int r1, int c1, int r2, int c2);
void Merged(XlWorksheet &ws, int row, int c1, int c2, int align, const QString &text = QString(), int r2 = 0);
void Box(XlWorksheet &ws, int r1, int c1, int r2, int c2, bool insideH, bool insideV);
void Grey(XlWorksheet &ws, int r1, int c1, int r2, int c2);
// The logo over A1:C3 when `path` names a picture file; anything else is left out.
void PlaceLogo(XlWorksheet &ws, const QString &path);
// The three seal rows from `first`: labels in A:B (the first `greyCols` columns grey), texts in
// C to `lastCol`, boxed.
void SealRows(XlWorksheet &ws, int first, int lastCol, int greyCols);
// The four certificate rows from `first` (labels in E:H, values in I to `lastCol`), the
// employee's acknowledgement below them (aligned `align`), the signature line, the printed-CFDI
// note and the spacer rows, all 10 points high.
void CertificateRows(XlWorksheet &ws, int first, int lastCol, int align);
} // namespace envelopecells

struct EnvelopeTemplateInputs
{
    int conceptRows = 14;
    QString companyName;
    QString issuerRegimeKey, issuerRegimeDescription, issuerRfc, issuerPostalCode;
    QString receiverRegimeKey, receiverRegimeDescription;
    QString logoPath;        // drawn over A1:C3 when the file is a picture
    bool extNum5 = false;    // row 5 split into C:D and E:F
};

// Draws the block from row 1 of the format sheet. A logo that cannot be read is left out.
void WriteEnvelopeTemplate(XlWorksheet &sheet, const EnvelopeTemplateInputs &in);
// Copies the template's first `rows` rows to a row of `out`, its pictures (the logo) with them.
// The template's rows are taken once, at the first copy, and set down as whole rows wherever
// no merged area of the output sheet reaches the row or below it (every envelope after the
// last); elsewhere the area is copied as a range is, with the same result.
class EnvelopeBlockCopy
{
public:
    EnvelopeBlockCopy(XlWorksheet &out, XlWorksheet &format, int rows);
    void copy(int row);

private:
    bool noMergeFrom(int row);

    XlWorksheet &m_out, &m_format;
    int m_rows;
    bool m_taken = false, m_plain = false;   // plain: no formula, one book: rows can be set down as they are
    std::vector<XlRowData> m_block;
    std::vector<XlArea> m_merges;            // rows and columns of the template
    size_t m_mergesSeen = 0;
    int m_mergeBottom = 0;                   // the lowest row a merge of the output reaches
};
