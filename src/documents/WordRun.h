#pragma once

// The Word side of a report run that types a document through gWordApp:
// started with the page of the document's records, dropped when the run
// fails, saved and handed to the user at the end.

#include <QString>

class ReportRun;

struct WordPage
{
    double widthCm = 0, heightCm = 0;
    double topCm = 0, bottomCm = 0, leftCm = 0, rightCm = 0;
};

// A new document in gWordApp / gWordDoc, Courier New 8 at the insertion
// point, the page set up as given and paragraphs without spacing; a failure
// of the run releases it.
void StartWordDocument(ReportRun &run, const WordPage &page);
// At the end of the run: the document saved and handed over under title.
void DeliverWordDocument(ReportRun &run, const QString &title);

// The log text of a run that found nothing to type.
