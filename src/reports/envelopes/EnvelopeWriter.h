#pragma once

// Writes envelope blocks on the output sheet: the template block copied, the receipt's texts,
// concept lines, total formulas, net in words, seals, original string and QR picture, two
// blocks to a printed page.

#include "ReceiptXml.h"
#include "EnvelopeTemplate.h"
#include "XlPageModel.h"

#include <array>
#include <memory>
#include <vector>

class XlWorksheet;

// The rows an output sheet takes before the envelopes go on in a further sheet: a sheet's
// 1,048,576, unless a test sets fewer to reach that end with a few envelopes (0 gives the
// sheet's own back).
int EnvelopeSheetRows();
void SetEnvelopeSheetRows(int rows);

struct EnvelopeBlock
{
    int block = 1, blocks = 1;            // i of k
    const ReceiptXmlValues12 *texts = nullptr;
    ReceiptConceptArrays *concepts = nullptr;
    Currency net;
    bool xmlRead = false;
    int documentState = 0;                // 4: cancelled
    bool twoCopies = false, oblig108 = false;
    qint32 employeeId = 0, periodId = 0;
    QString consecutive;                  // "0007"
};

// The terms of a receipt's total formula, each kept with the sheet its cells are on: when the
// receipt's blocks go on in a further sheet, the terms of the blocks left on the earlier one
// name that sheet.
class FormulaTerms
{
public:
    // `before` + the cells `reference` ("D9:D22") of `sheet` + `after`.
    void add(const XlWorksheet &sheet, const QString &before, const QString &reference, const QString &after = QString());
    bool isEmpty() const { return m_terms.empty(); }
    // The terms as written in a formula on `on`.
    QString text(const XlWorksheet &on) const;

private:
    struct Term
    {
        const XlWorksheet *sheet;
        QString before, reference, after;
    };
    std::vector<Term> m_terms;
};

// What the envelope writers of both layouts share: the template block copied below the
// envelopes already written, the issuer's and employee's texts of rows 2 and 4 to 7, the
// perception lines, the QR picture, and two envelopes to a printed page.
class EnvelopeSheetWriter
{
public:
    int outputPosition() const { return m_position; }
    // The output sheets, the first and those added after it when the envelopes outgrew it:
    // the last envelope is on the last.
    int outputSheets() const { return m_sheets; }
    // After the last envelope: the first output sheet active at A1, where the workbook is to
    // open (a further sheet became the active one when it was added).
    void showFirstEnvelopes();

protected:
    EnvelopeSheetWriter(XlWorksheet &output, XlWorksheet &format, int conceptRows);
    ~EnvelopeSheetWriter();
    // Copies the template below the envelopes written: the block's first row. A block that
    // would pass the sheet's last row starts a further sheet instead.
    int startBlock();
    // After the block, whose last drawn row is `lastRow`: the next one starts three rows below,
    // or, after the second of a page, where the next page starts (a break set there by hand).
    // True when the block was the first of its page.
    bool endBlock(int lastRow);
    void text(int row, int col, const QString &t);
    // Rows 2 and 4 to 7 of the block at `first`, from the texts both layouts number alike.
    template<size_t N> void writeEmployeeTexts(int first, const std::array<QString, N> &v);
    // Columns A to F of a perception line; an in-kind line is hatched and its amounts' cells
    // noted in `inKind` (gravado, exento, total) to be subtracted from the totals.
    void writePerception(int row, const PerceptionLine &p, FormulaTerms inKind[3]);
    // The QR code of `text` at (row, col), as tall and wide as rows `first` to `last`.
    void placeQr(const QString &text, const QString &uuid, int row, int col, int first, int last);
    XlWorksheet &out() const { return *m_sheet; }

    XlWorksheet &m_format;
    int m_n;

private:
    void continueOnNewSheet();

    XlWorksheet &m_first;
    XlWorksheet *m_sheet;
    int m_sheets = 1;
    std::unique_ptr<EnvelopeBlockCopy> m_block;
    std::unique_ptr<XlPageWalker> m_pages;
    int m_position = 0;
    bool m_firstOfPage = true;
};

template<size_t N> void EnvelopeSheetWriter::writeEmployeeTexts(int first, const std::array<QString, N> &v)
{
    auto put = [&](int blockRow, int col, const QString &t) { text(first + blockRow - 1, col, t); };
    put(2, 10, v[1]);
    put(4, 1, v[4]);
    put(4, 3, v[5]);
    put(4, 9, v[6]);
    put(4, 10, v[7]);
    put(4, 7, v[37]);
    put(5, 3, v[8]);
    put(5, 7, v[38]);
    put(5, 9, v[9]);
    put(5, 10, v[10]);
    int index = 11;
    for (int row = 6; row <= 7; ++row) {
        for (int col : {1, 4, 6, 7, 9, 10}) {
            if (index == 12 || index == 17) {
                put(row, col, v[index] + (index == 12 ? QStringLiteral(" ") : QStringLiteral(" - ")) + v[index + 1]);
                index += 2;
            } else {
                put(row, col, v[index++]);
            }
        }
    }
}

class EnvelopeWriter : public EnvelopeSheetWriter
{
public:
    EnvelopeWriter(XlWorksheet &output, XlWorksheet &format, int conceptRows);
    // One block; when it fails nothing of the receipt's running sums is kept from it.
    void write(const EnvelopeBlock &b);

private:
    void writeBlock(const EnvelopeBlock &b);

    // The formulas of a receipt's totals, grown block by block.
    struct RunningSums
    {
        FormulaTerms perception[3], perceptionInKind[3], deduction, deductionInKind;
    };
    RunningSums m_sums;
};

// The receiver's RFC of a composed text ("RFC:  X" gives "X").
QString ReceiverRfc(const ReceiptXmlValues12 &texts);
