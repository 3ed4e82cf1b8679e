#pragma once

// The envelope workbook: the output sheet "Sobre Recibo" and the format sheet
// "Sobre Recibo (Formato)" holding one drawn envelope, copied for every receipt.

#include <QString>

class XlWorkbook;
class XlWorksheet;

// Rows of one envelope block for n concept rows: drawn rows, spacer rows included.
inline int EnvelopeTotalsRow(int n) { return n + 9; }
inline int EnvelopeBlockRows(int n) { return n + 26; }

// Exactly two sheets, named and formatted alike.
void PrepareEnvelopeWorkbook(XlWorkbook &book);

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
