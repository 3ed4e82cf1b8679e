#pragma once

// The envelope run without its window: temporary tables, workbook, one envelope per receipt.

#include "EnvelopeTempTables.h"

#include <QString>

#include <functional>

class TempTableGuard;
class XlWorkbook;
class XlWorksheet;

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
    int count = 0;            // receipts of the chosen range
    qint32 nextConsecutive = 1;
    bool aborted = false;
    int lastRow = 0;          // last row used on the last output sheet
    int sheets = 1;           // output sheets, the workbook's first ones: the last envelope is on the last
};

// Writes one envelope block through `write`. When it fails, `retry` is asked with the error's
// text: true writes the block again; false (or no `retry`) returns false, and the run ends with
// the envelopes written so far.
bool WriteBlockOrAsk(const std::function<void()> &write, const std::function<bool(const QString &error)> &retry);

// Writes the envelopes into `book` (nothing when the range has no movement). `step` is called
// once per receipt with the receipts done and their count; true stops the run (abort). A block
// that cannot be written goes through WriteBlockOrAsk with `retry`; "No" ends the run as an abort.
EnvelopeRunResult WriteEnvelopeWorkbook(XlWorkbook &book, const EnvelopeRunOptions &o, TempTableGuard &guard,
                                        const std::function<bool(int done, int count)> &step = {},
                                        const std::function<bool(const QString &error)> &retry = {});
