#pragma once

// Writes a typed document as WordprocessingML: paragraphs with their spacing,
// runs with their fonts, tabs and breaks, and the page setup.

#include "DocxPackage.h"
#include "WordTypes.h"

#include <vector>

namespace word {

// documentApart: the main part is written by the caller (the entry is left empty).
ZipEntries writeDocx(const std::vector<Paragraph> &paragraphs, const PageSetup &pageSetup, bool documentApart = false);

// The main part in three pieces, for a document written out as it is typed: the
// declaration and opening tags, paragraphs, and the page setup with the closing tags.
QByteArray documentXmlHead();
void appendParagraphsXml(QByteArray &out, const Paragraph *first, const Paragraph *end);
QByteArray documentXmlTail(const PageSetup &ps);

// Twentieths of a point, the unit of page and spacing lengths in the file.
int toTwips(double points);
// Drops what XML 1.0 cannot hold (control characters, lone surrogates).
QString xmlSafe(const QString &text);
QByteArray serializeXml(const pugi::xml_document &doc);
void writePageSetup(pugi::xml_node sectPr, const PageSetup &ps);

} // namespace word
