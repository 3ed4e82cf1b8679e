#pragma once

// The envelope run without its window: temporary tables, workbook, one envelope per receipt.

#include "EnvelopeTempTables.h"

#include <QString>

#include <functional>

class TempTableGuard;
class XlWorkbook;

struct EnvelopeRunOptions
{
    EnvelopeSelection selection;
    QString periodTypeName;
    int conceptRows = 14;
    bool twoCopies = false;
    bool periodsTogether = false;   // each employee's periods together ("Emp_Per")
    qint32 consecutive = 1;
    bool useAltRoot = false;
    QString altRoot, defaultRoot;
    QString logoPath;
    bool extNum5 = false;
    QString extNum5Title;
    QString companyName, companyGuid;
    bool hasDocumentStore = false;
};

struct EnvelopeRunResult
{
    qint64 movements = 0;
    int receipts = 0, envelopes = 0, fromXml = 0;
    qint32 nextConsecutive = 1;
    bool aborted = false;
    int lastRow = 0;          // last row used on the output sheet
};

// Writes the envelopes into `book` (nothing when the range has no movement). `step` is called
// once per receipt with the receipts done and their count; true stops the run (abort).
EnvelopeRunResult WriteEnvelopeWorkbook(XlWorkbook &book, const EnvelopeRunOptions &o, TempTableGuard &guard,
                                        const std::function<bool(int done, int count)> &step = {});
