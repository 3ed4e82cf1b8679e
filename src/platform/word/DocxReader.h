#pragma once

// Reads WordprocessingML back into paragraphs, runs and page setup, and
// replaces text inside the XML of a part, keeping everything else as it was.

#include "WordTypes.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace word {

// The paragraphs of the body in order, table cells included. Formatting is what
// each run states itself or takes from the styles (w:styles of the styles part, null
// when the package has none); what neither sets reads as unset.
std::vector<Paragraph> readParagraphs(pugi::xml_node body, pugi::xml_node styles);
// The setup of the last section (the one the body ends with).
PageSetup readPageSetup(pugi::xml_node body);
// Writes size, orientation and margins into the last section.
void updatePageSetup(pugi::xml_node body, const PageSetup &ps);
// Find and replace in every paragraph of a part (body, header or footer).
// Returns the number of replacements, or of matches when replace is false.
int replaceInPart(pugi::xml_node root, const QString &findText, const QString &replaceWith,
                  bool replace, bool all, Qt::CaseSensitivity cs);

// Where the text of a part's paragraphs lies: its text elements and its tabs and breaks,
// paragraph by paragraph. Replacing text changes no element, so a document searched for
// tag after tag finds these places once.
struct PartText
{
    struct Piece
    {
        pugi::xml_node node;
        QChar special;   // the tab or break an element stands for; null for a text element
    };
    std::vector<std::vector<Piece>> paragraphs;
    // Each paragraph's text in UTF-8 as stored, made at the first search and kept
    // up to date by the replacements, so that tag after tag reads it once.
    mutable std::vector<std::string> texts;
    // Whether each of those texts is plain UTF-8 (0 not yet looked at, 1 yes, 2 no).
    mutable std::vector<char> plain;
};
PartText indexPart(pugi::xml_node root);
// As above, over the places of an index of the part.
int replaceInPart(const PartText &part, const QString &findText, const QString &replaceWith,
                  bool replace, bool all, Qt::CaseSensitivity cs);

} // namespace word
