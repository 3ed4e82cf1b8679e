#pragma once

// Literal find and replace over the text of one paragraph held in pieces
// (formatting runs, or the text nodes of a file), wherever the pieces break it.

#include <QString>

#include <vector>

namespace word {

struct TextPiece
{
    QString text;
    bool editable = true; // a tab or break element of a file is matched, never edited
};

// Replaces the first match (all == false) or every match, left to right and
// never inside text already put in. The replacement goes into the piece of
// the first character found, so it keeps that character's formatting.
// Returns the number of replacements; with replace == false only finds.
int replaceInPieces(std::vector<TextPiece> &pieces, const QString &findText,
                    const QString &replaceWith, bool replace, bool all, Qt::CaseSensitivity cs);

} // namespace word
