#pragma once

// Writes envelope blocks on the output sheet: the template block copied, the receipt's texts,
// concept lines, total formulas, net in words, seals, original string and QR picture, two
// blocks to a printed page.

#include "ReceiptXml.h"
#include "EnvelopeTemplate.h"
#include "XlPageModel.h"

class XlWorksheet;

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

class EnvelopeWriter
{
public:
    EnvelopeWriter(XlWorksheet &output, XlWorksheet &format, int conceptRows);
    void write(const EnvelopeBlock &b);
    int outputPosition() const { return m_position; }

private:
    XlWorksheet &m_out, &m_format;
    int m_n;
    EnvelopeBlockCopy m_block;
    XlPageWalker m_pages;
    int m_position = 0;
    bool m_firstOfPage = true;
    QString m_perceptionSums[3], m_perceptionInKind[3], m_deductionSum, m_deductionInKind;
};

// The receiver's RFC of a composed text ("RFC:  X" gives "X").
QString ReceiverRfc(const ReceiptXmlValues12 &texts);
