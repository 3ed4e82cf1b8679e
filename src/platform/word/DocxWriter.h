#pragma once

// Writes a typed document as WordprocessingML: paragraphs with their spacing,
// runs with their fonts, tabs and breaks, and the page setup.

#include "DocxPackage.h"
#include "WordTypes.h"

#include <QHash>

#include <vector>

namespace word {

// The formatting most of a typed document has, written once as its Normal style: a
// paragraph states only the spacing and mark that differ from it, a run only the font
// and size that differ; bold, italic and underline go through character styles.
//
// In a fixed-pitch typing font, a line typed in columns (blanks padding each field to
// its place) is written with tabs to the same places: each distinct set of tab stops is
// a paragraph style based on Normal, so a line states its style and its text.
struct TypedStyles
{
    Font font;               // name and size, the defaults filled in
    ParagraphFormat format;
    quint32 used = 0;        // the character styles the paragraphs written so far name
    int pitch = 0;           // twentieths of a point a character of the font takes; 0: not fixed
    int columns = 0;         // characters a line of the page holds
    std::vector<QByteArray> columnStyles;   // the w:tabs of each paragraph style of columns
    QHash<QByteArray, int> columnStyleOf;
    // Paragraphs already written and their markup, by a hash of the paragraph: a typed
    // document repeats its labels and rules on every page. A paragraph's markup depends only
    // on it and on the styles above, which never change a style once named, so it is reused
    // as it was written. Up to about kWrittenBytes, markup and texts; another paragraph of the
    // same hash is written afresh.
    struct Written
    {
        Paragraph paragraph;
        QByteArray xml;
    };
    QHash<size_t, Written> written;
    qsizetype writtenBytes = 0;
    static constexpr qsizetype kWrittenBytes = 1 << 20;

    // Taken from the document's first paragraph: its spacing and the font of its first text;
    // the line's width from the page.
    static TypedStyles of(const std::vector<Paragraph> &paragraphs, const PageSetup &page);
};

ZipEntries writeDocx(const std::vector<Paragraph> &paragraphs, const PageSetup &pageSetup);
// The parts besides the main one, which the caller writes (its entry is left empty) with
// these styles.
ZipEntries writeDocx(const TypedStyles &styles);

// The main part in three pieces, for a document written out as it is typed: the
// declaration and opening tags, paragraphs, and the page setup with the closing tags.
QByteArray documentXmlHead();
void appendParagraphsXml(QByteArray &out, const Paragraph *first, const Paragraph *end, TypedStyles &styles);
QByteArray documentXmlTail(const PageSetup &ps);

// Twentieths of a point, the unit of page and spacing lengths in the file.
int toTwips(double points);
// Drops what XML 1.0 cannot hold (control characters, lone surrogates).
QString xmlSafe(const QString &text);
QByteArray serializeXml(const pugi::xml_document &doc);
void writePageSetup(pugi::xml_node sectPr, const PageSetup &ps);

} // namespace word
